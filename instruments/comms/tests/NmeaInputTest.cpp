// The NMEA driver: [nmea] fields, gating, calibration, bounds, positions from the instrument
// stream and the once-a-second figures.

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>

#include "AtomicFile.h"
#include "CommsFixture.h"
#include "CommsGlobals.h"
#include "InstrumentSystem.h"
#include "NavPositions.h"
#include "NmeaDerivation.h"
#include "NmeaInput.h"
#include "Profile.h"
#include "PtyFixture.h"

namespace {

class NmeaInputTest : public CommsFixture {
protected:
    void Build(const std::string& nmea, const std::string& calibration = {}) {
        WriteVars(nmea);
        if (!calibration.empty()) m_data.Write("nmeacal.d", calibration);
        ASSERT_TRUE(m_pty.Ok());
        m_pty.MapCom(2);
        WriteProfileString("comms", "port", "2,4800,N,8,1");
        m_system = std::make_unique<InstrumentSystem>(kNmea);
        ASSERT_NE(m_system->Nmea(), nullptr);
    }
    NmeaInput& Driver() { return *m_system->Nmea(); }
    void Line(const std::string& text) { Driver().HandleLine(text.c_str()); }

    PtyLine m_pty;
    std::unique_ptr<InstrumentSystem> m_system;
};

}  // namespace

TEST_F(NmeaInputTest, RelativeWindAngleAndSpeed) {
    Build("MWV 1 2 2\nMWV 3 0 3\n", "1.000 Port boatspeed\n1.000 Stbd boatspeed\n  2.5 App wind angle\n");
    Line("\n$IIMWV,270.0,T,12.5,N,A");
    EXPECT_EQ(Var(2), 0.0f) << "true-wind MWV is not used";
    EXPECT_EQ(Var(3), 0.0f) << "not even its speed";
    Line("\n$IIMWV,270.0,R,12.5,N,A");
    EXPECT_NEAR(Var(2), -90 + 2.5, 1e-4);
    EXPECT_NEAR(Var(3), 12.5, 1e-5);
}

TEST_F(NmeaInputTest, BoatSpeedIsCorrectedForHeel) {
    Build("VHW 5 0 1\n",
          "1.000 Port boatspeed\n0.900 Stbd boatspeed\n 00.0 App wind angle\n   30 Heel maximum\n");
    SetVar(0, 15);
    SetVar(2, 40);
    Line("$IIVHW,,T,,M,6.00,N,11.1,K");
    EXPECT_NEAR(Var(1), 0.95 * 6.0, 1e-5);
    SetVar(2, -40);  // heeled the other way: the port factor, 1.0
    Line("$IIVHW,,T,,M,6.00,N,11.1,K");
    EXPECT_NEAR(Var(1), 6.0, 1e-5);
}

TEST_F(NmeaInputTest, GatesTakeTheFirstValueThenOnlyChangesWithinTheMaximum) {
    Build("HDM 1 0 6\nVHW 5 0 1\n");
    Driver().SetBound(0, 10.0f);  // heading: 10 degrees
    Driver().SetBound(1, 1.0f);   // boat speed: 1 knot
    struct Case {
        const char* line;
        int variable;
        float expected;
    } cases[] = {
        {"$IIHDM,100.0,M", 6, 100.0f},   // first value: taken whatever it is
        {"$IIHDM,110.0,M", 6, 100.0f},   // plain field: exactly the maximum is refused
        {"$IIHDM,109.5,M", 6, 109.5f},
        {"$IIHDM,355.0,M", 6, 109.5f},
        {"$IIVHW,,T,,M,6.0,N,,K", 1, 6.0f},
        {"$IIVHW,,T,,M,7.0,N,,K", 1, 7.0f},  // boat speed: exactly the maximum is taken
        {"$IIVHW,,T,,M,8.5,N,,K", 1, 7.0f},
        {"$IIVHW,,T,,M,,N,,K", 1, 7.0f},     // empty field: untouched
        {"$IIVHW,,T,,M,+7.5,N,,K", 1, 7.0f}, // not a plain number
        {"$IIVHW,,T,,M,7e0,N,,K", 1, 7.0f},
    };
    for (const auto& c : cases) {
        Line(c.line);
        EXPECT_NEAR(Var(c.variable), c.expected, 1e-4) << c.line;
    }
    Driver().ResetBounds();
    Line("$IIHDM,355.0,M");
    EXPECT_NEAR(Var(6), 355.0, 1e-4) << "after reset bounds the next value is taken";
    // Angles compare the short way round: 355 to 3 is 8 degrees.
    Line("$IIHDM,3.0,M");
    EXPECT_NEAR(Var(6), 3.0, 1e-4);
}

