// The program's windows as a user meets them: start, window commands, the navigation window, the
// window layout across starts, the command line. Runs without the worker threads.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMdiArea>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTimer>
#include <fstream>
#include <optional>

#include "CMainFrame.h"
#include "CNxtLgView.h"
#include "ManOverboardDialog.h"
#include "ProgramRun.h"
#include "CShowDataDoc.h"
#include "CShowDataView.h"
#include "CVeltraneApp.h"
#include "ChildFrame.h"
#include "Clock.h"
#include "FakeVariables.h"
#include "TestSupport.h"
#include "VDataBar.h"
#include "VStartView.h"
#include "VStartFrm.h"
#include "Profile.h"
#include "RecentTables.h"
#include "VariableTable.h"
#include "Waypoint.h"
#include "WaypointStore.h"
#include "WindowLayout.h"
#include "WorkerThreads.h"
#include "VZeloMainFrame.h"
#include "VZeloViews.h"
#include <QMenu>
#include <QMenuBar>

namespace {

class VeltraneAppTest : public ::testing::Test {
protected:
    // Earlier tests in this process may have loaded a route and an active waypoint; each of
    // these starts from a program that has loaded none.
    void SetUp() override {
        g_waypointStore.Close();
        ResetNavWaypoint();
    }
    // Reads navig1.wsp as a flat run of fixed-size WindowLayoutRecord structs, copied byte for
    // byte, and returns the first one whose key matches. A missing file, a key that is never
    // found, or only a truncated last record all give nullopt. If a key were stored twice, the
    // earlier record would win.
    std::optional<WindowLayoutRecord> Record(int key) {
        std::ifstream in(m_data.Path() / "navig1.wsp", std::ios::binary);
        WindowLayoutRecord r;
        // read fails on a short final chunk, so a partial trailing record ends the loop before its
        // key is compared.
        while (in.read(reinterpret_cast<char*>(&r), sizeof r))
            if (r.key == key) return r;
        return std::nullopt;
    }
    // Two ticks of the program, the second on a new second of a manual clock.
    static void TickOnANewSecond() {
        // The first tick runs at the manual clock's starting time. The second runs two seconds
        // later, so it is sure to fall on a different second; the tests that use this expect their
        // views refreshed only then.
        ManualClock clock;
        SetClock(&clock);
        theApp.OnTick();
        clock.Advance(std::chrono::seconds(2));
        theApp.OnTick();
        // Puts the default clock back before the stack-local ManualClock is destroyed, so later
        // ticks never reach a dead clock.
        SetClock(nullptr);
    }
    TempDataFolder m_data;
    FakeVariables m_vars{100};
};

TEST_F(VeltraneAppTest, StartShowsMainFrameDataBarAndNavigationWindow) {
    // The leading 2 matches the two rows that follow. Cell 1 takes the second row, whose variable
    // number is 3, and that is what the test checks below.
    m_data.Write("databar2.d", "2\n 1 1.0\n 3 1.0\n");
    ProgramRun run;
    ASSERT_TRUE(run.Started());
    ASSERT_NE(run.Main(), nullptr);
    EXPECT_TRUE(run.Main()->isVisible());
    EXPECT_EQ(run.Main()->m_startupComplete, 1);
    EXPECT_TRUE(run.Main()->TimerRunning());
    ASSERT_NE(theApp.m_navDoc, nullptr);
    // "Navigation", then the active waypoint's route step and name (none loaded here).
    EXPECT_EQ(theApp.m_navDoc->GetTitle(), "Navigation 0 ");
    // At start only the navigation window is open.
    EXPECT_EQ(run.Main()->ChildFrames().size(), 1u);
    EXPECT_EQ(run.Main()->DataBar()->Cell(1)->GetSetting().variable, 3);

    // The value is set before the tick. The expected text includes the leading blanks the cell
    // pads the value with.
    m_vars.Set(3, 7.5f);
    theApp.OnTick();
    EXPECT_EQ(run.Main()->DataBar()->Cell(1)->ValueText(), "  7.5") << "the tick refreshes the bar";
}

TEST_F(VeltraneAppTest, NavigationWindowCannotBeClosedWhileTheProgramRuns) {
    ProgramRun run;
    // The frame pointer is kept so it can be compared after the close request, to show it is still
    // the same window.
    ChildFrame* nav = ProgramRun::FrameOf(theApp.m_navDoc);
    ASSERT_NE(nav, nullptr);
    EXPECT_FALSE(nav->HasCloseCommand());
    // close() only asks; Settle runs the queued events, so the refusal and the placement write
    // have happened before the checks.
    nav->close();
    Settle();
    EXPECT_EQ(ProgramRun::FrameOf(theApp.m_navDoc), nav) << "still open";
    EXPECT_TRUE(nav->isVisible());
    // The refused close still writes the navigation record, with reopen 0. Only the program's exit
    // turns it to 1.
    auto r = Record(kKeyNavigation);
    ASSERT_TRUE(r.has_value()) << "the close request stores the placement";
    EXPECT_EQ(r->reopen, 0);

    run.Exit();
    r = Record(kKeyNavigation);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->reopen, 1) << "closing the program marks it for reopening";
    // Exit clears the app's pointer to the navigation document.
    EXPECT_EQ(theApp.m_navDoc, nullptr);
}

