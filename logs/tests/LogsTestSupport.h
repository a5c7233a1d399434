#pragma once
// Shared pieces of the logs tests: a clock the test moves, and a small variables file.

#include <chrono>
#include <cstdint>
#include <string>

#include "Clock.h"
#include "NavPositions.h"
#include "VariableTable.h"

/// Installs a manual clock at a round time for the test's life.
class ClockScope {
public:
    static constexpr int64_t kStart = 1'780'000'000;  // 2026-05-28 20:26:40 UTC
    ClockScope() {
        m_clock.SetWall(std::chrono::system_clock::time_point(std::chrono::seconds(kStart)));
        SetClock(&m_clock);
    }
    ~ClockScope() { SetClock(nullptr); }
    void Advance(int seconds) { m_clock.Advance(std::chrono::seconds(seconds)); }
    void SetSeconds(int64_t t) {
        m_clock.SetWall(std::chrono::system_clock::time_point(std::chrono::seconds(t)));
    }
    int64_t Now() const { return WallSeconds(); }

private:
    ManualClock m_clock;
};

/// Variables 0 to 9 as the sample data names them (1 boat speed, 7 TWD a bearing, 8 TWA a
/// relative angle, 9 TWS), then the given "[datalog]" rows.
inline std::string VariablesFile(const std::string& datalogRows) {
    return "[variables]\n"
           "  0  Heel       HEL 0 1 1\n"
           "  1  BoatSpeed  BSP 2 1 0\n"
           "  2  AWA        AWA 0 1 1\n"
           "  3  AWS        AWS 1 1 0\n"
           "  4  Leeway     LEE 1 0 1\n"
           "  5  CTW        CTW 0 0 2\n"
           "  6  Heading    HDG 0 1 2\n"
           "  7  TWD        TWD 0 1 2\n"
           "  8  TWA        TWA 0 1 1\n"
           "  9  TWS        TWS 1 1 0\n"
           "\n[datalog]\n" +
           datalogRows;
}

/// Sets variable n of g_variables (nothing when there is none).
inline void SetVar(int n, float v) {
    if (VariableDescriptor* d = g_variables.GetVariable(n)) d->SetValue(v);
}
