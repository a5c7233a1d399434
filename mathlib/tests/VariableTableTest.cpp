/*
 * Tests VariableDescriptor formatting and value objects, and VariableTable loading from the
 * variables file. That loading covers the global special numbers taken from its [newvars] and
 * [Oracle] sections and the running averages named in [averages]. VariableNames, a name-by-number
 * reader of the same file, is checked against it. Descriptors are either built directly from type
 * flags or loaded through a fixture that clears the globals around each test. Rows of [variables]
 * hold number, name, short text, decimals, a flag bit and a type, and malformed or over-long input
 * must load what it can with bounded text fields.
 */
#include "VariableTable.h"

#include "AutoVariable.h"
#include "PlaceholderVariable.h"
#include "TestSupport.h"
#include "TimeVariable.h"
#include "VariableNames.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// flags of a row: type in bits 1 to 3.
constexpr int Flags(int type) { return type << 1; }

TEST(VariableDescriptor, Formats) {
    struct Case {
        const char* name;
        int type;
        int decimals;
        float x;
        int width;
        const char* want;
    };
    // After rounding, type 1 shows 180 as -180 and type 2 shows 360 as 000. Type 3 shows minutes
    // and seconds below an hour and hours and minutes from an hour on: 75 s is 0115 and 3700 s is
    // 0101, and wide fields add m or h. Type 4 chooses its decimals by size. Type 5 shows a letter
    // and a question mark: 500 gives D, 2999 Q, and 3000 and negatives U.
    const Case kCases[] = {
        {"relative angle rounds up to -180", 1, 0, 179.6f, 4, "-180"},
        {"relative angle", 1, 0, 179.4f, 4, " 179"},
        {"relative angle negative", 1, 0, -35.5f, 4, " -35"},
        {"bearing 359.7 shows 000", 2, 0, 359.7f, 4, " 000"},
        {"bearing in three", 2, 0, 45.2f, 3, " 45"},
        {"bearing wide", 2, 0, 7.0f, 6, "   007"},
        {"generic decimals", 0, 2, 7.456f, 6, "  7.46"},
        {"generic decimals beyond any field", 0, INT_MAX, 1.5f, 8, "1.500000"},
        {"generic cut at width", 0, 1, 12345.67f, 4, "1234"},
        {"generic huge value cut", 6, 3, 1e30f, 5, "10000"},
        {"relative angle with decimals", 1, 1, -12.34f, 6, " -12.3"},
        {"time 75 s", 3, 0, 75.0f, 4, "0115"},
        {"time -30 s", 3, 0, -30.0f, 4, "- 30"},
        {"time -90 s", 3, 0, -90.0f, 4, "-130"},
        {"time 3700 s", 3, 0, 3700.0f, 4, "0101"},
        {"time 125 s wide", 3, 0, 125.0f, 6, " 0205m"},
        {"time -30 s wide", 3, 0, -30.0f, 6, " - 30m"},
        {"time 7300 s wide", 3, 0, 7300.0f, 6, " 0201h"},
        {"time 99 hours at most", 3, 0, 400000.0f, 4, "9906"},
        {"auto below 1", 4, 0, 0.1234f, 4, ".123"},
        {"auto below 1 wide", 4, 0, 0.1234f, 6, " 0.123"},
        {"auto below 10", 4, 0, 5.678f, 4, "5.68"},
        {"auto below 100", 4, 0, 45.67f, 4, "45.7"},
        {"auto from 100", 4, 0, 123.4f, 4, " 123"},
        {"auto negative", 4, 0, -2.25f, 4, " -2.2"},
        {"auto negative limit", 4, 0, -2000.0f, 4, "-999."},
        {"placeholder D", 5, 0, 500.0f, 4, "D  ?"},
        {"placeholder T", 5, 0, 1500.0f, 4, "T  ?"},
        {"placeholder Q", 5, 0, 2999.0f, 4, "Q  ?"},
        {"placeholder U", 5, 0, 3000.0f, 4, "U  ?"},
        {"placeholder negative", 5, 0, -1.0f, 3, "U ?"},
    };
    for (const auto& c : kCases) {
        // Types 3 to 5 have their own classes; every other type uses the base, so type 6 is
        // formatted as a plain number.
        std::unique_ptr<VariableDescriptor> d;
        switch (c.type) {
        case 3: d = std::make_unique<TimeVariable>("t", "t", Flags(3), c.decimals); break;
        case 4: d = std::make_unique<AutoVariable>("a", "a", Flags(4), c.decimals); break;
        case 5: d = std::make_unique<PlaceholderVariable>("p", "p", Flags(5), c.decimals); break;
        default: d = std::make_unique<VariableDescriptor>("g", "g", Flags(c.type), c.decimals);
        }
        EXPECT_EQ(d->FormatValue(c.x, c.width), c.want) << c.name;
    }
}