TEST_F(VeltraneAppTest, WindowCommandOpensOnceThenBringsTheWindowForward) {
    ProgramRun run;
    // RouteCommand returns whether the command was handled; the first call has to create the
    // document and frame.
    ASSERT_TRUE(theApp.RouteCommand(32809));  // "&show data"
    Document* doc = theApp.m_showDataDoc;
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetTitle(), "show data");
    ChildFrame* frame = ProgramRun::FrameOf(doc);
    EXPECT_EQ(run.Main()->MDIGetActive(), frame);

    // The navigation window is brought forward and the show-data window minimised. The second
    // command must then both restore that window and make it the active one.
    ProgramRun::FrameOf(theApp.m_navDoc)->ActivateFrame();
    frame->showMinimized();
    Settle();
    ASSERT_TRUE(theApp.RouteCommand(32809));
    EXPECT_EQ(theApp.m_showDataDoc, doc) << "no second window";
    // The template still holds a single document: the command reuses the one in m_showDataDoc.
    EXPECT_EQ(theApp.m_showDataTemplate->Documents().size(), 1u);
    EXPECT_EQ(run.Main()->MDIGetActive(), frame);
    EXPECT_FALSE(frame->isMinimized()) << "a minimised window comes back restored";

    // CmdUI collects what the update handlers set. Here the item reads checked while the window is
    // open, whereas the start display's command below reads unchecked before its window exists.
    CmdUI ui(32809);
    theApp.RouteUpdate(ui);
    EXPECT_TRUE(ui.Enabled());
    EXPECT_EQ(ui.Checked(), true);
}

TEST_F(VeltraneAppTest, EveryWindowsCommandIsOffered) {
    ProgramRun run;
    // The instrument window, the table editor, the start display, the wind plot and the report
    // editor are all in the program: none of their commands is greyed.
    for (int id : {32831, 32814, 34027, 32896, 32807, 34000}) {
        // Only update handlers run here. The frame count after the loop shows that none of them
        // opened a window.
        CmdUI ui(id);
        theApp.RouteUpdate(ui);
        EXPECT_TRUE(ui.Enabled()) << id;
    }
    EXPECT_EQ(run.Main()->ChildFrames().size(), 1u) << "asking opens nothing";
    EXPECT_TRUE(theApp.m_instrumentsTemplate->IsAvailable());
}

// "Zelor &Corvane" opens the weather-file service window once, over the catalogue of the data
// folder; closing it by hand keeps it closed at the next start.
TEST_F(VeltraneAppTest, WeatherFileServiceWindowOpensFromItsCommand) {
    // A one-category catalogue. The service window's tree is expected to show exactly that
    // category as its only top-level item.
    m_data.Write("zlx.ini", "[Category.1]\nName=Weather\n");
    ProgramRun run;
    CmdUI ui(34220);
    theApp.RouteUpdate(ui);
    EXPECT_TRUE(ui.Enabled());
    ASSERT_TRUE(theApp.RouteCommand(34220));
    Document* doc = theApp.m_weatherDoc;
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetTitle(), "Corvane file grabber");
    auto* frame = dynamic_cast<VZeloMainFrame*>(ProgramRun::FrameOf(doc));
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(1, frame->TreeView()->Tree()->topLevelItemCount());
    EXPECT_EQ("Weather", frame->TreeView()->Tree()->topLevelItem(0)->text(0));
    // A second command finds the open window, so the template keeps one document.
    ASSERT_TRUE(theApp.RouteCommand(34220));
    EXPECT_EQ(theApp.m_weatherTemplate->Documents().size(), 1u) << "no second window";
    // s_downloadFinished is a static of the frame class, so its value is shared by every test in
    // this process.
    EXPECT_TRUE(VZeloMainFrame::s_downloadFinished) << "downloads are passed to the chart view";

    // Closing the window by hand clears m_weatherDoc and stores reopen 0, so the next start leaves
    // the window shut.
    frame->close();
    Settle();
    EXPECT_EQ(theApp.m_weatherDoc, nullptr);
    const auto r = Record(kKeyWeatherFile);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->reopen, 0);
}