TEST_F(NmeaInputTest, ANumberTooLargeForAFloatIsRefusedAndTheGateStaysOpen) {
    Build("VHW 5 0 1\nHDM 1 0 6\n");
    const std::string nines(50, '9');
    Line("$IIVHW,,T,,M," + nines + ",N,,K");
    Line("$IIHDM,-" + nines + ",M");
    EXPECT_EQ(Var(1), 0.0f);
    EXPECT_EQ(Var(6), 0.0f);
    Line("$IIVHW,,T,,M,6.5,N,,K");
    Line("$IIHDM,123.0,M");
    EXPECT_NEAR(Var(1), 6.5, 1e-5) << "the first good value after it is taken";
    EXPECT_NEAR(Var(6), 123.0, 1e-4);
}

TEST_F(NmeaInputTest, ChecksumsAreCheckedAndTheLastFieldIsRead) {
    Build("HDM 1 0 6\nMTW 1 0 20\nVHW 5 0 1\n");
    Line(WithChecksum("$IIMTW,12.5"));
    EXPECT_NEAR(Var(20), 12.5, 1e-5) << "a good checksum is taken off the last field";
    std::string damaged = WithChecksum("$IIHDM,123.4,M");
    damaged[8] = '9';
    Line(damaged);
    EXPECT_EQ(Var(6), 0.0f) << "a damaged sentence changes nothing";
    Line(WithChecksum("$IIHDM,123.4,M"));
    EXPECT_NEAR(Var(6), 123.4, 1e-4);
    Line("$IIVHW,,T,,M,07.25,N,,K*7b");
    EXPECT_NEAR(Var(1), 7.25, 1e-5) << "hexadecimal digits in either case";
}

TEST_F(NmeaInputTest, PositionsFromTheStreamAreGatedByJump) {
    Build("");
    const auto gga = [](const char* lat, const char* ns, const char* lon, const char* ew) {
        return WithChecksum(std::string("$IIGGA,120000,") + lat + "," + ns + "," + lon + "," + ew +
                            ",1,08,0.9,0,M,0,M,,");
    };
    Line(gga("5000.000", "N", "17959.000", "E"));
    EXPECT_EQ(g_gpsPosition.Lat(), 50 * 360000);
    EXPECT_EQ(g_gpsPosition.Lon(), 179 * 360000 + 59 * 6000);
    Line(gga("5200.000", "N", "17959.000", "E"));
    EXPECT_EQ(g_gpsPosition.Lat(), 50 * 360000) << "two degrees away: refused";
    Line(gga("5001.000", "N", "17958.000", "W"));
    EXPECT_EQ(g_gpsPosition.Lat(), 50 * 360000 + 6000) << "across the date line: a few minutes";
    EXPECT_EQ(g_gpsPosition.Lon(), -(179 * 360000 + 58 * 6000));

    // While a GPS port delivers fixes, the stream's positions change nothing.
    g_gpsPortActive = 1;
    SetVar(17, 1.0f);
    Line(WithChecksum("$IIRMC,120000,A,5001.500,N,17958.000,W,5.3,054.7,141226,,"));
    EXPECT_EQ(g_gpsPosition.Lat(), 50 * 360000 + 6000);
    EXPECT_EQ(Var(17), 1.0f);
}

TEST_F(NmeaInputTest, CalibrationFileIsCreatedAndRewritten) {
    Build("");
    EXPECT_EQ(m_data.Read("nmeacal.d"),
              "1.000 Port boatspeed\n1.000 Stbd boatspeed\n 00.0 App wind angle\n"
              "   30 Heel maximum\n 0.00 Leeway cal\n    1 TWD damp (secs)\n");
    NmeaInput& d = Driver();
    EXPECT_EQ(d.CalibrationCount(), 6);
    EXPECT_EQ(d.CalibrationItem(3).value(), " Heel maximum");
    EXPECT_FALSE(d.CalibrationItem(6).has_value());
    d.SetCalibration(5, 4.0f);
    d.SetCalibration(0, 0.95f);
    EXPECT_EQ(d.CalibrationText(5).value(), "    4");
    EXPECT_NEAR(d.Calibration().DampingFraction(), 0.25, 1e-6);
    EXPECT_EQ(m_data.Read("nmeacal.d"),
              "0.950 Port boatspeed\n1.000 Stbd boatspeed\n  0.0 App wind angle\n"
              "   30 Heel maximum\n 0.00 Leeway cal\n    4 TWD damp (secs)\n");
}

