/*
 * The application object sets up, runs and tears down the program's windows. Its constructor
 * registers menu and key commands. InitInstance then stops if another copy answers, makes the
 * document templates and the main frame, and runs the shell start-up. It opens the navigation
 * window, reopens the windows of the last layout and wires the once-a-second tick hooks. Members
 * that point to each main window's document are matched to window keys through kKeptDocuments, so
 * closing a window stores its placement and clears the pointer. ExitInstance undoes the start-up
 * in reverse before the framework's own exit.
 */
#include "CVeltraneApp.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QMenu>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QPainter>
#include <filesystem>
#include <mutex>
#include <utility>

#include "AboutDialog.h"
#include "CMainFrame.h"
#include "CLstRoute.h"
#include "CNxtLgView.h"
#include "CReportFinalDoc.h"
#include "CLeftView.h"
#include "CShowDataDoc.h"
#include "CShowDataView.h"
#include "CVeltraneDoc.h"
#include "CVeltraneView.h"
#include "CWindDoc.h"
#include "DataLog.h"
#include "ChildFrame.h"
#include "CommsChannel.h"
#include "CommsGlobals.h"
#include "CommsWizardDialogs.h"
#include "InstrumentSystem.h"
#include "DataFolder.h"
#include "DisplayVariables.h"
#include "EuronavCommands.h"
#include "NordlyxLayer.h"
#include "SeaChartLayer.h"
#include "MapTechDialogs.h"
#include "Document.h"
#include "AppRuntime.h"
#include "ChartNoticeDialog.h"
#include "ChartPlot.h"
#include "DisplayFonts.h"
#include "SplashWindow.h"
#include "RecentTables.h"
#include "ProgramResources.h"
#include "ProgramState.h"
#include "MissingFilesReport.h"
#include "Profile.h"
#include "UiServices.h"
#include "QtUiServices.h"
#include "ShellLinks.h"
#include "SingleInstance.h"
#include "StartOptionsDialog.h"
#include "StartUp.h"
#include "SelectTimeSeriesDialog.h"
#include "StringTable.h"
#include "TableCommands.h"
#include "CommsGlobals.h"
#include "InstrumentWindow.h"
#include "LaserWindow.h"
#include "TwoBoatView.h"
#include "PolarEditor.h"
#include "Ticker.h"
#include "TimeSeriesLayout.h"
#include "VTimserDoc.h"
#include "VDataBar.h"
#include "VNavFrm.h"
#include "VStartDoc.h"
#include "VStartFrm.h"
#include "VStartView.h"
#include "VT_MDIChildWnd.h"
#include "VZeloDoc.h"
#include "VZeloMainFrame.h"
#include "VZeloViews.h"
#include "VariableTable.h"
#include "View.h"
#include "WorkerThreads.h"

// ConfigureComms parents the wizard on theApp's main window; the flag below is set only after
// single-instance registration succeeds, and ExitInstance unregisters only while it is 1.
CVeltraneApp theApp;
int g_windowClassRegistered = 0;

namespace {

// The profile key of the chart-source setting.
constexpr char kChartSection[] = "charts";
// InitInstance reads this key with a default of 0 into m_chartSource, which every navigation frame
// is built with.
constexpr char kChartSourceKey[] = "source";

// Table kinds: the command numbers of their menus.
struct TableCommands {
    // loadRecent and showRecent are the first of six consecutive ids each (first to first + 5) for
    // the recent-file entries.
    int loadFile, loadRecent, showLoaded, showFile, showRecent;
    // The member that a show command stores its newly made table document in; the show command's
    // update handler puts a check mark on it while that member is non-null.
    Document* CVeltraneApp::*doc;
};
// Indexed by table kind, in the same order as kTableKindList, so kind i's commands, recent key and
// window key share the index i.
const TableCommands kTableCommands[kTableKinds] = {
    {34019, 34020, 32814, 34027, 34028, &CVeltraneApp::m_navPolarDoc},
    {34034, 34035, 32815, 34041, 34042, &CVeltraneApp::m_perfPolarDoc},
    {34048, 34049, 32936, 34055, 34056, &CVeltraneApp::m_startPolarDoc},
    {34062, 34063, 32818, 34069, 34070, &CVeltraneApp::m_windAngleDoc},
    {34076, 34077, 32822, 34083, 34084, &CVeltraneApp::m_windSpeedDoc},
    {34090, 34091, 34097, 34098, 34099, &CVeltraneApp::m_windAngleDoc},
    {34105, 34106, 34112, 34113, 34114, &CVeltraneApp::m_windSpeedDoc},
};

// The documents the application keeps, one per main window, with their window keys.
struct KeptDocument {
    // The member holding the open document, or null while that window is closed.
    Document* CVeltraneApp::*doc;
    // The key under which the window's placement and its open-at-exit state are saved.
    int key;
};
// AddTemplates nulls every member listed here; OnMainDocumentClosed and OnDocumentRemoved search
// it to find which member a closing document belongs to.
constexpr KeptDocument kKeptDocuments[] = {
    {&CVeltraneApp::m_navDoc, kKeyNavigation},
    {&CVeltraneApp::m_windDoc, kKeyWindPlot},
    {&CVeltraneApp::m_nextLegDoc, kKeyNextLeg},
    {&CVeltraneApp::m_listRouteDoc, kKeyListRoute},
    {&CVeltraneApp::m_showDataDoc, kKeyShowData},
    {&CVeltraneApp::m_navPolarDoc, kKeyNavPolar},
    {&CVeltraneApp::m_perfPolarDoc, kKeyPerfPolar},
    {&CVeltraneApp::m_startPolarDoc, kKeyStartPolar},
    {&CVeltraneApp::m_windAngleDoc, kKeyWindAngleAdjust},
    {&CVeltraneApp::m_windSpeedDoc, kKeyWindSpeedAdjust},
    {&CVeltraneApp::m_instrumentsDoc, kKeyInstruments},
    {&CVeltraneApp::m_startDoc, kKeyStartDisplay},
    {&CVeltraneApp::m_laserDoc, kKeyLaserDisplay},
    {&CVeltraneApp::m_twoBoatDoc, kKeyTwoBoat},
    {&CVeltraneApp::m_reportDoc, kKeyReportEditor},
    {&CVeltraneApp::m_weatherDoc, kKeyWeatherFile},
};

}  // namespace

