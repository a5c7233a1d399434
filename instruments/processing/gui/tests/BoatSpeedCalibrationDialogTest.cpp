/*
 * Checks that the boat speed calibration dialog's texts show whole at each desktop font size, and
 * that a run outlives a restart. The run is started through one instrument system and dialog, then
 * found in progress and ended through a new pair, while a scripted KRX peer answers KT. The run
 * count in that answer also drives the refusal of a short run.
 */
#include "BoatSpeedCalibrationDialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QTreeWidget>

#include "DesktopLook.h"
#include "DriverFixture.h"
#include "InstrumentCommands.h"
#include "NavPositions.h"
#include "ScriptedPeer.h"
#include "TextGeometry.h"

namespace {

class BoatSpeedCalibrationDialogTest : public DriverFixture {};

// The dialog opens showing every label, button and all the columns of its list of runs, with a
// run in the list.
TEST_F(BoatSpeedCalibrationDialogTest, OpensShowingItsTextsAndEveryColumnWhole) {
    ScriptedPeer peer(m_line, [](const std::string&) -> std::vector<std::string> { return {}; });
    // The dialog is rebuilt and measured at each desktop font size in turn.
    AtEachDesktopFontSize([&](int) {
        InstrumentSystem system(kKrx);
        ManagerCommands commands(system);
        BoatSpeedCalibrationDialog dialog(system);
        dialog.StartRun();
        dialog.show();
        QApplication::processEvents();
        std::string all;
        for (const auto& f : TextGeometryFaults(dialog)) all += f + "\n";
        EXPECT_EQ(all, "");
    });
    peer.Stop();
}

TEST_F(BoatSpeedCalibrationDialogTest, RunSurvivesARestartAndEndsThroughTheKrx) {
    // The first number of the peer's KT answer; it is atomic because the test changes it while the
    // peer's callback reads it.
    std::atomic<int> count{600};
    ScriptedPeer peer(m_line, [&](const std::string& line) -> std::vector<std::string> {
        if (line == "KT") return {"K " + std::to_string(count.load()) + " 0.9500\r"};
        return {};
    });
    {
        // Everything in this block goes at its end, so the next dialog can only find the run
        // through what was kept.
        InstrumentSystem system(kKrx);
        ManagerCommands commands(system);
        BoatSpeedCalibrationDialog dialog(system);
        EXPECT_TRUE(dialog.CanStart());
        EXPECT_FALSE(dialog.CanEnd());
        EXPECT_FALSE(dialog.CanSend());
        // Before any run there is no factor to show.
        EXPECT_EQ(dialog.FactorText(), "####");
        EXPECT_TRUE(dialog.KeepAliveTimer()->isActive());
        dialog.StartRun();
        EXPECT_TRUE(peer.WaitFor("KS"));
        EXPECT_EQ(dialog.StatusText(), "End run: marks the end of a calibration run");
        EXPECT_EQ(dialog.Runs()->topLevelItemCount(), 1);
    }
    // The program starts again: the run is still in progress and can be ended.
    InstrumentSystem system(kKrx);
    ManagerCommands commands(system);
    {
        BoatSpeedCalibrationDialog dialog(system);
        EXPECT_TRUE(dialog.Calibration().InProgress());
        EXPECT_TRUE(dialog.CanEnd());
        EXPECT_FALSE(dialog.CanStart());
        dialog.EndRun();
        EXPECT_FALSE(dialog.Calibration().InProgress());
        EXPECT_EQ(dialog.Calibration().RunCount(), 1);
        EXPECT_EQ(dialog.StatusText(),
                  "Start run: marks the start of a new calibration run; select runs in list");
        EXPECT_TRUE(LockIsFree(system));
    }
    EXPECT_TRUE(peer.WaitFor("Q"));
    const auto heard = peer.Heard();
    // The last four lines the peer heard, in order, after the ended run's dialog has gone.
    const std::vector<std::string> tail(heard.end() - 4, heard.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"KE", "S", "KT", "Q"}));

    // A short run (25 s) is refused and dropped.
    BoatSpeedCalibrationDialog again(system);
    EXPECT_EQ(again.Runs()->topLevelItemCount(), 1);
    // The next KT answer reports 25, so the run started and ended below is too short.
    count = 25;
    again.StartRun();
    again.EndRun();
    EXPECT_EQ(m_ui.TakeTexts().back(), "ERROR: bad calibration run");
    EXPECT_EQ(again.Calibration().RunCount(), 1);
    EXPECT_TRUE(again.CanStart());
    peer.Stop();
}

}  // namespace