TEST_F(VeltraneAppTest, TheTableEditorsMenuStandsInTheMainMenuBarWhileItIsActive) {
    ProgramRun run;
    // Command 32814 creates the document held in m_navPolarDoc. Its frame is then activated so
    // that its menus take over the main menu bar.
    theApp.RouteCommand(32814);
    ASSERT_NE(theApp.m_navPolarDoc, nullptr);
    ProgramRun::FrameOf(theApp.m_navPolarDoc)->ActivateFrame();
    Settle();
    QStringList popups;
    for (QAction* a : run.Main()->menuBar()->actions()) popups << a->text();
    EXPECT_EQ(popups, QStringList({"&File", "&Display", "&Window", "&Help"}));
    QMenu* file = run.Main()->menuBar()->actions().value(0)->menu();
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->actions().value(0)->text(), "&save");
    // "&save" goes to the table's document, not to the program's file commands.
    CmdUI save(57603);
    theApp.RouteUpdate(save);
    EXPECT_TRUE(save.Enabled());

    // Activating the navigation window again must put the program's own menus back, first of all
    // &File.
    ProgramRun::FrameOf(theApp.m_navDoc)->ActivateFrame();
    Settle();
    EXPECT_EQ(run.Main()->menuBar()->actions().value(0)->text(), "&File");
    EXPECT_NE(run.Main()->MenuResource(), 112) << "the navigation window has the main menu back";
}

TEST_F(VeltraneAppTest, NextLegAndManOverboardCommandsOpenTheirWindows) {
    ProgramRun run;
    // Before the window exists the command is offered. After it opens, the same id reads greyed,
    // while 32777 stays enabled.
    CmdUI ui(32799);
    theApp.RouteUpdate(ui);
    EXPECT_TRUE(ui.Enabled());
    theApp.RouteCommand(32799);
    ASSERT_NE(theApp.m_nextLegDoc, nullptr);
    EXPECT_NE(dynamic_cast<CNxtLgView*>(theApp.m_nextLegDoc->FirstView()), nullptr);
    EXPECT_EQ(theApp.m_nextLegDoc->GetTitle(), "What If?");
    CmdUI own(32799);  // greyed in the window's own menu
    theApp.RouteUpdate(own);
    EXPECT_FALSE(own.Enabled());
    CmdUI step(32777);
    theApp.RouteUpdate(step);
    EXPECT_TRUE(step.Enabled());

    bool shown = false;
    // The command is expected to run its dialog modally, so RouteCommand does not return until the
    // dialog closes. The zero-delay timer is queued first, so it fires inside the dialog's event
    // loop. There it finds the dialog as the active modal widget, notes that it was shown and
    // rejects it. If no such dialog appears, shown stays false and the check below fails rather
    // than the test hanging.
    QTimer::singleShot(0, [&shown] {
        if (auto* dlg = dynamic_cast<ManOverboardDialog*>(QApplication::activeModalWidget())) {
            shown = true;
            dlg->reject();
        }
    });
    theApp.RouteCommand(32894);
    EXPECT_TRUE(shown);
}

