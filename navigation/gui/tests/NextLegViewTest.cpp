#include "CNxtLgView.h"

#include <gtest/gtest.h>

#include <QTest>

#include <string>

#include "DesktopLook.h"
#include "NavPositions.h"
#include "TestSupport.h"
#include "TextGeometry.h"
#include "VariableTable.h"
#include "WaypointStore.h"

namespace {

class NextLegViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetVariableGlobals();
        g_variables.Load(SampleDataDir() / "j_vars06.d");
        ResetNavPositions();
        tmp.Write("j_way01.d",
                  "Area\n 1 Alpha A 5000.0000N 00100.0000W\n 2 Bravo B 5010.0000N 00100.0000W\n");
        tmp.Write("selseq.d", "  0   0 Area Alpha\n  1   1 Area Bravo\n");
        g_waypointStore.SetPaths(tmp.Path(), tmp.Path());
        g_waypointStore.Load();
        g_waypointStore.GetRouteStep(0, g_navWaypoint);
        view.resize(500, 500);
        view.OnInitialUpdate();
        view.show();
    }
    void TearDown() override {
        g_waypointStore.Close();
        ResetNavWaypoint();
        ResetNavPositions();
        ResetVariableGlobals();
        SetNextLegCurrent(0, 0);
    }
    TempDataFolder tmp;
    RecordingUi ui;
    CNxtLgView view;
};

TEST_F(NextLegViewTest, FocusWrapsAlongTheButtons) {
    struct Case {
        int from;
        Qt::Key key;
        int to;
    } cases[] = {{1, Qt::Key_Up, 9}, {11, Qt::Key_Right, 0}, {0, Qt::Key_Left, 11},
                 {10, Qt::Key_Down, 2}, {3, Qt::Key_Tab, 4}};
    for (const auto& c : cases) {
        view.MoveFocus(c.from - view.FocusIndex());
        QTest::keyClick(view.Button(c.from), c.key);
        EXPECT_EQ(view.FocusIndex(), c.to) << c.from;
    }
}

TEST_F(NextLegViewTest, EnteredValuesSwitchTheirInputToFixed) {
    auto* toggle = view.Button(3);
    ui.ScriptNumbers({std::string("-3"), std::string("2.5"), std::nullopt});
    QTest::mouseClick(view.Button(1), Qt::LeftButton);
    EXPECT_FLOAT_EQ(view.State().distance, 3.0f);
    EXPECT_EQ(toggle->text(), "F");
    QTest::mouseClick(view.Button(1), Qt::LeftButton);  // already fixed: stays fixed
    EXPECT_EQ(toggle->text(), "F");
    EXPECT_FLOAT_EQ(view.State().distance, 2.5f);
    EXPECT_EQ(ui.Prompts()[0], "range 0.000");
    QTest::mouseClick(view.Button(9), Qt::LeftButton);  // cancelled: nothing changes
    EXPECT_EQ(view.Button(11)->text(), "A");
    EXPECT_TRUE(view.State().flags & kNextLegAutoCurrent);

    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_EQ(toggle->text(), "A");
    EXPECT_TRUE(view.State().flags & kNextLegAutoDistance);
    QTest::mouseClick(toggle, Qt::LeftButton);
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_EQ(toggle->text(), "A");
}

TEST_F(NextLegViewTest, DrawingShowsTheLegFromTheBoatAndStepsThroughTheRoute) {
    view.grab();  // paints: title rule, inputs, table
    EXPECT_EQ(view.TitleText(), "boat to Alpha");
    QTest::mouseClick(view.Button(0), Qt::LeftButton);  // ">"
    view.grab();
    EXPECT_EQ(view.TitleText(), "Alpha to Bravo");
    EXPECT_NEAR(view.State().distance, 10.0f, 1e-3);
    EXPECT_EQ(view.Button(1)->text(), " 10.0");
    QTest::mouseClick(view.Button(8), Qt::LeftButton);  // "." the active mark again
    view.grab();
    EXPECT_EQ(view.TitleText(), "boat to Alpha");
}

// Each button shows the widest value it can hold whole, in the desktop's font from the fallback
// to the largest, at the view's first size (the window's 480 x 320 less its frame): a distance
// across an ocean and one under a mile, wind speeds and current rates of three figures and a
// decimal, angles of three figures, and the inputs' letters fixed and automatic.
TEST_F(NextLegViewTest, ButtonsShowTheWidestValuesWholeAtEachDesktopFont) {
    struct Values {
        float distance, bearing, windSpeed, windDirection, currentRate, currentDirection;
    };
    const Values cases[] = {{10800, 359, 888.8f, 358, 888.8f, 358}, {0.888f, 8, 8.8f, 8, 8.8f, 8}};
    AtEachDesktopFontSize([&](int) {
        CNxtLgView fresh;  // made at the desktop's font, as the window is
        fresh.resize(472, 292);
        fresh.OnInitialUpdate();
        fresh.show();
        for (const Values& v : cases) {
            SCOPED_TRACE("distance " + std::to_string(v.distance));
            NextLegState& state = fresh.State();
            state.distance = v.distance, state.bearing = v.bearing;
            state.windSpeed = v.windSpeed, state.windDirection = v.windDirection;
            state.currentRate = v.currentRate, state.currentDirection = v.currentDirection;
            fresh.UpdateButtonTexts();
            for (const char* letter : {"A", "F"}) {
                ASSERT_EQ(fresh.Button(3)->text(), letter);
                std::string faults;
                for (const auto& f : TextGeometryFaults(fresh)) faults += f + "\n";
                EXPECT_EQ(faults, "") << letter;
                // The three inputs switched between automatic and fixed.
                fresh.RunCommand(203), fresh.RunCommand(206), fresh.RunCommand(209);
            }
        }
    });
}

}  // namespace