TEST(VariableDescriptor, TextFieldsNeverOverrun) {
    // Name keeps the first 10 characters and ShortText the first 3, so longer text never overruns
    // their fields.
    const VariableDescriptor d("LongerThanTenChars", "KNOTS", Flags(0), 3);
    EXPECT_EQ(d.Name(), "LongerThan");
    EXPECT_EQ(d.ShortText(), "KNO");
    // A 6-byte field between guard bytes: a wide format of a huge value stays inside it.
    char buffer[10];
    std::memset(buffer, '#', sizeof buffer);
    // Size 6 allows 5 characters plus the terminator even though width 60 is asked, and the guard
    // bytes on both sides stay '#'.
    d.FormatValue(-3.4e38f, buffer + 2, 6, 60);
    EXPECT_EQ(std::strlen(buffer + 2), 5u);
    EXPECT_EQ(buffer[0], '#');
    EXPECT_EQ(buffer[1], '#');
    EXPECT_EQ(buffer[8], '#');
    EXPECT_EQ(buffer[9], '#');
    const AutoVariable a("a", "a", Flags(4), 0);
    char small[4];
    // With only 4 bytes, the auto format that shows -2000 as -999. in width 4 is cut to -99.
    EXPECT_STREQ(a.FormatValue(-2000.0f, small, sizeof small, 4), "-99");
}

TEST(VariableDescriptor, ValueObjectFollowsTheType) {
    // Flags(1) | 1 sets the low flag bit that Flag() reports; type 7 gets neither angle value
    // object.
    const VariableDescriptor rel("r", "r", Flags(1) | 1, 0);
    const VariableDescriptor mag("m", "m", Flags(2), 0);
    const VariableDescriptor plain("p", "p", Flags(7), 0);
    EXPECT_NE(dynamic_cast<const RelAngle*>(rel.ValueObject()), nullptr);
    EXPECT_NE(dynamic_cast<const MagBearing*>(mag.ValueObject()), nullptr);
    EXPECT_EQ(dynamic_cast<const Bearing*>(plain.ValueObject()), nullptr);
    EXPECT_EQ(dynamic_cast<const RelAngle*>(plain.ValueObject()), nullptr);
    EXPECT_TRUE(rel.Flag());
    EXPECT_FALSE(mag.Flag());
    VariableDescriptor angle("a", "a", Flags(1), 0);
    // SetValue folds through the value object, so 190 reads back as -170.
    angle.SetValue(190.0f);
    EXPECT_FLOAT_EQ(angle.Value(), -170.0f);
}

class VariableTableTest : public ::testing::Test {
protected:
    void SetUp() override { ResetVariableGlobals(); }
    void TearDown() override { ResetVariableGlobals(); }

    // Loads contents as the variables file into a fresh table.
    void LoadText(const std::string& contents) {
        // Each call rewrites the same file and loads it into the same m_table, and later loads
        // must replace what earlier ones left.
        m_path = m_data.Write("j_vars06.d", contents);
        m_table.Load(m_path);
    }