TEST_F(VeltraneAppTest, LayoutSavedAtExitComesBackAtTheNextStart) {
    WindowPlacement placed;
    // Left, top, right, bottom. The restored geometry below is 40,30 with size 340-40=300 by
    // 330-30=300.
    placed.normalPosition = {40, 30, 340, 330};
    {
        // The run ends at the closing brace. That exit writes the layout while the window is still
        // open, hence reopen 1.
        ProgramRun run;
        theApp.RouteCommand(32809);
        ChildFrame* frame = ProgramRun::FrameOf(theApp.m_showDataDoc);
        SetFramePlacement(frame, placed);
        frame->showMinimized();
        Settle();
    }
    auto r = Record(kKeyShowData);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->reopen, 1);
    // The record keeps the minimised state, yet the next start is expected to show the window
    // normal.
    EXPECT_EQ(r->placement.showCmd, SW_SHOWMINIMIZED);
    {
        ProgramRun run;
        ASSERT_NE(theApp.m_showDataDoc, nullptr) << "reopened";
        ChildFrame* frame = ProgramRun::FrameOf(theApp.m_showDataDoc);
        EXPECT_FALSE(frame->isMinimized()) << "a minimised window comes back normal";
        EXPECT_EQ(frame->geometry(), QRect(40, 30, 300, 300));
        // Closed by the user this time: not reopened next time.
        frame->close();
        Settle();
        EXPECT_EQ(theApp.m_showDataDoc, nullptr);
    }
    EXPECT_EQ(Record(kKeyShowData)->reopen, 0);
    ProgramRun run;
    EXPECT_EQ(theApp.m_showDataDoc, nullptr);
}

TEST_F(VeltraneAppTest, MainWindowPlacementIsStoredAndRestored) {
    {
        ProgramRun run;
        // After this the record holds left 50 and right 950, that is 50+900. Only the restored
        // size is checked, not the position.
        run.Main()->setGeometry(50, 60, 900, 700);
        Settle();
    }
    const auto r = Record(kKeyMainFrame);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->placement.normalPosition.left, 50);
    EXPECT_EQ(r->placement.normalPosition.right, 950);
    ProgramRun run;
    EXPECT_EQ(run.Main()->geometry().size(), QSize(900, 700));
}

TEST_F(VeltraneAppTest, CommandLineOpensTheFileAsTheRecordedNavigationWindow) {
    m_data.Write("race.nav", "");
    // An empty file is enough; the path is passed the way a command-line argument would be.
    ProgramRun run((m_data.Path() / "race.nav").string());
    ASSERT_NE(theApp.m_navDoc, nullptr) << "the navigation document of the command line is recorded";
    EXPECT_EQ(theApp.m_navTemplate->Documents().size(), 1u) << "no File New window beside it";
    EXPECT_EQ(theApp.m_navDoc->GetPathName(), (m_data.Path() / "race.nav").string());
    EXPECT_FALSE(ProgramRun::FrameOf(theApp.m_navDoc)->HasCloseCommand());
    // The wind plot opens beside the file's window.
    ASSERT_NE(theApp.m_windDoc, nullptr);
    EXPECT_EQ(theApp.m_windDoc->GetTitle(), "wind plot");
    // Two child frames: the file's navigation window and the wind plot.
    EXPECT_EQ(run.Main()->ChildFrames().size(), 2u);
}

TEST_F(VeltraneAppTest, MissingFileOnTheCommandLineIsReportedAndLeavesTheLayoutAlone) {
    WindowPlacement stored;
    stored.normalPosition = {20, 10, 720, 510};
    // A navigation placement with reopen 1 is stored before the start. The failed open must leave
    // it as it is.
    WindowLayout(m_data.Path() / "navig1.wsp").SaveWindowPlacement(stored, kKeyNavigation, 1);
    const std::string missing = (m_data.Path() / "nosuch.nav").string();
    // Created before the run, so it records the start-up messages.
    RecordingUi ui;
    {
        ProgramRun run(missing);
        auto texts = ui.TakeTexts();
        // This data folder holds no charts: the chart layer says so after the file's message.
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_EQ(texts[1], "Error: cannot find nxworld.b chart. Check directories in veltrane.ini");
        EXPECT_NE(texts[0].find(missing), std::string::npos) << texts[0];
        ASSERT_NE(theApp.m_navDoc, nullptr) << "the program starts as without a file";
        EXPECT_EQ(theApp.m_navDoc->GetPathName(), "");
        EXPECT_EQ(theApp.m_navDoc->GetTitle().rfind("Navigation", 0), 0u) << "a new navigation document";
        for (ChildFrame* f : run.Main()->ChildFrames())
            EXPECT_EQ(f->windowTitle().toStdString().find("nosuch"), std::string::npos);
        EXPECT_EQ(run.Main()->ChildFrames().size(), 1u);
        // The missing file is not entered in the recent-file list.
        EXPECT_EQ(GetProfileString("Recent File List", "File1"), "");
    }
    const auto r = Record(kKeyNavigation);
    ASSERT_TRUE(r.has_value());
    const PlacementRect& rect = r->placement.normalPosition;
    // Right and bottom are stored one past the last pixel, so 1 is taken off: QPoint(719,509)
    // against 20,10 gives 700 by 500.
    EXPECT_EQ(QRect(QPoint(rect.left, rect.top), QPoint(rect.right - 1, rect.bottom - 1)),
              QRect(20, 10, 700, 500))
        << "the stored navigation window is kept";
}

