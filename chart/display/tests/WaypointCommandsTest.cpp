/*
 * Tests the waypoint commands against a waypoint store loaded from two scratch files and a fresh
 * plot. The commands covered are range and bearing from the boat or the previous waypoint, the
 * laser shot, the course generators, typed positions, goto stepping, dead-reckoning resets and
 * moving the mark to the boat. SetUp writes the marks and the route, loads them, makes route step
 * 0 (Leeward) the nav waypoint and builds the plot; TearDown undoes these in reverse order.
 * Prompts are answered from scripted replies, and results are checked by reading store records
 * back and measuring legs between them.
 */
#include "routes/WaypointCommands.h"

#include "ChartPlotTestSupport.h"
#include "TypedPosition.h"

namespace {

// Six marks of a triangle course and its start line, and a route of three steps.
constexpr const char* kMarks =
    "Course\n"
    "   1 Leeward    LW   5000.0000N  00100.0000W\n"
    "   2 Windward   WW   5003.0000N  00100.0000W\n"
    "   3 Wing       WG   5001.5000N  00102.0000W\n"
    "   4 Middle     MD   5001.5000N  00100.0000W\n"
    "   5 Committee  CB   4959.8000N  00059.8000W\n"
    "   6 Pin        PN   4959.8000N  00100.2000W\n"
    "===========\n";
// Three route steps naming marks of the "Course" group; step 0 is Leeward, which SetUp makes the
// active waypoint.
constexpr const char* kRoute = "0 0 Course Leeward\n1 1 Course Windward\n1 2 Course Wing\n";

class WaypointCommandsTest : public ChartPlotFixture {
protected:
    void SetUp() override {
        ChartPlotFixture::SetUp();
        data.Write("j_way01.d", kMarks);
        data.Write("selseq.d", kRoute);
        // Both paths name the scratch folder, so Load reads the two files just written.
        g_waypointStore.SetPaths(data.Path(), data.Path());
        g_waypointStore.Load();
        // Leeward, record 0, becomes the active waypoint; tests that move record 0 expect
        // g_navWaypoint to follow it.
        g_waypointStore.GetRouteStep(0, g_navWaypoint);
        plot = MakePlot();
    }
    void TearDown() override {
        // The plot goes first, the reverse of SetUp's order, so the store is still loaded while
        // the plot is destroyed.
        plot.reset();
        g_waypointStore.Close();
        ChartPlotFixture::TearDown();
    }
    // Reads record i afresh on each call, so it shows what a command just wrote; indices follow
    // kMarks: 0 Leeward, 1 Windward, 2 Wing, 3 Middle, 4 Committee, 5 Pin.
    static position Stored(int i) {
        Waypoint w;
        g_waypointStore.GetWaypoint(i, w);
        return position(w);
    }
    // Range must match within 0.01 NM; bearing is checked only on a longer leg, since a near-zero
    // leg has no usable bearing.
    static void ExpectLeg(const position& from, const position& to, float range, float bearing,
                          const char* what) {
        const vec v = to - from;
        EXPECT_NEAR(v.Range(), range, 0.01f) << what;
        if (range > 0.01f) {
            // remainder folds the difference into -180..180, so 359.9 against 0.1 gives -0.2 and
            // passes.
            const float d = std::remainder(v.Bearing() - bearing, 360.0f);
            EXPECT_NEAR(d, 0.0f, 0.3f) << what;
        }
    }
    std::unique_ptr<ChartPlot> plot;
    WaypointDialogs dialogs;
};

TEST_F(WaypointCommandsTest, RangeAndBearingFromBoatPromptsMagneticAndStoresTrue) {
    const position boat = Stored(0) + vec(2.5f, 180.0f);  // the mark 2.5 NM due north
    g_gpsPosition.CopyLatLon(boat);
    ui.ScriptNumbers({"2", "045"});
    g_magVariation = 0.0f;
    EXPECT_EQ(SetWaypointByRangeBearing(1, dialogs), 1);
    // The defaults shown are the mark's current place from the boat: 2.5 NM and due north, so 2.50
    // and 000.
    EXPECT_EQ(ui.Prompts(), (std::vector<std::string>{"Y-M range:    2.50", "Y-M bearing: 000"}));
    // With zero variation the typed 045 magnetic is 045 true, so the mark lies 2 NM along 045 from
    // the boat.
    ExpectLeg(boat, g_navWaypoint, 2.0f, 45.0f, "variation 0");

    // With variation -3 a typed 045 is 42 true.
    g_magVariation = -3.0f;
    ui.ScriptNumbers({"2", "045"});
    EXPECT_EQ(SetWaypointByRangeBearing(1, dialogs), 1);
    ExpectLeg(boat, g_navWaypoint, 2.0f, 42.0f, "variation -3");
    // The store record moves too, not only the nav waypoint.
    ExpectLeg(boat, Stored(0), 2.0f, 42.0f, "stored");
}

TEST_F(WaypointCommandsTest, CancelledOrEmptyPromptChangesNothing) {
    const position before = Stored(0);
    // A cancelled prompt (no value) and a non-number ("x") must both return 0 and leave the record
    // and the nav waypoint where they were.
    for (auto reply : {std::optional<std::string>{}, std::optional<std::string>{"x"}}) {
        ui.ScriptNumbers({reply});
        EXPECT_EQ(SetWaypoint(*plot, 'C', dialogs), 0);
        EXPECT_EQ(Stored(0), before);
        EXPECT_EQ(position(g_navWaypoint), before);
    }
}

TEST_F(WaypointCommandsTest, LaserShotMeasuresFromAsternOfTheBoat) {
    // 100 m at 090 magnetic with the heading 000 and variation -3: the mark lies 100 m along 087
    // true from the point 36 ft along 177 true (astern) of the boat's position at the shot.
    const position shotAt = Stored(0) + vec(1.0f, 200.0f);
    LaserShot shot;
    // 100 m expressed in feet.
    shot.distance = 328.084f;
    shot.bearing = 90.0f;
    shot.heading = 0.0f;
    shot.boat = shotAt;
    g_magVariation = -3.0f;
    int asked = 0;
    // The first call returns no shot, as a closed dialog would; every later call returns the shot.
    dialogs.laserShot = [&]() -> std::optional<LaserShot> {
        ++asked;
        return asked == 1 ? std::optional<LaserShot>() : shot;
    };
    const position before = Stored(0);
    EXPECT_EQ(SetWaypoint(*plot, 'G', dialogs), 0) << "closed without a shot";
    EXPECT_EQ(Stored(0), before);
    EXPECT_EQ(position(g_navWaypoint), before);
    EXPECT_EQ(SetWaypoint(*plot, 'G', dialogs), 1);
    const auto expectAt = [](const position& p, const char* what) {
        // Tolerance of one position unit in each axis.
        EXPECT_NEAR(g_navWaypoint.Lat(), p.Lat(), 1) << what;
        EXPECT_NEAR(g_navWaypoint.Lon(), p.Lon(), 1) << what;
    };
    const vec leg(100.0f / 1852.0f, 87.0f);
    // 36 ft becomes NM at 6076 ft per NM and 100 m at 1852 m per NM; this expects the 36 ft astern
    // offset from the laser-to-bow setting in force before it is zeroed below.
    expectAt(shotAt + vec(36.0f / 6076.0f, 177.0f) + leg, "from astern of the boat");
    EXPECT_EQ(Stored(0), position(g_navWaypoint));
    // With no laser-to-bow distance the astern step vanishes and the leg starts at the boat
    // itself.
    g_laserToBow = 0.0f;
    EXPECT_EQ(SetWaypoint(*plot, 'G', dialogs), 1);
    expectAt(shotAt + leg, "no laser-to-bow distance");
}

TEST_F(WaypointCommandsTest, RangeAndBearingFromPreviousWaypoint) {
    g_waypointStore.GetRouteStep(1, g_navWaypoint);  // Windward; previous step Leeward
    ui.ScriptNumbers({"4", "10"});
    EXPECT_EQ(SetWaypoint(*plot, 'E', dialogs), 1);
    // Windward is 3 minutes of latitude north of Leeward at the same longitude, so the default
    // range is 3.00 NM.
    EXPECT_EQ(ui.Prompts().front(), "M-M range:    3.00");
    // Only Windward (record 1) moves, laid 4 NM along 010 from Leeward, the previous step.
    ExpectLeg(Stored(0), Stored(1), 4.0f, 10.0f, "windward from leeward");
}

TEST_F(WaypointCommandsTest, TrianglesFromLeeAndFromMiddle) {
    // From Leeward, a 2 NM beat at 000 puts Windward 2 NM north; Wing at 1.414 NM along 225 from
    // Windward is 1 NM south and 1 NM west, level with Middle, which is 1 NM below Windward.
    ui.ScriptNumbers({"2.0", "0"});
    EXPECT_EQ(SetWaypoint(*plot, 'B', dialogs), 1);
    ExpectLeg(Stored(0), Stored(1), 2.0f, 0.0f, "windward");
    ExpectLeg(Stored(1), Stored(2), 1.414f, 225.0f, "wing");
    ExpectLeg(Stored(1), Stored(3), 1.0f, 180.0f, "middle");

    ui.ScriptNumbers({"1", "90"});
    // Around Middle, a 1 NM arm at 090 sets Windward east, Wing north and Leeward west, each 1 NM
    // from Middle.
    EXPECT_EQ(SetWaypoint(*plot, 'D', dialogs), 1);
    ExpectLeg(Stored(3), Stored(1), 1.0f, 90.0f, "windward east");
    ExpectLeg(Stored(3), Stored(2), 1.0f, 0.0f, "wing north");
    ExpectLeg(Stored(3), Stored(0), 1.0f, 270.0f, "leeward west");
    // The active waypoint (Leeward, step 0) follows its record.
    EXPECT_EQ(position(g_navWaypoint), Stored(0));
}

TEST_F(WaypointCommandsTest, WindwardLeewardCourseForEachLinePoint) {
    // The start line's length before the command; each pass checks the command keeps it.
    const float length = (Stored(4) - Stored(5)).Range();
    const position windward = Stored(1);
    WindwardLeewardCourse shown;
    for (int point = 0; point < 3; ++point) {
        // The dialog stub records what it was offered and answers with 200 magnetic, a 0.25 NM
        // line distance, a 2 NM mark distance and this pass's line point.
        dialogs.windwardLeeward = [&](const WindwardLeewardCourse& start) {
            shown = start;
            WindwardLeewardCourse c = start;
            c.bearingMagnetic = 200.0f;
            c.lineDistance = 0.25f;
            c.markDistance = 2.0f;
            c.linePoint = point;
            return std::optional<WindwardLeewardCourse>(c);
        };
        g_magVariation = -5.0f;  // 200 magnetic is 195 true
        EXPECT_EQ(SetWaypoint(*plot, 'H', dialogs), 1);
        // Windward stays fixed while Leeward is laid 2 NM along 195 true from it.
        EXPECT_EQ(Stored(1), windward);
        ExpectLeg(windward, Stored(0), 2.0f, 195.0f, "leeward");
        // 2.25 NM is the 2 NM mark distance plus the 0.25 NM line distance along the same bearing.
        const position axis = windward + vec(2.25f, 195.0f);
        EXPECT_NEAR((Stored(4) - Stored(5)).Range(), length, 0.01f) << point;
        // 105 is 195 less 90, so the line from Pin to Committee lies square to the course axis.
        ExpectLeg(Stored(5), Stored(4), length, 105.0f, "line square to the axis");
        // Point 0 puts Pin on the axis, point 2 Committee, and point 1 the middle of the line,
        // found half a length back along 285 from Committee.
        const position anchor = point == 0 ? Stored(5) : point == 2 ? Stored(4)
                                : Stored(4) + vec(length / 2.0f, 285.0f);
        EXPECT_NEAR((anchor - axis).Range(), 0.0f, 0.01f) << point;
    }
    EXPECT_NEAR(shown.bearingMagnetic, 200.0f, 0.3f);  // from the course just set
    EXPECT_FLOAT_EQ(shown.lineDistance, 0.25f);
    EXPECT_FLOAT_EQ(shown.markDistance, 3.0f);
    // A dialog closed without a course returns 0 and leaves Leeward where it was.
    dialogs.windwardLeeward = [](const WindwardLeewardCourse&) {
        return std::optional<WindwardLeewardCourse>();
    };
    const position leeward = Stored(0);
    EXPECT_EQ(SetWaypoint(*plot, 'H', dialogs), 0);
    EXPECT_EQ(Stored(0), leeward);
}

TEST_F(WaypointCommandsTest, TypedPositionNeedsBothAnswers) {
    position p(100, 200);
    // The second answer is cancelled, so p must keep its starting value.
    ui.ScriptNumbers({"5010.0000N", std::nullopt});
    EXPECT_EQ(AskPosition(p), 0);
    EXPECT_EQ(p, position(100, 200));
    ui.ScriptNumbers({"5010.0000N", "00120.0000W"});
    EXPECT_EQ(AskPosition(p), 1);
    // 360000 units a degree and 6000 a minute: 50°10'N is 50*360000+10*6000, and 1°20'W is the
    // same form negated.
    EXPECT_EQ(p, position(50 * 360000 + 10 * 6000, -(1 * 360000 + 20 * 6000)));
}

TEST_F(WaypointCommandsTest, TypedPositionIsReadAsMeantOrRefused) {
    position p(100, 200);
    ui.ScriptNumbers({"33 50.12 S", "151 12.5 E"});
    EXPECT_EQ(AskPosition(p), 1);
    // South latitude is negative and east longitude positive; 50.12 minutes is 50*6000+720 and
    // 12.5 minutes is 12*6000+3000.
    EXPECT_EQ(p, position(-(33 * 360000 + 50 * 6000 + 720), 151 * 360000 + 12 * 6000 + 3000));
    EXPECT_EQ(ui.CoordinatePrompts(), (std::vector<std::string>{"lat lat: 0000.0167N",
                                                                 "lng lng: 00000.0333E"}));
    const position before = p;
    // 181° east is out of range: the answer is refused with TypedAngleRefusal's text and p is
    // unchanged.
    ui.ScriptNumbers({"3350.12S", "18100.0E"});
    EXPECT_EQ(AskPosition(p), 0);
    EXPECT_EQ(p, before);
    EXPECT_EQ(ui.TakeTexts(), std::vector<std::string>{TypedAngleRefusal("18100.0E", true)});
}

TEST_F(WaypointCommandsTest, GotoStepsWrapAndFollowTheView) {
    // From Leeward (step 0), direction 0 steps forward and wraps from Wing back to step 0, setting
    // the advanced flag; direction 1 then gives Wing, the last step, and direction 2 from there
    // gives Leeward, neither setting the flag.
    struct Case {
        int direction;
        const char* name;
        int advanced;
    } cases[] = {{0, "Windward", 1}, {0, "Wing", 1}, {0, "Leeward", 1},  // wraps to step 0
                 {1, "Wing", 0}, {2, "Leeward", 0}};
    // Each goto must switch this fixed-area view to boat-to-mark, with the mark end on the new
    // waypoint.
    plot->SetViewEnds(position(), position(), ViewFixedArea);
    for (const auto& c : cases) {
        // Cleared before each case so each case's own flag value is checked.
        g_waypointStore.activeWaypointAdvanced = 0;
        GotoWaypoint(*plot, c.direction);
        EXPECT_STREQ(g_navWaypoint.Name(), c.name);
        EXPECT_EQ(g_waypointStore.activeWaypointAdvanced.load(), c.advanced);
        EXPECT_EQ(plot->ViewMode(), ViewBoatToMark);
        EXPECT_EQ(plot->MarkEnd(), position(g_navWaypoint));
    }
    // In this-leg view the boat end is the previous step's waypoint.
    plot->SetViewEnds(position(), position(), ViewThisLeg);
    // Windward's previous step is Leeward, record 0, which becomes the boat end.
    GotoWaypoint(*plot, 0);  // to Windward
    EXPECT_EQ(plot->BoatEnd(), Stored(0));
}

TEST_F(WaypointCommandsTest, DeadReckoningResets) {
    g_gpsPosition.CopyLatLon(position(1000, 2000));
    g_drPosition.CopyLatLon(position(5, 5));
    g_estimatedPosition.CopyLatLon(position(6, 6));

    // At the GPS while the position in use is the estimate: nothing.
    g_currentPosition = &g_estimatedPosition;
    SetDeadReckoning('C');
    EXPECT_EQ(position(g_drPosition), position(5, 5));
    EXPECT_EQ(position(g_estimatedPosition), position(6, 6));

    g_currentPosition = &g_gpsPosition;
    // With the GPS as the position in use, 'C' copies the GPS fix into both the dead-reckoning and
    // the estimated positions.
    SetDeadReckoning('C');
    EXPECT_EQ(position(g_drPosition), position(1000, 2000));
    EXPECT_EQ(position(g_estimatedPosition), position(1000, 2000));

    SetDeadReckoning('A');
    // 'A' copies the active waypoint, Leeward, into both.
    EXPECT_EQ(position(g_drPosition), Stored(0));
    EXPECT_EQ(position(g_estimatedPosition), Stored(0));
}

TEST_F(WaypointCommandsTest, ToBoatMovesTheActiveWaypointAndTheLegView) {
    // 18000000 is 50 degrees north and -360000 is 1 degree west, at 360000 units a degree.
    g_gpsPosition.CopyLatLon(position(18000000, -360000));
    plot->SetViewEnds(position(), position(), ViewBoatToMark);
    EXPECT_EQ(SetWaypoint(*plot, 'A', dialogs), 1);
    // 'A' moves the active waypoint's record to the boat, and the boat-to-mark view's mark end
    // follows it.
    EXPECT_EQ(Stored(0), position(18000000, -360000));
    EXPECT_EQ(plot->MarkEnd(), position(18000000, -360000));
}

// The chart's keypad prompts that take a decimal number, typed as on a desktop that writes a
// decimal comma: read as meant, or refused without moving the mark or the view.
TEST_F(WaypointCommandsTest, ADecimalCommaIsReadAsMeantAtEachPrompt) {
    const position boat = Stored(0) + vec(2.5f, 180.0f);  // the mark 2.5 NM due north
    g_gpsPosition.CopyLatLon(boat);
    g_currentPosition = &g_gpsPosition;
    g_magVariation = 0.0f;
    struct Values {
        double before, after;
    };
    using Answers = std::vector<std::string>;
    // "Y-M range" and "Y-M bearing" answered; the range (or bearing) of the mark from the boat.
    auto fromBoat = [&](bool range, const Answers& answers) {
        // Range or bearing of the nav waypoint from the boat, picked by the range flag.
        auto measure = [&] {
            const vec v = position(g_navWaypoint) - boat;
            return static_cast<double>(range ? v.Range() : v.Bearing());
        };
        const double before = measure();
        // Each answer is scripted on its own; a refused list may be shorter than the prompts the
        // command would ask.
        for (const std::string& a : answers) ui.ScriptNumbers({a});
        SetWaypointByRangeBearing(1, dialogs);
        return Values{before, measure()};
    };
    struct Prompt {
        const char* name;
        Answers typed;
        double want;
        Answers refused;  // the answers asked before the refusal ends the command
        std::function<Values(const Answers&)> type;
    };
    // "2,5" and "7,5" must read as 2.5 and 7.5; "1,000.5" must be refused without moving anything.
    const Prompt kPrompts[] = {
        {"Y-M range", {"2,5", "045"}, 2.5, {"1,000.5"},
         [&](const Answers& a) { return fromBoat(true, a); }},
        {"Y-M bearing", {"2", "7,5"}, 7.5, {"2", "1,000.5"},
         [&](const Answers& a) { return fromBoat(false, a); }},
        {"zoom on the boat: range", {"2,5"}, 2.5, {"1,000.5"},
         [&](const Answers& a) {
             // The zoom preset's range prompt sets the view span, measured here from the boat end
             // to the mark end.
             auto span = [&] {
                 return static_cast<double>((plot->MarkEnd() - plot->BoatEnd()).Range());
             };
             const double before = span();
             ui.ScriptNumbers({a[0]});
             plot->ZoomPreset('C');
             return Values{before, span()};
         }},
    };
    for (const Prompt& p : kPrompts) {
        // Prompt count before this case, so the check below counts only this case's prompts.
        const std::size_t asked = ui.Prompts().size();
        const Values typed = p.type(p.typed);
        EXPECT_NEAR(typed.after, p.want, 0.01) << p.name;
        const Values refused = p.type(p.refused);
        EXPECT_NEAR(refused.after, refused.before, 1e-6) << p.name << ": refused";
        // One prompt per answer given, so a refusal ends the command without asking further.
        EXPECT_EQ(ui.Prompts().size(), asked + p.typed.size() + p.refused.size()) << p.name;
        // A refusal shows no message text.
        EXPECT_TRUE(ui.TakeTexts().empty()) << p.name;
    }
}

}  // namespace
