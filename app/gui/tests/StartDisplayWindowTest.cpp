// The start display in the running program: opened from the Display menu with its own data bar
// and menu, refreshed by the tick, and brought back at the next start only when left open.
#include <gtest/gtest.h>

#include <QMenuBar>
#include <fstream>

#include "CMainFrame.h"
#include "CVeltraneApp.h"
#include "Clock.h"
#include "FakeVariables.h"
#include "ProgramRun.h"
#include "TestSupport.h"
#include "VDataBar.h"
#include "VStartFrm.h"
#include "VStartView.h"
#include "WindowLayout.h"

namespace {

// Reads navig1.wsp as a run of raw WindowLayoutRecord structs and returns the first one with the
// matching key. It returns nullopt when the file is missing or holds no such key.
class StartDisplayWindowTest : public ::testing::Test {
protected:
    std::optional<WindowLayoutRecord> Record(int key) {
        std::ifstream in(m_data.Path() / "navig1.wsp", std::ios::binary);
        WindowLayoutRecord r;
        // A partial record at the end makes the read fail, so only whole records are ever
        // compared.
        while (in.read(reinterpret_cast<char*>(&r), sizeof r))
            if (r.key == key) return r;
        return std::nullopt;
    }
    TempDataFolder m_data;
    FakeVariables m_vars{100};
};

TEST_F(StartDisplayWindowTest, OpensWithItsOwnDataBarAndMenu) {
    // The layout gives the start display's bar two cells, variable 9 and then variable 7, each
    // with factor 1.0.
    m_data.Write("Startbar.d", "2\n   9   1.00000000\n   7   1.00000000\n");
    ProgramRun run;
    CmdUI offered(32896);
    theApp.RouteUpdate(offered);
    EXPECT_TRUE(offered.Enabled());
    EXPECT_EQ(offered.Checked(), false);

    ASSERT_TRUE(theApp.RouteCommand(32896));
    ASSERT_NE(theApp.m_startDoc, nullptr);
    EXPECT_EQ(theApp.m_startDoc->GetTitle(), "start display");
    auto* view = dynamic_cast<VStartView*>(theApp.m_startDoc->FirstView());
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->LaidOut());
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
    // Once events have settled, the main frame carries the start display's menu, whose first title
    // is "&Start".
    EXPECT_EQ(run.Main()->MenuResource(), 167);
    EXPECT_EQ(run.Main()->menuBar()->actions().value(0)->text(), "&Start");
    CmdUI own(32896);
    theApp.RouteUpdate(own);
    EXPECT_FALSE(own.Enabled()) << "greyed while the start display is active";

    m_vars.Set(9, 7.5f);
    // A manual clock replaces the real one so that the two ticks see two seconds pass. It is
    // removed before the check.
    ManualClock clock;
    SetClock(&clock);
    theApp.OnTick();
    clock.Advance(std::chrono::seconds(2));
    theApp.OnTick();
    SetClock(nullptr);
    EXPECT_EQ(bar->Cell(0)->ValueText(), "  7.5") << "the tick refreshes the start display's bar";

    // The routed command hides the bar, and its update then reports it as unchecked.
    ASSERT_TRUE(theApp.RouteCommand(34202));
    EXPECT_TRUE(bar->isHidden());
    CmdUI shown(34202);
    theApp.RouteUpdate(shown);
    EXPECT_EQ(shown.Checked(), false);
}

TEST_F(StartDisplayWindowTest, ComesBackOnlyWhenLeftOpenAtExit) {
    {
        // Each scoped run ends the program at its closing brace, which writes the layout record
        // read just after.
        ProgramRun run;
        theApp.RouteCommand(32896);
        ASSERT_NE(theApp.m_startDoc, nullptr);
    }
    auto r = Record(kKeyStartDisplay);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->reopen, 1);
    {
        ProgramRun run;
        // Left open at exit gives reopen 1, so the display comes back. Closed by hand, it gives
        // reopen 0, so the third start opens none.
        ASSERT_NE(theApp.m_startDoc, nullptr) << "reopened";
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