    RecordingUi m_ui;
    TempDataFolder m_data;
    std::filesystem::path m_path;
    VariableTable m_table;
};

// The last three columns are decimals, flag bit and type. The blank line must be skipped, and row
// 6's name and short text are longer than their fields.
const char kTableVariables[] =
    "[variables]\n"
    "0 Heel HEL 1 1 1\n"
    "1 BoatSpeed BSP 2 1 0\n"
    "\n"
    "2 Heading HDG 0 0 2\n"
    "3 TimeToMark TTM 0 0 3\n"
    "4 Range RNG 0 0 4\n"
    "5 Status STA 0 0 5\n"
    "6 AVeryLongVariableName KNOTS 1 0 0\n";

TEST_F(VariableTableTest, LoadsDescriptorsInFileOrder) {
    // A line of text before [variables] and an empty [newvars] after it must leave the seven rows
    // as they are.
    LoadText(std::string("a first line of text\n") + kTableVariables + "[newvars]\n");
    ASSERT_EQ(m_table.Count(), 7);
    EXPECT_STREQ(m_table.GetName(1), "BoatSpeed");
    EXPECT_STREQ(m_table.ShortName(2), "HDG");
    EXPECT_STREQ(m_table.GetName(6), "AVeryLongV");
    EXPECT_STREQ(m_table.ShortName(6), "KNO");
    // Flag 1 and type 1 make flags 1 | 1 << 1 = 3.
    EXPECT_EQ(m_table.GetVariable(0)->Flags(), 3);
    EXPECT_EQ(m_table.GetVariable(1)->Decimals(), 2);
    EXPECT_NE(dynamic_cast<TimeVariable*>(m_table.GetVariable(3)), nullptr);
    EXPECT_NE(dynamic_cast<AutoVariable*>(m_table.GetVariable(4)), nullptr);
    EXPECT_NE(dynamic_cast<PlaceholderVariable*>(m_table.GetVariable(5)), nullptr);
    // Numbers the table does not hold have no variable.
    for (const int n : {-1, 7, 1000}) {
        EXPECT_EQ(m_table.GetVariable(n), nullptr) << n;
        EXPECT_EQ(m_table.GetName(n), nullptr) << n;
        EXPECT_EQ(m_table.ShortName(n), nullptr) << n;
        EXPECT_EQ(m_table.FormatCurrent(n, 5), "") << n;
        EXPECT_EQ(m_table.Format(1.0f, n, 5), "") << n;
    }
    m_table.GetVariable(2)->SetValue(-10.0f);
    // -10 stored into the bearing is formatted as 350.
    EXPECT_EQ(m_table.FormatCurrent(2, 4), " 350");
    char field[32];
    // The buffer form writes into field and returns it; 75 seconds as a time are 0115.
    EXPECT_STREQ(m_table.Format(75.0f, 3, field, sizeof field, 4), "0115");
}

TEST_F(VariableTableTest, RowOfAnotherCountEndsTheSection) {
    // The five-token row stops the section, so the six-token row after it is not loaded either.
    LoadText("[variables]\n0 Heel HEL 1 1 1\n1 BoatSpeed BSP 2 1\n2 AWA AWA 0 1 1\n");
    EXPECT_EQ(m_table.Count(), 1);
}

