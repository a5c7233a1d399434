#include "OckamInput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "DriverFixture.h"
#include "NavPositions.h"
#include "ScriptedPeer.h"
#include "VariableAccess.h"

namespace {

// '!' channel 0 AWA, '#' channel 2 boat speed, '#"' channel 98 heading, '$' channel 3 leeway,
// '%' channel 4 mapped to variable 0 (heel); 'A' and 'B' (32, 33) latitude and longitude.
const char* kOckamSection =
    "[ockam]\n"
    "! 2 x\n"
    "# 1 x\n"
    "#\" 6 x\n"
    "$ 4 x\n"
    "% 0 x\n"
    "\n"
    "[ockgps]\n"
    "A 0 0\n"
    "B 0 0\n";

class OckamTest : public DriverFixture {
protected:
    void SetUp() override { AppendVars(kOckamSection); }
    OckamInput& Driver(InstrumentSystem& system) {
        auto* d = dynamic_cast<OckamInput*>(system.Driver());
        EXPECT_NE(d, nullptr);
        return *d;
    }
    void Records(InstrumentSystem& system, const std::vector<std::string>& records) {
        for (const auto& r : records) m_line.Send(r + std::string(1, '\0'));
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        system.Poll();
    }
};

}  // namespace

TEST_F(OckamTest, ChannelCodesAndValueTexts) {
    InstrumentSystem system(kOckam);
    OckamInput& d = Driver(system);
    EXPECT_EQ(d.ChannelVariable(2), 1);
    EXPECT_EQ(d.ChannelVariable(98), 6);
    EXPECT_EQ(d.LatitudeChannel(), 32);
    EXPECT_EQ(d.LongitudeChannel(), 33);
    struct Case {
        const char* record;
        int variable;
        float expected;
    } cases[] = {
        {"#12.5", 1, 12.5f},
        {"#\"45", 6, 45.0f},
        {"#12345", 1, 12.5f},    // five digits without a point
        {"#12.3A", 1, 12.5f},    // a letter in the value
        {"#0013.5", 1, 13.5f},   // four before the point
        {"#", 1, 13.5f},         // too short
        {"\x1f" "2.0", 2, 0.0f}, // first byte below 33
        {"\x80" "2.0", 2, 0.0f}, // first byte above 127
        {"!-5.5", 2, -5.5f},
    };
    for (const auto& c : cases) {
        Records(system, {c.record});
        EXPECT_FLOAT_EQ(Var(c.variable), c.expected) << c.record;
    }
}

TEST_F(OckamTest, HeadingRecordSetsCourseThroughWaterEvenWhenDropped) {
    InstrumentSystem system(kOckam);
    Records(system, {"$2.0", "#\"100"});
    EXPECT_FLOAT_EQ(Var(5), 102.0f);
    SetVar(5, 0.0f);
    Records(system, {"#\"999"});  // 899 away from 100: beyond no bound, taken
    // Bound entries in channel order: 0, 2, 3, 4, then 98 (heading).
    EXPECT_EQ(system.BoundItem(4), 6);
    system.SetBound(4, 5.0f);
    Records(system, {"#\"100"});  // first after the bound change: taken
    Records(system, {"#\"200"});  // dropped by the bound
    EXPECT_FLOAT_EQ(Var(6), 100.0f);
    EXPECT_FLOAT_EQ(Var(5), 102.0f);
}

TEST_F(OckamTest, PositionChannelsAreGatedInDegrees) {
    InstrumentSystem system(kOckam);
    Records(system, {"A50.0", "B179.9"});
    EXPECT_NEAR(g_gpsPosition.Lat(), 50 * 360000, 1);
    Records(system, {"A51.5"});  // 1.5 degrees: dropped
    EXPECT_NEAR(g_gpsPosition.Lat(), 50 * 360000, 1);
    Records(system, {"A50.5"});
    EXPECT_NEAR(g_gpsPosition.Lat(), static_cast<int32_t>(50.5 * 360000), 1);
    Records(system, {"B-179.9"});  // across the date line: 0.2 degrees
    EXPECT_NEAR(g_gpsPosition.Lon(), static_cast<int32_t>(-179.9 * 360000), 2);
}

// A latitude beyond 90 degrees or a longitude beyond 180 is no position: it changes nothing, and
// the next sound one is taken as the first. "A6000.0" is the fuzzer's record.
TEST_F(OckamTest, ALatitudeBeyondThePolesOrALongitudeBeyondTheDateLineIsNoPosition) {
    InstrumentSystem system(kOckam);
    Records(system, {"A6000.0", "B999.9", "A90.5", "B-180.5"});
    EXPECT_EQ(g_gpsPosition.Lat(), 0);
    EXPECT_EQ(g_gpsPosition.Lon(), 0);
    Records(system, {"A-89.5", "B-179.5"});
    EXPECT_NEAR(g_gpsPosition.Lat(), static_cast<int32_t>(-89.5 * 360000), 1);
    EXPECT_NEAR(g_gpsPosition.Lon(), static_cast<int32_t>(-179.5 * 360000), 2);
}

