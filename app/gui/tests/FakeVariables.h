#pragma once
// A small variable table for window tests: names "V0", "V1"..., values set by the test.

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "CNumbers.h"
#include "DisplayVariables.h"
#include "FloatValue.h"

class FakeVariables : public DisplayVariables {
public:
    explicit FakeVariables(int count) : m_values(static_cast<size_t>(count), 0.0f) {
        SetVariables(this);
    }
    ~FakeVariables() override { SetVariables(nullptr); }
    int Count() const override { return static_cast<int>(m_values.size()); }
    std::string Name(int i) const override { return Holds(i) ? "V" + std::to_string(i) : ""; }
    float Value(int i) const override { return Holds(i) ? m_values[static_cast<size_t>(i)] : -999; }
    std::string Format(int i, float v, int width) const override {
        if (!Holds(i)) return {};
        char buf[32];
        CSnprintf(buf, sizeof buf, "%*.1f", width, static_cast<double>(v));
        return buf;
    }
    std::unique_ptr<FloatValue> NewSmoothingValue(int i) const override {
        if (!Holds(i)) return nullptr;
        if (i == m_bearing) return std::make_unique<Bearing>(Value(i));
        return std::make_unique<FloatValue>(Value(i));
    }
    void Set(int i, float v) { m_values[static_cast<size_t>(i)] = v; }
    /// Variable i holds a bearing (its smoothing goes the short way round).
    void MakeBearing(int i) { m_bearing = i; }

private:
    std::vector<float> m_values;
    int m_bearing = -1;
};