TEST_F(VariableTableTest, BadFilesGiveNoCrash) {
    struct Case {
        const char* name;
        std::string contents;
        int count;
    };
    // Each case gives the rows expected to load. A truncated row and an over-long line are not
    // loaded, a row of over-long tokens loads cut down, and non-numeric columns load.
    const Case kCases[] = {
        {"empty", "", 0},
        {"no section", "just some words\n", 0},
        {"truncated row", "[variables]\n0 Heel HEL 1 1 1\n1 BoatSpe", 1},
        {"over-long line", "[variables]\n0 Heel HEL 1 1 1\n" + std::string(100000, 'x') + "\n", 1},
        {"over-long tokens", "[variables]\n0 " + std::string(5000, 'N') + " " +
                                 std::string(5000, 'S') + " 1 1 1\n", 1},
        {"non-numeric columns", "[variables]\nzero Heel HEL one yes rel\n", 1},
        {"CRLF lines", "[variables]\r\n0 Heel HEL 1 1 1\r\n\r\n1 BoatSpeed BSP 2 1 0\r\n", 2},
    };
    for (const auto& c : kCases) {
        LoadText(c.contents);
        EXPECT_EQ(m_table.Count(), c.count) << c.name;
        for (int n = 0; n < m_table.Count(); ++n) {
            // Whatever loads keeps names within kNameLength and short texts within 3 characters,
            // and no case moves the special number off its default of 67.
            EXPECT_LE(std::strlen(m_table.GetName(n)), VariableDescriptor::kNameLength) << c.name;
            EXPECT_LE(std::strlen(m_table.ShortName(n)), 3u) << c.name;
        }
        EXPECT_EQ(g_newVars[0], 67) << c.name;
    }
    // Non-numeric columns read as 0: a plain variable with 0 decimals.
    LoadText("[variables]\nzero Heel HEL one yes rel\n");
    EXPECT_EQ(m_table.GetVariable(0)->Flags(), 0);
    EXPECT_EQ(m_table.FormatCurrent(0, 3), "  0");
}

TEST_F(VariableTableTest, MissingFileShowsThePathAndKeepsDefaults) {
    m_path = m_data.Path() / "j_vars06.d";
    // 5 is set first so the next check shows that a missing file still restores the default 70.
    g_newVars[3] = 5;
    m_table.Load(m_path);
    EXPECT_EQ(m_ui.TakeTexts(), std::vector<std::string>{"cannot find " + m_path.string()});
    EXPECT_EQ(m_table.Count(), 0);
    EXPECT_EQ(g_newVars[3], 70);
    EXPECT_EQ(g_oracleVars[14], 100);
    EXPECT_FALSE(g_oracleLoaded);
}

// Builds a section header followed by count rows of a label and a number, counting up from first.
std::string Rows(const char* header, int count, int first) {
    std::string s = std::string(header) + "\n";
    for (int k = 0; k < count; ++k)
        s += "label" + std::to_string(k) + " " + std::to_string(first + k) + "\n";
    return s;
}

TEST_F(VariableTableTest, SpecialNumbers) {
    struct Case {
        const char* name;
        std::string contents;
        std::vector<int> newVars;  // expected entries 0, 9, 10, 19
        std::vector<int> oracle;   // expected entries 0, 14
        bool oracleLoaded;
    };
    // Defaults are 67, 76, 77 and 86 at entries 0, 9, 10 and 19, so ten [newvars] rows reach only
    // 0 and 9, and a non-numeric number keeps its default. [Oracle] must match in case. 16 rows
    // set its entries and mark it loaded, while 14 rows set the entries they reach and leave it
    // unloaded. Only the first [newvars] section counts.
    const Case kCases[] = {
        {"defaults", "[variables]\n", {67, 76, 77, 86}, {86, 100}, false},
        {"25 newvars rows", Rows("[newvars]", 25, 200), {200, 209, 210, 219}, {86, 100}, false},
        {"10 newvars rows", Rows("[newvars]", 10, 200), {200, 209, 77, 86}, {86, 100}, false},
        {"header by prefix", Rows("[newvars]2", 1, 300), {300, 76, 77, 86}, {86, 100}, false},
        {"non-numeric keeps default", "[newvars]\ngps x12\nsats 99\n", {67, 76, 77, 86}, {86, 100},
         false},
        {"15 oracle rows", Rows("[Oracle]", 16, 500), {67, 76, 77, 86}, {500, 514}, true},
        {"14 oracle rows", Rows("[Oracle]", 14, 500), {67, 76, 77, 86}, {500, 100}, false},
        {"oracle must match exactly", Rows("[oracle]", 15, 500), {67, 76, 77, 86}, {86, 100},
         false},
        {"first section only", Rows("[newvars]", 1, 400) + Rows("[newvars]", 1, 401),
         {400, 76, 77, 86}, {86, 100}, false},
    };
    for (const auto& c : kCases) {
        LoadText(c.contents);
        EXPECT_EQ(g_newVars[0], c.newVars[0]) << c.name;
        EXPECT_EQ(g_newVars[9], c.newVars[1]) << c.name;
        EXPECT_EQ(g_newVars[10], c.newVars[2]) << c.name;
        EXPECT_EQ(g_newVars[19], c.newVars[3]) << c.name;
        EXPECT_EQ(g_oracleVars[0], c.oracle[0]) << c.name;
        EXPECT_EQ(g_oracleVars[14], c.oracle[1]) << c.name;
        EXPECT_EQ(g_oracleLoaded, c.oracleLoaded) << c.name;
    }
    // g_gpsFixVariable must be entry 2 itself, not a copy of it.
    EXPECT_EQ(&g_gpsFixVariable, &g_newVars[2]);
}

