/*
 * Builds and tears down the shared state that comms tests stand on. The constructor resets the
 * profile and each global group, installs m_clock as the program clock, and loads the sample
 * variables with no [nmea] section. The destructor removes the clock and resets the variables and
 * the profile again. WriteVars can be called again from a test to swap in its own [nmea] section.
 */
#include "CommsFixture.h"

#include <cstdio>
#include <cstdlib>

#include "CNumbers.h"
#include "CommsGlobals.h"
#include "FloatValue.h"
#include "InstrumentSimulator.h"
#include "NavPositions.h"
#include "NmeaChecksum.h"
#include "Profile.h"
#include "VariableAccess.h"

// An empty VELTRANE_SOURCE_DIR is ignored. Otherwise the root is four parents up from this file:
// the file, then tests, comms and instruments.
std::filesystem::path CommsSourceTree() {
    if (const char* dir = std::getenv("VELTRANE_SOURCE_DIR"); dir && *dir) return dir;
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path();
}

// The checksum covers everything after the leading '$' and is printed as two uppercase hex digits.
// The 8-byte tail fits "*hh" and its terminator. The sentence must not be empty, since substr(1)
// needs at least one character.
std::string WithChecksum(const std::string& sentence) {
    char tail[8];
    CSnprintf(tail, sizeof tail, "*%02X", NmeaChecksum(std::string_view(sentence).substr(1)));
    return sentence + tail;
}

CommsFixture::CommsFixture() {
    ResetAppProfile();
    SetClock(&m_clock);
    // A whole second plus a little, so that "once a second" steps line up with Advance.
    m_clock.SetWall(std::chrono::system_clock::time_point(std::chrono::seconds(1'800'000'000)));
    ResetVariableGlobals();
    ResetNavPositions();
    ResetCommsGlobals();
    ResetSimulatorState();
    g_magVariation = 0.0f;
    WriteVars("");
}

CommsFixture::~CommsFixture() {
    SetClock(nullptr);
    ResetVariableGlobals();
    ResetAppProfile();
}

// erase(at) drops the [nmea] header and everything after it. The globals are reset before Load so
// that no variable from an earlier load survives.
void CommsFixture::WriteVars(const std::string& nmeaSection) {
    std::string vars = ReadFile(CommsSourceTree() / "resources/data/j_vars06.d");
    ASSERT_NE(vars.find("[variables]"), std::string::npos) << "sample variables file not found";
    const auto at = vars.find("[nmea]");
    if (at != std::string::npos) vars.erase(at);
    if (!nmeaSection.empty()) vars += "\n[nmea]\n" + nmeaSection;
    const auto path = m_data.Write("j_vars06.d", vars);
    ResetVariableGlobals();
    g_variables.Load(path);
}

void CommsFixture::CopySampleFile(const std::string& name) {
    m_data.Write(name, ReadFile(CommsSourceTree() / "resources/data" / name));
}

long long CommsFixture::Now() const { return WallSeconds(); }
// Fractional seconds go through a double duration into nanoseconds; for example, 0.5 becomes
// 500000000 ns.
void CommsFixture::AdvanceSeconds(double s) {
    m_clock.Advance(std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(s)));
}
float CommsFixture::Var(int n) const { return VariableValue(n); }
void CommsFixture::SetVar(int n, float x) { SetVariableValue(n, x); }
