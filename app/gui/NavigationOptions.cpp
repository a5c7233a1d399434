/*
 * Maps current sources to their rate and direction variables and back, and turns an offset into
 * position units. It also writes the navigation state file while keeping the chart plot's lines,
 * and holds the nine button formats plus the helpers for formatting and reading numbers.
 */
#include "NavigationOptions.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "AtomicFile.h"
#include "CNumbers.h"
#include "NavSettingsFile.h"
#include "TypedNumber.h"

// This inverts the rate half of VariablesOfCurrentSource; any other variable, including 32
// (manual), gives source 0.
int CurrentSourceOfRateVariable(int rateVariable) {
    switch (rateVariable) {
        case 34: return 1;
        case 36: return 2;
        case 38: return 3;
        default: return 0;
    }
}

std::pair<int, int> VariablesOfCurrentSource(int currentSource) {
    switch (currentSource) {
        case 1: return {34, 35};
        case 2: return {36, 37};
        case 3: return {38, 39};
        default: return {32, 33};
    }
}

int32_t PositionUnitsOfMinutes(float minutes) {
    // For example, 0.5 minutes gives 3000 units. NaN or infinity gives 0, and values beyond the
    // int32 range saturate at INT32_MAX or INT32_MIN.
    const double units = std::trunc(6000.0 * static_cast<double>(minutes));
    if (!std::isfinite(units)) return 0;
    if (units > 2147483647.0) return INT32_MAX;
    if (units < -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(units);
}

std::string FormatNavStateLines(const NavStateLines& s) { return FormatNavStateText(s); }

bool WriteNavStateLines(const std::filesystem::path& file, const NavStateLines& s,
                        std::string* why) {
    NavSettings merged = s;
    ReadChartSettingsLines(file, merged);  // the chart plot's lines as stored, else the defaults
    return WriteNavSettings(file, merged, why);
}

const NavigationOptionsButton (&NavigationOptionsButtons())[9] {
    // The order of this table is the order in which the dialog fills its buttons, and 1126 is the
    // update time, not a field.
    static const NavigationOptionsButton kButtons[9] = {
        {1126, "%4.1f", " %3.0f", 507}, {1005, "%03.0f", " %03.0f", 502},
        {1004, "%4.1f", " %4.1f", 501}, {1001, "%4.1f", " %4.1f", 500},
        {1013, "%3.0f", " %3.0f", 503}, {1014, "%3.0f", " %3.0f", 504},
        {1025, "%6.3f", " %6.3f", 505}, {1026, "%6.3f", " %6.3f", 506},
        {1130, "%5.0f", " %5.0f", 508},
    };
    return kButtons;
}

std::string FormatFloat(const char* format, float value) {
    char buf[64];
    CSnprintf(buf, sizeof buf, format, static_cast<double>(value));
    return buf;
}

bool ReadFloat(const std::string& text, float& out) {
    const auto value = ReadTypedFloat(text);
    // On refusal, out is left untouched.
    if (!value) return false;
    out = *value;
    return true;
}
