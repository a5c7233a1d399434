/*
 * Tests the laser display window, opened through a RaceWindowApp, against the global laser input
 * and plot data. SetUp loads sample variables and a 40 ft boat length, and TearDown detaches and
 * stops the globals and resets them in turn so that no test sees another's shots. The tests follow
 * range-finder lines from a pseudo-terminal into shots, the log file, the table and the plot;
 * table commands for units, plot reset and averaging time; a font change that widens the table;
 * and shots that arrive after the window has closed.
 */
#include "LaserWindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QSplitter>
#include <QTest>

#include <atomic>
#include <thread>

#include "NavPositions.h"
#include "Profile.h"
#include "PtyFixture.h"
#include "RaceWindowApp.h"
#include "TestSupport.h"
#include "VariableAccess.h"
#include "VariableTable.h"

namespace {

using namespace std::chrono_literals;

class LaserApp : public RaceWindowApp {
public:
    LaserApp()
        : RaceWindowApp(std::make_unique<DocTemplate>(
              170, "Laser\nLaser\n\n", [] { return std::make_unique<VLaserDoc>(); },
              [] { return new VLaserFm; }, [] { return new VLaserView; })) {}
    // The window is opened by its document name and cast to the laser frame; a null result fails
    // the tests' ASSERT_NE.
    VLaserFm* Open() { return dynamic_cast<VLaserFm*>(RaceWindowApp::Open("laser display")); }
};

class LaserWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetVariableGlobals();
        g_variables.Load(SampleDataDir() / "j_vars06.d");
        ResetNavPositions();
        g_boatLength = 40.0f;
        g_laserPlotData.Clear();
    }
    void TearDown() override {
        g_laserPlotData.Detach();
        g_laserInput.Stop();
        g_laserInput.ResetShots();
        g_laserPlotData.Clear();
        ResetNavPositions();
        ResetVariableGlobals();
    }
    // The input and the plot data must both be started before Attach, which has to succeed for
    // shots to reach the plot data.
    void StartLaser() {
        g_laserInput.Start();
        g_laserPlotData.Start();
        ASSERT_TRUE(g_laserPlotData.Attach());
    }
    TempDataFolder data;
    RecordingUi ui;
};

TEST_F(LaserWindowTest, LinesFromTheRangeFinderGiveShotsALogLineTheTableAndThePlot) {
    PtyLine finder;
    ASSERT_TRUE(finder.Ok());
    // The pseudo-terminal is mapped to COM 9, the port named first in the "comms" profile entry
    // below.
    finder.MapCom(9);
    WriteProfileString("comms", "laser", "9,4800,N,8,1");
    data.Write("lasershot.txt", "");
    // Variable 7 holds the direction the leads are measured against; 200 equals the first shot's
    // bearing.
    SetVariableValue(7, 200.0f);
    StartLaser();
    g_laserPlotData.UpdateWindAverage();
    LaserApp app;
    VLaserFm* frame = app.Open();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetActiveView(), frame->Table());
    EXPECT_EQ(frame->Splitter()->count(), 2);
    EXPECT_EQ(frame->Splitter()->sizes().front(), frame->Table()->TableWidth())
        << "the table's pane has its ideal width";
    // Opening the window writes the font file for its two fonts.
    EXPECT_EQ(std::filesystem::file_size(data.Path() / "laserfnt.d"), 144u) << "2 fonts made";

    // The laser thread polls while the range finder sends a burst of lines.
    std::atomic<bool> stop{false};
    // Poll runs on its own thread, as in the program, while the main thread waits in QTRY for the
    // plot data to count both shots.
    std::thread laser([&stop] {
        while (!stop) {
            g_laserInput.Poll();
            std::this_thread::sleep_for(20ms);
        }
    });
    // The first line gives 30.48 m at bearing 200 and the third 12.192 m at 290; the GLL line in
    // between yields no shot.
    finder.Send("$PLTIM,x,30.48,x,200.0,x,x,x\r\n$GPGLL,noise\r\n*12.192,x,290\r\n");
    QTRY_COMPARE_WITH_TIMEOUT(g_laserPlotData.Count(), 2, 5000);
    stop = true;
    laser.join();

    const auto rows = frame->Table()->RowTexts();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][1], " 0");
    EXPECT_EQ(rows[0][2], "200");
    EXPECT_EQ(rows[0][3], "200");
    EXPECT_EQ(rows[0][4], "   30") << "metres";
    // A shot on the wind's own bearing leads by its whole range, 30 m, and one 90 degrees off it
    // (290 against 200) leads by none.
    EXPECT_EQ(rows[0][5], "   30") << "straight up the wind: all lead";
    EXPECT_EQ(rows[1][3], "290");
    EXPECT_EQ(rows[1][4], "   12");
    EXPECT_EQ(rows[1][5], "    0") << "abeam: no lead";
    const std::string log = data.Read("lasershot.txt");
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2) << log;
    // The log holds one line per shot; the first records its range to one decimal and its bearing.
    EXPECT_NE(log.find(",  30.5,200.0\n"), std::string::npos) << log;

    QApplication::processEvents();
    const QImage table = frame->Table()->grab().toImage();
    EXPECT_GT(CountPixels(table, qRgb(255, 255, 255)), 0) << "rows on white";
    const QImage plot = frame->Plot()->grab().toImage();
    EXPECT_GT(CountPixels(plot, qRgb(0, 0, 0)), 100) << "the newest shot in black";
    EXPECT_GT(CountPixels(plot, qRgb(128, 128, 128)), 50) << "the older one in grey";
    EXPECT_TRUE(ui.TakeTexts().empty());
}

