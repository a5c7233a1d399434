#include "PlanFile.h"

#include <gtest/gtest.h>

#include "NavPositions.h"
#include "RouterTestSupport.h"
#include "SplineTables.h"
#include "TestSupport.h"
#include "VPlnStpDoc.h"
#include "VariableAccess.h"
#include "Waypoint.h"
#include "WaypointStore.h"

namespace {
const char* kPlan =
    "2\n"
    "1240615 0930 30 12\n"
    "195 05 7\n"
    "\n"
    "2\n"
    "2300   12.0   350\n"
    "0100   20.5    10\n"
    "\n"
    "3 1\n"
    "1200    1.5   045\n"
    "windfile=/tmp/w.cgf\n"
    "routetofinish=1\n";
}  // namespace

TEST(PlanFileTest, ReadsEveryFieldAndWritesTheSameBytes) {
    const PlanFile p = ParsePlanFile(kPlan);
    EXPECT_EQ(2, p.legOffset);
    EXPECT_EQ("1240615", p.date);
    EXPECT_EQ("0930", p.time);
    EXPECT_EQ(30, p.step);
    EXPECT_EQ(12, p.steps);
    EXPECT_EQ(195.0f, p.firstHeading);
    EXPECT_EQ(7, p.headingCount);
    ASSERT_EQ(2u, p.wind.size());
    EXPECT_EQ("0100", p.wind[1].time);
    EXPECT_FLOAT_EQ(20.5f, p.wind[1].speed);
    ASSERT_EQ(3, p.currentMode.value_or(-1));
    ASSERT_EQ(1u, p.current.size());
    EXPECT_EQ("/tmp/w.cgf", p.windFile.value_or(""));
    EXPECT_EQ(1, p.routeToFinish.value_or(0));
    const std::string written = FormatPlanFile(p);
    EXPECT_EQ("2\n1240615 0930 30 12\n195 05 7\n\n2\n2300   12.0   350\n0100   20.5    10\n\n"
              "3 1\n1200    1.5    45\nwindfile=/tmp/w.cgf\nroutetofinish=1\n",
              written);
    EXPECT_EQ(written, FormatPlanFile(ParsePlanFile(written)));
}

TEST(PlanFileTest, OlderAndShortFiles) {
    const PlanFile noMode = ParsePlanFile("0\n1240615 1200 30 10\n200 05 5\n\n1\n1200 10 200\n");
    EXPECT_FALSE(noMode.currentMode);
    EXPECT_TRUE(noMode.current.empty());
    const PlanFile endsAtMode = ParsePlanFile("0\n1240615 1200 30 10\n200 05 5\n\n0\n\n1");
    EXPECT_EQ(1, endsAtMode.currentMode.value_or(-1));
    EXPECT_TRUE(endsAtMode.current.empty());
    // A key line right after the tables is still read, and lines of other shapes are not keys.
    const PlanFile keys = ParsePlanFile("0\n1240615 1200 30 10\n200 05 5\n\n0\n\n0 0\na=b=c\ncurrfile=c.cgf\n");
    EXPECT_EQ("c.cgf", keys.currentFile.value_or(""));
    const PlanFile empty = ParsePlanFile("");
    EXPECT_EQ(30, empty.step);
}

TEST(PlanFileTest, TimeTexts) {
    struct Case {
        const char* text;
        int minutes;
    } cases[] = {{"05", 5}, {"930", 570}, {"0930", 570}, {"10930", 1440 + 570},
                 {"020930", 2 * 1440 + 570}, {"7", 7}, {"1234567", 1}, {"", 0}};
    for (const auto& c : cases) EXPECT_EQ(c.minutes, ParseTimeText(c.text)) << c.text;
}

TEST(PlanSetupDocumentTest, DefaultsWhenMissingAndTheFileItWrites) {
    RecordingUi ui;
    TempDataFolder data;
    VPlnStpDoc doc;
    doc.Load();
    EXPECT_TRUE(doc.IsModified());
    ASSERT_EQ(1u, doc.windTable.size());
    EXPECT_EQ("1200", doc.windTable[0].time);
    doc.start = std::tm{};
    doc.start.tm_year = 124, doc.start.tm_mon = 5, doc.start.tm_mday = 15, doc.start.tm_hour = 9;
    doc.windFile = "w.cgf";
    doc.currentFile = "c.cgf";
    ASSERT_TRUE(doc.Save(1, VPlnStpDoc::kTable));
    EXPECT_EQ("0\n1240615 0900 30 10\n200 05 5\n\n1\n1200   10.0   200\n\n3 0\n", data.Read("plan3.d"));
    EXPECT_FALSE(doc.IsModified());
    data.Write("plan3.d", "x");
    EXPECT_TRUE(doc.Save(0, VPlnStpDoc::kGrid));  // not modified: nothing written
    EXPECT_EQ("x", data.Read("plan3.d"));
    doc.SetModified();
    ASSERT_TRUE(doc.Save(0, VPlnStpDoc::kGrid));
    EXPECT_NE(std::string::npos, data.Read("plan3.d").find("windfile=w.cgf\ncurrfile=c.cgf\n"));
}

