#pragma once
// The program's application object: one running copy, the thirteen document templates, the
// main frame, start-up and the ordered exit, the window commands and the window layout, the
// table commands, and one document pointer per main window.

#include <memory>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "App.h"
#include "FramePlacement.h"
#include "WindowLayout.h"

class CMainFrame;
class ChildFrame;
class Document;
class SingleInstance;
class Ticker;

class CVeltraneApp : public App {
public:
    CVeltraneApp();
    ~CVeltraneApp() override;

    bool InitInstance() override;
    int ExitInstance() override;
    /// The framework's opening of a file (a navigation window for it), then a wind plot window
    /// beside it; returns the wind plot document (or the navigation one without a wind plot).
    Document* OpenDocumentFile(const std::string& path) override;
    void OnFileNew();
    void OnAppAbout();

    /// True when a running copy was found and brought forward (or the name could not be taken):
    /// start-up then ends with exit code 0.
    bool RegisterMainWindowClass();
    bool ActivatePreviousInstance();

    // The window-layout store ("navig1.wsp" in the data folder).
    void SaveWindowPlacement(const WindowPlacement& p, int key, int reopen);
    bool LoadWindowPlacement(WindowPlacement& out, int key);
    bool WasWindowOpen(int key);
    void StoreWindowPlacement(Document* doc, int key, int reopen);
    /// A main window's document closes: its placement is stored with reopen and its pointer
    /// cleared.
    void OnMainDocumentClosed(Document* doc, int reopen);
    /// Any document of the templates that goes: the pointer kept to it is cleared.
    void OnDocumentRemoved(Document* doc) override;
    void RestoreLayout();

    // Time-series windows.
    /// Opens a time-series window on data-log series with a span in seconds, the limits given
    /// (one upper, lower pair per series) or each series' own, at a placement or at the last
    /// time-series window's; null when it could not be opened.
    Document* OpenTimeSeriesWindow(const std::vector<int32_t>& series, int32_t span,
                                   const std::vector<std::pair<float, float>>* limits,
                                   const WindowPlacement* placement);
    /// Keeps a time-series frame's placement for the next new window.
    void StoreTimeSeriesPlacement(ChildFrame* frame);
    /// Opens the windows of "timser.wsp" and deletes it.
    void RestoreTimeSeriesWindows();
    /// "new &time plot ...".
    void OnNewTimePlot();

    /// The window command of window key: opens the window or brings the open one forward.
    void OpenMainWindow(int key);
    /// The same steps on any template and document member (the window commands use it).
    Document* OpenWindow(DocTemplate* tmpl, Document*& member, int key);

    /// The tick (every timer message of the main frame).
    void OnTick();

    CMainFrame* MainFrame() const;
    const std::string& StartupFolder() const { return m_startupFolder; }
    int ChartSource() const { return m_chartSource; }

    /// Whether "con&figure comms ..." can run now.
    static bool ConfigureCommsAvailable();
    /// "con&figure comms ...".
    static void ConfigureComms();

    // Start-up settings, set before Run (the program's main sets them from its arguments).
    std::string m_commandLine;
    int m_showCmd = SW_SHOWNORMAL;
    int m_splashMs = 2000;
    /// The single-copy name ("MyVeltraneClass").
    std::string m_windowClass = "MyVeltraneClass";
    /// False to run without the worker threads and the start-up loader (window tests).
    bool m_runShell = true;

    // Templates and the documents of the main windows.
    DocTemplate* m_navTemplate = nullptr;
    Document* m_navDoc = nullptr;
    DocTemplate* m_windTemplate = nullptr;
    Document* m_windDoc = nullptr;
    DocTemplate* m_nextLegTemplate = nullptr;
    Document* m_nextLegDoc = nullptr;
    DocTemplate* m_listRouteTemplate = nullptr;
    Document* m_listRouteDoc = nullptr;
    DocTemplate* m_showDataTemplate = nullptr;
    Document* m_showDataDoc = nullptr;
    DocTemplate* m_tableTemplate = nullptr;
    Document* m_navPolarDoc = nullptr;
    Document* m_perfPolarDoc = nullptr;
    Document* m_startPolarDoc = nullptr;
    Document* m_windAngleDoc = nullptr;
    Document* m_windSpeedDoc = nullptr;
    DocTemplate* m_instrumentsTemplate = nullptr;
    Document* m_instrumentsDoc = nullptr;
    DocTemplate* m_startTemplate = nullptr;
    Document* m_startDoc = nullptr;
    DocTemplate* m_laserTemplate = nullptr;
    Document* m_laserDoc = nullptr;
    DocTemplate* m_twoBoatTemplate = nullptr;
    Document* m_twoBoatDoc = nullptr;
    DocTemplate* m_reportTemplate = nullptr;
    Document* m_reportDoc = nullptr;
    DocTemplate* m_weatherTemplate = nullptr;
    Document* m_weatherDoc = nullptr;
    DocTemplate* m_timeSeriesTemplate = nullptr;

    std::string m_startupFolder;
    int m_chartSource = 0;
    int m_outsideChartStarted = 0;
    int m_exitRequested = 0;
    std::optional<WindowPlacement> m_timeSeriesPlacement;
    std::string m_pendingTableFile;
    uint8_t m_userVarsRequest = 0;

private:
    struct MainWindow {
        int key;
        int command;
        DocTemplate* CVeltraneApp::*tmpl;
        Document* CVeltraneApp::*doc;
    };
    static const std::vector<MainWindow>& MainWindows();
    const MainWindow* WindowOfKey(int key) const;
    void AddTemplates();
    void AddWindowCommands();
    void AddTableCommands();
    void AddInstrumentCommands();
    void AddLogCommands();
    void ShowTableWindow(int kind);
    void LoadTableFile(int kind);
    void ShowTableFile(int kind);
    void BuildRecentMenu(CmdUI& ui, int kind, bool load);
    Ticker& Tick();

    std::unique_ptr<SingleInstance> m_instance;
    std::unique_ptr<Ticker> m_ticker;
    bool m_anotherCopy = false;
    bool m_shellStarted = false;
};

/// The one application object.
extern CVeltraneApp theApp;
/// Set when the single-copy name was taken.
extern int g_windowClassRegistered;
