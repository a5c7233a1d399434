#include "UserVariables.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "AtomicFile.h"
#include "Clock.h"
#include "DampingKinds.h"
#include "ProcessingTestSupport.h"
#include "TestSupport.h"
#include "VariableTable.h"

namespace {

// Four rows, several kinds: a gain with an exponential filter, a relative angle offset with a
// missing filter, a bearing expression with a moving average, a missing calibration with a
// pass-through; the last row repeats a destination.
constexpr char kSection[] =
    "[UserVariables]\n"
    "90 1 speed.cal exp.fil\n"
    "\n"
    "91 2 awa.cal none.fil\n"
    "92 6 hdg.cal avg.fil\n"
    "93 3 missing.cal pass.fil\n"
    "90 3 speed.cal pass.fil\n"
    "three token line\n"
    "94 1 speed.cal exp.fil\n";

class UserVariablesTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetClock(&m_clock);
        m_data.Write("Calibs/speed.cal", "1 0 0 10 11\n");
        m_data.Write("Calibs/awa.cal", "3 0 10 1 11\n");
        m_data.Write("Calibs/hdg.cal", "5 0 0 1 1\nCONSTANT 15 +\n");
        m_data.Write("Filters/exp.fil", "1 0.5\n");
        m_data.Write("Filters/avg.fil", "16 2\n");
        m_data.Write("Filters/pass.fil", "0\n");
        m_data.Write("Calibs/svcals.txt",
                     "Speed S 90 5 2 1\nAwaOffset A 91 5 1 0\nHdg H 92 4 1 0\nNone N 95 4 1 0\n");
        m_data.Write("Filters/damping.txt", "SpeedDamp S 90 5 1\nHdgDamp H 92 5 1\n");
        LoadVariableFile(m_data, kSection);
    }
    void TearDown() override {
        SetClock(nullptr);
        ResetVariableGlobals();
    }
    TempDataFolder m_data;
    ManualClock m_clock;
};

TEST_F(UserVariablesTest, RowsComeFromTheSectionInFileOrder) {
    UserVariables uv;
    ASSERT_TRUE(uv.HasAny());
    ASSERT_EQ(uv.RowCount(), 5);  // the three-token line ends the section
    const int dest[] = {90, 91, 92, 93, 90};
    const int src[] = {1, 2, 6, 3, 3};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(uv.Row(i).destination, dest[i]);
        EXPECT_EQ(uv.Row(i).source, src[i]);
    }
    EXPECT_EQ(uv.Row(3).calibration->IsLoaded(), 0);
    EXPECT_EQ(uv.FindRow(90), &uv.Row(0));
    EXPECT_EQ(uv.FindRow(77), nullptr);
}

TEST_F(UserVariablesTest, EachUpdateRunsOnePassEndToEnd) {
    UserVariables uv;
    SetVar(1, 6.0f);
    SetVar(2, 175.0f);
    SetVar(6, 350.0f);
    SetVar(3, 42.0f);
    ASSERT_TRUE(uv.Update());
    EXPECT_FLOAT_EQ(Var(90), 46.2f);  // the last row writes 90 after the first
    EXPECT_FLOAT_EQ(Var(91), -175.0f);           // 175 + 10 brought into [-180, 180)
    EXPECT_FLOAT_EQ(Var(92), 5.0f);              // 350 + 15 brought into [0, 360)
    EXPECT_FLOAT_EQ(Var(93), 42.0f);             // no calibration file: identity

    SetVar(6, 10.0f);
    m_clock.Advance(std::chrono::milliseconds(200));
    EXPECT_TRUE(uv.Update());
    EXPECT_FLOAT_EQ(Var(92), 15.0f);  // mean of 5 and 25 along the shorter arc

    // The instruments thread paces the passes; a call straight after another is a pass too.
    SetVar(3, 50.0f);
    EXPECT_TRUE(uv.Update());
    EXPECT_FLOAT_EQ(Var(93), 50.0f);
}