TEST(PlanSetupDocumentTest, ModesTheProgramCannotServeFallBackToDiamonds) {
    RecordingUi ui;
    TempDataFolder data;
    for (const char* mode : {"1 0\n", "2 0\n"}) {
        data.Write("plan3.d", std::string("0\n1240615 1200 30 10\n200 05 5\n\n0\n\n") + mode);
        VPlnStpDoc doc;
        doc.Load();
        EXPECT_EQ(VPlnStpDoc::kDiamonds, doc.currentMode) << mode;
        EXPECT_FALSE(doc.IsModified());
    }
}

TEST(PlanSetupDocumentTest, CancelledTableEditRestoresTheEntriesInOrder) {
    RecordingUi ui;
    TempDataFolder data;
    VPlnStpDoc doc;
    doc.windTable = {{"0100", 1, 10}, {"0200", 2, 20}, {"0300", 3, 30}};
    doc.EditWindList();
    doc.BeginListEdit();
    doc.CutEntry(0);
    doc.InsertEntry(*doc.TakeCutEntry(), 2);
    doc.AddEntry({"0400", 4, 40});
    doc.CutEntry(1);
    EXPECT_TRUE(doc.ListModified());
    EXPECT_TRUE(doc.HasCutEntry());
    doc.CancelListEdit();
    EXPECT_FALSE(doc.HasCutEntry());
    ASSERT_EQ(3u, doc.windTable.size());
    EXPECT_EQ("0100", doc.windTable[0].time);
    EXPECT_EQ("0300", doc.windTable[2].time);
}

TEST(PlanSetupDocumentTest, APlanLoadedAndSavedAgainKeepsEveryByte) {
    RecordingUi ui;
    TempDataFolder data;
    ResetNavPositions();
    ResetNavWaypoint();
    const char* plan =
        "2\n1240615 0930 -30 12\n195 05 7\n\n2\n2300   12.0   350\n0100   20.5    10\n\n"
        "1 1\n1200    1.5    45\nwindfile=/tmp/w.cgf\ncurrfile=/tmp/c.cgf\nroutetofinish=1\n";
    data.Write("plan3.d", plan);
    VPlnStpDoc doc;
    doc.Load();
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(-30, doc.timeStep);
    EXPECT_EQ(VPlnStpDoc::kGrid, doc.currentMode);
    doc.SetModified();
    ASSERT_TRUE(doc.Save(0, doc.currentMode));
    EXPECT_EQ(plan, data.Read("plan3.d"));
}

TEST(PlanSetupDocumentTest, NoCurrentEntriesWriteZeroAndReadBackEmpty) {
    RecordingUi ui;
    TempDataFolder data;
    VPlnStpDoc doc;
    doc.Load();
    doc.currentTable.clear();
    ASSERT_TRUE(doc.Save(1, VPlnStpDoc::kTable));
    const std::string written = data.Read("plan3.d");
    EXPECT_NE(std::string::npos, written.find("\n\n3 0\n")) << written;
    VPlnStpDoc again;
    again.Load();
    EXPECT_EQ(VPlnStpDoc::kTable, again.currentMode);
    EXPECT_TRUE(again.currentTable.empty());
    // A file that ends right after the mode loads the same way.
    data.Write("plan3.d", written.substr(0, written.size() - 2));
    VPlnStpDoc cut;
    cut.Load();
    EXPECT_EQ(VPlnStpDoc::kTable, cut.currentMode);
    EXPECT_TRUE(cut.currentTable.empty());
}

TEST(PlanSetupDocumentTest, SuggestedTimeSteps) {
    struct Case {
        long long tenth, step;
    } cases[] = {{-5, 1},    {0, 1},     {1, 1},       {4, 1},       {5, 5},       {29, 20},
                 {30, 30},   {479, 120}, {1439, 720},  {1440, 2880}, {2879, 2880}, {2880, 4320}};
    for (const auto& c : cases) EXPECT_EQ(c.step, SuggestedTimeStep(c.tenth)) << c.tenth;
}

