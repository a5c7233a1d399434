#pragma once
// The charting system behind our stand-in of the Euronav chart library: the installed chart
// cells (S-57 ".000" files in the library's chart folder, read through the vector chart engine),
// the chart windows with their views, the conversions between window pixels and points, the
// areas shown, and the library's chart actions. No window or drawing here: the child chart
// window (EcChartWindow) and the drawing (EuronavDraw) sit on top.
//
// Points are longitude and latitude as int32 in 1e-7 degree. Window pixels count x to the
// right and y downwards from the window's top-left corner. The charts are shown in Mercator.
// Everything runs on the user-interface thread.

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "EncEngine.h"

namespace ec {

/// Library units per degree.
constexpr double kUnitsPerDegree = 1e7;

/// The program numbers the library is licensed to (the numbers its caller must give at start).
constexpr int kLicensedOem1 = 20417;
constexpr int kLicensedOem2 = 7306;

/// Chart action codes.
enum Action : int {
    kActionUninstallChart = 21009,
    kActionChartSettings = 21013,
    kActionUpdateCharts = 21014,
    kActionSelectChart = 21015,
    kActionHelp = 21016,
    kActionNaturalScale = 21020,
    kActionInstallChart = 21034,
};

/// An area in library units; east below west crosses 180 degrees.
struct Area {
    int32_t west = 0, north = 0, east = 0, south = 0;
};

/// What the chart actions ask of the user. The program's answers come from dialogs; tests
/// script them.
class UserChoices {
public:
    virtual ~UserChoices() = default;
    /// A cell file to install; nullopt when cancelled.
    virtual std::optional<std::string> CellToInstall() = 0;
    /// One of the names; nullopt when cancelled.
    virtual std::optional<int> PickChart(const std::string& caption,
                                         const std::vector<std::string>& names) = 0;
    /// Edits the display switches (one per name); false when cancelled.
    virtual bool EditDisplay(const std::vector<std::string>& names, std::vector<bool>& on) = 0;
};

class ChartingSystem {
public:
    using WindowHandle = int32_t;

    /// Starts the system on the chart folder for the program that gives the licensed numbers
    /// and a maker text; mode 0 to 2. False (not started) otherwise. Starting again while
    /// running keeps the running system and answers true.
    bool Start(int oem1, int oem2, const char* maker, int mode,
               const std::filesystem::path& chartFolder);
    /// Closes every chart window and forgets the charts.
    void Exit();
    bool Started() const { return m_started; }
    int Mode() const { return m_mode; }
    const std::filesystem::path& ChartFolder() const { return m_chartFolder; }

    void SetMainScreen(void* screen) { m_mainScreen = screen; }
    void* MainScreen() const { return m_mainScreen; }

    /// A new chart window of the size showing the whole chart; 0 when not started or the size
    /// is negative.
    WindowHandle CreateWindow(int width, int height);
    void DestroyWindow(WindowHandle window);
    bool HasWindow(WindowHandle window) const { return m_windows.count(window) != 0; }
    /// The window the chart actions work on: the last one made that still exists (0: none).
    WindowHandle CurrentWindow() const;
    /// A new size, keeping the centre and the scale.
    bool Resize(WindowHandle window, int width, int height);
    /// The window's view, ready for drawing; null for an unknown window.
    const enc::View* ViewOf(WindowHandle window) const;

    bool GeosToPixel(WindowHandle window, int32_t lon, int32_t lat, int& x, int& y) const;
    bool PixelToGeos(WindowHandle window, int x, int y, int32_t& lon, int32_t& lat) const;
    /// Shows the whole area about its middle, as large as the window allows.
    bool ChangeArea(WindowHandle window, const Area& area);
    bool GetArea(WindowHandle window, Area& area) const;
    bool CenterAt(WindowHandle window, int32_t lon, int32_t lat);
    /// Shows every installed chart (the world between 80 degrees when none is installed).
    bool ZoomFull(WindowHandle window);
    /// Zooms about the centre by the factor (above 1 in, below 1 out).
    bool Zoom(WindowHandle window, double factor);
    /// Moves the view by whole pixels.
    bool Scroll(WindowHandle window, int dx, int dy);
    /// The scale of the most detailed chart under the window's centre, 1 pixel = 0.28 mm.
    bool NaturalScale(WindowHandle window);

    /// Reads the chart folder again; the number of charts.
    int Rescan();
    /// Installed charts by file name, in the order of ChartNames().
    std::vector<std::string> ChartNames() const;
    /// Shows the whole of one installed chart.
    bool ShowChart(WindowHandle window, int index);
    /// Copies a cell into the chart folder (an older edition of the same name is replaced) and
    /// reads the folder again; false with the reason when it does not read as a chart.
    bool InstallChart(const std::filesystem::path& cell, std::string& error);
    /// Removes one installed chart's file; false with the reason on failure.
    bool UninstallChart(int index, std::string& error);

    /// Runs a chart action on the current window; 0 for an unknown code or when it was not done.
    int DoAction(int code, UserChoices& choices);

    const enc::Engine& Engine() const { return m_engine; }
    enc::Engine& Engine() { return m_engine; }
    /// Display switch names, by enc::Layer.
    static std::vector<std::string> DisplayNames();

private:
    enc::View* View(WindowHandle window);
    const enc::View* View(WindowHandle window) const;
    /// Pixels per Mercator unit at expansion 1.0 of the drawing level.
    static double BasePixelsPerUnit();
    static void SetPixelsPerUnit(enc::View& view, double ppu);

    bool m_started = false;
    int m_mode = 0;
    void* m_mainScreen = nullptr;
    std::filesystem::path m_chartFolder;
    enc::Engine m_engine;
    std::vector<std::filesystem::path> m_chartFiles;
    std::map<WindowHandle, enc::View> m_windows;
    WindowHandle m_nextHandle = 1;
};

/// The library's one charting system.
ChartingSystem& System();

}  // namespace ec
