// Setting the start line: the first opening, each way of setting an end with its checks, the
// check list, the windward/leeward course, and what every change stores.
#include "StartModel.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>

#include "AtomicFile.h"

#include "FloatValue.h"
#include "LineEndCheck.h"
#include "NavPositions.h"
#include "RaceGlobals.h"
#include "StartFiles.h"
#include "StartFixture.h"
#include "TypedPosition.h"
#include "VariableDescriptor.h"
#include "Waypoint.h"
#include "WaypointStore.h"

namespace {

// Each test starts from a start file holding the fixture's ends, no flags and the countdown at ten
// o'clock. The settings are loaded from it and the model is laid out. The line-end dialog is
// replaced by a recorder that keeps every title and laser flag it is shown and returns whatever
// answer holds.
class StartLineSetupTest : public StartFixture {
protected:
    void SetUp() override {
        // Written before LoadSettings so the model reads these ends. Without start.d a fresh line
        // is placed at the boat, as the first-opening test shows.
        m_data.Write("start.d", FormatStartFile(m_port, m_starboard, 0, kTenOClock));
        m_model->LoadSettings();
        LayOut();
        // An empty answer makes the dialog behave as cancelled. The tests reset it to take that
        // path.
        m_model->dialogs.lineEnd = [this](const std::string& title, bool laser) {
            titles.push_back(title);
            lasers.push_back(laser);
            return answer;
        };
    }
    // Reads waypoint i of the global store. The tests use 0 as the leeward mark, 1 as the windward
    // mark, 4 as the starboard end and 5 as the port end.
    static Waypoint StoredWaypoint(int i) {
        Waypoint w;
        g_waypointStore.GetWaypoint(i, w);
        return w;
    }
    static position Stored(int i) { return StoredWaypoint(i); }
    // Range is in nautical miles, so it is scaled by 1852 to compare marks to within a metre.
    double Metres(const position& a, const position& b) { return (a - b).Range() * 1852.0; }

