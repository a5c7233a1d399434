// The main frame and the navigation window's frame: title, toolbars, bars, pop-up menus, the
// refused chart notice.
#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <map>
#include <memory>
#include <QMdiArea>
#include <QTest>
#include <QToolBar>

#include "FakeVariables.h"
#include "LogDefinition.h"
#include "MenuTable.h"
#include "Profile.h"
#include "ProgramRun.h"
#include "TestSupport.h"
#include "VNavFrm.h"
#include "WindowLayout.h"

namespace {

// Each test gets a fresh fixture. m_data is declared before m_vars, so the data folder is built
// first and removed last.
class FramesTest : public ::testing::Test {
protected:
    // A temporary data folder. The layout checks below read navig1.wsp from m_data.Path() after a
    // run has ended.
    TempDataFolder m_data;
    FakeVariables m_vars{20};
};

TEST_F(FramesTest, TitleNamesTheNetworkRole) {
    struct Case {
        int netType;
        const char* title;
    };
    // Types 2 and 3 both expect the bare title. Streaming c.netType into the check names the
    // failing case.
    for (const auto& c : {Case{0, "Veltrane Server"}, Case{1, "Veltrane Client"},
                          Case{2, "Veltrane"}, Case{3, "Veltrane"}}) {
        // The profile is written before ProgramRun is constructed, because the title is read when
        // the run starts.
        WriteProfileInt("comms", "comnettype", c.netType);
        // Constructed inside the loop, so each network type gets its own start, and its own
        // teardown at the end of the iteration.
        ProgramRun run;
        EXPECT_EQ(run.Main()->windowTitle().toStdString(), c.title) << c.netType;
    }
}

TEST_F(FramesTest, PlanningModeSwitchesTheChartToolbarBetween17And24Buttons) {
    ProgramRun run;
    // dynamic_cast yields null if the navigation document's frame is not a VNavFrm. The assert
    // stops the test before that null is dereferenced.
    auto* nav = dynamic_cast<VNavFrm*>(ProgramRun::FrameOf(theApp.m_navDoc));
    ASSERT_NE(nav, nullptr);
    EXPECT_EQ(nav->MainToolBar()->actions().size(), 17);
    nav->ShowIsochroneButtons(true);
    const auto actions = nav->MainToolBar()->actions();
    // 17 original actions plus one separator and six planning buttons make 24. This is an ASSERT
    // because indexes 17 to 23 are read next.
    ASSERT_EQ(actions.size(), 24);
    EXPECT_TRUE(actions[17]->isSeparator()) << "a separator before the planning buttons";
    EXPECT_EQ(actions[18]->data().toInt(), 32866);
    EXPECT_EQ(actions[23]->data().toInt(), 32869);
    // Index 0 is checked to show that the original buttons keep their place at the front after the
    // planning buttons are added.
    EXPECT_EQ(actions[0]->toolTip(), "zoom mark to mark");
    nav->ShowIsochroneButtons(false);
    EXPECT_EQ(nav->MainToolBar()->actions().size(), 17);
    // isVisibleTo(nav) measures visibility relative to the frame, so the result does not depend on
    // whether the top-level window is on screen.
    EXPECT_FALSE(nav->TimeBar()->isVisibleTo(nav)) << "the time bar starts hidden";
    EXPECT_FALSE(nav->MeshBar()->isVisibleTo(nav));
}

// The tool-bar menu of the navigation window (a right click on its bar area) offered two blank
// entries for the GRIB bar and the mesh bar: it names every bar, each entry switching its own.
TEST_F(FramesTest, TheNavigationWindowsToolBarMenuNamesEveryBar) {
    ProgramRun run;
    auto* nav = dynamic_cast<VNavFrm*>(ProgramRun::FrameOf(theApp.m_navDoc));
    ASSERT_NE(nav, nullptr);
    // createPopupMenu hands ownership of the new menu to the caller, so unique_ptr deletes it when
    // the test ends.
    std::unique_ptr<QMenu> menu(nav->Inner()->createPopupMenu());
    ASSERT_NE(menu, nullptr);
    std::vector<std::string> entries;
    std::map<std::string, QAction*> byName;
    // Separators are skipped, so entries holds only named items in menu order. byName keeps the
    // last action for a repeated text.
    for (QAction* a : menu->actions()) {
        if (a->isSeparator()) continue;
        entries.push_back(a->text().toStdString());
        byName[a->text().toStdString()] = a;
    }
    EXPECT_EQ(entries, (std::vector<std::string>{"chart", "GRIB bar", "mesh bar", "time"}));
    // The GRIB and mesh bars are widgets placed inside a toolbar, so their parentWidget is the
    // toolbar to compare. The chart and time bars are toolbars themselves.
    const std::pair<const char*, QWidget*> bars[] = {{"chart", nav->MainToolBar()},
                                                     {"GRIB bar", nav->GribBar()->parentWidget()},
                                                     {"mesh bar", nav->MeshBar()->parentWidget()},
                                                     {"time", nav->TimeBar()}};
    for (const auto& [name, bar] : bars) {
        auto* toolBar = qobject_cast<QToolBar*>(bar);
        ASSERT_NE(toolBar, nullptr) << name;
        // Matching toggleViewAction proves the entry switches that very bar. byName[name] inserts
        // null for a missing entry, which then fails this comparison.
        EXPECT_EQ(byName[name], toolBar->toggleViewAction()) << name;
    }
}

TEST_F(FramesTest, SetWaypointIsGreyedWhileChartInteractionIsOn) {
    ProgramRun run;
    auto* nav = dynamic_cast<VNavFrm*>(ProgramRun::FrameOf(theApp.m_navDoc));
    // The navigation frame is activated first, so the update below is routed with it active.
    nav->ActivateFrame();
    // A fresh CmdUI is used for each check, so the second result cannot be left over from the
    // first.
    CmdUI on(32990);
    theApp.RouteUpdate(on);
    EXPECT_TRUE(on.Enabled());
    // Setting chart interaction to 1 is what must grey the set-waypoint command on the next
    // update.
    nav->m_chartInteraction = 1;
    CmdUI off(32990);
    theApp.RouteUpdate(off);
    EXPECT_FALSE(off.Enabled());
}

TEST_F(FramesTest, ChartHostOnlyForTheEuronavChartSource) {
    for (int source : {0, 2}) {
        // The frame is built directly with a chart source, without ProgramRun. Only source 2
        // should get a chart host.
        VNavFrm frame(source);
        // The template's factory lambda gives LoadFrame a View to create inside the frame.
        DocTemplate tmpl(2, "", nullptr, nullptr, [] { return new View; });
        ASSERT_TRUE(frame.LoadFrame(&tmpl, nullptr));
        if (source == 2) {
            ASSERT_NE(frame.ChartHost(), nullptr);
            EXPECT_FALSE(frame.ChartHost()->isEnabled()) << "no input until chart interaction";
        } else {
            EXPECT_EQ(frame.ChartHost(), nullptr);
        }
    }
}

TEST_F(FramesTest, ContextMenuOffersRestoreForAMaximisedChildAndLeavesTheMenuAsItWas) {
    // The main menu's File pop-up leads with the log items, for which the chart window's pop-up
    // is shown; a window menu without them is used as it stands.
    RegisterMenu(117, {{"&Data", 0, {{"&show data", 32809, {}}}}});
    // The menu registered above is in place before the run starts, so the main frame picks up
    // resource 117.
    ProgramRun run;
    // Command 32809 is the "&show data" item registered above. It opens the child that is then
    // maximised.
    theApp.RouteCommand(32809);
    ChildFrame* child = ProgramRun::FrameOf(theApp.m_showDataDoc);
    child->showMaximized();
    Settle();
    ASSERT_EQ(run.Main()->MenuResource(), 117);
    QMenu* first = run.Main()->menuBar()->actions().value(0)->menu();
    ASSERT_NE(first, nullptr);
    const int before = first->actions().size();
    QStringList shown;
    // The hook sees the pop-up while it is shown. Copying its texts here is the only point at
    // which it can be read.
    run.Main()->m_popupHook = [&](QMenu* m) {
        for (QAction* a : m->actions()) shown << a->text();
    };
    run.Main()->ShowContextMenu();
    EXPECT_TRUE(shown.contains("&Restore"));
    EXPECT_EQ(shown.back(), "CANCEL");
    // The action count is taken before the pop-up and compared after it, so items added for the
    // pop-up must be removed from the File pop-up again.
    EXPECT_EQ(first->actions().size(), before) << "the added items are taken off again";
    // Registering an empty list takes resource 117 back out, so later tests in the same process do
    // not get this menu.
    RegisterMenu(117, {});
}

TEST_F(FramesTest, IconBarPopUpsEndWithCancel) {
    ProgramRun run;
    QStringList shown;
    run.Main()->m_popupHook = [&](QMenu* m) {
        // Cleared on each call, so shown holds only the most recent pop-up when the second command
        // is checked.
        shown.clear();
        for (QAction* a : m->actions()) shown << a->text();
    };
    theApp.RouteCommand(32952);  // polars
    ASSERT_GE(shown.size(), 3);
    EXPECT_EQ(shown.front(), "&navigation polar");
    EXPECT_EQ(shown.back(), "CANCEL");
    theApp.RouteCommand(32949);  // data: no KRX, so no "&KRX Log"
    EXPECT_FALSE(shown.contains("&KRX Log"));
    EXPECT_EQ(shown.back(), "CANCEL");
}

TEST_F(FramesTest, MainWindowClosedMaximisedComesBackMaximised) {
    {
        // When this scope ends the run is destroyed. Its close stores the main frame's placement
        // in navig1.wsp.
        ProgramRun run;
        run.Main()->showMaximized();
        Settle();
    }
    // The layout is read straight from the data folder after the first run ends. has_value shows
    // that a record under kKeyMainFrame was written.
    const auto stored = WindowLayout(m_data.Path() / "navig1.wsp").LoadWindowPlacement(kKeyMainFrame);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->flags, 2);
    {
        // A second start with no show command reads that placement back.
        ProgramRun run;
        EXPECT_TRUE(run.Main()->isMaximized());
    }
    theApp.m_showCmd = SW_SHOWMINIMIZED;  // an explicit show command wins
    ProgramRun run;
    // The show command is put back as soon as construction has used it, so later tests do not
    // start minimised.
    theApp.m_showCmd = SW_SHOWNORMAL;
    EXPECT_TRUE(run.Main()->isMinimized());
}

