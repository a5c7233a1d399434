#pragma once
// What most comms tests stand on: a temporary data folder with its own profile, a recording UI,
// a manual clock, the variables of the sample variables file, and fresh globals.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Clock.h"
#include "TestSupport.h"

/// The source tree: VELTRANE_SOURCE_DIR when the test runner sets it, else found from this
/// file's own place in the tree.
std::filesystem::path CommsSourceTree();

/// The sentence with its checksum appended ("*hh").
std::string WithChecksum(const std::string& sentence);

class CommsFixture : public ::testing::Test {
protected:
    CommsFixture();
    ~CommsFixture() override;

    /// Writes j_vars06.d into the data folder: the sample file's sections without its [nmea]
    /// section, then nmeaSection (when not empty), and loads the variables.
    void WriteVars(const std::string& nmeaSection);
    /// Copies a file of the sample data folder (resources/data) into the data folder.
    void CopySampleFile(const std::string& name);
    /// Seconds on the manual clock's wall clock.
    long long Now() const;
    void AdvanceSeconds(double s);
    float Var(int n) const;
    void SetVar(int n, float x);

    TempDataFolder m_data;
    RecordingUi m_ui;
    ManualClock m_clock;
};
