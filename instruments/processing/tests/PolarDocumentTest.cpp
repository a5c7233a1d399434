#include "PolarDocument.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <sstream>

#include "AtomicFile.h"
#include "CNumbers.h"
#include "Profile.h"
#include "SplineTables.h"
#include "TestSupport.h"
#include "UiServices.h"

namespace {

// Four pairs so that 40, 90, 150 and 180 degrees are knots of the fitted rows.
constexpr const char* kFourPairs =
    " Vb Ab V90 A90 Vr Ar V180 A180\n"
    "  6 5.0 40 6.0 90 5.5 150 4.0 180\n"
    " 10 6.0 40 7.0 90 6.5 150 5.0 180\n";

class PolarDocumentTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetAppProfile();
        SetUi(&m_ui);
        ResetSplineTables();
    }
    void TearDown() override {
        SetUi(nullptr);
        ResetSplineTables();
    }
    std::string Path(const char* name) const { return (m_data.Path() / name).string(); }
    TempDataFolder m_data;
    RecordingUi m_ui;
};

TEST_F(PolarDocumentTest, LoadsTheKindsOwnTableFileOrANamedOne) {
    m_data.Write("mine.d", kFourPairs);
    ASSERT_EQ(g_navPolar.Load(Path("mine.d")), 1);
    auto sheet = LoadPolarSheet(0);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->Rows(), 2);
    EXPECT_EQ(sheet->Columns(), 8);
    EXPECT_EQ(sheet->CellText(1, 6), " 5.00");  // two decimals for a polar
    m_data.Write("adj.d", " a b c d\n 5 1 40 2 90\n 9 3 40 4 90\n");
    auto adjust = LoadPolarSheet(3, Path("adj.d"));
    ASSERT_NE(adjust, nullptr);
    EXPECT_EQ(adjust->CellText(0, 0), "  1.0");  // one for an adjustment table
    EXPECT_EQ(adjust->FileName(), Path("adj.d"));
}

TEST_F(PolarDocumentTest, RefusesMissingAndTooSmallFiles) {
    m_data.Write("one.d", " a b\n 5 1 40\n");
    m_data.Write("narrow.d", " a\n 5\n 6\n");
    EXPECT_EQ(LoadPolarSheet(0, Path("none.d")), nullptr);
    EXPECT_EQ(LoadPolarSheet(0, Path("one.d")), nullptr);
    EXPECT_EQ(LoadPolarSheet(0, Path("narrow.d")), nullptr);
    EXPECT_EQ(LoadPolarSheet(0), nullptr);  // the table has no file yet
    EXPECT_EQ(LoadPolarSheet(7, Path("one.d")), nullptr);
}

TEST_F(PolarDocumentTest, CopyWritesTheTargetTablesOwnFileAndReloadsIt) {
    m_data.Write("nav.d", kFourPairs);
    m_data.Write("elsewhere/perf2.d", " a b c d e f\n 6 1 40 2 90 1 150\n 8 1 40 2 90 1 150\n");
    ASSERT_EQ(g_perfPolar.Load(Path("elsewhere/perf2.d")), 1);
    auto sheet = LoadPolarSheet(0, Path("nav.d"));
    ASSERT_NE(sheet, nullptr);

    m_ui.ScriptAnswers({IDCANCEL});
    EXPECT_FALSE(CopyPolar(*sheet, 0));
    EXPECT_EQ(m_ui.TakeTexts(), std::vector<std::string>{"Confirm copy to performance polar"});
    EXPECT_FLOAT_EQ(g_perfPolar.Key(1), 8.0f);

    m_ui.ScriptAnswers({IDOK});
    EXPECT_TRUE(CopyPolar(*sheet, 0));
    EXPECT_EQ(m_data.Read("perfpol.d"), "");  // not a fixed name beside it
    EXPECT_EQ(ReadFile(m_data.Path() / "elsewhere/perf2.d"), sheet->Text());
    EXPECT_FLOAT_EQ(g_perfPolar.Key(1), 10.0f);
    EXPECT_NEAR(g_perfPolar.ValueAt(90, 10), 7.0f, 1e-4);
    EXPECT_EQ(g_perfPolar.GetFileName(), Path("elsewhere/perf2.d"));

    // The navigation polar with no file yet takes navpol.d in the data folder.
    m_ui.ScriptAnswers({IDOK});
    EXPECT_TRUE(CopyPolar(*sheet, 1));
    EXPECT_EQ(m_ui.TakeTexts().back(), "Confirm copy to navigation polar");
    EXPECT_EQ(m_data.Read("navpol.d"), sheet->Text());
    EXPECT_EQ(g_navPolar.Count(), 2);
    EXPECT_FALSE(CopyPolar(*sheet, 2));

    // A target file that cannot be written (a folder in its place) said nothing. The navigator is
    // told the file and the system's reason; the folder stays.
    const std::string perf = Path("elsewhere/perf2.d");
    std::filesystem::remove(perf);
    std::filesystem::create_directory(perf);
    m_ui.ScriptAnswers({IDOK});
    EXPECT_FALSE(CopyPolar(*sheet, 0));
    EXPECT_EQ(m_ui.TakeTexts(),
              (std::vector<std::string>{"Confirm copy to performance polar",
                                        CannotWriteMessage(perf, std::strerror(EISDIR))}));
    EXPECT_TRUE(std::filesystem::is_directory(perf));
}

