#pragma once
// What the instrument window offers for each instrument-system type: its modes, the items of its
// "&Instruments" menu, its toolbar buttons, status lines, titles and column widths. The window
// itself is a thin layer over these tables.

#include <string>
#include <vector>

/// The window's modes (4 is not used).
enum InstrumentWindowMode : int {
    kModeOutput = 0,
    kModeDamping = 1,
    kModeCalibrate = 2,
    kModeOptions = 3,
    kModeBounds = 5,
    kModeSettings = 6,
    kModeWindTable = 7,
};

/// Instrument window commands.
enum InstrumentWindowCommand : int {
    kCmdOutput = 32844,
    kCmdDamping = 32842,
    kCmdCalibrate = 32841,
    kCmdBounds = 32843,
    kCmdResetBounds = 32864,
    kCmdWakeUp = 32845,
    kCmdOptions = 32872,
    kCmdControl = 32873,
    kCmdSettings = 32875,
    kCmdCalBoatSpeed = 32874,
    kCmdWindTable = 32996,
    kCmdKrxCalibration = 34013,
    kCmdKrxDamping = 34014,
    kCmdUserCalibration = 34204,
    kCmdUserDamping = 34205,
};

struct InstrumentMenuItem {
    int command;
    const char* text;
};

/// The "&Instruments" popup's items for a system type (user-variable mode has its own).
std::vector<InstrumentMenuItem> InstrumentMenuItems(int systemType, bool userVariables);
/// The toolbar: commands left to right, 0 for a separator. "reset bounds" only in the bounds
/// state; the output button (and its separator) is left out for a TCP-client port where the
/// type's bar says so.
std::vector<int> InstrumentToolbar(int systemType, bool userVariables, bool clientPort, bool boundsState);
/// Tool tip of a toolbar command.
std::string InstrumentToolTip(int command);

/// The mode a command switches to for a system type, or -1 when it switches to none.
int ModeOfCommand(int command, int systemType);
/// The status line of a mode.
std::string ModeStatus(int mode, bool userVariables);
/// The window title of a system type ("" for the simulation).
std::string InstrumentWindowTitle(int systemType, bool userVariables);
/// The mode and status the window opens in: user variables damping, a real system its calibration,
/// the simulation mode 1 with "Output" and nothing loaded.
int InitialInstrumentMode(int systemType, bool userVariables);
/// The calibration line kind of a system type: 0 none, 1 plain, 2 wide, 3 Ockam (user variables: 1).
int CalibrationLineKind(int systemType, bool userVariables);
/// Width in characters of the scroll area for a mode (outputNameWidth: mode 0's name width w).
int InstrumentWindowWidth(int mode, int systemType, bool userVariables, int outputNameWidth);