TEST_F(NmeaInputTest, BoundsFileHoldsFourBytesAFieldInListOrder) {
    Build("MWV 1 2 2\nMWV 3 0 3\nHDM 1 0 6\n");
    NmeaInput& d = Driver();
    EXPECT_EQ(d.BoundCount(), 3);
    // Numbered in [nmea] line order, then GLL, GGA, RMC.
    EXPECT_EQ(d.BoundItem(0), 2);
    EXPECT_EQ(d.BoundItem(1), 3);
    EXPECT_EQ(d.BoundItem(2), 6);
    EXPECT_EQ(d.BoundItem(3), 0);
    EXPECT_EQ(d.BoundItem(6), 0);
    d.SetBound(0, 5.0f);   // MWV wind angle
    d.SetBound(1, 2.5f);   // MWV wind speed
    d.SetBound(4, 2.0f);   // GGA: 2 minutes
    EXPECT_EQ(d.BoundText(4).value(), "2.00");
    EXPECT_FALSE(d.BoundText(7).has_value());
    const std::string file = m_data.Read("nmbounds.d");
    ASSERT_EQ(file.size(), 6u * 4u);
    auto f32 = [&](int i) { float v; std::memcpy(&v, file.data() + 4 * i, 4); return v; };
    auto i32 = [&](int i) { int32_t v; std::memcpy(&v, file.data() + 4 * i, 4); return v; };
    EXPECT_EQ(f32(0), 2.5f) << "within a sentence the last line comes first";
    EXPECT_EQ(f32(1), 5.0f);
    EXPECT_EQ(f32(2), 1000.0f);
    EXPECT_EQ(i32(3), 360000);
    EXPECT_EQ(i32(4), 12000);
    EXPECT_EQ(i32(5), 360000);

    // A new driver reads them back.
    m_system.reset();
    m_system = std::make_unique<InstrumentSystem>(kNmea);
    EXPECT_EQ(Driver().BoundText(4).value(), "2.00");
    EXPECT_EQ(Driver().Sentences()[0]->fields[0]->MaxChange(), 2.5f);
}

// A calibration or bound set in the instrument window where its file cannot be written (a folder
// in its place) held for this session only, without a word. The navigator is now told the file
// and the system's reason; the value is in use, and the folder stays.
TEST_F(NmeaInputTest, ACalibrationOrBoundWhoseFileCannotBeWrittenIsTold) {
    Build("MWV 1 2 2\n");
    const struct Case {
        const char* file;
        std::function<void(InstrumentSystem&)> act;
    } cases[] = {
        {"nmeacal.d", [](InstrumentSystem& s) { s.SetCalibration(0, 0.95f); }},
        {"nmbounds.d", [](InstrumentSystem& s) { s.SetBound(0, 5.0f); }},
    };
    for (const Case& c : cases) {
        const std::filesystem::path file = m_data.Path() / c.file;
        std::filesystem::remove(file);
        std::filesystem::create_directory(file);
        c.act(*m_system);
        EXPECT_EQ(m_ui.TakeTexts(),
                  std::vector<std::string>{CannotWriteMessage(file, std::strerror(EISDIR))})
            << c.file;
        EXPECT_TRUE(std::filesystem::is_directory(file)) << c.file;
    }
    EXPECT_EQ(Driver().CalibrationText(0).value(), "0.950");
    EXPECT_EQ(Driver().Sentences()[0]->fields[0]->MaxChange(), 5.0f);
}

// The output rows of an NMEA system that sends sentences (B&G Hydra/H1000 here) are kept in its
// sentence definitions; a file that cannot be written is told the same way.
TEST_F(NmeaInputTest, OutputRowsWhoseFileCannotBeWrittenAreTold) {
    WriteVars("");
    CopySampleFile("h1000out.xml");
    ASSERT_TRUE(m_pty.Ok());
    m_pty.MapCom(2);
    WriteProfileString("comms", "port", "2,4800,N,8,1");
    InstrumentSystem system(kH1000);
    const std::filesystem::path file = m_data.Path() / "h1000out.xml";
    std::filesystem::remove(file);
    std::filesystem::create_directory(file);
    system.SetOutputVariable(0, 5);
    system.SaveOutputs();
    EXPECT_EQ(m_ui.TakeTexts(),
              std::vector<std::string>{CannotWriteMessage(file, std::strerror(EISDIR))});
    EXPECT_TRUE(std::filesystem::is_directory(file));
}

