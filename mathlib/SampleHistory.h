#pragma once
// The sample history of one variable for the wind averages: a ring of 400 samples, the running
// mean of the per-second values since the last sample, and the mean of the samples in the
// window. Both means are value objects of the variable's kind, so a direction is averaged along
// the shorter arc.

#include "FloatValue.h"

#include <memory>

class VariableTable;

class SampleHistory {
public:
    static constexpr int kSlots = 400;

    /// The history of variable in table (a plain number when the table has no such variable).
    SampleHistory(VariableTable& table, int variable);

    int Variable() const { return m_variable; }
    /// Sample i (0 to 399); 0 until written.
    float Sample(int i) const { return m_samples[i]; }
    /// The mean of the per-second values since the last sample.
    float Current() const { return m_current->Value(); }
    /// The mean of the samples in the window.
    float Window() const { return m_window->Value(); }
    /// The variable's value at the last update.
    float Latest() const { return m_latest; }

private:
    friend class WindAverages;

    VariableTable& m_table;
    int m_variable;
    float m_samples[kSlots] = {};
    std::unique_ptr<FloatValue> m_current;
    std::unique_ptr<FloatValue> m_window;
    float m_latest = 0.0f;
    int m_valuesSinceSample = 0;
};