TEST_F(VeltraneAppTest, WindowWhoseFrameFailsIsNotCountedAsOpen) {
    ProgramRun run;
    // A frame whose client creation fails, so OpenWindow fails partway through building the
    // window.
    class FailingFrame : public ChildFrame {
    public:
        bool OnCreateClient() override { return false; }
    };
    DocTemplate broken(117, "Broken\nBroken\n", [] { return std::make_unique<CShowDataDoc>(); },
                       [] { return new FailingFrame; }, [] { return new CShowDataView; });
    Document* member = nullptr;
    // OpenWindow is expected to return null, leave the passed member pointer null and drop the
    // document from the template, so nothing counts the window as open.
    EXPECT_EQ(theApp.OpenWindow(&broken, member, kKeyShowData), nullptr);
    EXPECT_EQ(member, nullptr);
    EXPECT_TRUE(broken.Documents().empty());
}

TEST_F(VeltraneAppTest, ShowDataListsEveryVariableAndRefreshesOnTheTick) {
    ProgramRun run;
    theApp.RouteCommand(32809);
    auto* view = dynamic_cast<CShowDataView*>(theApp.m_showDataDoc->FirstView());
    ASSERT_NE(view, nullptr);
    // The line count follows from the fixture's 100 fake variables.
    EXPECT_EQ(view->TotalHeight(), 102 * view->LineHeight()) << "100 variables, 102 lines";
    EXPECT_EQ(view->ValueColumn(), 20 * view->CharWidth());
    m_vars.Set(5, 123.4f);
    // Variable 5 is set before the two ticks; ShownValues holds one formatted entry for each
    // variable.
    TickOnANewSecond();
    ASSERT_EQ(view->ShownValues().size(), 100u);
    EXPECT_EQ(view->ShownValues()[5], " 123.4");
}

TEST(VeltraneProgram, StartsTheShellOnTheSampleDataAndStopsItInOrder) {
    // This test has no fixture. It runs the full start, with the shell and worker threads, on a
    // copy of the sample data folder.
    TempDataFolder data;
    CopySampleDataFolder(data);
    RecordingUi ui;
    ASSERT_TRUE(StartWithShell("VeltraneShellTest"));
    Settle();
    EXPECT_TRUE(WorkerThreadsRunning());
    EXPECT_GT(g_variables.Count(), 10) << "the sample variables file is loaded";
    VDataBar* bar = theApp.MainFrame()->DataBar();
    ASSERT_GT(bar->CellCount(), 0);
    EXPECT_EQ(bar->Cell(0)->GetSetting().variable, 1) << "the sample data bar layout";
    // Several ticks pass before the bar is expected to show a value.
    for (int i = 0; i < 6; ++i) theApp.OnTick();
    EXPECT_FALSE(bar->Cell(0)->ValueText().empty()) << "the bar shows the variable's value";

    // Shutdown is done by hand, in this order: close the main window (the threads stop here),
    // delete it, then ExitInstance.
    theApp.MainFrame()->close();
    Settle();
    EXPECT_FALSE(WorkerThreadsRunning()) << "the threads stop as the main window goes";
    delete theApp.MainFrame();
    theApp.ExitInstance();
    ui.TakeMessages();  // start-up may report sample files it does not find
}