// Commands are bound in the constructor, before InitInstance makes any template, so their update
// handlers must cope with null templates and documents.
CVeltraneApp::CVeltraneApp() {
    OnCommand(ID_FILE_NEW, [this](int) { OnFileNew(); });
    OnCommand(ID_APP_ABOUT, [this](int) { OnAppAbout(); });
    AddWindowCommands();
    AddTableCommands();
    AddInstrumentCommands();
    AddLogCommands();
}

CVeltraneApp::~CVeltraneApp() = default;

CMainFrame* CVeltraneApp::MainFrame() const { return dynamic_cast<CMainFrame*>(m_pMainWnd); }

bool CVeltraneApp::ConfigureCommsAvailable() {
    // The simulator (and a program without instruments) has no port to configure.
    const int type = InstrumentSystemTypeNow();
    // Only instrument system types 1 through 8 enable the configure command; any other value,
    // including the simulator's, disables it.
    return type >= 1 && type <= 8;
}

void CVeltraneApp::ConfigureComms() {
    // The wizard offers the server that the instrument port last heard from (a TCP client's
    // broadcast sender); after Save the ports are rebuilt from the new keys.
    char detected[32] = "";
    if (g_instrumentSystem != nullptr) {
        // The lock guards only the port lookup and the name read; it is released at the end of
        // this block, before the modal wizard runs.
        std::lock_guard<InstrumentLock> hold(g_instrumentSystem->Lock());
        if (CommsChannel* port = g_instrumentSystem->InstrumentPort()) port->GetServerName(detected);
    }
    // Only a wizard result of 1 reopens the ports; any other result leaves the running ports as
    // they were.
    if (RunCommsWizard(theApp.m_pMainWnd, detected) == 1 && g_instrumentSystem != nullptr)
        g_instrumentSystem->ReopenPorts();
}

// ---- start-up and exit ------------------------------------------------------------------------

bool CVeltraneApp::ActivatePreviousInstance() {
    // A probe on the same window class as this copy's; its result alone decides whether this start
    // goes on.
    SingleInstance probe(m_windowClass);
    return probe.ActivatePrevious();
}

// Returns true when this copy must not go on, either because a running copy answered or because
// registration failed; false means this copy now owns the class.
bool CVeltraneApp::RegisterMainWindowClass() {
    if (ActivatePreviousInstance()) return true;
    m_instance = std::make_unique<SingleInstance>(m_windowClass);
    // The callback shows and raises this copy's main frame, restoring it if minimized, and raises
    // any open modal dialog above it.
    const bool ok = m_instance->Register([this] {
        CMainFrame* main = MainFrame();
        if (main == nullptr) return;
        if (main->isMinimized()) main->showNormal();
        main->show();
        main->raise();
        main->activateWindow();
        if (QWidget* popup = QApplication::activeModalWidget()) popup->raise();
    });
    // A failed registration is treated like a running copy: InitInstance returns false.
    if (!ok) return true;
    g_windowClassRegistered = 1;
    return false;
}

