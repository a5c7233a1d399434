#pragma once
// What most comms tests stand on: a temporary data folder with its own profile, a recording UI,
// a manual clock, the variables of the sample variables file, and fresh globals.

#include <gtest/gtest.h>

#include <string>

#include "Clock.h"
#include "TestSupport.h"

/// The sentence with its checksum appended ("*hh").
std::string WithChecksum(const std::string& sentence);

class CommsFixture : public ::testing::Test {
protected:
    CommsFixture();
    ~CommsFixture() override;

    /// Writes j_vars06.d into the data folder: the sample file's sections without its [nmea]
    /// section, then nmeaSection (when not empty), and loads the variables.
    void WriteVars(const std::string& nmeaSection);
    /// Seconds on the manual clock's wall clock.
    long long Now() const;
    void AdvanceSeconds(double s);
    float Var(int n) const;
    void SetVar(int n, float x);

    TempDataFolder m_data;
    RecordingUi m_ui;
    ManualClock m_clock;
};