TEST_F(OckamTest, DisplayRowsSharingACellTakeTurnsWithUnitLabels) {
    std::string rows = "1  3\n2  23\n";
    for (int i = 2; i < 14; ++i) rows += "-1  -1\n";
    m_data.Write("ockout.d", rows + "\n");
    InstrumentSystem system(kOckam);
    SetVar(1, 7.5f);
    SetVar(2, 30.0f);
    std::vector<std::string> sent;
    for (int second = 0; second < 6; ++second) {
        Steps(system, 8);
        for (const auto& c : Commands()) sent.push_back(c);
        AdvanceSeconds(1);
    }
    ASSERT_GE(sent.size(), 3u);
    EXPECT_EQ(sent[0].substr(0, 3), "U3=");
    EXPECT_NE(sent[0].find("7.5"), std::string::npos) << sent[0];
    const auto label = std::find(sent.begin(), sent.end(), "U@=J2M13S4DAWA");
    ASSERT_NE(label, sent.end());
    ASSERT_NE(label + 1, sent.end());
    EXPECT_EQ((label + 1)->substr(0, 3), "U3=");
    EXPECT_NE((label + 1)->find("30"), std::string::npos) << *(label + 1);

    // A row moved to unit 1 slot 2 is labelled there; texts from other programs are cleaned.
    system.SetOutputChannel(0, 12);
    EXPECT_EQ(Commands(), std::vector<std::string>{"U@=J1M13S3DBOATSPEED"});
    system.SendDisplayText(14, "  AB\x01\x7f" "CDEFGH");
    EXPECT_EQ(Commands(), std::vector<std::string>{"U4=ABCDEF"});
    system.SaveOutputs();
    EXPECT_EQ(m_data.Read("ockout.d").substr(0, 14), "1  12\n2  23\n-1");
}

TEST_F(OckamTest, CalibrationListsAndKItems) {
    m_data.Write("ockcalib.d", "BspCal B 1 2 1.05\nKnotLog K 5 0 0\nshort K 5\n");
    InstrumentSystem system(kOckam);
    system.LoadCalibrations(2);
    ASSERT_EQ(system.CalibrationCount(), 2);
    Commands(5);
    system.SetCalibration(0, 1.1f);
    EXPECT_EQ(Commands(), std::vector<std::string>{"B1=1.10"});
    EXPECT_EQ(m_data.Read("ockcalib.d"), "BspCal        B  1  2  1.10\nKnotLog       K  5  0  0.00\n");
    system.SendCalibrationItem(1);
    EXPECT_EQ(Commands(), std::vector<std::string>{"K5=D"});
    system.SendCalibrationItem(0);  // not a K item
    system.LoadCalibrations(1);     // "ockdamp.d" missing: empty, and mode 1 sends no K item
    system.SendCalibrationItem(1);
    EXPECT_TRUE(Commands(20).empty());
}

TEST_F(OckamTest, BoundsFileHasAnEntryForEveryChannelNotOnVariableZero) {
    {
        InstrumentSystem system(kOckam);
        ASSERT_EQ(system.BoundCount(), 5);
        EXPECT_EQ(system.BoundText(5), "60.0");
        system.SetBound(1, 2.5f);  // channel 2
        system.SetBound(5, 30.0f);
    }
    const std::string bytes = m_data.Read("okbounds.d");
    ASSERT_EQ(bytes.size(), 191u * 4 + 16);  // channel 4 (variable 0) has none
    EXPECT_EQ(FloatAt(bytes, 2 * 4), 2.5f);
    EXPECT_EQ(FloatAt(bytes, 4 * 4), 1000.0f);  // channel 5: the one after the gap
    EXPECT_DOUBLE_EQ(DoubleAt(bytes, 191 * 4), 0.5);
    {
        InstrumentSystem system(kOckam);
        EXPECT_EQ(system.BoundText(5), "30.0");
    }
    m_data.Write("okbounds.d", bytes.substr(8));
    InstrumentSystem system(kOckam);
    EXPECT_EQ(system.BoundText(5), "60.0");
}

TEST_F(OckamTest, ConfigurationChannelsOutsideTheTableOrTwiceAreRefused) {
    m_data.Write("j_vars06.d", m_data.Read("j_vars06.d").substr(0, m_data.Read("j_vars06.d").find("[ockam]")) +
                                   "[ockam]\n# 1 x\n# 3 x\n\xc0\" 6 x\n* -4 x\n");
    InstrumentSystem system(kOckam);
    EXPECT_EQ(system.BoundCount(), 1);
    EXPECT_EQ(Driver(system).ChannelVariable(2), 1);
}

TEST_F(OckamTest, BadInputNeitherCrashesNorHoldsTheLock) {
    InstrumentSystem system(kOckam);
    std::string noise;
    for (int i = 0; i < 3000; ++i) noise += static_cast<char>((i * 97 + 3) % 256);
    m_line.Send(noise + std::string(1, '\0'));
    m_line.Send(std::string(400, '#') + std::string(1, '\0'));
    Records(system, {"#", "#\"", "\"\"", "#.", "#12.5"});
    for (int i = 0; i < 5; ++i) {
        system.Poll();
        system.SendOutputs();
    }
    EXPECT_TRUE(LockIsFree(system));
    EXPECT_FLOAT_EQ(Var(1), 12.5f);
}
