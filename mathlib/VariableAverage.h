#pragma once
// A running average defined in "j_vars06.d": the target variable holds the mean of the source
// variable since the last reset (for angles, along the shorter arc). The value objects are
// borrowed from their descriptors.

#include "FloatValue.h"

class VariableTable;

class VariableAverage {
public:
    /// The average of variable source into variable target of table; it does nothing when
    /// either number has no variable.
    VariableAverage(VariableTable& table, int target, int source);

    /// target MoveToward(source value, f).
    void Update(float f);
    /// Adds the source's present value as one more sample of the mean; a source without a value
    /// (-999) is left out.
    void AddSample();
    /// target = 0, no samples.
    void Reset();

    bool Valid() const { return m_target != nullptr && m_source != nullptr; }
    int TargetNumber() const { return m_targetNumber; }
    int SourceNumber() const { return m_sourceNumber; }

private:
    FloatValue* m_target = nullptr;
    const FloatValue* m_source = nullptr;
    int m_targetNumber;
    int m_sourceNumber;
    int m_samples = 0;
};