TEST_F(NmeaInputTest, DerivedFiguresFollowTheWorkedNumbers) {
    EXPECT_NEAR(HeelFromWind(40, 15, 30), 21.90, 0.01);
    EXPECT_NEAR(HeelFromWind(-40, 15, 30), -21.90, 0.01);
    EXPECT_EQ(HeelFromWind(0.5f, 15, 30), 0.0f);
    EXPECT_EQ(HeelFromWind(40, 15, 300), 40.0f);
    EXPECT_NEAR(LeewayFromHeel(20, 4, 2), 2.5, 1e-6);
    EXPECT_EQ(LeewayFromHeel(20, 0.5f, 2), 0.0f);
    EXPECT_EQ(LeewayFromHeel(40, 1, 5), 10.0f);
    EXPECT_EQ(CorrectWindAngleForHeel(8, 20), 8.0f);
    EXPECT_EQ(CorrectWindAngleForHeel(175, 20), 175.0f);
    EXPECT_GT(CorrectWindAngleForHeel(40, 20), 40.0f);
    EXPECT_NEAR(CorrectWindAngleForHeel(40, 0), 40.0, 1e-4);
    EXPECT_NEAR(CorrectWindAngleForHeel(-140, 0), -140.0, 1e-4);
}

TEST_F(NmeaInputTest, AtRestTheTrueWindIsTheApparentAndDampingSlowsItsDirection) {
    Build("", "1.000 Port boatspeed\n1.000 Stbd boatspeed\n 00.0 App wind angle\n"
              "   30 Heel maximum\n 0.00 Leeway cal\n    4 TWD damp (secs)\n");
    SetVar(1, 0.0f);
    SetVar(2, 0.5f);  // too small to heel
    SetVar(3, 10.0f);
    SetVar(6, 20.0f);
    Driver().DeriveValues();
    EXPECT_NEAR(Var(12), 10.0, 1e-5);
    EXPECT_NEAR(Var(5), 20.0, 1e-5);
    EXPECT_NEAR(Var(14), 20.5, 1e-4) << "the damping starts on the first direction";
    EXPECT_NEAR(Var(13), 0.5, 1e-4);
    EXPECT_NEAR(Var(16), 0.0, 1e-6);
    SetVar(6, 350.0f);  // the boat turns through north: the direction follows the short way
    Driver().DeriveValues();
    EXPECT_NEAR(Var(14), 20.5 - 30.0 / 4, 1e-4) << "a quarter of the way from 20.5 toward 350.5";
}

// A line that starts sending after the program: the seconds before it derive from zeros, and the
// damping of the true wind direction must not start on them. With 10 s of damping, a heading of
// 200 and the apparent wind 67 degrees off the bow at rest, the direction is 267 from the first
// second in which heading, wind and boat speed have all come.
TEST_F(NmeaInputTest, DampingStartsOnTheFirstSecondMadeFromTheLine) {
    Build("VHW 5 0 1\nMWV 1 2 2\nMWV 3 0 3\nHDM 1 0 6\n",
          "1.000 Port boatspeed\n1.000 Stbd boatspeed\n 00.0 App wind angle\n"
          "    0 Heel maximum\n 0.00 Leeway cal\n   10 TWD damp (secs)\n");
    for (int second = 0; second < 3; ++second) Driver().DeriveValues();  // nothing yet
    EXPECT_EQ(Var(14), 0.0f);
    Line("$IIHDM,200.0,M");
    Driver().DeriveValues();  // the heading alone: no wind yet
    EXPECT_NEAR(Var(14), 200.0, 1e-4);
    Line("$IIMWV,067,R,12.0,N,A");
    Line("$IIVHW,,T,,M,0.00,N,0.00,K");
    for (int second = 0; second < 3; ++second) {
        Driver().DeriveValues();
        EXPECT_NEAR(Var(14), 267.0, 1e-3) << "second " << second;
    }
    // From then on the damping works: a 20-degree shift moves it a tenth of the way a second.
    Line("$IIMWV,087,R,12.0,N,A");
    Driver().DeriveValues();
    EXPECT_NEAR(Var(14), 269.0, 1e-3);
}