TEST_F(VariableTableTest, AveragesTakeTheMeanSinceTheLastReset) {
    // Each [averages] row pairs an average variable with its source: 7 averages 1 and 8 averages
    // 2. 9 names no variable and "1 x" has no number, so two averages remain.
    LoadText(std::string(kTableVariables) + "7 AvgBSP ABS 2 0 0\n8 AvgHDG AHD 0 0 2\n" +
             "[averages]\n7 1\n8 2\n9 1\n1 x\n");
    ASSERT_EQ(m_table.AverageCount(), 2);
    VariableDescriptor& bsp = *m_table.GetVariable(1);
    VariableDescriptor& hdg = *m_table.GetVariable(2);
    // kNoValue samples are left out, so 6, 7 and 8 average to 7. Headings of 350 and 10 must
    // average to about 0 after folding, not the arithmetic 180.
    const float speeds[] = {6.0f, 7.0f, kNoValue, 8.0f};
    const float headings[] = {350.0f, 10.0f, 350.0f, 10.0f};
    for (int i = 0; i < 4; ++i) {
        bsp.SetValue(speeds[i]);
        hdg.SetValue(headings[i]);
        m_table.UpdateAverages();
    }
    EXPECT_FLOAT_EQ(m_table.GetVariable(7)->Value(), 7.0f);
    EXPECT_NEAR(NormaliseRelAngle(m_table.GetVariable(8)->Value()), 0.0f, 1e-3);
    // ResetAverages zeros the update count and the average values, so the next single sample of 5
    // is the whole mean.
    m_table.ResetAverages();
    EXPECT_EQ(m_table.AverageUpdates(), 0);
    EXPECT_FLOAT_EQ(m_table.GetVariable(7)->Value(), 0.0f);
    bsp.SetValue(5.0f);
    m_table.UpdateAverages();
    EXPECT_FLOAT_EQ(m_table.GetVariable(7)->Value(), 5.0f);
}

TEST_F(VariableTableTest, AveragesStopAfterADayOfUpdates) {
    LoadText(std::string(kTableVariables) + "7 AvgBSP ABS 2 0 0\n[averages]\n7 1\n");
    VariableDescriptor& bsp = *m_table.GetVariable(1);
    bsp.SetValue(6.0f);
    // After kMaxAverageSamples updates, later samples are ignored: the 100 leaves the mean at 6
    // until a reset.
    for (int i = 0; i < VariableTable::kMaxAverageSamples; ++i) m_table.UpdateAverages();
    EXPECT_EQ(m_table.AverageUpdates(), VariableTable::kMaxAverageSamples);
    bsp.SetValue(100.0f);
    m_table.UpdateAverages();
    EXPECT_FLOAT_EQ(m_table.GetVariable(7)->Value(), 6.0f);
    m_table.ResetAverages();
    m_table.UpdateAverages();
    EXPECT_FLOAT_EQ(m_table.GetVariable(7)->Value(), 100.0f);
}