TEST_F(FramesTest, FileMenuShowsAGreyedLogReportWithoutLogFiles) {
    // An empty log definition is installed before the run. It is global, so it is reset at the end
    // of the test.
    g_logDefinition = std::make_unique<LogDefinition>();
    ProgramRun run;
    QMenu* file = run.Main()->menuBar()->actions().value(0)->menu();
    ASSERT_NE(file, nullptr);
    // UpdateMenu is called directly because the menu is never opened by a click.
    run.Main()->UpdateMenu(file);
    QAction* first = file->actions().value(0);
    EXPECT_EQ(first->text(), "log report");
    EXPECT_FALSE(first->isEnabled());
    EXPECT_EQ(g_logDefinition->MenuItemCount(), 0);
    g_logDefinition.reset();
}

TEST_F(FramesTest, UserVariablesItemLeavesTheMenuWhenThereAreNone) {
    ProgramRun run;
    QMenu* instruments = nullptr;
    // The menu is found by its exact text, ampersand included.
    for (QAction* a : run.Main()->menuBar()->actions())
        if (a->text() == "&Instruments") instruments = a->menu();
    ASSERT_NE(instruments, nullptr);
    const int before = instruments->actions().size();
    run.Main()->UpdateMenu(instruments);
    // Exactly one item is removed. The loop then checks that no remaining action carries command
    // 34203.
    EXPECT_EQ(instruments->actions().size(), before - 1);
    for (QAction* a : instruments->actions()) EXPECT_NE(a->data().toInt(), 34203);
}

