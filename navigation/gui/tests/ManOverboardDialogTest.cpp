#include "ManOverboardDialog.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "Clock.h"
#include "DeadReckoning.h"
#include "FloatValue.h"
#include "NavPositions.h"
#include "ProcessingGlobals.h"
#include "TestSupport.h"
#include "VariableAccess.h"
#include "VariableTable.h"

namespace {

class ManOverboardTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetVariableGlobals();
        g_variables.Load(SampleDataDir() / "j_vars06.d");
        ResetNavPositions();
        ResetProcessingGlobals();
        g_magVariation = 0.0f;
        SetClock(&clock);
    }
    void TearDown() override {
        SetClock(nullptr);
        ResetProcessingGlobals();
        ResetNavPositions();
        ResetVariableGlobals();
    }
    ManualClock clock;
    RecordingUi ui;
};

TEST_F(ManOverboardTest, ResetTakesTheDeadReckoningPositionAndTheWayBackFollowsTheBoat) {
    // No GPS in use: the estimated position is the one in use, and Reset takes the DR position.
    g_currentPosition = &g_estimatedPosition;
    g_drPosition = position(50 * 360000, -360000);
    g_estimatedPosition = position(50 * 360000 + 600, -360000 + 600);
    ManOverboardDialog dlg;
    dlg.show();
    EXPECT_TRUE(dlg.Timer()->isActive());
    EXPECT_EQ(dlg.Timer()->interval(), 1000);
    auto* reset = dlg.findChild<QPushButton*>("1127");
    QTest::mouseClick(reset, Qt::LeftButton);
    EXPECT_FALSE(reset->isEnabled());  // once per opening
    EXPECT_EQ(g_mobPosition, g_drPosition);
    EXPECT_EQ(g_mobDrPosition, g_drPosition);

    // Ten minutes at 6 knots heading 090 magnetic (no variation): one mile east of the point,
    // so the way back is 1.000 mile on 270.
    SetVariableValue(1, 6.0f);
    SetVariableValue(5, 90.0f);
    DeadReckoningUpdate();  // the first step only starts the clock
    clock.SetWall(clock.WallNow() + std::chrono::seconds(600));
    DeadReckoningUpdate();
    EXPECT_NEAR(VariableValue(41), 1.0f, 2e-3);
    EXPECT_NEAR(VariableValue(40), 270.0f, 0.1f);
    dlg.OnTimer();
    EXPECT_EQ(dlg.findChild<QLabel*>("1128")->text(), "270");
    EXPECT_EQ(dlg.findChild<QLabel*>("1129")->text(), " 1.000");
    dlg.reject();
    EXPECT_FALSE(dlg.Timer()->isActive());
}

TEST_F(ManOverboardTest, ReadoutsKeepTheirWidths) {
    struct Case {
        float bearing, range;
        const char* bearingText;
        const char* rangeText;
    } cases[] = {{7.4f, 1.5f, "  7", " 1.500"}, {359.6f, 12.25f, "360", "12.250"}, {0, 0, "  0", " 0.000"}};
    ManOverboardDialog dlg;
    for (const auto& c : cases) {
        SetVariableValue(40, c.bearing);
        SetVariableValue(41, c.range);
        dlg.OnTimer();
        EXPECT_EQ(dlg.findChild<QLabel*>("1128")->text(), c.bearingText);
        EXPECT_EQ(dlg.findChild<QLabel*>("1129")->text(), c.rangeText);
    }
    // With the GPS in use, Reset takes the GPS position.
    g_gpsPosition = position(100, 200);
    g_currentPosition = &g_gpsPosition;
    dlg.OnReset();
    EXPECT_EQ(g_mobPosition, position(100, 200));
}

}  // namespace