    // The default answer lets the plain dialog go ahead but carries no laser shot. That is why the
    // laser test sees "no laser shot received" with it.
    std::optional<LineEndAnswer> answer = LineEndAnswer{};
    std::vector<std::string> titles;
    std::vector<bool> lasers;
};

TEST_F(StartLineSetupTest, FirstOpeningPutsTheLineAtTheBoatAndWritesItsFiles) {
    // With both files gone, LoadSettings takes the first-opening path and must write them again.
    std::filesystem::remove(m_data.Path() / "start.d");
    std::filesystem::remove(m_data.Path() / "beam.d");
    SetVar(7, 20.0f);  // the wind from 020 magnetic, 030 true: the port end lies along 300 true
    // With a variation of 10, the wind from 020 magnetic is 030 true. The line square to it runs
    // 120/300, so the port end lies 0.1 NM along 300 from the boat.
    g_magVariation = 10.0f;
    // A model of its own, so the fixture's loaded line plays no part.
    StartModel fresh;
    fresh.LoadSettings();
    EXPECT_EQ(fresh.starboardEnd, g_gpsPosition);
    const vec toPort = fresh.portEnd - fresh.starboardEnd;
    EXPECT_NEAR(toPort.Range(), 0.1f, 1e-3f);
    EXPECT_NEAR(toPort.Bearing(), 300.0f, 0.5f);
    EXPECT_EQ(fresh.flags, 0);
    // With no file, the countdown ends at the clock's present time. The start-time file holds that
    // moment as year, month, day, hour, minute and second in UTC.
    EXPECT_EQ(fresh.countdownEnd, kTenOClock);
    EXPECT_EQ(m_data.Read("starttimeutc.d"), "2024 6 1 10 0 0\n");
    EXPECT_EQ(g_raceStartTime.hour, 10);
    EXPECT_EQ(m_data.Read("beam.d"), "beam=0.0\nGPStoCL=0.0\n");
    const StartFileContents file = ParseStartFile(m_data.Read("start.d"));
    // All six fields are read back from the written file.
    EXPECT_EQ(file.fieldsRead, 6);
    EXPECT_EQ(file.starboardEnd, fresh.starboardEnd);
    EXPECT_EQ(Stored(4), fresh.starboardEnd) << "starboard end is waypoint 4";
    EXPECT_EQ(Stored(5), fresh.portEnd) << "port end is waypoint 5";
    // Each end's history begins with its first place, so the check list has a row to show.
    EXPECT_EQ(fresh.starboardHistory.size(), 1u);
    EXPECT_EQ(fresh.portHistory.size(), 1u);
}

TEST_F(StartLineSetupTest, SettingsComeBackFromTheirFiles) {
    m_data.Write("beam.d", "beam=38.5\nGPStoCL=-1.5\n");
    // The ends are written swapped, so the test sees that the file's first position becomes the
    // port end.
    m_data.Write("start.d", FormatStartFile(m_starboard, m_port, StartModel::kFlagMetres, kTenOClock + 60));
    StartModel again;
    again.LoadSettings();
    EXPECT_EQ(again.beam, 38.5f);
    EXPECT_EQ(again.gpsToCentreline, -1.5f);
    EXPECT_EQ(again.portEnd, m_starboard);
    EXPECT_EQ(again.flags, StartModel::kFlagMetres);
    EXPECT_EQ(again.countdownEnd, kTenOClock + 60);
    EXPECT_EQ(again.boatTemplate.penWidth, 3);
    // 40 ft is 12.192 m, so point 8 of the outline shows the hull built from g_boatLength in
    // metres.
    EXPECT_NEAR(again.boatTemplate.points[8].y, 12.192f, 1e-3f) << "a 40 ft hull";
}

TEST_F(StartLineSetupTest, PingSetsTheEndAtTheBoatUnlessTheEndsWouldOverlap) {
    // 3 m south of the port end: a starboard end there would overlap the port end. SetEndFromBoat
    // returns 0, says so and keeps the old end.
    const position boat = m_port + vec(3.0f / 1852.0f, 180.0f);
    PutBoat(boat);
    EXPECT_EQ(m_model->SetEndFromBoat(StartModel::kStarboard, "Set Starboard End"), 0);
    EXPECT_EQ(m_ui.TakeTexts(), std::vector<std::string>{"No Set: ends overlap"});
    EXPECT_EQ(m_model->starboardEnd, m_starboard);
    EXPECT_FALSE(lasers.front()) << "the plain form of the dialog";
    EXPECT_EQ(titles.front(), "Set Starboard End");

    // 0.2 NM east of the port end, so after the line is updated its half length is 0.1 NM.
    const position away = m_port + vec(0.2f, 90.0f);
    PutBoat(away);
    EXPECT_EQ(m_model->SetEndFromBoat(StartModel::kStarboard, "Set Starboard End"), 1);
    // One accepted ping reaches the model's end, its history, waypoint 4 and the start file alike.
    EXPECT_EQ(m_model->starboardEnd, away);
    EXPECT_EQ(m_model->starboardHistory.back(), away);
    EXPECT_EQ(Stored(4), away);
    EXPECT_EQ(ParseStartFile(m_data.Read("start.d")).starboardEnd, away);
    EXPECT_NEAR(m_model->halfLineLength, 0.1, 1e-3) << "the line was updated";

    // The dialog now returns no answer, so the call returns 0 and the end does not move.
    answer.reset();  // Cancel
    PutBoat(m_port + vec(0.3f, 90.0f));
    EXPECT_EQ(m_model->SetEndFromBoat(StartModel::kStarboard, "Set Starboard End"), 0);
    EXPECT_EQ(m_model->starboardEnd, away);
}

TEST_F(StartLineSetupTest, PortAndLeeMovesTheLeewardMarkToo) {
    const position boat = m_starboard + vec(0.15f, 270.0f);
    PutBoat(boat);
    EXPECT_EQ(m_model->SetEndFromBoat(StartModel::kPortAndLee, "Set Port & Lee"), 1);
    EXPECT_EQ(m_model->portEnd, boat);
    // The same place goes to the leeward mark (waypoint 0) and the port end's waypoint.
    EXPECT_EQ(Stored(0), boat) << "the leeward mark";
    EXPECT_EQ(Stored(5), boat);
    EXPECT_EQ(m_model->portHistory, std::vector<position>{m_port})
        << "the port end's history stays as it was";
    // The store's chart-change count shows the one change made.
    EXPECT_EQ(g_waypointStore.changedForChart.load(), 1);
}

// "PING port + lee" made the boat's place a step of the port end's history and emptied its redo
// list, so the places undone in the check list were lost. Now only the end and the leeward mark
// move; the laser's "port + lee" still sets the end as every other line command does.
TEST_F(StartLineSetupTest, PingPortAndLeeAppendedToThePortHistoryAndEmptiedItsRedoList) {
    // The port end nudged twice, the second nudge undone in the check list.
    for (const char* m : {"10", "20"}) {
        // Each scripted text answers one keypad prompt, in turn.
        m_ui.ScriptNumbers({m});
        ASSERT_EQ(m_model->NudgeEnd(StartModel::kPort, "nudge"), 1);
    }
    // The check dialog undoes one step, moving the newest place onto the redo list. Accepting it
    // makes the history's new last place the end.
    m_model->dialogs.checkEnd = [](StartModel& model, int, const std::string&) {
        return UndoLineEnd(model.portHistory, model.portRedo);
    };
    ASSERT_EQ(m_model->CheckEnd(StartModel::kPort, "check"), 1);
    // Two nudges after the loaded place make three; one undo leaves two, with one on the redo
    // list.
    const std::vector<position> history = m_model->portHistory;
    const std::vector<position> redo = m_model->portRedo;
    ASSERT_EQ(history.size(), 2u);
    ASSERT_EQ(redo.size(), 1u);

    const position boat = m_starboard + vec(0.15f, 270.0f);
    PutBoat(boat);
    EXPECT_EQ(m_model->SetEndFromBoat(StartModel::kPortAndLee, "Set Port & Lee"), 1);
    EXPECT_EQ(m_model->portEnd, boat);
    EXPECT_EQ(Stored(0), boat) << "the leeward mark";
    EXPECT_EQ(Stored(5), boat) << "the port end's waypoint";
    EXPECT_EQ(ParseStartFile(m_data.Read("start.d")).portEnd, boat);
    EXPECT_EQ(m_model->portHistory, history);
    EXPECT_EQ(m_model->portRedo, redo) << "Redo still brings the undone nudge back";

    LaserShot shot;
    shot.boat = m_starboard + vec(0.2f, 270.0f);
    shot.distance = 0.0f;
    // A zero distance and a zero laser-to-bow offset keep the shot simple. Only the history and
    // the marks are checked here.
    g_laserToBow = 0.0f;
    answer = LineEndAnswer{true, shot};
    EXPECT_EQ(m_model->SetEndByLaser(StartModel::kPortAndLee, "Laser Port & Lee"), 1);
    // Unlike the ping, the laser form appends the new end to the history and empties the redo
    // list.
    EXPECT_EQ(m_model->portHistory.size(), history.size() + 1) << "the laser sets the end";
    EXPECT_EQ(m_model->portHistory.back(), m_model->portEnd);
    EXPECT_TRUE(m_model->portRedo.empty());
    EXPECT_EQ(Stored(0), m_model->portEnd);
}

TEST_F(StartLineSetupTest, LaserSetsTheEndFromTheShotTakenBehindTheBow) {
    // An answer with no shot: SetEndByLaser returns 0 and says why.
    answer = LineEndAnswer{};
    EXPECT_EQ(m_model->SetEndByLaser(StartModel::kPort, "Laser Port End"), 0);
    EXPECT_EQ(m_ui.TakeTexts(), std::vector<std::string>{"No set: no laser shot received"});
    // The laser commands ask for the laser form of the dialog.
    EXPECT_TRUE(lasers.back());

    LaserShot shot;
    shot.boat = m_starboard + vec(0.3f, 180.0f);
    shot.distance = 328.084f;  // 100 m
    shot.bearing = 90.0f;
    shot.heading = 0.0f;
    // The laser sits 36 ft behind the bow. With heading 000, the expected laser place is the
    // shot's boat place moved 36/6076 NM on 180. The end lies 100 m on the shot's bearing from
    // there.
    g_laserToBow = 36.0f;
    answer = LineEndAnswer{true, shot};
    EXPECT_EQ(m_model->SetEndByLaser(StartModel::kPort, "Laser Port End"), 1);
    const position laser = shot.boat + vec(36.0f / 6076.0f, 180.0f);
    const vec fromLaser = m_model->portEnd - laser;
    EXPECT_NEAR(fromLaser.Range() * 1852, 100.0, 0.5);
    EXPECT_NEAR(fromLaser.Bearing(), 90.0, 0.5);
    EXPECT_EQ(m_model->portHistory.back(), m_model->portEnd);
}

TEST_F(StartLineSetupTest, NudgeMovesAnEndUpOrDownWind) {
    // A negative figure moves the end downwind. With the line square to a north wind, that is due
    // south.
    m_ui.ScriptNumbers({"-20"});
    const std::size_t before = m_model->portHistory.size();
    EXPECT_EQ(m_model->NudgeEnd(StartModel::kPort, "nudge port (metres +upwind/-down)"), 1);
    const vec moved = m_model->portEnd - m_port;
    EXPECT_NEAR(moved.Range() * 1852, 20.0, 0.5);
    EXPECT_NEAR(moved.Bearing(), 180.0, 1.0) << "down wind of a line square to a north wind";
    EXPECT_EQ(m_model->portHistory.size(), before + 1);
    // The prompt is shown with the title exactly as passed.
    EXPECT_EQ(m_ui.Prompts().back(), "nudge port (metres +upwind/-down)");

    // An unreadable text and a cancel both return 0 and leave the history one step longer, not
    // more.
    m_ui.ScriptNumbers({"abc"});
    EXPECT_EQ(m_model->NudgeEnd(StartModel::kPort, "nudge"), 0) << "not a number";
    m_ui.ScriptNumbers({std::nullopt});
    EXPECT_EQ(m_model->NudgeEnd(StartModel::kPort, "nudge"), 0) << "cancelled";
    EXPECT_EQ(m_model->portHistory.size(), before + 1);
}

TEST_F(StartLineSetupTest, LengthAndBearingFromTheOtherEnd) {
    // The length prompt shows the line's present length in metres, formatted as %5.1f in brackets
    // after the title.
    const std::string length = FormatText("%5.1f", (m_port - m_starboard).Range() * 1852.0);
    m_ui.ScriptNumbers({"300"});
    EXPECT_EQ(m_model->SetEndByLength(StartModel::kStarboard, "set Stbd using line length"), 1);
    EXPECT_EQ(m_ui.Prompts().back(), "set Stbd using line length (" + length + ")");
    vec line = m_model->starboardEnd - m_model->portEnd;
    EXPECT_NEAR(line.Range() * 1852, 300.0, 0.5);
    EXPECT_NEAR(line.Bearing(), 90.0, 0.2) << "the line keeps its bearing";

    m_ui.ScriptNumbers({"-250"});
    EXPECT_EQ(m_model->SetEndByLength(StartModel::kPort, "set Port using line length"), 1);
    EXPECT_NEAR((m_model->starboardEnd - m_model->portEnd).Range() * 1852, 250.0, 0.5);

    // The bearing prompt shows the present bearing as three digits with a degree sign. Setting it
    // keeps the length.
    m_ui.ScriptNumbers({"45"});
    EXPECT_EQ(m_model->SetEndByBearing(StartModel::kStarboard, "bearing along line to stbd end"), 1);
    EXPECT_EQ(m_ui.Prompts().back(), "bearing along line to stbd end ( 90\xC2\xB0)");
    line = m_model->starboardEnd - m_model->portEnd;
    EXPECT_NEAR(line.Bearing(), 45.0, 0.3);
    EXPECT_NEAR(line.Range() * 1852, 250.0, 0.5) << "its length unchanged";

    // A 0.5 m line would put the ends on each other, so it is refused with the overlap message.
    m_ui.ScriptNumbers({"0.5"});
    EXPECT_EQ(m_model->SetEndByLength(StartModel::kStarboard, "set Stbd using line length"), 0);
    EXPECT_EQ(m_ui.TakeTexts(), std::vector<std::string>{"No Set: ends overlap"});
}

// Each keypad prompt of the line's set-up that takes a decimal number reads a decimal comma as
// meant, and refuses a text that says no one number without moving an end or saying a word.
TEST_F(StartLineSetupTest, ADecimalCommaIsReadAsMeantAtEachPrompt) {
    // One row per prompt: the member function that sets the end, the end it is called for, the
    // text typed and the figure expected within 0.2.
    struct Prompt {
        const char* name;
        int (StartModel::*set)(int, const std::string&);
        int end;
        const char* typed;
        double want;
        // The figure the prompt sets: how far the port end moved (metres), the line's length
        // (metres) or its bearing (degrees).
        double (*measure)(const StartModel&, const position& portBefore);
    };
    const Prompt kPrompts[] = {
        {"nudge", &StartModel::NudgeEnd, StartModel::kPort, "7,5", 7.5,
         [](const StartModel& m, const position& before) {
             return (m.portEnd - before).Range() * 1852.0;
         }},
        {"length", &StartModel::SetEndByLength, StartModel::kStarboard, "75,5", 75.5,
         [](const StartModel& m, const position&) {
             return (m.starboardEnd - m.portEnd).Range() * 1852.0;
         }},
        {"bearing", &StartModel::SetEndByBearing, StartModel::kStarboard, "7,5", 7.5,
         [](const StartModel& m, const position&) {
             return static_cast<double>((m.starboardEnd - m.portEnd).Bearing());
         }},
    };
    // For each prompt, a comma-decimal text must set the figure. A text with a thousands separator
    // must then be refused, leaving both ends where they were and showing no message.
    for (const Prompt& p : kPrompts) {
        StartModel& model = *m_model;
        // The port end is kept from before the call, so the nudge's measure can give the distance
        // moved.
        const position port = model.portEnd;
        m_ui.ScriptNumbers({p.typed});
        EXPECT_EQ((model.*p.set)(p.end, p.name), 1) << p.name;
        EXPECT_NEAR(p.measure(model, port), p.want, 0.2) << p.name << " " << p.typed;
        const position portNow = model.portEnd, starboardNow = model.starboardEnd;
        m_ui.ScriptNumbers({"1,000.5"});
        EXPECT_EQ((model.*p.set)(p.end, p.name), 0) << p.name << ": refused";
        EXPECT_EQ(model.portEnd, portNow) << p.name;
        EXPECT_EQ(model.starboardEnd, starboardNow) << p.name;
        EXPECT_TRUE(m_ui.TakeTexts().empty()) << p.name;
    }
}

TEST_F(StartLineSetupTest, LatitudeAndLongitudeTypedOrRefused) {
    // The latitude is answered first and the longitude second, each in degrees, minutes and
    // hemisphere.
    m_ui.ScriptNumbers({"6001.0000N", "02401.0000E"});
    EXPECT_EQ(m_model->SetEndByLatLon(StartModel::kPort, "port end"), 1);
    // Each prompt shows the end's present place after the title.
    EXPECT_EQ(m_ui.Prompts()[0], "port end lat: 6000.0000N");
    EXPECT_EQ(m_ui.Prompts()[1], "port end lng: 02400.0000E");
    // 6001.0000N is one minute north of 60 N and gives 6000 units more. A minute is 6000 units, so
    // a degree is 360000.
    EXPECT_EQ(m_model->portEnd, position(60 * 360000 + 6000, 24 * 360000 + 6000));

    // The same checks as every other way of setting an end. A text beyond the pole or the date
    // line is refused with what was typed (a refused latitude: the longitude is not asked).
    const position before = m_model->portEnd;
    // Only one text is scripted: a refused latitude ends the command before the longitude prompt.
    m_ui.ScriptNumbers({"9500.0000N"});
    EXPECT_EQ(m_model->SetEndByLatLon(StartModel::kPort, "port end"), 0);
    m_ui.ScriptNumbers({"6000.0000N", "19000.0000E"});
    EXPECT_EQ(m_model->SetEndByLatLon(StartModel::kPort, "port end"), 0);
    // Typing the starboard end's own place is refused as an overlap, like any other way of setting
    // the end.
    position onStarboard(m_starboard);
    m_ui.ScriptNumbers({std::string(onStarboard.LatitudeText()), std::string(onStarboard.LongitudeText())});
    EXPECT_EQ(m_model->SetEndByLatLon(StartModel::kPort, "port end"), 0);
    // TypedAngleRefusal builds the message from the typed text and whether it was a longitude.
    EXPECT_EQ(m_ui.TakeTexts(), (std::vector<std::string>{TypedAngleRefusal("9500.0000N", false),
                                                          TypedAngleRefusal("19000.0000E", true),
                                                          "No Set: ends overlap"}));
    EXPECT_EQ(m_model->portEnd, before);
    // The date line itself is a longitude like any other.
    m_ui.ScriptNumbers({"6000.0000N", "18000.0000W"});
    EXPECT_EQ(m_model->SetEndByLatLon(StartModel::kPort, "port end"), 1);
    // 180 W is stored as -180 degrees.
    EXPECT_EQ(m_model->portEnd, position(60 * 360000, -180 * 360000));
    EXPECT_EQ(ParseStartFile(m_data.Read("start.d")).portEnd, m_model->portEnd);
    // A cancel at the longitude prompt returns 0 after a good latitude.
    m_ui.ScriptNumbers({"6001.0000N", std::nullopt});
    EXPECT_EQ(m_model->SetEndByLatLon(StartModel::kPort, "port end"), 0) << "cancelled";
}

TEST_F(StartLineSetupTest, CheckListUndoRedoAndOk) {
    // Three moves of the port end after the loaded place.
    for (const char* m : {"10", "20", "30"}) {
        m_ui.ScriptNumbers({m});
        ASSERT_EQ(m_model->NudgeEnd(StartModel::kPort, "nudge"), 1);
    }
    ASSERT_EQ(m_model->portHistory.size(), 4u);
    // The history is the loaded place followed by the places after 10, 20 and 30 m. Index 1 is
    // reached after two undos.
    const position thirdNewest = m_model->portHistory[1];
    m_model->dialogs.checkEnd = [](StartModel& model, int end, const std::string&) {
        EXPECT_EQ(end, StartModel::kPort);
        EXPECT_TRUE(UndoLineEnd(model.portHistory, model.portRedo));
        EXPECT_TRUE(UndoLineEnd(model.portHistory, model.portRedo));
        return true;
    };
    EXPECT_EQ(m_model->CheckEnd(StartModel::kPort, "check port/pin end of start line"), 1);
    EXPECT_EQ(m_model->portEnd, thirdNewest);
    EXPECT_EQ(m_model->portRedo.size(), 2u);
    // Redo moves one place back from the redo list onto the history.
    EXPECT_TRUE(RedoLineEnd(m_model->portHistory, m_model->portRedo));
    EXPECT_EQ(m_model->portHistory.size(), 3u);

    // Cancelled: the lists keep their moves, the end stays.
    m_model->dialogs.checkEnd = [](StartModel& model, int, const std::string&) {
        // The cancelled dialog's undo still shortens the history from three places to two.
        UndoLineEnd(model.portHistory, model.portRedo);
        return false;
    };
    EXPECT_EQ(m_model->CheckEnd(StartModel::kPort, "check"), 0);
    EXPECT_EQ(m_model->portEnd, thirdNewest);
    EXPECT_EQ(m_model->portHistory.size(), 2u);
}

// Rows come newest first. Each row holds the place's number, the move from the place before it in
// metres and the move's bearing, the length to the starboard end, and the line's wind.
TEST(LineEndCheck, RowsNewestFirstWithMovesLengthAndLineWind) {
    g_magVariation = 0.0f;
    // 1200 units is 0.2 minutes of longitude east of the first place.
    const position stbd(60 * 360000, 24 * 360000 + 1200);
    const position first(60 * 360000, 24 * 360000);
    const position second(first.Lat() - 60, first.Lon());  // 0.01 NM south
    const auto rows = LineEndCheckRows({first, second}, stbd, 0);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][0], " 2");
    // 0.01 NM is 18.52 m, shown as %5.1f.
    EXPECT_EQ(rows[0][1], " 18.5");
    EXPECT_EQ(rows[0][2], "180\xC2\xB0");
    EXPECT_EQ(rows[1][0], " 1");
    EXPECT_EQ(rows[1][1], "") << "the oldest place has no move";
    EXPECT_EQ(rows[1][3], FormatText("%5.1f", (first - stbd).Range() * 1852.0));
    EXPECT_EQ(rows[1][4], "  0\xC2\xB0") << "a line running east: wind from the north";
    // With one place, one undo succeeds and a second fails. One redo then brings the place back
    // and a second fails.
    std::vector<position> history{first}, redo;
    EXPECT_TRUE(UndoLineEnd(history, redo));
    EXPECT_FALSE(UndoLineEnd(history, redo));
    EXPECT_TRUE(RedoLineEnd(history, redo));
    EXPECT_FALSE(RedoLineEnd(history, redo));
}