TEST_F(FramesTest, RefusedChartNoticeClosesTheProgramThroughTheNormalPath) {
    WriteProfileInt("charts", "source", 1);
    // A timer firing every 20 ms rejects whatever modal dialog is up. This refuses the notice
    // shown while ProgramRun is being constructed, with no user present.
    QTimer refuse;
    QObject::connect(&refuse, &QTimer::timeout, [] {
        // activeModalWidget is null when no modal is up, and qobject_cast gives null for a
        // non-dialog. Ticks before the notice appears therefore do nothing.
        if (auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dlg->reject();
    });
    refuse.start(20);
    ProgramRun run;
    refuse.stop();
    Settle();
    // m_exitRequested is global application state, so it is set back to 0 at the end of the test.
    EXPECT_EQ(theApp.m_exitRequested, 1);
    // Main() may already be null after the close, so either null or hidden passes.
    EXPECT_FALSE(run.Main() != nullptr && run.Main()->isVisible()) << "closed after start-up";
    // A stored placement shows that the close went through the path that saves the layout.
    EXPECT_TRUE(WindowLayout(m_data.Path() / "navig1.wsp").LoadWindowPlacement(kKeyMainFrame))
        << "the normal close stored the layout";
    theApp.m_exitRequested = 0;
}

TEST_F(FramesTest, F8BringsTheNavigationWindowForwardAndTheWindowMenuShowsIt) {
    // The icon bar asks for the command's action before the menu bar does.
    ProgramRun run;
    run.Main()->activateWindow();
    // Opening show data puts another child in front, so F8 has something to bring the navigation
    // window ahead of.
    theApp.RouteCommand(32809);
    Settle();
    ChildFrame* nav = ProgramRun::FrameOf(theApp.m_navDoc);
    ASSERT_NE(nav, nullptr);
    ASSERT_NE(run.Main()->MDIGetActive(), nav) << "show data is in front";

    QAction* item = nullptr;
    // Only the top-level "&Window" pop-up is searched, for the action whose data is 32945.
    for (QAction* top : run.Main()->menuBar()->actions())
        if (top->menu() != nullptr && top->text() == "&Window")
            for (QAction* a : top->menu()->actions())
                if (a->data().toInt() == 32945) item = a;
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), "&Navigation");
    EXPECT_EQ(item->shortcut(), QKeySequence(Qt::Key_F8));
    // The menu item and CommandAction(32945) must be the same QAction. The F8 shortcut and the
    // icon bar's "nav" label then live on one object.
    EXPECT_EQ(item, run.Main()->CommandAction(32945)) << "one action for the command";
    EXPECT_EQ(item->iconText(), "nav") << "the icon bar keeps its label";

    // The key goes to the main window. Settle lets the activation run before MDIGetActive is read.
    QTest::keyClick(run.Main(), Qt::Key_F8);
    Settle();
    EXPECT_EQ(run.Main()->MDIGetActive(), nav);
}

