/*
 * Pure lookup tables keyed by the instrument-system type number and the user-variables flag. The
 * window asks these functions for its menu, toolbar, tool tips, status text, title, opening mode
 * and widths, and turns commands into modes through ModeOfCommand. Nothing is stored, so the calls
 * can come in any order. In the menu, toolbar, title, opening mode and calibration kind the flag
 * overrides the type.
 */
#include "InstrumentWindowLayout.h"

namespace {

const InstrumentMenuItem kOutput{kCmdOutput, "&output"};
const InstrumentMenuItem kDamping{kCmdDamping, "&damping"};
const InstrumentMenuItem kCalibrate{kCmdCalibrate, "&calibrate"};
const InstrumentMenuItem kBounds{kCmdBounds, "&bounds"};
const InstrumentMenuItem kReset{kCmdResetBounds, "&reset bounds"};
const InstrumentMenuItem kWake{kCmdWakeUp, "&wake up"};

}  // namespace

// Any type outside 2, 3, 6 and 7, including 0, gets the default list, the only one with wake up.
std::vector<InstrumentMenuItem> InstrumentMenuItems(int type, bool userVariables) {
    if (userVariables)
        return {kDamping, kCalibrate, {kCmdUserDamping, "&Advanced damping..."},
                {kCmdUserCalibration, "Ad&vanced calibration..."}};
    switch (type) {
    case 2: return {kOutput, kCalibrate, kBounds, kReset};
    case 3: return {kOutput, kDamping, kCalibrate, {kCmdOptions, "o&ptions"}, {kCmdControl, "co&ntrol"}, kBounds, kReset};
    case 6: return {kCalibrate, kBounds, kReset};
    case 7:
        return {kDamping, kCalibrate, {kCmdSettings, "&settings"}, kBounds, kReset,
                {kCmdKrxCalibration, "Advanced &KRX calibration..."}, {kCmdKrxDamping, "Advanced K&RX damping..."}};
    default: return {kOutput, kDamping, kCalibrate, kBounds, kReset, kWake};
    }
}

// Example: type 5 with clientPort and boundsState both true. The default case starts from an empty
// bar and yields damping, separator, calibrate, separator, bounds, reset bounds, separator, wind
// table, wake up.
std::vector<int> InstrumentToolbar(int type, bool userVariables, bool clientPort, bool boundsState) {
    std::vector<int> bar;
    auto bounds = [&] {
        bar.push_back(kCmdBounds);
        if (boundsState) bar.push_back(kCmdResetBounds);
    };
    if (userVariables) return {kCmdDamping, 0, kCmdCalibrate};
    switch (type) {
    case 2:
        bar = {kCmdOutput, kCmdCalibrate, 0};
        bounds();
        break;
    case 3:
        // For a client port the bar starts empty, so the insert below begins it; otherwise the
        // insert follows output and its separator.
        if (!clientPort) bar = {kCmdOutput, 0};
        bar.insert(bar.end(), {kCmdDamping, kCmdCalibrate, kCmdOptions, kCmdControl, 0});
        bounds();
        break;
    case 6:
        bar = {kCmdCalibrate, 0};
        bounds();
        break;
    case 7:
        // Type 7 keeps its output button whatever the port, and ends with cal boatspeed after the
        // bounds buttons.
        bar = {kCmdOutput, 0, kCmdDamping, kCmdCalibrate, kCmdSettings, 0};
        bounds();
        bar.push_back(kCmdCalBoatSpeed);
        break;
    default:
        if (!clientPort) bar = {kCmdOutput, 0};
        bar.insert(bar.end(), {kCmdDamping, 0, kCmdCalibrate, 0});
        bounds();
        bar.insert(bar.end(), {0, kCmdWindTable, kCmdWakeUp});
        break;
    }
    return bar;
}

std::string InstrumentToolTip(int command) {
    switch (command) {
    case kCmdOutput: return "output";
    case kCmdDamping: return "damping";
    case kCmdCalibrate: return "calibrate";
    case kCmdBounds: return "bounds";
    case kCmdResetBounds: return "reset bounds";
    case kCmdWakeUp: return "wake up";
    case kCmdOptions: return "options";
    case kCmdSettings: return "settings";
    case kCmdControl: return "control";
    case kCmdCalBoatSpeed: return "cal boatspeed";
    case kCmdWindTable: return "wind table";
    // Commands with no tip, such as the menu-only advanced entries, give an empty string.
    default: return {};
    }
}

int ModeOfCommand(int command, int type) {
    switch (command) {
    case kCmdOutput: return kModeOutput;
    case kCmdDamping: return kModeDamping;
    case kCmdCalibrate: return kModeCalibrate;
    case kCmdBounds: return kModeBounds;
    // Options and settings are modes only for the one type that shows them; for any other type the
    // command changes no mode.
    case kCmdOptions: return type == 3 ? kModeOptions : -1;
    case kCmdSettings: return type == 7 ? kModeSettings : -1;
    case kCmdWindTable: return kModeWindTable;
    default: return -1;
    }
}

std::string ModeStatus(int mode, bool userVariables) {
    switch (mode) {
    case kModeOutput: return "Output";
    case kModeDamping: return userVariables ? "Damping secs" : "Damping";
    case kModeCalibrate: return "Calibration";
    case kModeOptions: return "Options";
    case kModeBounds: return "Bounds";
    case kModeSettings: return "Settings";
    case kModeWindTable: return "True Wind Correction";
    default: return {};
    }
}

std::string InstrumentWindowTitle(int type, bool userVariables) {
    if (userVariables) return "user variables";
    // Indexed directly by type 0 to 8. Entry 0 has an empty title, and types outside the table
    // also get an empty one.
    static const char* const kTitles[] = {"",           "B&G 790", "B&G H1000/Hydra", "Ockam",       "Silva NMEA",
                                          "NKE NKEA",   "NMEA",    "Veltrane KRX",    "Silva Nexus"};
    return type >= 0 && type <= 8 ? kTitles[type] : "";
}

int InitialInstrumentMode(int type, bool userVariables) {
    if (userVariables) return kModeDamping;
    // Types 1 to 8 open in calibration; type 0 and unknown types open in damping.
    return type >= 1 && type <= 8 ? kModeCalibrate : kModeDamping;
}

int CalibrationLineKind(int type, bool userVariables) {
    if (userVariables) return 1;
    switch (type) {
    case 1:
    case 7: return 1;
    case 2:
    case 4:
    case 5:
    case 6: return 2;
    case 3: return 3;
    default: return 0;
    }
}

int InstrumentWindowWidth(int mode, int type, bool userVariables, int outputNameWidth) {
    switch (mode) {
    // Output mode grows with the longest output name: a name width of 14 gives 40.
    case kModeOutput: return outputNameWidth + 26;
    case kModeBounds: return 26;
    case kModeWindTable: return 46;
    // The remaining modes follow the calibration line layout. Type 3 is wider in calibration (26)
    // than in its other modes (24), and the wide-line types use 27.
    default:
        if (userVariables) return 21;
        if (type == 3) return mode == kModeCalibrate ? 26 : 24;
        if (type == 2 || type == 4 || type == 5 || type == 6) return 27;
        return 21;
    }
}