TEST_F(LaserWindowTest, CommandsChangeUnitsResetThePlotAndTheAveragingTime) {
    StartLaser();
    LaserApp app;
    VLaserFm* frame = app.Open();
    ASSERT_NE(frame, nullptr);
    VLaserView* table = frame->Table();
    LaserShot shot;
    shot.distance = 100;
    shot.bearing = 0;
    g_laserInput.Deliver(shot);
    shot.distance = 200;
    g_laserInput.Deliver(shot);
    // Shot distances are in feet: 200 ft is 60.96 m, shown rounded as 61.
    EXPECT_EQ(table->RowTexts().back()[4], "   61");
    table->OnCmdMsg(VLaserView::kCmdChangeUnits, nullptr);
    EXPECT_EQ(table->RowTexts().back()[4], "  5.0") << "200 ft in 40 ft boat lengths";
    table->OnCmdMsg(VLaserView::kCmdResetPlot, nullptr);
    // After the reset only one shot is counted from the reset mark to the newest.
    EXPECT_EQ(g_laserPlotData.NewestToResetMark().size(), 1u);

    // Three answers: 31 for the first prompt, text that is not a number for the second and a
    // cancel for the third.
    ui.ScriptNumbers({std::string("31"), std::string("x"), std::nullopt});
    table->OnCmdMsg(VLaserView::kCmdTwdTime, nullptr);
    // Typing 31 sets the average to 30 minutes.
    EXPECT_EQ(g_laserPlotData.AverageMinutes(), 30);
    table->OnCmdMsg(VLaserView::kCmdTwdTime, nullptr);  // not a number: nothing
    table->OnCmdMsg(VLaserView::kCmdTwdTime, nullptr);  // cancelled
    EXPECT_EQ(g_laserPlotData.AverageMinutes(), 30);
    EXPECT_EQ(ui.Prompts()[0], "twd time (mins - 0 no ave): 0");
    // Each prompt ends with the average in force at the time: 0 before the first answer and 30
    // after it.
    EXPECT_EQ(ui.Prompts()[1], "twd time (mins - 0 no ave):30");

    // A smaller window shows fewer rows: the newest ones.
    for (int i = 0; i < 40; ++i) g_laserInput.Deliver(shot);
    // With 42 shots the table shows only as many rows as fit, the newest ones.
    const int shown = table->RowsShown();
    ASSERT_GT(shown, 0);
    ASSERT_LT(shown, 42);
    EXPECT_EQ(static_cast<int>(table->RowTexts().size()), shown);
}

TEST_F(LaserWindowTest, ABiggerBodyFontWidensTheTableAndIsKept) {
    StartLaser();
    LaserApp app;
    VLaserFm* frame = app.Open();
    ASSERT_NE(frame, nullptr);
    VLaserView* table = frame->Table();
    const int before = table->TableWidth();
    LaserOptionsDialog options(*table);
    LogFontRecord big = table->Fonts()[1].LogFont();
    // Only the body font's height grows; ApplyChoice returns 1 when it takes the choice and the
    // colour.
    big.height = 24;
    ASSERT_EQ(table->Fonts()[1].ApplyChoice(big, 0x0000FF), 1);
    // FontChosen is what resizes the table and the splitter's first pane and writes the font file.
    options.FontChosen();
    EXPECT_GT(table->TableWidth(), before);
    EXPECT_EQ(frame->Splitter()->sizes().front(), table->TableWidth());
    const auto stored = ReadFontFile(data.Path() / "laserfnt.d", 2);
    ASSERT_EQ(stored.records.size(), 2u);
    ASSERT_TRUE(stored.records[1]);
    EXPECT_EQ(stored.records[1]->logFont.height, 24);
    EXPECT_EQ(stored.records[1]->colour, 0x0000FFu);
}

// Destroying the app closes the window; a shot delivered afterwards must reach the plot data
// without any window left to take it.
TEST_F(LaserWindowTest, AClosedWindowIsToldOfNoMoreShots) {
    StartLaser();
    {
        LaserApp app;
        ASSERT_NE(app.Open(), nullptr);
    }
    LaserShot shot;
    shot.distance = 50;
    g_laserInput.Deliver(shot);  // no window left to tell: the data keep the shot
    QApplication::processEvents();
    EXPECT_EQ(g_laserPlotData.Count(), 1);
}

}  // namespace