TEST_F(VariableTableTest, FileWithoutAveragesHasNone) {
    LoadText(kTableVariables);
    EXPECT_EQ(m_table.AverageCount(), 0);
    // Even with no averages, an update is still counted.
    m_table.UpdateAverages();
    EXPECT_EQ(m_table.AverageUpdates(), 1);
}

TEST_F(VariableTableTest, SampleFileDefinesTheFixedNumbers) {
    m_table.Load(SampleDataDir() / "j_vars06.d");
    // The sample file must give at least 101 rows, BoatSpeed at 1, bearings and relative angles at
    // fixed numbers, a time at 31 and four averages.
    ASSERT_GE(m_table.Count(), 101);
    EXPECT_STREQ(m_table.GetName(1), "BoatSpeed");
    for (const int n : {6, 7, 10, 18, 29}) {
        EXPECT_NE(dynamic_cast<const MagBearing*>(m_table.GetVariable(n)->ValueObject()), nullptr)
            << n;
    }
    for (const int n : {0, 2, 8, 24}) {
        EXPECT_NE(dynamic_cast<const RelAngle*>(m_table.GetVariable(n)->ValueObject()), nullptr)
            << n;
    }
    EXPECT_NE(dynamic_cast<TimeVariable*>(m_table.GetVariable(31)), nullptr);
    EXPECT_EQ(g_newVars[0], 67);
    EXPECT_EQ(g_newVars[19], 86);
    EXPECT_TRUE(g_oracleLoaded);
    // Every oracle and newvars number must name a loaded variable, and no oracle number may equal
    // newvars entry 19.
    for (int k = 0; k < kOracleVarCount; ++k) {
        EXPECT_NE(m_table.GetVariable(g_oracleVars[k]), nullptr) << k;
        EXPECT_NE(g_oracleVars[k], g_newVars[19]) << k;
    }
    for (int k = 0; k < kNewVarCount; ++k) EXPECT_NE(m_table.GetVariable(g_newVars[k]), nullptr);
    EXPECT_EQ(m_table.AverageCount(), 4);

    VariableNames names;
    // VariableNames reads the same file and must give the same name for every number.
    names.Load(SampleDataDir() / "j_vars06.d");
    for (int n = 0; n < m_table.Count(); ++n) EXPECT_EQ(names.NameAt(n), m_table.GetName(n)) << n;
}