// The order matters: the templates exist before any document opens, the main frame before the
// splash and fonts, the shell before the first windows, and the tick hooks and worker threads come
// last.
bool CVeltraneApp::InitInstance() {
    RegisterProgramStrings();
    m_anotherCopy = RegisterMainWindowClass();
    if (m_anotherCopy) return false;

    // The start folder is cut to at most 259 characters.
    m_startupFolder = std::filesystem::current_path().string().substr(0, 259);
    m_chartSource = GetProfileInt(kChartSection, kChartSourceKey, 0);
    InstallNordlyxChartLayer();  // the chart layer of the vector chart sources
    InstallSeaChartLayer();      // chart source 3
    InstallProgramEuronavLayer();  // chart source 2
    InstallMapTechDialogs();     // the raster charts' folio update
    RegisterProgramMenus();
    // Templates are made before the main frame, so the command line and File New below find the
    // navigation template in place.
    AddTemplates();

    auto* main = new CMainFrame;
    m_pMainWnd = main;
    // A main frame that cannot be created ends start-up with false.
    if (!main->OnCreate()) return false;

    std::unique_ptr<SplashWindow> splash;
    // The splash stays for m_splashMs milliseconds while events are pumped in slices of up to 50
    // ms, so it paints and the frame stays responsive; zero shows no splash.
    if (m_splashMs > 0) {
        splash = std::make_unique<SplashWindow>(main);
        QElapsedTimer wait;
        wait.start();
        while (wait.elapsed() < m_splashMs) QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    if (const auto notice = ChartNoticeFor(m_chartSource)) {
        ChartNoticeDialog dlg(*notice, main);
        // Refusing the notice does not stop start-up here; the flag makes the main frame close
        // once the event loop runs.
        if (dlg.exec() != QDialog::Accepted) m_exitRequested = 1;
        if (splash) splash->repaint();
    }
    g_displayFonts = std::make_unique<DisplayFonts>(*main);
    // A data folder that is not there is made, and what start-up and the first windows could not
    // read in it is told in one message.
    std::unique_ptr<MissingFilesReport> report;
    // Without the shell no data folder is checked, StartUp never runs and no missing-files report
    // is made.
    if (m_runShell) {
        const std::filesystem::path folder = DataFolder();
        std::error_code ec;
        if (!std::filesystem::is_directory(folder, ec)) {
            // Counts as made only when create_directories returned true and set no error; the
            // report receives the error text in either case.
            const bool created = std::filesystem::create_directories(folder, ec) && !ec;
            report = std::make_unique<MissingFilesReport>(folder, created, ec.message());
        }
        StartUp();
        // Set after StartUp, so ExitInstance runs ShutDown only when StartUp has run.
        m_shellStarted = true;
        SetVariables(&ProgramVariables());
    }

    // A file that could not be opened has been reported and opened nothing; the program then
    // starts as without one.
    if (!m_commandLine.empty()) OpenDocumentFile(m_commandLine);
    // When no file was given or its opening failed, an empty navigation window is made, so the
    // program always starts with one unless even that fails.
    if (m_navDoc == nullptr) OnFileNew();

    main->setAcceptDrops(true);
    main->LoadDataBarLayout();
    main->RestorePlacement(m_showCmd);
    RestoreLayout();
    // Finished after RestoreLayout, so files that the reopened windows could not read also go into
    // the one message.
    if (report) report->Finish();
    report.reset();
    splash.reset();
    main->update();

    // Without the shell (window tests) the tick refreshes the windows only.
    if (!m_runShell) m_ticker = std::make_unique<Ticker>([] {});
    // Tick hint 1 redraws values only; refreshMainWindows sends it to each open kept window and
    // each time-series window.
    TickHooks hooks;
    hooks.refreshMainWindows = [this] {
        for (Document* doc : {m_navDoc, m_nextLegDoc, m_windDoc, m_listRouteDoc, m_showDataDoc,
                              m_instrumentsDoc, m_startDoc, m_laserDoc, m_twoBoatDoc})
            if (doc != nullptr) doc->UpdateAllViews(nullptr, 1);
        if (m_timeSeriesTemplate != nullptr)
            for (const auto& d : m_timeSeriesTemplate->Documents()) d->UpdateAllViews(nullptr, 1);
    };
    // Returns false when no child window is active. Otherwise it redraws only when the active
    // window is the navigation or start display, and returns true in both cases.
    hooks.refreshActiveWindow = [this] {
        ChildFrame* active = MainFrame() != nullptr ? MainFrame()->MDIGetActive() : nullptr;
        Document* doc = active != nullptr ? active->GetActiveDocument() : nullptr;
        if (doc == nullptr) return false;
        if (doc == m_navDoc || doc == m_startDoc) doc->UpdateAllViews(nullptr, 1);
        return true;
    };
    hooks.refreshDataBar = [this] {
        if (CMainFrame* m = MainFrame()) m->RefreshDataBar();
    };
    // Tick() is the test ticker when one was made, otherwise the program's own ticker.
    Tick().SetHooks(std::move(hooks));
    main->StartTimer();
    // Worker threads start only after the hooks and the timer are in place.
    if (m_runShell) StartWorkerThreads();
    // Posted, not called, so InitInstance still returns true and the close comes from the event
    // loop after start-up.
    if (m_exitRequested != 0) PostCall(main, [main] { main->close(); });
    main->m_startupComplete = 1;
    return true;
}

int CVeltraneApp::ExitInstance() {
    // A second copy did nothing in InitInstance, so there is nothing to undo.
    if (m_anotherCopy) return 0;
    if (m_shellStarted) {
        // The start-timer thread ends in ShutDown: none of its questions may wait meanwhile.
        auto* ui = dynamic_cast<QtUiServices*>(&Ui());
        if (ui != nullptr) ui->SetStopping(true);
        ShutDown();
        if (ui != nullptr) ui->SetStopping(false);
        m_shellStarted = false;
        SetVariables(nullptr);
    }
    g_displayFonts.reset();
    if (g_windowClassRegistered != 0 && m_instance) m_instance->Unregister();
    g_windowClassRegistered = 0;
    m_instance.reset();
    m_timeSeriesPlacement.reset();
    // The hooks capture this application; they are cleared before the test ticker goes, and the
    // program ticker then holds none of them.
    Tick().SetHooks({});
    m_ticker.reset();
    // An outside chart library started by its chart layer is closed here.
    CloseProgramEuronavLibrary();
    return App::ExitInstance();
}

// Templates are cleared first, so a second call does not add them twice. The navigation template
// comes first because the framework's file opening uses the first one. Each template takes a
// resource id, a string, and makers for the document, frame and view. The static closing hooks set
// here send most windows' closes to OnMainDocumentClosed.
void CVeltraneApp::AddTemplates() {
    RemoveAllTemplates();
    m_navTemplate = AddDocTemplate(std::make_unique<DocTemplate>(
        2, "Veltrane", [] { return std::make_unique<CVeltraneDoc>(); },
        [this] { return new VNavFrm(m_chartSource); }, [] { return new CVeltraneView; }));
    m_windTemplate = AddDocTemplate(std::make_unique<DocTemplate>(
        5, "Wind Plot\nWind\n\n\n\nWind.Document\nWind Document",
        [] { return std::make_unique<CWindDoc>(); }, [] { return new VT_MDIChildWnd; },
        [] { return new CWindView; }));
    CWindDoc::s_closed = [this](Document* doc, int reopen) { OnMainDocumentClosed(doc, reopen); };
    m_nextLegTemplate = AddDocTemplate(std::make_unique<DocTemplate>(
        115, "What If\nWhat If\n\n", [] { return std::make_unique<CNxtLgDoc>(); },
        [] { return new VT_MDIChildWnd; }, [] { return new CNxtLgView; }));
    CNxtLgDoc::s_closed = [this](Document* doc, int reopen) { OnMainDocumentClosed(doc, reopen); };
    m_listRouteTemplate = AddDocTemplate(std::make_unique<DocTemplate>(
        116, "List Route\nList Route\n\n", [] { return std::make_unique<CLstRtDoc>(); },
        [] { return new VT_MDIChildWnd; }, [] { return new CLstRoute; }));
    m_showDataTemplate = AddDocTemplate(std::make_unique<DocTemplate>(
        117, "Show Data\nShow Data\n\n", [] { return std::make_unique<CShowDataDoc>(); },
        [] { return new VT_MDIChildWnd; }, [] { return new CShowDataView; }));
    m_tableTemplate = AddDocTemplate(std::make_unique<DocTemplate>(
        112, "Table\nTable\n\n", [] { return std::make_unique<VSpreadDoc>(); },
        [] { return new VSpreadFrm; }, [] { return new VSpreadgrid; }));
    VSpreadDoc::s_makeActive = [](int kind, const std::string& path) {
        // Loads the chosen file as the active table of its kind at recent index -1, the same call
        // LoadTableFile makes.
        return LoadTable(kind, -1, kPolarsSection, kTableKindList[kind].recentKey, path);
    };
    VSpreadDoc::s_closed = [this](Document* doc, int reopen) { OnMainDocumentClosed(doc, reopen); };
    m_timeSeriesTemplate = AddDocTemplate(std::make_unique<DocTemplate>(
        134, "Time Series\nTime Series\n\n\n\n", [] { return std::make_unique<VTimserDoc>(); },
        [] { return new VTimFrm; }, [] { return new VTimserView; }));
    // A time-series window still open when the program ends comes back at the next start.
    VTimserDoc::s_closed = [](const TimeSeriesBlock& block, const WindowPlacement& placement) {
        TimeSeriesRecord r;
        r.placement = placement;
        r.series = block.series;
        r.plotSetting = block.span;
        // Each limits pair is stored as an upper and lower value, the order OpenTimeSeriesWindow
        // and RestoreTimeSeriesWindows use.
        for (const auto& [upper, lower] : block.limits) r.limits.push_back({upper, lower});
        AppendTimeSeriesRecord(TimeSeriesLayoutFile(), r);
    };
    VTimFrm::s_placementChanged = [this](ChildFrame* frame) { StoreTimeSeriesPlacement(frame); };
    // The user-variable request is one-shot: the window made for it takes it.
    m_instrumentsTemplate = AddDocTemplate(std::make_unique<DocTemplate>(
        137, "Instruments\nInstruments\n\n\n\n", [] { return std::make_unique<VInstrDoc>(); },
        [] { return new VInstrFrm; }, [this] {
            // std::exchange reads and clears the flag in one step, so only the first instruments
            // view made after a request gets the user variables.
            const bool userVariables = std::exchange(m_userVarsRequest, 0) != 0;
            return new VInstrView(g_instrumentSystem, userVariables);
        }));
    VInstrDoc::s_closed = [this](Document* doc, int reopen) { OnMainDocumentClosed(doc, reopen); };
    m_startTemplate = AddDocTemplate(std::make_unique<DocTemplate>(
        167, "Start\nStart\n\n", [] { return std::make_unique<VStartDoc>(); },
        [] { return new VStartFrm; }, [] { return new VStartView; }));
    // The start frame's data bar is made with its own layout file and is refreshed through the
    // second function.
    VStartFrm::s_dataBar = {[](QWidget* parent) -> QWidget* {
                                auto* bar = new VDataBar(parent);
                                bar->SetLayoutFile("\\Startbar.d");
                                return bar;
                            },
                            [](QWidget* bar) { static_cast<VDataBar*>(bar)->Refresh(); }};
    StartOptionsDialog::s_saveNavigationState = [] {
        if (g_chartPlot != nullptr) g_chartPlot->SaveSettingsOrTell();
    };
    m_laserTemplate = AddDocTemplate(std::make_unique<DocTemplate>(
        170, "Laser\nLaser\n\n", [] { return std::make_unique<VLaserDoc>(); },
        [] { return new VLaserFm; }, [] { return new VLaserView; }));
    // The laser template's document is not hooked here by its own class; closes of RaceWindowDoc
    // documents go to OnMainDocumentClosed.
    RaceWindowDoc::s_closed = [this](Document* doc, int reopen) { OnMainDocumentClosed(doc, reopen); };
    m_twoBoatTemplate = AddDocTemplate(std::make_unique<DocTemplate>(
        171, "Two Boat\nTwo Boat\n\n", [] { return std::make_unique<VTwoBtDoc>(); },
        [] { return new VT_MDIChildWnd; }, [] { return new VTwoBtView; }));
    m_reportTemplate = AddDocTemplate(std::make_unique<DocTemplate>(
        2042, "", [] { return std::make_unique<CReportFinalDoc>(); },
        [] { return new RepMainFrame; }, [] { return new CLeftView; }));
    CReportFinalDoc::s_closed = [this](Document* doc, int reopen) {
        OnMainDocumentClosed(doc, reopen);
    };
    // The editor saved "report.d": the main frame reloads the report engine.
    CReportFinalDoc::s_saved = [this] {
        // Posted, so the reload runs after the editor's save has returned.
        if (CMainFrame* m = MainFrame()) PostCall(m, [m] { m->OnReportDefinitionSaved(); });
    };
    m_weatherTemplate = AddDocTemplate(std::make_unique<DocTemplate>(
        2041, "", [] { return std::make_unique<VZeloDoc>(); }, [] { return new VZeloMainFrame; },
        [] { return new VZeloTreeView; }));
    VZeloDoc::s_closed = [this](Document* doc, int reopen) { OnMainDocumentClosed(doc, reopen); };
    // A finished download goes to the chart view, which takes the new files.
    VZeloMainFrame::s_downloadFinished = [this] {
        auto* view = m_navDoc != nullptr ? dynamic_cast<CVeltraneView*>(m_navDoc->FirstView())
                                         : nullptr;
        // Only a navigation document whose first view is a chart view gets the message; otherwise
        // the download goes unannounced.
        if (view != nullptr) PostCall(view, [view] { view->OnDownloadFinished(); });
    };
    // Rebuilt templates start with no open documents, so every kept member is cleared.
    for (const auto& m : kKeptDocuments) this->*m.doc = nullptr;
}

Document* CVeltraneApp::OpenDocumentFile(const std::string& path) {
    // The framework's opening picks the first template: a navigation window for the file. It
    // is recorded as the navigation document, like the one File New makes, so the tick, the
    // window commands and the layout find it. A file that cannot be read opens nothing, not
    // even the wind plot beside it.
    Document* nav = m_navTemplate->OpenDocumentFile(path);
    if (nav == nullptr) return nullptr;
    m_navDoc = nav;
    if (View* v = nav->FirstView())
        if (ChildFrame* f = v->GetParentFrame()) f->RemoveCloseCommand();
    Document* wind = m_windTemplate->CreateNewDocument();
    // The returned document is the wind plot when it opened, otherwise the navigation document.
    if (wind == nullptr) return nav;
    m_windDoc = wind;
    ChildFrame* frame = m_windTemplate->CreateNewFrame(wind);
    // A wind plot without a frame is removed and its member cleared, so it does not count as open.
    if (frame == nullptr) {
        m_windTemplate->RemoveDocument(wind);
        m_windDoc = nullptr;
        return nav;
    }
    wind->SetTitle(LoadString(kKeyWindPlot));
    m_windTemplate->InitialUpdateFrame(frame, wind, true);
    return wind;
}

// The saved placement is applied before OnNewDocument and the first update, so the window appears
// at its stored place.
void CVeltraneApp::OnFileNew() {
    Document* doc = m_navTemplate->CreateNewDocument();
    if (doc == nullptr) return;
    m_navDoc = doc;
    ChildFrame* frame = m_navTemplate->CreateNewFrame(doc);
    if (frame == nullptr) {
        m_navTemplate->RemoveDocument(doc);
        m_navDoc = nullptr;
        return;
    }
    frame->RemoveCloseCommand();
    WindowPlacement p;
    if (LoadWindowPlacement(p, kKeyNavigation)) SetFramePlacement(frame, p);
    doc->OnNewDocument();
    doc->SetTitle(LoadString(kKeyNavigation));
    m_navTemplate->InitialUpdateFrame(frame, doc, true);
}

void CVeltraneApp::OnAppAbout() {
    AboutDialog dlg(m_pMainWnd);
    dlg.exec();
}

// The test ticker, made only without the shell, takes priority over the program ticker.
Ticker& CVeltraneApp::Tick() { return m_ticker ? *m_ticker : ProgramTicker(); }

void CVeltraneApp::OnTick() { Tick().OnTick(); }

// ---- window layout ----------------------------------------------------------------------------

void CVeltraneApp::SaveWindowPlacement(const WindowPlacement& p, int key, int reopen) {
    WindowLayout().SaveWindowPlacement(p, key, reopen);
}

// Returns false and leaves out unchanged when no placement is saved under the key.
bool CVeltraneApp::LoadWindowPlacement(WindowPlacement& out, int key) {
    const auto p = WindowLayout().LoadWindowPlacement(key);
    if (!p) return false;
    out = *p;
    return true;
}

bool CVeltraneApp::WasWindowOpen(int key) { return WindowLayout().WasWindowOpen(key); }

// The placement comes from the first view's frame; a document with no view, or a frame whose
// placement cannot be read, saves nothing.
void CVeltraneApp::StoreWindowPlacement(Document* doc, int key, int reopen) {
    View* v = doc != nullptr ? doc->FirstView() : nullptr;
    if (v == nullptr) return;
    WindowPlacement p;
    if (GetFramePlacement(v->GetParentFrame(), p)) SaveWindowPlacement(p, key, reopen);
}


// Only the first matching member is stored and cleared; a document that no member holds, such as a
// time-series window, is ignored.
void CVeltraneApp::OnMainDocumentClosed(Document* doc, int reopen) {
    if (doc == nullptr) return;
    for (const auto& m : kKeptDocuments)
        if (this->*m.doc == doc) {
            StoreWindowPlacement(doc, m.key, reopen);
            this->*m.doc = nullptr;
            return;
        }
}

// Unlike OnMainDocumentClosed, every matching member is cleared and nothing is saved.
void CVeltraneApp::OnDocumentRemoved(Document* doc) {
    // Whatever way a document goes, no pointer to it stays behind (its window's place was
    // stored as it closed).
    for (const auto& m : kKeptDocuments)
        if (this->*m.doc == doc) this->*m.doc = nullptr;
}

// Windows open in kRestoreOrder, and time-series windows follow them.
void CVeltraneApp::RestoreLayout() {
    for (int key : kRestoreOrder)
        if (WasWindowOpen(key)) OpenMainWindow(key);
    RestoreTimeSeriesWindows();
}

// ---- time-series windows ----------------------------------------------------------------------

Document* CVeltraneApp::OpenTimeSeriesWindow(const std::vector<int32_t>& series, int32_t span,
                                             const std::vector<std::pair<float, float>>* limits,
                                             const WindowPlacement* placement) {
    // Returns null without making anything while the template is missing or not available.
    if (m_timeSeriesTemplate == nullptr || !m_timeSeriesTemplate->IsAvailable()) return nullptr;
    TimeSeriesBlock block;
    block.series = series;
    block.span = span;
    // Each series takes its limits pair from the given list when one exists at its index;
    // otherwise it uses the log's maximum and minimum, or 0 and 0 without a log or series. For
    // series {4, 7} with one pair given, 4 gets that pair and 7 its log range.
    for (std::size_t i = 0; i < series.size(); ++i) {
        if (limits != nullptr && i < limits->size()) {
            block.limits.push_back((*limits)[i]);
            continue;
        }
        const LogSeries* s = g_dataLog ? g_dataLog->GetSeries(series[i]) : nullptr;
        block.limits.emplace_back(s != nullptr ? s->GetMaximum() : 0.0f,
                                  s != nullptr ? s->GetMinimum() : 0.0f);
    }
    Document* doc = m_timeSeriesTemplate->CreateNewDocument();
    if (doc == nullptr) return nullptr;
    ChildFrame* frame = m_timeSeriesTemplate->CreateNewFrame(doc);
    if (frame == nullptr) {
        m_timeSeriesTemplate->RemoveDocument(doc);
        return nullptr;
    }
    if (placement != nullptr) SetFramePlacement(frame, *placement);
    doc->SetTitle(TimeSeriesTitle(series));
    auto* timeSeries = dynamic_cast<VTimserDoc*>(doc);
    // A document that is not a time-series document, or whose Open fails, has its frame destroyed
    // and is removed, so nothing half-made stays.
    if (timeSeries == nullptr || !timeSeries->Open(block)) {
        frame->DestroyFrame();
        m_timeSeriesTemplate->RemoveDocument(doc);
        return nullptr;
    }
    m_timeSeriesTemplate->InitialUpdateFrame(frame, doc, true);
    // A window with no placement of its own takes the last stored time-series placement; its own
    // placement is then remembered for the next window.
    if (placement == nullptr && m_timeSeriesPlacement) SetFramePlacement(frame, *m_timeSeriesPlacement);
    StoreTimeSeriesPlacement(frame);
    return doc;
}

void CVeltraneApp::StoreTimeSeriesPlacement(ChildFrame* frame) {
    WindowPlacement p;
    if (GetFramePlacement(frame, p)) m_timeSeriesPlacement = p;
}

void CVeltraneApp::RestoreTimeSeriesWindows() {
    // Every record from the layout file opens a window; one that fails to open is skipped without
    // a message.
    for (const TimeSeriesRecord& r : TakeTimeSeriesLayout(TimeSeriesLayoutFile())) {
        std::vector<std::pair<float, float>> limits;
        for (const TimeSeriesLimits& l : r.limits) limits.emplace_back(l.upper, l.lower);
        OpenTimeSeriesWindow(r.series, r.plotSetting, &limits, &r.placement);
    }
}

void CVeltraneApp::OnNewTimePlot() {
    SelectTimeSeriesDialog dlg(m_pMainWnd);
    // Cancel or an empty choice opens nothing.
    if (dlg.exec() != QDialog::Accepted || dlg.Chosen().empty()) return;
    const std::vector<int32_t> series(dlg.Chosen().begin(), dlg.Chosen().end());
    OpenTimeSeriesWindow(series, kNewTimePlotSetting, nullptr, nullptr);
}

// ---- window commands --------------------------------------------------------------------------

const std::vector<CVeltraneApp::MainWindow>& CVeltraneApp::MainWindows() {
    // Each entry holds the window key, its menu command id, the template member and the document
    // member.
    static const std::vector<MainWindow> kWindows = {
        {kKeyNextLeg, 32799, &CVeltraneApp::m_nextLegTemplate, &CVeltraneApp::m_nextLegDoc},
        {kKeyListRoute, 32806, &CVeltraneApp::m_listRouteTemplate, &CVeltraneApp::m_listRouteDoc},
        {kKeyWindPlot, 32807, &CVeltraneApp::m_windTemplate, &CVeltraneApp::m_windDoc},
        {kKeyShowData, 32809, &CVeltraneApp::m_showDataTemplate, &CVeltraneApp::m_showDataDoc},
        {kKeyStartDisplay, 32896, &CVeltraneApp::m_startTemplate, &CVeltraneApp::m_startDoc},
        {kKeyLaserDisplay, 32914, &CVeltraneApp::m_laserTemplate, &CVeltraneApp::m_laserDoc},
        {kKeyTwoBoat, 32919, &CVeltraneApp::m_twoBoatTemplate, &CVeltraneApp::m_twoBoatDoc},
        {kKeyReportEditor, 34000, &CVeltraneApp::m_reportTemplate, &CVeltraneApp::m_reportDoc},
        {kKeyWeatherFile, 34220, &CVeltraneApp::m_weatherTemplate, &CVeltraneApp::m_weatherDoc},
    };
    return kWindows;
}

const CVeltraneApp::MainWindow* CVeltraneApp::WindowOfKey(int key) const {
    for (const auto& w : MainWindows())
        if (w.key == key) return &w;
    return nullptr;
}

// An open window is only activated and returned. Otherwise a document is made, titled from the key
// and placed where the key's saved placement says; a frame that cannot be made removes the
// document and clears the member.
Document* CVeltraneApp::OpenWindow(DocTemplate* tmpl, Document*& member, int key) {
    if (member != nullptr) {
        if (CMainFrame* m = MainFrame()) m->ActivateDocumentFrames(member);
        return member;
    }
    if (tmpl == nullptr) return nullptr;
    Document* doc = tmpl->CreateNewDocument();
    if (doc == nullptr) return nullptr;
    member = doc;
    const bool newFirst = key == kKeyReportEditor || key == kKeyWeatherFile;
    // The report editor and weather file documents run OnNewDocument before their frame exists;
    // m_autoDelete is false only while that frame is made and is true for every window afterwards.
    if (newFirst) {
        doc->OnNewDocument();
        doc->m_autoDelete = false;
    }
    ChildFrame* frame = tmpl->CreateNewFrame(doc);
    doc->m_autoDelete = true;
    if (frame == nullptr) {
        // A window that could not be made is not open: its document goes, so the next command
        // tries again and the layout does not count it.
        tmpl->RemoveDocument(doc);
        member = nullptr;
        return nullptr;
    }
    WindowPlacement p;
    if (LoadWindowPlacement(p, key)) SetFramePlacement(frame, p);
    doc->SetTitle(LoadString(key));
    tmpl->InitialUpdateFrame(frame, doc, true);
    return doc;
}

void CVeltraneApp::OpenMainWindow(int key) {
    if (key == kKeyInstruments) {
        // The instruments window opens through command 32831, not through the window table.
        RouteCommand(32831);  // through the instruments command (the simulator's control)
        return;
    }
    // Keys of table windows open a new table window of that kind; unknown keys do nothing.
    for (int kind = 0; kind < kTableKinds; ++kind)
        if (key == kTableKindList[kind].windowKey) {
            ShowTableWindow(kind);
            return;
        }
    const MainWindow* w = WindowOfKey(key);
    if (w == nullptr) return;
    OpenWindow(this->*(w->tmpl), this->*(w->doc), key);
}

// Each main window command opens or activates its window, is enabled only while its template is
// available, and is checked while its document is open.
void CVeltraneApp::AddWindowCommands() {
    for (const auto& w : MainWindows()) {
        const int key = w.key;
        const auto tmpl = w.tmpl;
        const auto doc = w.doc;
        OnCommand(w.command, [this, key](int) { OpenMainWindow(key); },
                  [this, tmpl, doc](CmdUI& ui) {
                      DocTemplate* t = this->*tmpl;
                      ui.Enable(t != nullptr && t->IsAvailable());
                      ui.SetCheck(this->*doc != nullptr);
                  });
    }

    // Icon bar and keys: a check mark while the window's frame is the active one.
    struct IconWindow {
        int command;
        Document* CVeltraneApp::*doc;
        int key;
    };
    static const IconWindow kIcons[] = {
        {32945, &CVeltraneApp::m_navDoc, kKeyNavigation},
        {32946, &CVeltraneApp::m_nextLegDoc, kKeyNextLeg},
        {32948, &CVeltraneApp::m_listRouteDoc, kKeyListRoute},
        {32947, &CVeltraneApp::m_startDoc, kKeyStartDisplay},
    };
    for (const auto& icon : kIcons) {
        const auto doc = icon.doc;
        const int key = icon.key;
        OnCommand(icon.command,
                  [this, key](int) {
                      // The navigation icon only activates the existing navigation window and
                      // never makes one.
                      if (key == kKeyNavigation) {
                          if (CMainFrame* m = MainFrame()) m->ActivateDocumentFrames(m_navDoc);
                      } else {
                          OpenMainWindow(key);
                      }
                  },
                  [this, doc, key](CmdUI& ui) {
                      Document* d = this->*doc;
                      View* v = d != nullptr ? d->FirstView() : nullptr;
                      ChildFrame* active = MainFrame() != nullptr ? MainFrame()->MDIGetActive() : nullptr;
                      ui.SetCheck(v != nullptr && v->GetParentFrame() == active);
                      const MainWindow* w = WindowOfKey(key);
                      // Navigation is always enabled; the other icons are enabled only while their
                      // template is available.
                      ui.Enable(key == kKeyNavigation || (w != nullptr && (this->*(w->tmpl))->IsAvailable()));
                  });
    }
    OnCommand(32838, [this](int) { OnNewTimePlot(); }, [this](CmdUI& ui) {
        ui.Enable(m_timeSeriesTemplate != nullptr && m_timeSeriesTemplate->IsAvailable());
    });
    OnCommand(32949, [this](int) {
        if (CMainFrame* m = MainFrame()) m->ShowDataMenu(m_timeSeriesTemplate);
    });
    OnCommand(32952, [this](int) {
        if (CMainFrame* m = MainFrame()) m->ShowPolarsMenu();
    });
    OnCommand(32986, [this](int) {
        if (CMainFrame* m = MainFrame()) m->ShowGlobalMenu();
    });
    OnCommand(32950, [this](int) {
        if (CMainFrame* m = MainFrame()) m->ShowContextMenu();
    });
    OnCommand(32819, [this](int) {
        if (CMainFrame* m = MainFrame()) m->MDINext();
    });
    OnCommand(32820, [this](int) {
        if (CMainFrame* m = MainFrame()) m->MDIPrev();
    });
    // The 32 ids 32954 to 32985 select time-series documents by position: 32956 activates the
    // third one, and an id beyond the number of open documents does nothing.
    OnCommandRange(32954, 32985, [this](int id) {
        if (m_timeSeriesTemplate == nullptr) return;
        const auto& docs = m_timeSeriesTemplate->Documents();
        const size_t i = static_cast<size_t>(id - 32954);
        if (i < docs.size())
            if (CMainFrame* m = MainFrame()) m->ActivateDocumentFrames(docs[i].get());
    });
}

// ---- table commands ---------------------------------------------------------------------------

void CVeltraneApp::AddTableCommands() {
    // Each table kind gets load, recent-load, show, show-file and recent-show commands.
    for (int kind = 0; kind < kTableKinds; ++kind) {
        const TableCommands& c = kTableCommands[kind];
        const std::string key = kTableKindList[kind].recentKey;
        OnCommand(c.loadFile, [this, kind](int) { LoadTableFile(kind); },
                  [this, kind](CmdUI& ui) { BuildRecentMenu(ui, kind, true); });
        // The id's offset from the first recent id is the menu index i, and the entry read is i +
        // 1: loadRecent + 2 loads recent entry 3.
        OnCommandRange(c.loadRecent, c.loadRecent + 5, [kind, key, first = c.loadRecent](int id) {
            const int i = id - first;
            LoadTable(kind, i, kPolarsSection, key, RecentTableEntry(kPolarsSection, key, i + 1));
        });
        // The table windows come with the polar editor; their commands stay greyed until then.
        const auto doc = c.doc;
        // Each show command opens another window and stores it in the kind's member, replacing any
        // earlier pointer.
        OnCommand(c.showLoaded, [this, kind](int) { ShowTableWindow(kind); },
                  [this, doc](CmdUI& ui) {
                      ui.Enable(m_tableTemplate != nullptr && m_tableTemplate->IsAvailable());
                      ui.SetCheck(this->*doc != nullptr);
                  });
        OnCommand(c.showFile, [this, kind](int) { ShowTableFile(kind); },
                  [this, kind](CmdUI& ui) {
                      BuildRecentMenu(ui, kind, false);
                      ui.Enable(m_tableTemplate != nullptr && m_tableTemplate->IsAvailable());
                  });
        OnCommandRange(c.showRecent, c.showRecent + 5,
                       [this, kind, key, first = c.showRecent](int id) {
                           // The chosen recent file is left pending for ShowTableWindow, which
                           // gives it to the new document and clears it.
                           m_pendingTableFile =
                               RecentTableEntry(kPolarsSection, key, id - first + 1);
                           ShowTableWindow(kind);
                       },
                       [this](CmdUI& ui) {
                           ui.Enable(m_tableTemplate != nullptr && m_tableTemplate->IsAvailable());
                       });
    }
}

// The fixed items at the top of the menu are kept (1 for load, 2 for show), the rest are removed,
// and one command action per recent text is appended, up to kRecentTableEntries, with ids counting
// up from the first recent id.
void CVeltraneApp::BuildRecentMenu(CmdUI& ui, int kind, bool load) {
    QMenu* menu = ui.m_menu;
    if (menu == nullptr || ui.m_action == nullptr) return;
    const int position = load ? 1 : 2;
    const TableCommands& c = kTableCommands[kind];
    const int first = load ? c.loadRecent : c.showRecent;
    const std::string key = kTableKindList[kind].recentKey;
    CMainFrame* main = MainFrame();
    if (main == nullptr) return;
    while (menu->actions().size() > position) menu->removeAction(menu->actions().back());
    const auto texts = RecentTableMenuTexts(kPolarsSection, key);
    for (size_t i = 0; i < texts.size() && i < static_cast<size_t>(kRecentTableEntries); ++i) {
        QAction* a = main->CommandAction(first + static_cast<int>(i));
        a->setText(QString::fromStdString(texts[i]));
        menu->addAction(a);
    }
}

namespace {
// The dialog opens at the newest recent file of the kind, or at its default data file when none is
// recorded.
std::string InitialTableFile(int kind) {
    const std::string first = RecentTableEntry(kPolarsSection, kTableKindList[kind].recentKey, 1);
    return first.empty() ? DataFile(kTableKindList[kind].defaultFile).string() : first;
}

std::string AskTableFile(QWidget* parent, int kind) {
    const QString path = QFileDialog::getOpenFileName(
        parent, QString(), QString::fromStdString(InitialTableFile(kind)),
        "Table Files (*.d *.tab);;All files (*)");
    // An empty path means the dialog was cancelled, and callers then do nothing.
    return path.toStdString();
}
}  // namespace

void CVeltraneApp::LoadTableFile(int kind) {
    const std::string path = AskTableFile(m_pMainWnd, kind);
    if (path.empty()) return;
    LoadTable(kind, -1, kPolarsSection, kTableKindList[kind].recentKey, path);
}

void CVeltraneApp::ShowTableFile(int kind) {
    if (m_tableTemplate == nullptr || !m_tableTemplate->IsAvailable()) return;
    const std::string path = AskTableFile(m_pMainWnd, kind);
    if (path.empty()) return;
    m_pendingTableFile = path;
    ShowTableWindow(kind);
}

void CVeltraneApp::ShowTableWindow(int kind) {
    // Each show command opens a new table window on the kind's document member; the editor's
    // document reads the pending file or the live table when it is part of the program.
    if (m_tableTemplate == nullptr || !m_tableTemplate->IsAvailable()) {
        // The pending file is cleared even when no window opens, so it is not handed to a later
        // table window.
        m_pendingTableFile.clear();
        return;
    }
    Document* doc = m_tableTemplate->CreateNewDocument();
    if (doc == nullptr) return;
    if (auto* table = dynamic_cast<VSpreadDoc*>(doc)) {
        table->m_kind = kind;
        table->m_path = m_pendingTableFile;
        // The kind and path are set before LoadTable, which reads them.
        table->LoadTable();
    }
    // The member now points at the newest table window of this kind.
    this->*kTableCommands[kind].doc = doc;
    // Cleared before the frame is made, so a failed frame leaves nothing pending either.
    m_pendingTableFile.clear();
    ChildFrame* frame = m_tableTemplate->CreateNewFrame(doc);
    if (frame == nullptr) {
        m_tableTemplate->RemoveDocument(doc);
        this->*kTableCommands[kind].doc = nullptr;
        return;
    }
    WindowPlacement p;
    if (LoadWindowPlacement(p, kTableKindList[kind].windowKey)) SetFramePlacement(frame, p);
    doc->SetTitle(kTableKindList[kind].title);
    m_tableTemplate->InitialUpdateFrame(frame, doc, true);
}