TEST_F(PolarDocumentTest, SecondsTitleToggledTwiceGivesTheFirstTitle) {
    const std::string title = "navigation polar navpol.d";
    const std::string on = SecondsTitle(title, true);
    EXPECT_EQ(on, "navigation polar navpol.d: seconds per Nm (targets as VMG)");
    EXPECT_EQ(SecondsTitle(on, false), title);
}

TEST_F(PolarDocumentTest, ExportLayoutAndRememberedFolder) {
    m_data.Write("nav.d", kFourPairs);
    auto sheet = LoadPolarSheet(0, Path("nav.d"));
    ASSERT_NE(sheet, nullptr);
    const std::string out = Path("exports/boat.pol");
    std::filesystem::create_directories(m_data.Path() / "exports");
    ASSERT_TRUE(ExportMaxSea(*sheet, out));
    EXPECT_EQ(MaxSeaFolder(), (m_data.Path() / "exports").string());

    std::istringstream text(ReadFile(out));
    std::vector<std::string> lines;
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 82u);  // the heading and 20, 22 ... 180
    EXPECT_EQ(lines[0], "TWA\t6\t10");
    EXPECT_EQ(lines[1].substr(0, 4), " 20\t");
    EXPECT_EQ(lines[11], " 40\t5.00\t6.00");
    EXPECT_EQ(lines[36], " 90\t6.00\t7.00");
    EXPECT_EQ(lines[66], "150\t5.50\t6.50");
    EXPECT_EQ(lines[81], "180\t4.00\t5.00");
    EXPECT_EQ(ReadFile(out).back(), '\n');
}

// The sample polar's beats of 43.5, 40.5 and 41.5 degrees: the export is the fit of the table
// file as the sheet writes it, angles in whole degrees (as printf rounds them), so other programs
// get the same curves from every copy of the file.
TEST_F(PolarDocumentTest, TheSamplePolarExportsTheFitOfItsWholeDegreeTable) {
    const std::string sample = (SampleDataDir() / "navpol.d").string();
    auto sheet = LoadPolarSheet(0, sample);
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(sheet->At(1, 1), 43.5f);

    // The same file by hand: each angle token (the even tokens after the key) as "%.0f".
    std::istringstream in(ReadFile(sample));
    std::string whole;
    bool header = true;
    for (std::string line; std::getline(in, line);) {
        std::istringstream tokens(line);
        std::vector<std::string> t{std::istream_iterator<std::string>(tokens), {}};
        if (t.size() < 2 || header) {
            whole += line + "\n";
            header = header && t.size() < 2;
            continue;
        }
        for (std::size_t k = 0; k < t.size(); ++k) {
            char angle[16];
            CSnprintf(angle, sizeof angle, "%.0f", CStrToD(t[k].c_str(), nullptr));
            whole += " " + (k > 0 && k % 2 == 0 ? std::string(angle) : t[k]);
        }
        whole += "\n";
    }
    ASSERT_NE(whole.find(" 44 "), std::string::npos);
    PolarTable fitted;
    ASSERT_EQ(fitted.Load(m_data.Write("whole.d", whole).string()), 1);

    const std::string out = Path("sample.pol");
    ASSERT_TRUE(ExportMaxSea(*sheet, out));
    EXPECT_EQ(ReadFile(out), MaxSeaText(*sheet, fitted));
}

TEST_F(PolarDocumentTest, ExportToAnUncreatableFileSaysSo) {
    m_data.Write("nav.d", kFourPairs);
    auto sheet = LoadPolarSheet(0, Path("nav.d"));
    ASSERT_NE(sheet, nullptr);
    const std::string out = Path("no/such/folder/boat.pol");
    EXPECT_FALSE(ExportMaxSea(*sheet, out));
    EXPECT_EQ(m_ui.TakeTexts(),
              std::vector<std::string>{"cannot open file " + out + ": " + std::strerror(ENOENT)});
    EXPECT_EQ(MaxSeaFolder(), "");
}

// An export where a folder stands in the file's place, or in the place of "polar.tmp" (the
// fitted polar it is made from), says so with the system's reason. The second once wrote an
// export of no speeds over an older one; nothing is written now, and the older export stays.
TEST_F(PolarDocumentTest, AnExportThatCannotBeWrittenSaysWhyAndKeepsAnOlderOne) {
    m_data.Write("nav.d", kFourPairs);
    auto sheet = LoadPolarSheet(0, Path("nav.d"));
    ASSERT_NE(sheet, nullptr);
    const std::string folder = Path("boat.pol");
    std::filesystem::create_directory(folder);
    EXPECT_FALSE(ExportMaxSea(*sheet, folder));
    EXPECT_EQ(m_ui.TakeTexts(), std::vector<std::string>{"cannot open file " + folder + ": " +
                                                         std::strerror(EISDIR)});
    EXPECT_TRUE(std::filesystem::is_directory(folder));

    const std::string older = Path("older.pol");
    ASSERT_TRUE(ExportMaxSea(*sheet, older));
    const std::string before = ReadFile(older);
    std::filesystem::remove(Path("polar.tmp"));
    std::filesystem::create_directory(Path("polar.tmp"));
    EXPECT_FALSE(ExportMaxSea(*sheet, older));
    EXPECT_EQ(m_ui.TakeTexts(), std::vector<std::string>{"cannot open file " + Path("polar.tmp") +
                                                         ": " + std::strerror(EISDIR)});
    EXPECT_EQ(ReadFile(older), before);
}

}  // namespace