TEST(VeltraneProgram, LoadPopUpListsTheRecentTablesAndLoadsOne) {
    TempDataFolder data;
    // a, b and c are copies of the same table under three paths. They are entered as recent
    // entries 1 to 3 of the navpol list in the "polars" section.
    for (const char* f : {"navpol.d", "perfpol.d", "j_vars06.d"}) data.CopySample(f);
    const std::string a = data.Write("a.d", ReadFile(data.Path() / "navpol.d")).string();
    const std::string b = data.Write("b.d", ReadFile(data.Path() / "navpol.d")).string();
    const std::string c = data.Write("c.d", ReadFile(data.Path() / "navpol.d")).string();
    WriteProfileString("polars", "navpol1", a);
    WriteProfileString("polars", "navpol2", b);
    WriteProfileString("polars", "navpol3", c);
    FakeVariables vars(10);
    ProgramRun run;
    // Display > navigation polar > load: the recent entries follow its first item.
    QMenu* load = nullptr;
    // Other menus may also be titled &load, so the right one is the one whose first action carries
    // 34019.
    for (QMenu* m : run.Main()->menuBar()->findChildren<QMenu*>())
        if (m->title() == "&load" && !m->actions().isEmpty() &&
            m->actions().front()->data().toInt() == 34019)
            load = m;
    ASSERT_NE(load, nullptr);
    // UpdateMenu builds the list: the first item plus three recent entries, labelled "&1 path" and
    // so on. Entry 3 carries 34022.
    run.Main()->UpdateMenu(load);
    ASSERT_EQ(load->actions().size(), 4);
    EXPECT_EQ(load->actions()[1]->text().toStdString(), "&1 " + a);
    EXPECT_EQ(load->actions()[3]->text().toStdString(), "&3 " + c);
    EXPECT_EQ(load->actions()[3]->data().toInt(), 34022);

    // Loading entry 3 moves c to the front and shifts the rest down: a,b,c becomes c,a,b.
    load->actions()[3]->trigger();  // load recent entry 3
    EXPECT_EQ(RecentTableEntry("polars", "navpol", 1), c);
    EXPECT_EQ(RecentTableEntry("polars", "navpol", 2), a);
    EXPECT_EQ(RecentTableEntry("polars", "navpol", 3), b);
    // A second UpdateMenu still gives 4 actions, so the list is rebuilt rather than appended to.
    run.Main()->UpdateMenu(load);
    EXPECT_EQ(load->actions().size(), 4) << "rebuilt, not appended";
}

