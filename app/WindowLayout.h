#pragma once
// The window-layout file "navig1.wsp": one 52-byte record per main window, keyed by the window's
// number, holding its placement and whether it was open when the program last closed.
//
// File layout (little-endian, no header), a sequence of:
//   0  44  window placement (WindowPlacement)
//  44   4  int32 window key
//  48   4  int32 reopen flag (non-zero: the window was open at the last exit)
// Each key occurs at most once; records stay in the order their keys were first stored.

#include <cstdint>
#include <filesystem>
#include <optional>

#include "WindowPlacement.h"

struct WindowLayoutRecord {
    WindowPlacement placement;
    int32_t key = 0;
    int32_t reopen = 0;
};
static_assert(sizeof(WindowLayoutRecord) == 52, "navig1.wsp records are 52 bytes");

/// Window keys of the main windows (each window's title string has the same number).
enum WindowKey : int32_t {
    kKeyMainFrame = 0,
    kKeyNavigation = 400,
    kKeyNextLeg = 480,
    kKeyListRoute = 481,
    kKeyWindPlot = 484,
    kKeyShowData = 485,
    kKeyStartDisplay = 486,
    kKeyLaserDisplay = 487,
    kKeyTwoBoat = 488,
    kKeyReportEditor = 489,
    kKeyWeatherFile = 490,
    kKeyStartPolar = 579,
    kKeyNavPolar = 580,
    kKeyPerfPolar = 581,
    kKeyWindAngleAdjust = 582,
    kKeyWindSpeedAdjust = 583,
    kKeyStartWindAngleAdjust = 589,
    kKeyStartWindSpeedAdjust = 590,
    kKeyInstruments = 601,
    kKeyGribEdit = 653,
};

/// The window-layout store on one file; the file is opened, used and closed in each call.
class WindowLayout {
public:
    /// The store on "navig1.wsp" of the data folder as the profile names it now.
    WindowLayout();
    explicit WindowLayout(std::filesystem::path file);

    /// Stores or replaces the record of key. The file is rewritten through a temporary file, so
    /// a failed write keeps the old layout; false when nothing could be stored.
    bool SaveWindowPlacement(const WindowPlacement& placement, int key, int reopen) const;
    /// The placement stored under key, with its length set to 44 and a minimised window turned
    /// into a normal one; nullopt when the key (or the file) is missing.
    std::optional<WindowPlacement> LoadWindowPlacement(int key) const;
    /// True when key has a record with a non-zero reopen flag.
    bool WasWindowOpen(int key) const;

    const std::filesystem::path& File() const { return m_file; }

private:
    std::optional<WindowLayoutRecord> Find(int key) const;
    std::filesystem::path m_file;
};

/// The order in which start-up reopens the main windows that were open at the last exit (the
/// navigation window is opened before, the time-series windows after).
inline constexpr int32_t kRestoreOrder[] = {
    kKeyWindPlot,     kKeyNextLeg,         kKeyListRoute,       kKeyShowData,
    kKeyNavPolar,     kKeyPerfPolar,       kKeyStartPolar,      kKeyWindAngleAdjust,
    kKeyWindSpeedAdjust, kKeyInstruments,  kKeyStartDisplay,    kKeyLaserDisplay,
    kKeyTwoBoat,      kKeyReportEditor,    kKeyWeatherFile,
};