TEST_F(UserVariablesTest, FilterOfTheFirstRowDampsTheCalibratedSource) {
    m_data.Write("j_vars06.d", "");
    LoadVariableFile(m_data, "[USERVARIABLES]\n90 1 speed.cal exp.fil\n");
    UserVariables uv;
    const float in[] = {0, 10, 10};
    const float out[] = {0, 5.5f, 8.25f};  // gain 1.1, then k = 0.5
    for (int i = 0; i < 3; ++i) {
        SetVar(1, in[i]);
        m_clock.Advance(std::chrono::milliseconds(200));
        ASSERT_TRUE(uv.Update());
        EXPECT_NEAR(Var(90), out[i], 1e-4) << i;
    }
}

TEST_F(UserVariablesTest, NumbersOutsideTheTableAreReportedAndNeverWritten) {
    RecordingUi ui;
    m_data.Write("j_vars06.d", "");
    LoadVariableFile(m_data, "[uservariables]\n100 1 speed.cal exp.fil\n90 -4 speed.cal exp.fil\n");
    UserVariables uv;
    EXPECT_EQ(ui.TakeTexts(), (std::vector<std::string>{
                                  "Error: the user destination number is too large",
                                  "Error: the user source number is too large"}));
    ASSERT_EQ(uv.RowCount(), 2);
    EXPECT_EQ(uv.Row(0).destination, UserVariables::kNoDestination);
    EXPECT_EQ(uv.Row(1).source, 0);
    SetVar(0, 3.0f);
    EXPECT_TRUE(uv.Update());
    EXPECT_FLOAT_EQ(Var(90), 3.3f);
    EXPECT_EQ(g_variables.Count(), 100);
}

TEST_F(UserVariablesTest, MissingFileOrSectionGivesNoRows) {
    m_data.Write("j_vars06.d", "");
    LoadVariableFile(m_data);
    UserVariables uv;
    EXPECT_FALSE(uv.HasAny());
    EXPECT_FALSE(uv.Update());
}

TEST_F(UserVariablesTest, CalibrationListShowsAndAdjustsCoefficients) {
    UserVariables uv;
    uv.LoadList(2);
    // The record for 95 has no row: the list ends there.
    ASSERT_EQ(uv.ListCount(), 3);
    EXPECT_STREQ(uv.ListName(0)->name, "Speed");
    EXPECT_EQ(uv.ListName(0)->code, 'S');
    EXPECT_EQ(uv.ListName(3), nullptr);
    std::string text;
    ASSERT_TRUE(uv.ListText(0, text));
    EXPECT_EQ(text, "1.10");  // gain, two decimals
    ASSERT_TRUE(uv.ListText(1, text));
    EXPECT_EQ(text, "10.0");  // value at the first point
    EXPECT_FALSE(uv.ListText(3, text));

    uv.SetListValue(0, 1.2f);
    EXPECT_EQ(m_data.Read("Calibs/speed.cal"), "1   0.0000   0.0000  10.0000  12.0000\n");
    EXPECT_FLOAT_EQ(uv.Row(0).calibration->Evaluate(5.0f), 6.0f);
    uv.ReleaseList();
    EXPECT_EQ(uv.ListCount(), 0);
}

TEST_F(UserVariablesTest, DampingListShowsAndSetsTimes) {
    UserVariables uv;
    uv.LoadList(1);
    ASSERT_EQ(uv.ListCount(), 2);
    std::string text;
    ASSERT_TRUE(uv.ListText(0, text));
    EXPECT_EQ(text, " 0.4");
    ASSERT_TRUE(uv.ListText(1, text));
    EXPECT_EQ(text, " 0.4");  // two samples, 0.4 s
    uv.SetListValue(1, 1.0f);
    EXPECT_EQ(m_data.Read("Filters/avg.fil"), "16  5\n");
    EXPECT_TRUE(uv.Row(2).filter->ReloadPending());
}