TEST_F(StartLineSetupTest, WindwardLeewardLaysTheMarksFromTheLine) {
    std::optional<WindwardLeewardSetup> offered;
    // The stub keeps what the dialog was offered and answers with a bearing of 000 magnetic,
    // measured from the middle of the line.
    m_model->dialogs.windwardLeeward = [&](const WindwardLeewardSetup& s) {
        offered = s;
        WindwardLeewardSetup chosen = s;
        chosen.bearingMagnetic = 0.0f;
        chosen.reference = 1;  // the middle of the line
        return std::optional<WindwardLeewardSetup>(chosen);
    };
    // The navigation waypoint is set to the windward mark, so the test can see it move with the
    // mark.
    g_navWaypoint = StoredWaypoint(1);  // racing to the windward mark
    EXPECT_EQ(m_model->SetWindwardLeeward(), 1);
    ASSERT_TRUE(offered);
    // The offered figures come from the stored marks: 000 from leeward to windward, 0.25 NM from
    // the line to the leeward mark, 3 NM on to the windward mark, and reference 2.
    EXPECT_NEAR(offered->bearingMagnetic, 0.0f, 0.01f) << "from the leeward to the windward mark";
    EXPECT_EQ(offered->lineToLeeward, 0.25f);
    EXPECT_EQ(offered->leewardToWindward, 3.0f);
    EXPECT_EQ(offered->reference, 2);
    const position middle = NearLine(0, 0);
    // The marks are laid along the chosen bearing from the line's middle: the first at 0.25 NM,
    // the second 3 NM further.
    EXPECT_NEAR(Metres(Stored(0), middle + vec(0.25f, 0.0f)), 0.0, 1.0);
    EXPECT_NEAR(Metres(Stored(1), middle + vec(3.25f, 0.0f)), 0.0, 1.0);
    EXPECT_EQ(Stored(4), m_model->starboardEnd);
    // Laying the marks leaves the line's two waypoints on the model's ends.
    EXPECT_EQ(Stored(5), m_model->portEnd);
    EXPECT_EQ(static_cast<const position&>(g_navWaypoint), Stored(1)) << "the mark follows";
}