TEST_F(VariableTableTest, SampleVariablesShowWhatIsWrittenIntoThem) {
    m_table.Load(SampleDataDir() / "j_vars06.d");
    ASSERT_GE(m_table.Count(), 102);
    // Times of day, countdowns and times to sail show as times; headings and ground courses as
    // bearings; the signed angles as relative angles.
    enum Kind { kTime, kBearing, kRelAngle, kNumber };
    struct Case {
        int number;
        const char* name;
        Kind kind;
    } kCases[] = {
        {62, "HeelDamp", kRelAngle},    {67, "GPSTime", kTime},        {68, "GPSSatAge", kNumber},
        {69, "GPSFixHDOP", kNumber},    {70, "PortGybeT", kTime},      {73, "StbdTackT", kTime},
        {74, "DistOnTack", kNumber},    {75, "TimeOnTack", kTime},     {76, "BeatHdg1", kBearing},
        {79, "RunHdg2", kBearing},      {80, "BeatCOG1", kBearing},    {82, "RunCOG1", kBearing},
        {84, "DistToLine", kNumber},    {85, "TimeToLine", kTime},     {86, "TargetAWA", kRelAngle},
        {87, "TimePort", kTime},        {96, "Countdown", kTime},      {97, "StbdUpCOG", kBearing},
        {99, "LineWind", kBearing},     {101, "BiasAngle", kRelAngle},
    };
    for (const auto& c : kCases) {
        const VariableDescriptor* v = m_table.GetVariable(c.number);
        ASSERT_NE(v, nullptr) << c.number;
        EXPECT_STREQ(m_table.GetName(c.number), c.name);
        // Each checked variable must be exactly one kind: a time descriptor, a bearing value
        // object, a relative angle value object, or none of these for a plain number.
        const bool time = dynamic_cast<const TimeVariable*>(v) != nullptr;
        const bool bearing = dynamic_cast<const MagBearing*>(v->ValueObject()) != nullptr;
        const bool relAngle = dynamic_cast<const RelAngle*>(v->ValueObject()) != nullptr;
        EXPECT_EQ(time, c.kind == kTime) << c.name;
        EXPECT_EQ(bearing, c.kind == kBearing) << c.name;
        EXPECT_EQ(relAngle, c.kind == kRelAngle) << c.name;
    }
    EXPECT_EQ(m_table.GetVariable(69)->Decimals(), 1) << "fix quality x 1000 + dilution";
    // No loaded name may start with Spare.
    for (int n = 0; n < m_table.Count(); ++n)
        EXPECT_NE(std::string(m_table.GetName(n)).rfind("Spare", 0), 0u) << n;

    // The labels of [newvars] and [Oracle] name the variables they number.
    std::ifstream in(SampleDataDir() / "j_vars06.d");
    // Rereads the sample file. A token starting with '[' switches the section, and in [newvars]
    // and [Oracle] each label must be the name of the number after it.
    std::string line, section;
    int labelled = 0;
    while (std::getline(in, line)) {
        std::istringstream tokens(line);
        std::string label;
        int number = -1;
        if (!(tokens >> label)) continue;
        if (label[0] == '[') {
            section = label;
        } else if ((section == "[newvars]" || section == "[Oracle]") && (tokens >> number)) {
            EXPECT_STREQ(m_table.GetName(number), label.c_str()) << section;
            ++labelled;
        }
    }
    // Every labelled row is counted, so the two sections must hold exactly kNewVarCount plus
    // kOracleVarCount rows.
    EXPECT_EQ(labelled, kNewVarCount + kOracleVarCount);
}

TEST(VariableNames, NamesByNumber) {
    RecordingUi ui;
    TempDataFolder data;
    // [newvars] rows give no names, while a [variables] header with trailing text still opens its
    // section. CRLF endings and a garbage line are tolerated, -1 and 5000 are dropped while 300 is
    // kept, and a 50-character name is cut to 35.
    const auto path = data.Write(
        "j_vars06.d", "[newvars]\n3 NotAVariable\n[variables]2\n0 Heel HEL 1 1 1\r\n"
                      "garbage line\n5 Heading HDG 0 0 2\n-1 Minus x 0 0 0\n"
                      "5000 TooFar x 0 0 0\n300 Grown x 0 0 0\n" +
                      std::string("7 ") + std::string(50, 'L') + " x 0 0 0\n[averages]\n9 Avg\n");
    VariableNames names;
    names.Load(path);
    EXPECT_EQ(names.NameAt(0), "Heel");
    EXPECT_EQ(names.NameAt(5), "Heading");
    EXPECT_EQ(names.NameAt(300), "Grown");
    EXPECT_EQ(names.NameAt(7), std::string(35, 'L'));
    // Numbers with no name, the dropped ones and the [averages] row included, read back as "0".
    for (const int n : {-1, 1, 3, 9, 5000, 100000}) EXPECT_EQ(names.NameAt(n), "0") << n;
    // IndexOf gives a name's number, or -1 for a name that appears only outside [variables].
    EXPECT_EQ(names.IndexOf("Heading"), 5);
    EXPECT_EQ(names.IndexOf("NotAVariable"), -1);

    VariableNames none;
    // A missing file answers "0" and -1 as for an unknown number.
    none.Load(data.Path() / "missing.d");
    EXPECT_EQ(none.NameAt(0), "0");
    EXPECT_EQ(none.IndexOf("Heel"), -1);
}

}  // namespace