// A damping time or coefficient set where its file cannot be written changed it for this session
// only, without a word. The navigator is now told the file and the system's reason; the message
// is posted, since the write happens under the lock that the instruments' pass needs. A folder in
// a filter file's place stays; a calibration file, read before it is rewritten, keeps its text.
TEST_F(UserVariablesTest, AListValueWhoseFileCannotBeWrittenIsPosted) {
    RecordingUi ui;
    UserVariables uv;
    const struct Case {
        int mode;
        int entry;
        float value;
        const char* file;
    } cases[] = {
        {1, 1, 1.0f, "Filters/avg.fil"},  // a moving average's time
        {1, 0, 2.0f, "Filters/exp.fil"},  // an exponential filter's time
    };
    for (const Case& c : cases) {
        uv.LoadList(c.mode);
        const std::filesystem::path file = m_data.Path() / c.file;
        std::filesystem::remove(file);
        std::filesystem::create_directory(file);
        uv.SetListValue(c.entry, c.value);
        const auto messages = ui.TakeMessages();
        ASSERT_EQ(messages.size(), 1u) << c.file;
        EXPECT_EQ(messages[0].text, CannotWriteMessage(file, std::strerror(EISDIR))) << c.file;
        EXPECT_TRUE(messages[0].posted) << c.file;
        EXPECT_TRUE(std::filesystem::is_directory(file)) << c.file;
    }

    // The calibration's name is too long for a temporary file beside it: the rewrite fails.
    LoadVariableFile(m_data, "[UserVariables]\n90 1 " + LongFileName() + " exp.fil\n");
    const std::filesystem::path calibration =
        m_data.Write("Calibs/" + LongFileName(), "1 0 0 10 11\n");
    UserVariables gain;
    gain.LoadList(2);
    gain.SetListValue(0, 1.2f);
    const auto messages = ui.TakeMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, CannotWriteMessage(calibration, std::strerror(ENAMETOOLONG)));
    EXPECT_TRUE(messages[0].posted);
    EXPECT_EQ(ReadFile(calibration), "1 0 0 10 11\n");
}

TEST_F(UserVariablesTest, MissingListFilesWarnAndKeepTheList) {
    RecordingUi ui;
    std::filesystem::remove(m_data.Path() / "Calibs" / "svcals.txt");
    std::filesystem::remove(m_data.Path() / "Filters" / "damping.txt");
    UserVariables uv;
    uv.LoadList(1);
    uv.LoadList(2);
    EXPECT_EQ(ui.TakeTexts(), (std::vector<std::string>{"WARNING: no damping.txt file\n",
                                                        "WARNING: no svcals.txt file\n"}));
    EXPECT_EQ(uv.ListCount(), 0);
}

TEST_F(UserVariablesTest, LongListNamesAreCutToTheirField) {
    m_data.Write("Calibs/svcals.txt", "AVeryLongCalibrationName S 90 5 2 1\n");
    UserVariables uv;
    uv.LoadList(2);
    ASSERT_EQ(uv.ListCount(), 1);
    EXPECT_STREQ(uv.ListName(0)->name, "AVeryLongCalibr");
}

TEST_F(UserVariablesTest, FileTextsOfARowAreReadAndReplaced) {
    UserVariables uv;
    EXPECT_EQ(uv.GetFileText(92, 1), "5 0 0 1 1\r\nCONSTANT 15 +\r\n");
    EXPECT_EQ(uv.GetFileText(92, 0), "16 2\r\n");
    EXPECT_EQ(uv.GetFileText(77, 1), "");
    EXPECT_FALSE(uv.SetFileText(77, 1, "1 0 0 1 1\n"));

    // A new filter text takes effect at the next pass and starts from its first step.
    SetVar(1, 4.0f);
    ASSERT_TRUE(uv.Update());
    ASSERT_TRUE(uv.SetFileText(90, 0, "6 3\n"));
    EXPECT_EQ(m_data.Read("Filters/exp.fil"), "6 3\n");
    SetVar(1, 20.0f);
    SetVar(3, 0.0f);
    m_clock.Advance(std::chrono::milliseconds(200));
    ASSERT_TRUE(uv.Update());
    EXPECT_FALSE(uv.Row(0).filter->ReloadPending());
    EXPECT_NE(dynamic_cast<const MovingAverageFilter*>(uv.Row(0).filter->Inner()), nullptr);
    auto listed = [&](int calibrations) {
        std::vector<UserVariableFile> files;
        uv.ListFileVariables(files, calibrations);
        std::vector<std::string> out;
        for (const auto& f : files) out.push_back(f.name + "=" + std::to_string(f.destination));
        return out;
    };
    EXPECT_EQ(listed(1), (std::vector<std::string>{"var90=90", "var92=92", "var91=91", "var90=90"}));
    EXPECT_EQ(listed(0), (std::vector<std::string>{"var90=90", "var93=93", "var92=92", "var90=90"}));
}

}  // namespace