TEST_F(FramesTest, CascadeAndTileLeaveEveryWindowUsableInsideTheArea) {
    ProgramRun run;
    theApp.RouteCommand(32809);  // show data beside the navigation window
    // Two main-window sizes, and at each one a cascade and then a horizontal tile. That makes four
    // arrangements of the two children.
    for (QSize mainSize : {QSize(1100, 760), QSize(1280, 1000)}) {
        run.Main()->resize(mainSize);
        Settle();
        // The rectangle starts at 0,0 because MDI subwindows sit in the viewport's coordinates.
        const QRect area(QPoint(0, 0), run.Main()->MdiArea()->viewport()->size());
        for (int command : {ID_WINDOW_CASCADE, ID_WINDOW_TILE_HORZ}) {
            theApp.RouteCommand(command);
            Settle();
            const auto frames = run.Main()->ChildFrames();
            ASSERT_EQ(frames.size(), 2u);
            for (ChildFrame* f : frames) {
                // Labels each failure by window, command and width, for example "<title> after
                // <id> in 1100".
                const std::string what = f->windowTitle().toStdString() + " after " +
                                         std::to_string(command) + " in " +
                                         std::to_string(mainSize.width());
                EXPECT_TRUE(area.contains(f->geometry())) << what;
                // The view shows something: more than a title bar or a toolbar.
                const QWidget* view = f->GetActiveView();
                ASSERT_NE(view, nullptr);
                EXPECT_GE(view->width(), 200) << what;
                EXPECT_GE(view->height(), 100) << what;
                // Width must reach minimumSizeHint, so the frame's bars fit without being cut.
                EXPECT_GE(f->width(), f->minimumSizeHint().width()) << what << ": bars not cut";
            }
        }
    }
}