// Also where the temporary folder lies in a home folder with a long name with blanks, too long
// for a local socket's address.
TEST(VeltraneProgram, SecondCopyBringsTheFirstForwardAndEnds) {
    // The binary is looked up beside the tests through VELTRANE_BIN_DIR; without it the test is
    // skipped.
    const QString exe = QString::fromLocal8Bit(qgetenv("VELTRANE_BIN_DIR")) + "/Veltrane";
    if (!QFile::exists(exe)) GTEST_SKIP() << "the program is not built beside the tests";
    TempDataFolder data;
    FakeVariables vars(10);
    const std::filesystem::path longTmp =
        data.Root() / ("a home with blanks " + std::string(100, 'x')) / "tmp";
    std::filesystem::create_directories(longTmp);
    struct Case {
        const char* name;
        std::optional<std::string> tmp;  // TMPDIR of both copies, with no runtime folder
    };
    const Case kCases[] = {{"the test's own environment", std::nullopt},
                           {"a long temporary folder", longTmp.string()}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Held in optionals so that the first case changes no environment variable. Both are
        // destroyed at the end of each iteration.
        std::optional<ScopedEnv> tmp, runtime;
        if (c.tmp) {
            tmp.emplace("TMPDIR", c.tmp);
            runtime.emplace("XDG_RUNTIME_DIR", std::nullopt);
        }
        // The first copy, in this process, under the program's own name.
        theApp.m_windowClass = "MyVeltraneClass";
        theApp.m_runShell = false;
        theApp.m_splashMs = 0;
        theApp.m_commandLine.clear();
        // ExitInstance undoes the partial start. In the test's own environment a failure is taken
        // as another running copy and the test is skipped; in the long-folder case it is a
        // failure.
        if (!theApp.InitInstance()) {
            theApp.ExitInstance();
            if (!c.tmp) GTEST_SKIP() << "a Veltrane of this user is running";
            FAIL() << "the first copy did not start";
        }
        // Minimised so the check below can see the second copy bring it forward.
        theApp.MainFrame()->showMinimized();
        Settle();

        QProcess second;
        second.start(exe, {});
        ASSERT_TRUE(second.waitForStarted(5000));
        QElapsedTimer t;
        t.start();
        // Polls with processEvents for up to 10 s instead of blocking. The first copy runs in this
        // thread and must keep handling events to answer the second copy.
        while (second.state() != QProcess::NotRunning && t.elapsed() < 10000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        Settle();
        EXPECT_EQ(second.state(), QProcess::NotRunning);
        if (second.state() != QProcess::NotRunning) {
            // A second copy that hangs is killed, so the next case starts without it.
            second.kill();
            second.waitForFinished(5000);
        }
        EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(second.exitCode(), 0);
        EXPECT_FALSE(theApp.MainFrame()->isMinimized()) << "the first copy came forward";

        // The same shutdown order as in the shell test: close, delete the frame, ExitInstance.
        theApp.MainFrame()->close();
        Settle();
        delete theApp.MainFrame();
        theApp.ExitInstance();
    }
}

// The start display: opened from the Display menu with its own data bar and menu, refreshed by
// the tick, and brought back at the next start only when left open.
TEST_F(VeltraneAppTest, StartDisplayOpensWithItsOwnDataBarAndMenu) {
    // Cell 0 takes the first row's variable, 9, and cell 1 takes 7.
    m_data.Write("Startbar.d", "2\n   9   1.00000000\n   7   1.00000000\n");
    ProgramRun run;
    CmdUI offered(32896);
    theApp.RouteUpdate(offered);
    EXPECT_TRUE(offered.Enabled());
    // The item reads unchecked while no start display is open.
    EXPECT_EQ(offered.Checked(), false);

    ASSERT_TRUE(theApp.RouteCommand(32896));
    ASSERT_NE(theApp.m_startDoc, nullptr);
    EXPECT_EQ(theApp.m_startDoc->GetTitle(), "start display");
    auto* view = dynamic_cast<VStartView*>(theApp.m_startDoc->FirstView());
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->LaidOut());
    // The countdown cell shows "10:00" when the display first opens.
    EXPECT_EQ(view->Picture().TextOf(kCellCountdown), "10:00");
    EXPECT_FALSE(m_data.Read("start.d").empty()) << "the first opening writes the line";
    auto* frame = dynamic_cast<VStartFrm*>(ProgramRun::FrameOf(theApp.m_startDoc));
    ASSERT_NE(frame, nullptr);
    auto* bar = dynamic_cast<VDataBar*>(frame->DataBar());
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->LayoutFile().filename(), "Startbar.d");
    ASSERT_GE(bar->CellCount(), 2);
    EXPECT_EQ(bar->Cell(0)->GetSetting().variable, 9);

    Settle();
    // While the start display is active, its own menu replaces the main one, with &Start first.
    EXPECT_EQ(run.Main()->MenuResource(), 167);
    EXPECT_EQ(run.Main()->menuBar()->actions().value(0)->text(), "&Start");
    CmdUI own(32896);
    theApp.RouteUpdate(own);
    EXPECT_FALSE(own.Enabled()) << "greyed while the start display is active";

    // Variable 9 feeds cell 0 of the start display's bar, so the new-second tick must show its
    // value there.
    m_vars.Set(9, 7.5f);
    TickOnANewSecond();
    EXPECT_EQ(bar->Cell(0)->ValueText(), "  7.5") << "the tick refreshes the start display's bar";

    // This command hides the start display's bar. Its update then reads unchecked.
    ASSERT_TRUE(theApp.RouteCommand(34202));
    EXPECT_TRUE(bar->isHidden());
    CmdUI shown(34202);
    theApp.RouteUpdate(shown);
    EXPECT_EQ(shown.Checked(), false);
}

TEST_F(VeltraneAppTest, StartDisplayComesBackOnlyWhenLeftOpenAtExit) {
    {
        ProgramRun run;
        // The run ends at the brace with the display open, so reopen is 1.
        theApp.RouteCommand(32896);
        ASSERT_NE(theApp.m_startDoc, nullptr);
    }
    auto r = Record(kKeyStartDisplay);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->reopen, 1);
    {
        ProgramRun run;
        ASSERT_NE(theApp.m_startDoc, nullptr) << "reopened";
        // Closed by hand this time: the record turns to 0 and the third run opens no start
        // display.
        ProgramRun::FrameOf(theApp.m_startDoc)->close();
        Settle();
        EXPECT_EQ(theApp.m_startDoc, nullptr);
    }
    r = Record(kKeyStartDisplay);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->reopen, 0);
    ProgramRun run;
    EXPECT_EQ(theApp.m_startDoc, nullptr) << "closed by hand: not reopened";
}

}  // namespace