TEST(PlanSetupDocumentTest, StepsAndFanSuggestedFromTheLegAndTheWind) {
    RecordingUi ui;
    TempDataFolder data;
    g_variables.Load(SampleDataDir() / "j_vars06.d");
    // A leg of 60 NM due north with 12 knots of wind from the east: a reach at the polar's
    // speed for 90 degrees.
    PrepareRouting(data, 60 * 360000, 22 * 360000, 61 * 360000, 22 * 360000);
    ASSERT_TRUE(SetVariableValue(11, 12.0f));
    ASSERT_TRUE(SetVariableValue(10, 90.0f));
    VPlnStpDoc doc;
    doc.Load();
    doc.SuggestSteps();
    EXPECT_NEAR(60.0f, doc.legRange, 0.01f);
    EXPECT_NEAR(0.0f, std::remainder(doc.legBearing, 360.0f), 0.01f);
    const float speed = g_navPolar.ValueAt(90.0f, 12.0f);
    ASSERT_GT(speed, 1.0f);
    const double hours = 60.0 / speed;
    EXPECT_EQ(SuggestedTimeStep(static_cast<long long>(hours * 6.0)), doc.timeStep);
    EXPECT_EQ(static_cast<int>(hours * 60.0 / doc.timeStep + 1.0), doc.steps);
    EXPECT_NEAR(345.0f, doc.fanDirection, 0.01f);
    EXPECT_EQ(5.0f, doc.fanStep);
    EXPECT_EQ(10, doc.fanSteps);
    ResetNavPositions();
    ResetNavWaypoint();
}