TEST_F(FramesTest, MenuButtonAndSetWaypointOpenTheChartPopUps) {
    ProgramRun run;
    auto* nav = dynamic_cast<VNavFrm*>(ProgramRun::FrameOf(theApp.m_navDoc));
    ASSERT_NE(nav, nullptr);
    nav->ActivateFrame();
    // Keyed by text, so count and operator[] can look items up. The size is checked before the
    // lookups, because operator[] inserts false for a missing text.
    std::map<QString, bool> shown;  // text -> enabled
    auto keep = [&](QMenu* m) {
        shown.clear();
        for (QAction* a : m->actions()) shown[a->text()] = a->isEnabled();
    };
    run.Main()->m_popupHook = keep;
    theApp.RouteCommand(32950);  // the icon bar's "menu"
    for (const char* popup : {"&view", "&layers", "&chart", "wa&ypoints"})
        EXPECT_TRUE(shown.count(popup)) << popup;
    EXPECT_TRUE(shown.count("CANCEL"));

    // The navigation frame has its own hook. The set-waypoint pop-up is caught there, not in the
    // main window's hook.
    nav->m_popupHook = keep;
    theApp.RouteCommand(32990);  // the chart toolbar's set-waypoint button
    EXPECT_EQ(shown.size(), 8u) << "the ways of setting the waypoint";
    EXPECT_TRUE(shown["&to boat"]) << "the chart view sets the waypoint at the boat";
    EXPECT_TRUE(shown["l&aser RB from boat"]) << "the laser shot's line-end dialog";
    // Zero after the command returns means the frame has cleared its open flag once the pop-up
    // closed.
    EXPECT_EQ(nav->m_waypointPopupOpen, 0);
}

TEST_F(FramesTest, FileMenuListsTheRecentFilesAndOpensThem) {
    ProgramRun run;
    QMenu* file = run.Main()->menuBar()->actions().value(0)->menu();
    ASSERT_NE(file, nullptr);
    auto items = [file] {
        QStringList texts;
        for (QAction* a : file->actions())
            if (const int id = a->data().toInt(); id >= App::kRecentFileFirst && id <= App::kRecentFileLast)
                texts << (a->isEnabled() ? "" : "greyed ") + a->text();
        return texts;
    };
    run.Main()->UpdateMenu(file);
    EXPECT_EQ(items(), QStringList{"greyed Recent File"});

    m_data.Write("races/a.nav", "");
    m_data.Write("races/b.nav", "");
    const std::string a = (m_data.Path() / "races/a.nav").string();
    const std::string b = (m_data.Path() / "races/b.nav").string();
    // b is added last, so it becomes "&1" and a moves to "&2". Paths are shown shortened to
    // ".../races/…".
    theApp.AddToRecentFileList(a);
    theApp.AddToRecentFileList(b);
    run.Main()->UpdateMenu(file);
    EXPECT_EQ(items(), (QStringList{"&1 .../races/b.nav", "&2 .../races/a.nav"}));
    run.Main()->UpdateMenu(file);
    EXPECT_EQ(items().size(), 2) << "opening the menu again adds nothing";

    // kRecentFileFirst + 1 is the second entry, which is a after b was added. Triggering it opens
    // a as the navigation document.
    theApp.RouteCommand(App::kRecentFileFirst + 1);
    ASSERT_NE(theApp.m_navDoc, nullptr);
    EXPECT_EQ(theApp.m_navDoc->GetPathName(), a);
}

TEST_F(FramesTest, DisplayMenuWindowAndTableItemsHaveMnemonicsOfTheirOwn) {
    ProgramRun run;
    QMenu* display = nullptr;
    for (QAction* a : run.Main()->menuBar()->actions())
        if (a->text() == "&Display") display = a->menu();
    ASSERT_NE(display, nullptr);
    // Returns the lowercased character after the first '&', for example 'y' for "start displa&y".
    // It returns a null QChar when there is none.
    auto mnemonic = [](const QString& text) {
        const int amp = text.indexOf('&');
        // The amp + 1 < size check covers a text ending in '&'.
        return amp >= 0 && amp + 1 < text.size() ? text.at(amp + 1).toLower() : QChar();
    };
    std::map<QChar, QStringList> byKey;
    for (QAction* a : display->actions())
        if (!a->isSeparator()) byKey[mnemonic(a->text())] << a->text();
    // The window items and the table pop-ups: one key each ("&show data" against "&start
    // polar" was the clash).
    for (const char* item : {"&what if", "&list route", "&show data", "start displa&y",
                             "two-&boat telemetry", "new &time plot ...", "&navigation polar",
                             "&performance polar", "start p&olar", "adjust wind &angle",
                             "adjust wind sp&eed", "start adjust wind an&gle",
                             "start adj&ust wind speed"}) {
        // byKey[...] inserts an empty list for an unused key, which then fails the comparison
        // against the single item.
        const QStringList& same = byKey[mnemonic(item)];
        EXPECT_EQ(same, QStringList{item}) << item;
    }
}

}  // namespace
