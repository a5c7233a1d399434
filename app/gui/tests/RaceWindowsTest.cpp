// The race tools' windows in the program: the laser display and time on time from their
// commands, and the laser's port feeding the running program's laser thread.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QMenuBar>
#include <QTableWidget>
#include <QTest>

#include "FakeVariables.h"
#include "LaserWindow.h"
#include "ModalHelper.h"
#include "Profile.h"
#include "ProgramRun.h"
#include "PtyFixture.h"
#include "TimeOnTimeDialog.h"
#include "TwoBoatView.h"
#include "VariableAccess.h"
#include "WindowLayout.h"

namespace {

// Collects the texts of the main frame's menu bar actions, with their "&" markers kept, so a test
// can see which menu the active window put up.
QStringList MenuBarTitles() {
    QStringList titles;
    for (QAction* a : theApp.MainFrame()->menuBar()->actions()) titles << a->text();
    return titles;
}

TEST(RaceWindows, TheLaserDisplayOpensOnceWithItsMenuAndRemembersItWasClosed) {
    TempDataFolder data;
    FakeVariables vars{20};
    ProgramRun run;
    // Before the command runs, its update must show it offered and unchecked, since no laser
    // document exists yet.
    CmdUI before(32914);
    theApp.RouteUpdate(before);
    EXPECT_TRUE(before.Enabled());
    EXPECT_EQ(before.Checked(), false);

    theApp.RouteCommand(32914);
    Document* doc = theApp.m_laserDoc;
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetTitle(), "laser display");
    auto* frame = dynamic_cast<VLaserFm*>(ProgramRun::FrameOf(doc));
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_NE(frame->Table(), nullptr);
    EXPECT_NE(frame->Plot(), nullptr);
    Settle();
    EXPECT_TRUE(MenuBarTitles().contains("&Laser"));
    // Routing the command a second time must reuse the existing document rather than create
    // another.
    theApp.RouteCommand(32914);
    EXPECT_EQ(theApp.m_laserDoc, doc) << "one laser display";
    CmdUI open(32914);
    theApp.RouteUpdate(open);
    EXPECT_EQ(open.Checked(), true);

    // Closing the frame by hand clears the document pointer. After exit, the layout file still
    // holds the window's placement but marks it as not open.
    frame->close();
    Settle();
    EXPECT_EQ(theApp.m_laserDoc, nullptr);
    run.Exit();
    const WindowLayout stored(data.Path() / "navig1.wsp");
    EXPECT_TRUE(stored.LoadWindowPlacement(kKeyLaserDisplay).has_value());
    EXPECT_FALSE(stored.WasWindowOpen(kKeyLaserDisplay)) << "closed by hand: not reopened";
}

TEST(RaceWindows, TheTwoBoatViewOpensTitledWithTheWindOfItsReset) {
    TempDataFolder data;
    FakeVariables vars{20};
    ProgramRun run;
    theApp.RouteCommand(32919);
    Document* doc = theApp.m_twoBoatDoc;
    ASSERT_NE(doc, nullptr);
    auto* view = dynamic_cast<VTwoBtView*>(doc->FirstView());
    ASSERT_NE(view, nullptr);
    // The title carries the plan's reference TWD through %03.0f; for example, 45.4 becomes "045".
    EXPECT_EQ(doc->GetTitle(), FormatText("Two Boat: orig TWD %03.0f",
                                          static_cast<double>(view->Plan().ReferenceTwd())));
    Settle();
    EXPECT_TRUE(MenuBarTitles().contains("&Two-Boat"));
    // The command goes straight to the view, yet its check mark is read back through the
    // application's update route.
    view->OnCmdMsg(VTwoBtView::kCmdShowAllBoats, nullptr);
    CmdUI check(VTwoBtView::kCmdShowAllBoats);
    theApp.RouteUpdate(check);
    EXPECT_EQ(check.Checked(), true) << "the view's check mark through the command route";
}

TEST(RaceWindows, TimeOnTimeOpensFromItsCommand) {
    TempDataFolder data;
    FakeVariables vars{20};
    data.Write("handicaps.d", "1.0\nKestrel 1.25\n");
    ProgramRun run;
    CmdUI ui(34217);
    theApp.RouteUpdate(ui);
    EXPECT_TRUE(ui.Enabled());
    std::string shown;
    // The handler is set up before the modal dialog opens. It records cell (0,0), or "" if the
    // cell is empty, then rejects the dialog so that RouteCommand can return.
    WhenModalShows<TimeOnTimeDialog>([&shown](TimeOnTimeDialog& dlg) {
        const QTableWidgetItem* item = dlg.Grid()->item(0, 0);
        shown = item != nullptr ? item->text().toStdString() : "";
        dlg.reject();
    });
    theApp.RouteCommand(34217);
    EXPECT_EQ(shown, "Kestrel");
}

TEST(RaceWindows, TheLaserPortFeedsTheRunningProgram) {
    TempDataFolder data;
    CopySampleDataFolder(data);
    PtyLine finder;
    ASSERT_TRUE(finder.Ok());
    // The pseudo-terminal appears as COM 8, and the profile points the laser at port 8 at 4800
    // baud.
    finder.MapCom(8);
    WriteProfileString("comms", "laser", "8,4800,N,8,1");
    data.Write("log/lasershot.txt", "");  // the log folder by default
    RecordingUi ui;
    ASSERT_TRUE(StartWithShell("VeltraneLaserPort"));
    Settle();
    theApp.RouteCommand(32914);
    auto* frame = dynamic_cast<VLaserFm*>(ProgramRun::FrameOf(theApp.m_laserDoc));
    ASSERT_NE(frame, nullptr);

    // After one sentence is sent, the loop polls every 50 ms, for up to 20 s, until a row appears.
    finder.Send("$LA1KA,328.084,x,45.0,x,x,x,x\r\n");
    QElapsedTimer waited;
    waited.start();
    while (frame->Table()->RowTexts().empty() && waited.elapsed() < 20000) QTest::qWait(50);
    const auto rows = frame->Table()->RowTexts();
    ASSERT_EQ(rows.size(), 1u) << "the laser thread took the line";
    // The sentence's 45.0 shows as " 45" and its 328.084 as "  100"; the log line carries 100.0
    // and 45.0.
    EXPECT_EQ(rows[0][3], " 45");
    EXPECT_EQ(rows[0][4], "  100");
    const std::string log = data.Read("log/lasershot.txt");
    EXPECT_NE(log.find(", 100.0, 45.0\n"), std::string::npos) << log;

    // Shutdown is done step by step: close and delete the main frame, clear the window pointer,
    // then ExitInstance. Afterwards the laser input must report that it has stopped.
    theApp.MainFrame()->close();
    Settle();
    delete theApp.MainFrame();
    theApp.m_pMainWnd = nullptr;
    theApp.ExitInstance();
    ui.TakeMessages();  // start-up may report sample files it does not find
    EXPECT_FALSE(g_laserInput.Started()) << "the program stopped its laser input";
}

}  // namespace
