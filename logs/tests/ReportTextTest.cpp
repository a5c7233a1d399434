// The report editor's model of "report.d" and the conversion between codes and the pane's
// tokens.
#include "ReportText.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "FileSizeLimit.h"
#include "LogsTestSupport.h"
#include "ReportTokens.h"
#include "TestSupport.h"
#include "VariableNames.h"

namespace {

// Red marks an average token (.A) and blue a last-value token (.L), as CodesToTokens colours them.
constexpr TokenColour kRed{255, 0, 0};
constexpr TokenColour kBlue{0, 0, 255};

class ReportTextTest : public ::testing::Test {
protected:
    // Write returns the path it wrote, so the names load straight from the new variables file.
    void SetUp() override { names.Load(tmp.Write("j_vars06.d", VariablesFile(""))); }
    TempDataFolder tmp;
    RecordingUi ui;
    VariableNames names;
};

TEST_F(ReportTextTest, ADefinitionWithTwoFilesAndThreeIntervalsRoundTrips) {
    const std::string text =
        ".F race.log ON\n.I99990000\nTime,TWS,TWA\n.I15\n.T,.A9,.A8\n"
        ".F marks.log\n.I0100\n.D .T .P\n\nlast line\n";
    ReportText report;
    report.Read(tmp.Write("report.d", text));
    ASSERT_EQ(report.Files().size(), 2u);
    // A label keeps the leading space and the ON flag as written after ".F".
    EXPECT_EQ(report.Files()[0]->Label(), " race.log ON");
    ASSERT_EQ(report.Files()[0]->Intervals().size(), 2u);
    EXPECT_EQ(report.Files()[0]->Intervals()[1]->IntervalText(), "15");
    // Each ".I" opens a new interval. Its lines keep their '\n', and empty lines are kept as
    // lines.
    EXPECT_EQ(report.Files()[0]->Intervals()[1]->lines,
              std::vector<std::string>{".T,.A9,.A8\n"});
    EXPECT_EQ(report.Files()[1]->Intervals()[0]->lines,
              (std::vector<std::string>{".D .T .P\n", "\n", "last line\n"}));
    EXPECT_EQ(report.Text(), text);

    std::string why;
    // The first path is the definition and the second its backup.
    ASSERT_TRUE(report.Write(tmp.Path() / "report.d", tmp.Path() / "report$.d", &why)) << why;
    ReportText again;
    again.Read(tmp.Path() / "report.d");
    EXPECT_EQ(again.Text(), text);
}

TEST_F(ReportTextTest, LinesTheEditorCannotPlaceAreDroppedAndEveryFileIsKept) {
    std::string text = "a header nobody reads\n.F one.log\nbefore any block\n.I15\nx\n";
    for (int i = 2; i <= 18; ++i) text += ".F f" + std::to_string(i) + ".log\n";
    text += ".I0\nunfinished";  // no line end at the end of the file
    ReportText report;
    report.Read(tmp.Write("report.d", text));
    EXPECT_EQ(report.Files().size(), 18u) << "the engine reads 16, the editor keeps them all";
    // Lines before the first ".I" of a file, and before any ".F", have no place and are lost.
    EXPECT_EQ(report.Files()[0]->Intervals()[0]->lines, std::vector<std::string>{"x\n"});
    // The last line is kept without a line end, just as it was read.
    EXPECT_EQ(report.Files()[17]->Intervals()[0]->lines, std::vector<std::string>{"unfinished"});
    EXPECT_EQ(report.Text().substr(0, 26), ".F one.log\n.I15\nx\n.F f2.lo");
}

TEST_F(ReportTextTest, SavingKeepsTheOldDefinitionAndAFailedWriteLosesNothing) {
    tmp.Write("report.d", ".F old.log\n");
    ReportText report;
    report.Read(tmp.Path() / "report.d");
    report.AddFile("new");
    std::string why;
    ASSERT_TRUE(report.Write(tmp.Path() / "report.d", tmp.Path() / "report$.d", &why));
    // Writing first copies the old text to "report$.d", then writes the new text.
    EXPECT_EQ(tmp.Read("report.d"), ".F old.log\n.F new.log\n");
    EXPECT_EQ(tmp.Read("report$.d"), ".F old.log\n");

    // A disk that takes no more than a few bytes: the definition on disk stays as it was.
    report.AddFile("third");
    {
        // The backup ".F old.log\n.F new.log\n" is 22 bytes. The new text, with ".F third.log\n",
        // is 35 bytes and fails with EFBIG.
        FileSizeLimit limit(24);  // the backup (22 bytes) fits, the new text does not
        EXPECT_FALSE(report.Write(tmp.Path() / "report.d", tmp.Path() / "report$.d", &why));
    }
    EXPECT_EQ(why, "cannot write " + (tmp.Path() / "report.d").string() + ": " +
                       std::strerror(EFBIG));
    EXPECT_EQ(tmp.Read("report.d"), ".F old.log\n.F new.log\n");
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(tmp.Path())) ++files;
    // The three files are the variables file, report.d and its backup.
    EXPECT_EQ(files, 3u) << "no temporary file is left behind";
}