TEST_F(StartLineSetupTest, AWaypointNumberBeyondTheStoreIsNotFoldedOntoAnotherMark) {
    // A store of one waypoint, so the ends' waypoint numbers lie beyond it.
    m_data.Write("j_way01.d", "Race\n   1 Only       ON   5950.0000N  02400.0000E\n=======\n");
    g_waypointStore.Load();
    const position only = Stored(0);
    m_model->SaveStartFiles();
    EXPECT_EQ(Stored(0), only) << "waypoints 4 and 5 do not exist here";
}

// A start display file that could not be written (a folder in its place) went unsaid: the line,
// the start time or the boat's dimensions were back to their old values at the next start. Each
// failure is now posted (the update pass writes these files too, and never waits), naming the
// file and the system's reason; the folder stays.
TEST_F(StartLineSetupTest, AStartFileThatCannotBeWrittenIsPosted) {
    // Each case puts a folder where a file should be, so the write fails with EISDIR.
    const struct Case {
        const char* file;
        std::function<void()> act;
    } cases[] = {
        {"start.d", [this] { m_model->SaveStartFiles(); }},
        {"starttimeutc.d", [this] { m_model->SaveStartFiles(); }},
        {"beam.d", [this] { m_model->SaveBoatDimensions(); }},
    };
    for (const Case& c : cases) {
        const std::filesystem::path file = m_data.Path() / c.file;
        std::filesystem::remove(file);
        std::filesystem::create_directory(file);
        c.act();
        // Exactly one message per failure, naming the path and the system's reason, and posted
        // rather than shown at once.
        const auto messages = m_ui.TakeMessages();
        ASSERT_EQ(messages.size(), 1u) << c.file;
        EXPECT_EQ(messages[0].text, CannotWriteMessage(file, std::strerror(EISDIR))) << c.file;
        EXPECT_TRUE(messages[0].posted) << c.file;
        EXPECT_TRUE(std::filesystem::is_directory(file)) << c.file;
        std::filesystem::remove(file);
    }

    // A command of the line set-up tells the same way.
    std::filesystem::remove(m_data.Path() / "start.d");
    std::filesystem::create_directory(m_data.Path() / "start.d");
    // Toggling the units writes start.d. From a command, the failure comes back as a shown text.
    m_model->ToggleUnits();
    EXPECT_EQ(m_ui.TakeTexts(), std::vector<std::string>{CannotWriteMessage(
                                    m_data.Path() / "start.d", std::strerror(EISDIR))});
}

TEST_F(StartLineSetupTest, BuoyLinesGoToAnExistingWaypointLog) {
    // The waypoint log lives in the log folder, "log" in the data folder by default.
    m_model->SaveStartFiles();
    // Saving does not create the log, so nothing is written while the file is absent.
    EXPECT_EQ(m_data.Read("log/waylog.d"), "") << "no log, no lines";
    // An empty log file is enough for the buoy lines to be appended.
    m_data.Write("log/waylog.d", "");
    m_model->SaveStartFiles();
    const std::string log = m_data.Read("log/waylog.d");
    // Each end is written as its latitude and longitude followed by portbuoy or stbdbuoy.
    EXPECT_NE(log.find("6000.0000N 02400.0000E portbuoy\n"), std::string::npos) << log;
    EXPECT_NE(log.find(" stbdbuoy\n"), std::string::npos);
}

}  // namespace
