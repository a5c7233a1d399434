/*
 * Checks the laser rangefinder path. ParseLaserSentence turns one line into a distance in feet and
 * a bearing according to a LaserForm's flags. LaserReplyReader pairs a distance reply with the
 * bearing reply that follows it and checks each one's checksum. LaserInput takes lines through
 * HandleLine, or through Poll from the serial port named in the settings. It stamps a shot with
 * the clock's time and the GPS position when the reading begins, keeps the last whole shot,
 * appends it to a log that already exists, and passes it to attached listeners. An exclusive
 * listener takes the shots alone.
 */
#include "LaserInput.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

#include "Clock.h"
#include "FloatValue.h"
#include "NavPositions.h"
#include "Profile.h"
#include "PtyFixture.h"
#include "ScopedTimeZone.h"
#include "TestSupport.h"

namespace {

using namespace std::chrono_literals;

// The recorder keeps every shot it is given, so a test can count deliveries per listener.
struct Recorder : LaserListener {
    explicit Recorder(Kind kind) : LaserListener(kind) {}
    void OnShot(const LaserShot& s) override { shots.push_back(s); }
    std::vector<LaserShot> shots;
};

TEST(LaserSentence, FormsAreTriedInTurn) {
    // The variation is used only by forms with kMagnetic: a bearing of 45 becomes 45 - 10 = 35.
    g_magVariation = 10.0f;
    LaserForm plain;
    LaserForm fields;
    fields.flags = LaserForm::kFieldForm;
    LaserForm metresTrue = fields;
    metresTrue.flags |= LaserForm::kMagnetic;
    // With this scale the field is read in metres: 10 × 3.28084 = 32.8084 ft.
    metresTrue.distanceScale = kLaserFeetPerMetre;
    struct Case {
        const char* line;
        const LaserForm* form;
        std::optional<LaserReading> reading;
    };
    // In the plain form "*" and $PLTIM distances are metres (12.5 m → 41.0105 ft) and $LA1KA
    // distances are feet. The upper limit is 10,800 × 6076 = 65,620,800 ft: that value itself is
    // kept and 65,621,000 is refused. 20,000,000 m is 65,616,800 ft and is kept, while 20,002,000
    // m is about 65,623,362 ft and is refused.
    const Case cases[] = {
        {"$PLTIM,x,12.5,x,270.0,x,x,x", &plain, LaserReading{41.0105f, 270.0f}},
        {"$PLTIM,x,12.5,x,270.0,x,x,x,x", &plain, std::nullopt},  // a ninth field
        {"$PLTIM,x,12.5,x,west,x,x,x", &plain, std::nullopt},     // bearing not a number
        {"$LA1KA,41.0,x,270.0,x,x,x,x", &plain, LaserReading{41.0f, 270.0f}},
        {"*12.5,x,270", &plain, LaserReading{41.0105f, 270.0f}},
        {"\n*12.5,x,270\r", &plain, LaserReading{41.0105f, 270.0f}},  // as the port splits at CR
        {"*12.5,270", &plain, std::nullopt},                          // 2 fields
        {"*nan,x,270", &plain, std::nullopt},
        {"$GPGLL,6000.00,N,02400.00,E", &plain, std::nullopt},
        {"R,100,x,45", &fields, LaserReading{100.0f, 45.0f}},
        {"R,12abc,x,45", &fields, LaserReading{12.0f, 45.0f}},  // whatever digits are there
        {"R,abc,x,45", &fields, std::nullopt},                  // none: no distance measured
        {"R,nan,x,45", &fields, std::nullopt},                  // before: a shot of 0 ft
        {"R,10,x,45", &metresTrue, LaserReading{32.8084f, 35.0f}},
        {"*12.5,x,270", &fields, LaserReading{41.0105f, 270.0f}},  // too few fields for it
        // Distances that are no longer finite in feet are refused like "*inf".
        {"*inf,x,045", &plain, std::nullopt},
        {"*3e38,x,045", &plain, std::nullopt},                  // 3e38 m overflows in feet
        {"$PLTIM,x,3e38,x,045,x,x,x", &plain, std::nullopt},
        {"R,3e38,x,45", &metresTrue, std::nullopt},              // through the distance scale
        // A range on the earth is not below zero (before, "*-100" was a shot of -328 ft, and a
        // line end put on the reciprocal bearing) ...
        {"*-100,x,045", &plain, std::nullopt},
        {"$PLTIM,x,-50,x,045,x,x,x", &plain, std::nullopt},
        {"$LA1KA,-1,x,045,x,x,x,x", &plain, std::nullopt},
        {"R,-5,x,45", &fields, std::nullopt},
        {"*0,x,045", &plain, LaserReading{0.0f, 45.0f}},
        {"*-0,x,045", &plain, LaserReading{0.0f, 45.0f}},
        // ... nor longer than half the earth's circumference, 10,800 NM of 6076 ft (before,
        // "*1e38" was kept and put a line end 576 NM away).
        {"*1e38,x,045", &plain, std::nullopt},
        {"$LA1KA,65620800,x,045,x,x,x,x", &plain, LaserReading{65620800.0f, 45.0f}},
        {"$LA1KA,65621000,x,045,x,x,x,x", &plain, std::nullopt},
        {"R,20000000,x,45", &metresTrue, LaserReading{65616800.0f, 35.0f}},
        {"R,20002000,x,45", &metresTrue, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto r = ParseLaserSentence(c.line, *c.form);
        ASSERT_EQ(r.has_value(), c.reading.has_value()) << c.line;
        if (!r) continue;
        // The tolerance grows with the distance because floats near 6.5e7 are spaced 4 ft apart.
        EXPECT_NEAR(r->distanceFt, c.reading->distanceFt, 1e-3 + 1e-6 * c.reading->distanceFt)
            << c.line;
        EXPECT_NEAR(r->bearingDeg, c.reading->bearingDeg, 1e-3) << c.line;
        // A distance of -0 must come back as +0.
        EXPECT_FALSE(std::signbit(r->distanceFt)) << c.line;
    }
}

TEST(LaserReplies, ADistanceThenABearingMakeAShotAndABadReplyLosesIt) {
    LaserReplyReader reader;
    LaserReading r;
    // A reply has 9 characters, the last being a checksum; an 8-character reply, or a bearing
    // reply while a distance is awaited, is ignored and State stays 0.
    EXPECT_EQ(reader.Take("d0012508", r), LaserReplyReader::kIgnored) << "too short";
    EXPECT_EQ(reader.Take("a01570896", r), LaserReplyReader::kIgnored) << "a distance first";
    EXPECT_EQ(reader.State(), 0);
    EXPECT_EQ(reader.Take("d0012508D", r), LaserReplyReader::kIgnored) << "checksum";
    // Line-end characters around the reply are stripped before it is checked.
    EXPECT_EQ(reader.Take("\nd0012508C\r", r), LaserReplyReader::kDistance);
    EXPECT_NEAR(r.distanceFt, 41.0105f, 1e-4);
    EXPECT_EQ(reader.State(), 1);
    // A short line does not reset the reader; it still waits for the bearing.
    EXPECT_EQ(reader.Take("\n", r), LaserReplyReader::kIgnored) << "a short line is passed over";
    EXPECT_EQ(reader.State(), 1);
    EXPECT_EQ(reader.Take("\na01570896\r", r), LaserReplyReader::kShot);
    EXPECT_NEAR(r.bearingDeg, 90.0002f, 1e-4);
    EXPECT_EQ(reader.State(), 0);

    // A wrong checksum on the bearing loses the shot; a distance is expected again.
    ASSERT_EQ(reader.Take("d0012508C", r), LaserReplyReader::kDistance);
    // A bad bearing checksum drops the pending distance, so State returns to 0 and a correct
    // bearing just after it is ignored.
    EXPECT_EQ(reader.Take("a01570897", r), LaserReplyReader::kIgnored);
    EXPECT_EQ(reader.State(), 0);
    EXPECT_EQ(reader.Take("a01570896", r), LaserReplyReader::kIgnored);
    EXPECT_EQ(ParseLaserReply("d0012508c", 'd'), std::nullopt) << "upper-case hexadecimal only";
}

class LaserInputTest : public ::testing::Test {
protected:
    // The GPS position is 60 N 24 E in units of 360000 per degree, and the manual clock becomes
    // the source of WallSeconds; TearDown puts both back so later tests start clean.
    void SetUp() override {
        ResetNavPositions();
        g_gpsPosition = fineposition(position(60 * 360000, 24 * 360000));
        SetClock(&clock);
    }
    void TearDown() override {
        SetClock(nullptr);
        ResetNavPositions();
    }
    TempDataFolder data;
    RecordingUi ui;
    ManualClock clock;
};

TEST_F(LaserInputTest, AnExclusiveListenerTakesTheShotsAloneUntilItLeaves) {
    LaserInput input;
    Recorder shared(LaserListener::kShared), exclusive(LaserListener::kExclusive);
    // Attach succeeds only on a started input.
    EXPECT_FALSE(shared.Attach(input)) << "not started: no listener joins";
    EXPECT_EQ(input.ListenerCount(), 0);
    // Start reports false when the settings name no laser port, yet the input counts as started,
    // so listeners can join and lines can be given through HandleLine.
    EXPECT_FALSE(input.Start()) << "no laser port in the settings";
    ASSERT_TRUE(input.Started());
    ASSERT_TRUE(shared.Attach(input));
    ASSERT_TRUE(exclusive.Attach(input));

    // While an exclusive listener is attached, the shared one gets nothing.
    input.HandleLine("$LA1KA,41.0,x,270.0,x,x,x,x");
    EXPECT_EQ(exclusive.shots.size(), 1u);
    EXPECT_TRUE(shared.shots.empty());
    ASSERT_TRUE(exclusive.Detach());
    EXPECT_FALSE(exclusive.Detach()) << "no longer in the list";
    input.HandleLine("$LA1KA,42.0,x,271.0,x,x,x,x");
    ASSERT_EQ(shared.shots.size(), 1u);
    EXPECT_FLOAT_EQ(shared.shots[0].distance, 42.0f);
    EXPECT_EQ(exclusive.shots.size(), 1u);
    {
        Recorder gone(LaserListener::kShared);
        // The listener leaves scope at the brace, and its destruction removes it from the input's
        // list.
        ASSERT_TRUE(gone.Attach(input));
    }
    EXPECT_EQ(input.ListenerCount(), 1) << "a listener leaves the list as it goes";
}

TEST_F(LaserInputTest, ShotsTakeTheBoatsStateWhenTheirReadingBegins) {
    LaserInput input;
    input.Start();
    LaserShot last;
    input.HandleLine("$GPGLL,not a laser line");
    EXPECT_FALSE(input.GetLastShot(last)) << "no shot yet";

    input.HandleLine("*12.5,x,270");
    ASSERT_TRUE(input.GetLastShot(last));
    // The shot's time is WallSeconds at the moment the line was handled.
    EXPECT_EQ(last.time, static_cast<int32_t>(WallSeconds()));
    EXPECT_EQ(last.boat, position(60 * 360000, 24 * 360000));
    EXPECT_NEAR(last.distance, 41.0105f, 1e-4);
    EXPECT_FLOAT_EQ(last.bearing, 270.0f);

    // Two replies: the boat's state is taken with the distance, and the last shot stays whole
    // until the bearing completes the new one.
    LaserForm twoReplies;
    twoReplies.flags = LaserForm::kTwoReply;
    input.SetForm(twoReplies);
    // The clock moves 5 s before the distance reply, and the boat moves 6000 units (one minute of
    // latitude) and 2 s pass before the bearing reply. The finished shot must still carry the time
    // and position from the distance.
    const int32_t distanceTime = static_cast<int32_t>(WallSeconds()) + 5;
    clock.Advance(5s);
    input.HandleLine("d00200086");
    g_gpsPosition = fineposition(position(60 * 360000 + 6000, 24 * 360000));
    clock.Advance(2s);
    ASSERT_TRUE(input.GetLastShot(last));
    EXPECT_FLOAT_EQ(last.bearing, 270.0f) << "the shot being built is not published";
    EXPECT_NEAR(last.distance, 41.0105f, 1e-4);
    input.HandleLine("a01570896");
    ASSERT_TRUE(input.GetLastShot(last));
    EXPECT_EQ(last.time, distanceTime);
    EXPECT_EQ(last.boat, position(60 * 360000, 24 * 360000));
    // The second distance reply is expected to read 65.6168 ft.
    EXPECT_NEAR(last.distance, 65.6168f, 1e-3);
    EXPECT_NEAR(last.bearing, 90.0002f, 1e-4);
}

TEST_F(LaserInputTest, ShotsAreLoggedOnlyIntoAnExistingLog) {
    ScopedTimeZone utc("UTC0");
    LaserInput input;
    input.Start();
    const auto log = data.Path() / "shots.txt";
    input.SetShotLog(log);
    input.HandleLine("*12.5,x,270");
    // SetShotLog on a missing file creates nothing; the log is only appended to.
    EXPECT_FALSE(std::filesystem::exists(log)) << "the log is never made here";

    data.Write("shots.txt", "");
    LaserForm twoReplies;
    twoReplies.flags = LaserForm::kTwoReply;
    input.SetForm(twoReplies);
    input.HandleLine("d0012508C");
    // A distance reply alone writes nothing to the log.
    EXPECT_EQ(data.Read("shots.txt"), "") << "half a shot is no shot";
    input.HandleLine("a01570896");
    // 1 June 2026 12:00:00 UTC; 60 N 24 E; 12.5 m at 90.0 degrees.
    EXPECT_EQ(data.Read("shots.txt"), "01/06/26,120000,21600000,8640000,  12.5, 90.0\n");
}

// Lines whose distance is no range on the earth: "*3e38,x,045" was delivered and logged as a shot
// of infinite distance, "*-100,x,045" as one of -328 ft (a line end put on the reciprocal
// bearing), "*1e38,x,045" as one 576 NM beyond where the position arithmetic wraps.
TEST_F(LaserInputTest, OverflowingDistanceIsNoShot) {
    // Each bad line gets a fresh input, an empty log and one shared listener.
    ScopedTimeZone utc("UTC0");
    for (const char* line : {"*3e38,x,045", "*-100,x,045", "$PLTIM,x,-50,x,045,x,x,x",
                             "$LA1KA,-1,x,045,x,x,x,x", "*1e38,x,045"}) {
        LaserInput input;
        input.Start();
        data.Write("shots.txt", "");
        input.SetShotLog(data.Path() / "shots.txt");
        Recorder shared(LaserListener::kShared);
        ASSERT_TRUE(shared.Attach(input));

        input.HandleLine(line);
        LaserShot last;
        EXPECT_FALSE(input.GetLastShot(last)) << line << ": no shot taken";
        EXPECT_TRUE(shared.shots.empty()) << line;
        EXPECT_EQ(data.Read("shots.txt"), "") << line;

        // After a good shot the bad line must leave the last shot, the listener's count and the
        // log unchanged.
        input.HandleLine("*12.5,x,270");
        input.HandleLine(line);
        ASSERT_TRUE(input.GetLastShot(last)) << line;
        EXPECT_NEAR(last.distance, 41.0105f, 1e-4) << line << ": the good shot stays the last";
        EXPECT_EQ(last.bearing, 270.0f) << line;
        EXPECT_EQ(shared.shots.size(), 1u) << line;
        EXPECT_EQ(data.Read("shots.txt"), "01/06/26,120000,21600000,8640000,  12.5,270.0\n") << line;
    }
}

TEST_F(LaserInputTest, TheLaserPortFeedsTheInputFromItsSettings) {
    // The port is read in real time, so the manual clock is removed; the pty is mapped as COM 7,
    // and the settings open that port at 4800 baud, no parity, 8 data bits and 1 stop bit, with
    // replies in two parts.
    SetClock(nullptr);
    PtyLine finder;
    ASSERT_TRUE(finder.Ok());
    finder.MapCom(7);
    WriteProfileString("comms", "laser", "7,4800,N,8,1");
    WriteProfileInt("comms", "laserform", LaserForm::kTwoReply);
    data.Write("log/lasershot.txt", "");  // the shot log's default place: "log" of the data folder
    LaserInput input;
    ASSERT_TRUE(input.Start());
    Recorder shared(LaserListener::kShared);
    ASSERT_TRUE(shared.Attach(input));

    finder.Send("d0012508C\r\na01570896\r\nd0012508C\r\na01570897\r\n");
    // Polling runs until a reply has arrived, for at most 200 × 5 ms = 1 s.
    for (int i = 0; i < 200 && input.ReplyState() == 0 && shared.shots.empty(); ++i) {
        std::this_thread::sleep_for(5ms);
        input.Poll();
    }
    // The rest of the burst comes in the same or the next polls.
    for (int i = 0; i < 20; ++i) {
        std::this_thread::sleep_for(5ms);
        input.Poll();
    }
    // The burst holds two distance and bearing pairs; only the first pair makes a shot.
    ASSERT_EQ(shared.shots.size(), 1u) << "the second shot's bearing fails its checksum";
    EXPECT_NEAR(shared.shots[0].distance, 41.0105f, 1e-4);
    EXPECT_NEAR(shared.shots[0].bearing, 90.0002f, 1e-4);
    EXPECT_EQ(input.ReplyState(), 0);
    const std::string logged = data.Read("log/lasershot.txt");
    // One shot means exactly one line in the log.
    EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), 1);
    EXPECT_NE(logged.find(",  12.5, 90.0\n"), std::string::npos) << logged;

    // After Stop, Poll reads nothing from the port and Detach fails.
    input.Stop();
    finder.Send("d0012508C\r\na01570896\r\n");
    std::this_thread::sleep_for(20ms);
    input.Poll();
    EXPECT_EQ(shared.shots.size(), 1u) << "a stopped input reads nothing";
    EXPECT_FALSE(shared.Detach()) << "nor changes its list";
}

}  // namespace