// With "route to finish" the router sails on from the leg's end through every later mark of the
// route to the last, yet the steps were suggested for the leg alone, so that the route stopped at
// its end. The steps now cover the course, each leg timed as the one leg is, at the step and with
// the fan of the leg planned. The sample course (Start, Windward, Leeward, Windward) with the
// boat 10 NM north of the start, in 10 knots of wind from 200, worked by hand from the sample
// polar (beat 42 degrees at 6.50 knots, run 150 at 6.69):
//   boat to Start      10.00 NM on 180.0,  20.0 off, 6.50 cos 42 / cos 20.0 = 5.140 kn: 116.72 min
//   Start to Windward   1.973 NM on 220.5, 20.5 off, 6.50 cos 42 / cos 20.5 = 5.157 kn: 22.95 min
//   Windward to Leeward 1.692 NM on 57.85, 142.15 off, short of the run: 7.091 kn: 14.31 min
//   Leeward to Windward 1.692 NM on 237.85, 37.85 off, 6.50 cos 42 / cos 37.85 = 6.118 kn: 16.59
// The first leg's time over 10 picks the step; the steps are the time to sail over the step, + 1.
TEST(PlanSetupDocumentTest, WithRouteToFinishTheSuggestedStepsCoverTheCourse) {
    RecordingUi ui;
    TempDataFolder data;
    g_variables.Load(SampleDataDir() / "j_vars06.d");
    PrepareRouting(data, 60 * kDeg + 1 * 6000, 23 * kDeg + 24 * 6000, 0, 0);
    data.CopySample("j_way01.d");
    data.CopySample("selseq.d");
    g_waypointStore.SetPaths(data.Path(), data.Path());
    g_waypointStore.Load();
    ASSERT_EQ(4, g_waypointStore.RouteStepCount());
    ASSERT_TRUE(g_waypointStore.GetRouteStep(0, g_navWaypoint));
    ASSERT_TRUE(SetVariableValue(11, 10.0f));
    ASSERT_TRUE(SetVariableValue(10, 200.0f));
    struct Case {
        const char* name;
        int offset, toFinish, stepBefore;
        float sailMin;  // the time to sail, worked by hand
        int step, steps;
        float fan;
    } cases[] = {
        {"Start to Windward alone", 1, 0, 30, 22.95f, 1, 23, 205.5f},
        {"Start to Windward on to the finish", 1, 1, 30, 53.85f, 1, 54, 205.5f},
        {"Windward to Leeward on to the finish", 2, 1, 30, 30.90f, 1, 31, 42.85f},
        {"Leeward to Windward, the finish itself", 3, 1, 30, 16.59f, 1, 17, 222.85f},
        {"the boat to Start alone", 0, 0, 30, 116.72f, 10, 12, 165.0f},
        {"the boat to Start on to the finish", 0, 1, 30, 170.58f, 10, 18, 165.0f},
        // The suggested step is forward, so the router does go on to the finish.
        {"a backward plan made forward", 1, 1, -5, 53.85f, 1, 54, 205.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VPlnStpDoc doc;
        doc.legOffset = c.offset;
        doc.routeToFinish = c.toFinish;
        doc.timeStep = c.stepBefore;
        doc.SuggestSteps();
        EXPECT_EQ(c.step, doc.timeStep);
        EXPECT_EQ(c.steps, doc.steps);
        EXPECT_GE(static_cast<float>(doc.steps * doc.timeStep), c.sailMin);
        EXPECT_LT(static_cast<float>((doc.steps - 1) * doc.timeStep), c.sailMin);
        EXPECT_NEAR(c.fan, doc.fanDirection, 0.05f);
        EXPECT_EQ(10, doc.fanSteps);
    }
    g_waypointStore.Close();
    ResetNavWaypoint();
    ResetNavPositions();
}

TEST(PlanSetupDocumentTest, LegOffsetsBeyondTheRouteAreReducedAndOffsetZeroStartsAtTheBoat) {
    RecordingUi ui;
    TempDataFolder data;
    // A route of three marks 10 NM apart northward from 50 N; the boat 5 NM south of Alpha.
    data.Write("j_way01.d", "Area\n 1 Alpha A 5000.0000N 00100.0000W\n 2 Bravo B 5010.0000N 00100.0000W\n"
                            " 3 Charlie C 5020.0000N 00100.0000W\n");
    data.Write("selseq.d", "  0   0 Area Alpha\n  1   1 Area Bravo\n  2   2 Area Charlie\n");
    g_waypointStore.SetPaths(data.Path(), data.Path());
    g_waypointStore.Load();
    g_waypointStore.GetRouteStep(0, g_navWaypoint);
    ResetNavPositions();
    g_currentPosition.load()->SetLat(50 * 360000 - 5 * 6000);
    g_currentPosition.load()->SetLon(-360000);
    struct Case {
        int offset, reduced;
        const char* end;
        float range;
    } cases[] = {{0, 0, "Alpha", 5}, {1, 1, "Bravo", 10}, {2, 2, "Charlie", 10}, {5, 2, "Charlie", 10},
                 {3, 0, "Alpha", 5}};
    for (const auto& c : cases) {
        VPlnStpDoc doc;
        doc.legOffset = c.offset;
        doc.ComputeLeg();
        EXPECT_EQ(c.reduced, doc.legOffset) << c.offset;
        EXPECT_STREQ(c.end, doc.legEnd.Name()) << c.offset;
        EXPECT_NEAR(c.range, doc.legRange, 0.01f) << c.offset;
        EXPECT_NEAR(0.0f, std::remainder(doc.legBearing, 360.0f), 0.01f) << c.offset;
    }
    g_waypointStore.Close();
    ResetNavWaypoint();
    ResetNavPositions();
}

TEST(PlanSetupDocumentTest, KeypadEditsOfTheTableEntries) {
    RecordingUi ui;
    TempDataFolder data;
    VPlnStpDoc doc;
    doc.windTable = {{"1200", 10.0f, 200.0f}};
    doc.EditWindList();
    // A time keeps its first 6 characters; a cancelled, empty or non-numeric entry changes
    // nothing and leaves the list unmodified.
    ui.ScriptNumbers({std::nullopt, std::string(""), std::string("x"), std::string("0123456"),
                      std::string("12.5"), std::string("270")});
    EXPECT_FALSE(doc.EditEntry(0, 0));
    EXPECT_FALSE(doc.EditEntry(0, 0));
    EXPECT_FALSE(doc.EditEntry(0, 1));
    EXPECT_FALSE(doc.ListModified());
    EXPECT_TRUE(doc.EditEntry(0, 0));
    EXPECT_TRUE(doc.EditEntry(0, 1));
    EXPECT_TRUE(doc.EditEntry(0, 2));
    EXPECT_TRUE(doc.ListModified());
    EXPECT_EQ("012345", doc.windTable[0].time);
    EXPECT_EQ(12.5f, doc.windTable[0].speed);
    EXPECT_EQ(270.0f, doc.windTable[0].direction);
    EXPECT_EQ((std::vector<std::string>{"enter time [dd]hhmm? 1200", "enter time [dd]hhmm? 1200",
                                        "enter speed?  10.0", "enter time [dd]hhmm? 1200",
                                        "enter speed?  10.0", "enter direction?   200"}),
              ui.Prompts());
    // A new entry asks all three without present values.
    VPlnStpDoc other;
    other.EditCurrentList();
    ui.ScriptNumbers({std::string("0300"), std::nullopt, std::string("45")});
    const PlanEntry e = other.NewEntry();
    EXPECT_EQ("0300", e.time);
    EXPECT_EQ(0.0f, e.speed);
    EXPECT_EQ(45.0f, e.direction);
    EXPECT_TRUE(other.ListModified());
    EXPECT_TRUE(other.currentTable.empty());
    const auto prompts = ui.Prompts();
    EXPECT_EQ((std::vector<std::string>(prompts.end() - 3, prompts.end())),
              (std::vector<std::string>{"enter time [dd]hhmm?", "enter speed?", "enter direction?"}));
}
