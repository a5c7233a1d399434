// Windows the program keeps a document of: once such a window has closed, however it closed,
// nothing of it stays behind; the tick, the chart and the menus go on without it, and its command
// opens it again. Runs with the worker threads on an NMEA system over a pseudo-terminal.
#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>

#include "CmdTarget.h"
#include "InstrumentSystem.h"
#include "InstrumentWindow.h"
#include "NmeaProgramTest.h"
#include "Profile.h"
#include "ProgramRun.h"
#include "WaypointStore.h"

namespace {

bool Checked(int command) {
    CmdUI ui(command);
    theApp.RouteUpdate(ui);
    return ui.Checked().value_or(false);
}

bool Enabled(int command) {
    CmdUI ui(command);
    theApp.RouteUpdate(ui);
    return ui.Enabled();
}

// A click in the middle of the chart, and a few ticks of the main frame's timer.
void UseTheChart() {
    View* chart = theApp.m_navDoc != nullptr ? theApp.m_navDoc->FirstView() : nullptr;
    ASSERT_NE(chart, nullptr);
    QTest::mouseClick(chart, Qt::LeftButton, {}, chart->rect().center());
    for (int i = 0; i < 6; ++i) theApp.OnTick();
    Settle();
}

class WindowReferencesTest : public NmeaProgramTest {
protected:
    void SetUp() override {
        NmeaProgramTest::SetUp();
        ASSERT_TRUE(StartWithShell("VeltraneWindowsTest"));
        Settle();
        m_ui.TakeMessages();  // start-up may report sample files it does not find
    }
    void TearDown() override {
        ExitProgram();
        m_ui.TakeMessages();
    }
};

TEST_F(WindowReferencesTest, TheInstrumentWindowLeavesNothingBehindWhenItCloses) {
    struct Case {
        const char* how;
        std::function<void(VInstrView&)> close;
    } cases[] = {
        {"its X", [](VInstrView& view) { view.GetParentFrame()->close(); }},
        {"a minute without a click", [](VInstrView& view) { view.InactivityTimer()->start(1); }},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(theApp.RouteCommand(32831)) << c.how;
        Document* doc = theApp.m_instrumentsDoc;
        ASSERT_NE(doc, nullptr) << c.how;
        auto* view = dynamic_cast<VInstrView*>(doc->FirstView());
        ASSERT_NE(view, nullptr) << c.how;
        EXPECT_FALSE(Enabled(32832)) << c.how << ": no change of system while the window is open";

        c.close(*view);
        QTest::qWait(50);
        Settle();
        EXPECT_EQ(theApp.m_instrumentsDoc, nullptr) << c.how;
        EXPECT_TRUE(theApp.m_instrumentsTemplate->Documents().empty()) << c.how;
        UseTheChart();
        EXPECT_FALSE(Checked(32831)) << c.how;
        EXPECT_TRUE(Enabled(32832)) << c.how << ": \"change instruments ...\" is offered again";
    }
    // Choosing the window again opens it again.
    ASSERT_TRUE(theApp.RouteCommand(32831));
    ASSERT_NE(theApp.m_instrumentsDoc, nullptr);
    EXPECT_NE(dynamic_cast<VInstrView*>(theApp.m_instrumentsDoc->FirstView()), nullptr);
    UseTheChart();
}

TEST_F(WindowReferencesTest, EveryKeptWindowLetsGoOfItsDocumentWhenClosed) {
    const struct {
        int command;
        Document* CVeltraneApp::*doc;
    } windows[] = {
        {32799, &CVeltraneApp::m_nextLegDoc},    {32806, &CVeltraneApp::m_listRouteDoc},
        {32809, &CVeltraneApp::m_showDataDoc},   {32814, &CVeltraneApp::m_navPolarDoc},
        {32815, &CVeltraneApp::m_perfPolarDoc},  {32818, &CVeltraneApp::m_windAngleDoc},
        {32822, &CVeltraneApp::m_windSpeedDoc},  {32831, &CVeltraneApp::m_instrumentsDoc},
        {32914, &CVeltraneApp::m_laserDoc},      {32919, &CVeltraneApp::m_twoBoatDoc},
        {34220, &CVeltraneApp::m_weatherDoc},
    };
    for (const auto& w : windows) {
        theApp.RouteCommand(w.command);
        Document* doc = theApp.*w.doc;
        ASSERT_NE(doc, nullptr) << w.command;
        ChildFrame* frame = ProgramRun::FrameOf(doc);
        ASSERT_NE(frame, nullptr) << w.command;
        frame->close();
        Settle();
        EXPECT_EQ(theApp.*w.doc, nullptr) << w.command;
        UseTheChart();
        theApp.RouteCommand(w.command);
        EXPECT_NE(theApp.*w.doc, nullptr) << w.command << " opens again";
    }
}

}  // namespace