TEST_F(ReportTextTest, TypedNamesAndIntervalsFollowTheLabelRules) {
    struct Name {
        const char* typed;
        const char* label;
    } names[] = {{"race", " race.log"}, {"race.txt", " race.txt"}, {" lap", " lap.log"},
                 {"race.log ON", " race.log ON"}};
    // Leading spaces are trimmed and a space is put in front. ".log" is added only when there is
    // no extension, and a trailing ON is kept.
    for (const auto& n : names) EXPECT_EQ(FileLabelFrom(n.typed), n.label) << n.typed;
    struct Interval {
        const char* typed;
        bool taken;
    } intervals[] = {{"0", false}, {"abc", false}, {"00", false}, {"", false},
                     {"15abc", true}, {" 15", true}, {"+30", true}, {"0100", true}};
    // An interval is taken when a number other than zero follows optional spaces or a '+'. Text
    // after the digits does not matter.
    for (const auto& i : intervals) EXPECT_EQ(IntervalLabelAccepted(i.typed), i.taken) << i.typed;
}

TEST_F(ReportTextTest, ProposedNamesCountOnFromTheHighestNumber) {
    struct Case {
        std::vector<std::string> labels;
        const char* proposal;
    } cases[] = {
        {{}, "File1.log"},
        {{" race1.log ON", " race2.log ON"}, " race3.log ON"},
        {{" trip.log"}, " trip1.log"},
        {{" a9.log", " b12.txt", " c12.log"}, " b13.txt"},
        {{" leg", " day"}, " day1"},
        {{" x099.log"}, " x100.log"},
        {{" big99999999999999999999.log"}, " big100000000000000000000.log"},
    };
    // The highest trailing number across the labels is taken from the first label that has it,
    // plus one, with the same digit width: "x099" gives "x100", with no limit on size. When no
    // label has a number, 1 is added to the last label. With no files at all the proposal is
    // "File1.log".
    for (const auto& c : cases) {
        ReportText report;
        // SetLabel after AddFile keeps the label exactly as given, since AddFile may apply the
        // label rules to it.
        for (const auto& l : c.labels) report.AddFile(l)->SetLabel(l);
        EXPECT_EQ(report.ProposeFileName(), c.proposal) << c.labels.size();
    }
}

// The quick set-up's texts, and the row as the pane commits it: each "<name>" the average of its
// variable, a name without a number gone.
TEST_F(ReportTextTest, QuickSetUpGivesAHeaderAndARowOfAverages) {
    const QuickSetupTexts quick = QuickSetupTextsFor({"dd/mm/yy", "TWS", "TWA", "Nothing"});
    EXPECT_EQ(quick.header, "dd/mm/yy,TWS,TWA,Nothing");
    EXPECT_EQ(quick.row, ".D,<TWS>,<TWA>,<Nothing>");
    // A "<name>" with no variable behind it commits as nothing, so "<Nothing>" leaves only its
    // comma. The commit ends with a line end.
    EXPECT_EQ(TokensToCodes({{quick.row, kPlainColour}}, names), ".D,.A9,.A8,\n");

    const QuickSetupTexts t = QuickSetupTextsFor({"hhmmss", "TWS"});
    EXPECT_EQ(t.header, "hhmmss,TWS");
    EXPECT_EQ(t.row, ".T,<TWS>");
    // No column names give an empty row.
    EXPECT_EQ(QuickSetupTextsFor({}).row, "");
}

TEST_F(ReportTextTest, CodesBecomeColouredTokensAndBack) {
    const std::string text = "Wind .A9 at .T, last .L9, .P .C .D .N .Q .B.\n";
    const auto runs = CodesToTokens(text, names);
    const std::vector<PaneRun> expected = {
        {"Wind <", kPlainColour}, {"TWS", kRed}, {"> at <", kPlainColour},
        {"hhmmss", {0, 1, 254}}, {">, last <", kPlainColour}, {"TWS", kBlue},
        {">, <", kPlainColour}, {"Pos[dddmm.mm]", {0, 1, 255}}, {"> <", kPlainColour},
        {"Pos[ddd.dd]", {1, 0, 255}}, {"> <", kPlainColour}, {"dd/mm/yy", {1, 1, 255}},
        {"> <", kPlainColour}, {"mm/dd/yy", {0, 0, 254}}, {"> .Q .B.\n", kPlainColour},
    };
    EXPECT_EQ(runs, expected);
    EXPECT_EQ(TokensToCodes(runs, names), text);

    // "Last Value" on the first token: its code becomes ".L" with the same number.
    auto changed = runs;
    // Turning the token from red to blue turns the .A9 it came from into .L9.
    changed[1].colour = kBlue;
    EXPECT_EQ(TokensToCodes(changed, names).value().substr(0, 9), "Wind .L9 ");
}

TEST_F(ReportTextTest, OddTokensAndBracketsCommitAsThePaneTreatsThem) {
    struct Case {
        std::vector<PaneRun> runs;
        std::optional<std::string> committed;
    } cases[] = {
        {CodesToTokens(".A and .L", names), ".A0 and .L0\n"},       // no digits: variable 0
        {CodesToTokens(".A250", names), "\n"},                     // a number without a name
        {{{"<TWA> in plain colour", kPlainColour}}, ".A8 in plain colour\n"},
        {{{"<nobody>", kPlainColour}}, "\n"},
        {{{"a <b", kPlainColour}}, std::nullopt},
        {{{"<TWS> then a <b", kPlainColour}}, std::nullopt},      // the whole commit, not the rest
        {{{"", kPlainColour}}, "\n"},                              // an empty pane: one line
        {{{"x <", kPlainColour}, {"TWS", {9, 9, 9}}, {">", kPlainColour}}, "x .A9\n"},
    };
    for (const auto& c : cases) {
        std::string all;
        for (const auto& r : c.runs) all += r.text;
        EXPECT_EQ(TokensToCodes(c.runs, names), c.committed) << all;
    }
}

}  // namespace
