/*
 * Tests competitor tracking against a temporary data folder holding a three-boat competitors list:
 * loading position reports into the grid, storing track files under "boats", ranking typed
 * positions by distance to a mark, and saving and restoring the grid. Further tests cover the list
 * and the positions dialogs: names with blanks, how typed coordinates are read or refused, and the
 * message shown when a file cannot be written. RecordingUi records the messages and answers
 * scripted prompts, so each test can check exactly which texts were shown.
 */
#include "CompetitorInfoDialog.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "AtomicFile.h"
#include "CompetitorListDialog.h"
#include "TestSupport.h"
#include "TypedPosition.h"

namespace {

// Positions are whole units of 1/360000 degree, so mark is 51°N, 1°W, which the mark field shows
// as "5100.0000N".
constexpr int32_t kDegree = 360000;

// Blank lines are skipped, so three rows are read; Bravo carries the own-boat flag in its fifth
// field.
constexpr const char* kList =
    "  1 Alpha a.dat   1 0  5 0 0 0 \n"
    "\n"
    "  2 Bravo b.dat   2 1  5 0 0 0 \n"
    "  3 Charlie c.dat   3 0  5 0 0 0 \n"
    "\n=====\nParameters:\n";

// The reports of two hours: Alpha 6 NM north of where it was, Bravo a mile behind it.
constexpr const char* kFirst =
    "2;1;50,00.0N;001,00.0W;0905;13NOV25;225;14.5;100.0;0\n"
    "1;2;50,01.0N;001,00.0W;0905;13NOV25;220;15.0;99.0;0\n"
    "4;9;50,01.0N;001,00.0W;0905;13NOV25;220;15.0;99.0;0\n";  // not in the list
// Alpha's second fix is at 50°06N, one hour after its 50°00N fix, so the run is 6 NM at 6 knots on
// course 000; its distance to the 51°N mark is 54 NM, and 94.0 is copied from the report.
constexpr const char* kSecond =
    "1;1;50,06.0N;001,00.0W;1005;13NOV25;220;15.0;94.0;0\n"
    "2;2;50,05.0N;001,00.0W;1005;13NOV25;225;14.5;95.0;0\n";

class CompetitorInfoTest : public ::testing::Test {
protected:
    // Each test starts from the same list; tests that need another list overwrite it.
    void SetUp() override { data.Write("competitors.txt", kList); }
    // The track files are compared by size to see whether a load appended anything.
    std::uintmax_t TrackBytes(const char* name) const {
        return std::filesystem::file_size(data.Path() / "boats" / name);
    }
    const position mark{51 * kDegree, -1 * kDegree};
    TempDataFolder data;
    RecordingUi ui;
};

TEST_F(CompetitorInfoTest, ReportsGrowTheTracksAndGiveTheGrid) {
    CompetitorInfo info;
    ASSERT_TRUE(info.Open(data.Path()));
    ASSERT_EQ(info.ListRows().size(), 3u);
    EXPECT_EQ(info.ListRows()[0][0], "-1");
    EXPECT_EQ(info.ListRows()[2][1], "Charlie");

    ASSERT_EQ(info.LoadFile(data.Write("r1.txt", kFirst), mark, mark), CompetitorInfo::kLoaded);
    ASSERT_EQ(info.Rows().size(), 2u);
    // After the first file no boat has an earlier fix, so the run column is empty; the code-9 line
    // matches no listed boat and gives no row.
    EXPECT_EQ(info.Rows()[0][5], "") << "no earlier fix, no run";
    ASSERT_EQ(info.LoadFile(data.Write("r2.txt", kSecond), mark, mark), CompetitorInfo::kLoaded);
    const auto& rows = info.Rows();
    ASSERT_EQ(rows.size(), 2u);
    const CompetitorInfo::Row alpha = {"1",     "Alpha",  "13/11 10:05", "5006.0000N",
                                       "00100.0000W", "  6.00", "000.0",  " 6.00",
                                       "220\xC2\xB0 15.0", "  94.0", "  54.0", " -1.00",
                                       "000.0", "   1.00"};
    EXPECT_EQ(rows[0], alpha);
    EXPECT_EQ(rows[1][1], "Bravo");
    // Bravo carries the own-boat flag, so its lead column is zero and columns 12 and 13 stay empty
    // for it.
    EXPECT_EQ(rows[1][11], "  0.00") << "the own boat leads itself by nothing";
    EXPECT_EQ(rows[1][12], "");
    EXPECT_EQ(rows[1][13], "");
    // a.dat's size after two new reports is the reference that the reloads below must leave
    // unchanged.
    EXPECT_EQ(TrackBytes("a.dat"), 24u);

    // The same reports again: nothing stored, and the run is still from the fix before.
    ASSERT_EQ(info.LoadFile(data.Path() / "r2.txt", mark, mark), CompetitorInfo::kLoaded);
    EXPECT_EQ(TrackBytes("a.dat"), 24u);
    EXPECT_EQ(info.Rows()[0][5], "  6.00");
    // An older report is shown but not stored, and has no earlier fix.
    ASSERT_EQ(info.LoadFile(data.Path() / "r1.txt", mark, mark), CompetitorInfo::kLoaded);
    EXPECT_EQ(TrackBytes("a.dat"), 24u);
    // With r1 shown again Alpha's newest fix is the 0905 one, which has nothing before it, so the
    // run is blank again.
    EXPECT_EQ(info.Rows()[0][5], "");
}

TEST_F(CompetitorInfoTest, ManualPositionsRankByDistanceToTheActiveWaypoint) {
    CompetitorInfo info;
    ASSERT_TRUE(info.Open(data.Path()));
    const std::vector<ManualPosition> typed = {{"1", "5030.0000N", "00100.0000W"},
                                               {"2", "5010.0000N", "00100.0000W"},
                                               {"3", "5050.0000N", "00100.0000W"}};
    // The file text uses day/month/two-digit year and hh:mm:ss, and the name is "p" with
    // yymmddhhmm, as the two checks below show.
    const std::string text = FormatManualPositions(typed, 2025, 11, 13, 11, 0);
    EXPECT_EQ(text.substr(0, 44), "1;5030.0000N;00100.0000W;13/11/25  11:00:00\n");
    EXPECT_EQ(ManualPositionFileName(2025, 11, 13, 11, 0), "p2511131100.txt");
    ASSERT_EQ(info.LoadFile(data.Write("m.txt", text), mark, mark), CompetitorInfo::kLoaded);
    const auto& rows = info.Rows();
    // Distances to 51°N are 30, 50 and 10 NM for Alpha, Bravo and Charlie, so Charlie ranks first
    // at 10.0 and Bravo last.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0][1], "Charlie");
    EXPECT_EQ(rows[0][0], "1");
    EXPECT_EQ(rows[0][9], "  10.0");
    EXPECT_EQ(rows[2][1], "Bravo");
    EXPECT_EQ(rows[2][0], "3");
    EXPECT_EQ(rows[0][2], "13/11 11:00");
}

TEST_F(CompetitorInfoTest, TrackNamesOutsideTheBoatsFolderAreNotWritten) {
    // A track name that climbs out of the boats folder must not create a file outside it; the row
    // is still shown.
    data.Write("competitors.txt", "  1 Alpha ../escape.dat   1 0  5 0 0 0 \n");
    CompetitorInfo info;
    ASSERT_TRUE(info.Open(data.Path()));
    ASSERT_EQ(info.LoadFile(data.Write("r1.txt", kFirst), mark, mark), CompetitorInfo::kLoaded);
    // Only Alpha is listed here, so Bravo's report gives no row.
    EXPECT_EQ(info.Rows().size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(data.Path() / "escape.dat"));
}

TEST_F(CompetitorInfoTest, DialogShowsTheListLoadsAndKeepsItsGrid) {
    const std::filesystem::path report = data.Write("r2.txt", kSecond);
    {
        CompetitorInfoDialog dlg(mark);
        dlg.show();
        EXPECT_EQ(dlg.Grid()->rowCount(), 3);
        EXPECT_EQ(dlg.Grid()->item(1, 1)->text(), "Bravo");
        // The dialog's controls are found by their control numbers; "1402" is the mark latitude.
        auto* lat = dlg.findChild<QLineEdit*>("1402");
        EXPECT_EQ(lat->text(), "5100.0000N");
        dlg.LoadFile(report);
        EXPECT_EQ(dlg.Grid()->rowCount(), 2);
        EXPECT_EQ(dlg.Grid()->item(0, 10)->text(), "  54.0");
        // A new mark latitude reloads the reports against it.
        lat->setText("5012.0");
        // With the mark at 50°12N, Alpha's fix at 50°06N is 6 NM away.
        dlg.OnMarkEdited(true);
        EXPECT_EQ(lat->text(), "5012.0000N");
        EXPECT_EQ(dlg.Grid()->item(0, 10)->text(), "   6.0");
        // Accepting saves the grid, which the next dialog reads back without loading any report.
        dlg.accept();
    }
    CompetitorInfoDialog again(mark);
    EXPECT_EQ(again.Grid()->rowCount(), 2) << "the saved grid comes back";
    EXPECT_EQ(again.Grid()->item(0, 10)->text(), "   6.0");
    EXPECT_TRUE(ui.TakeTexts().empty());

    // With neither the list nor the saved grid present, the dialog opens empty and shows a single
    // message.
    std::filesystem::remove(data.Path() / "competitors.txt");
    std::filesystem::remove(data.Path() / "competitorgrid.d");
    CompetitorInfoDialog none(mark);
    EXPECT_EQ(none.Grid()->rowCount(), 0);
    EXPECT_EQ(ui.TakeTexts(), (std::vector<std::string>{"Competitors file not found"}));
}

TEST_F(CompetitorInfoTest, ANameWithBlanksComesBackAsTyped) {
    {
        CompetitorListDialog list;
        list.show();
        auto* grid = list.findChild<QTableWidget*>("1404");
        list.OnNew();
        // The cell is set directly, bypassing the dialog's prompts, to put two blanks in the name.
        grid->setItem(0, 0, new QTableWidgetItem("Blue  Moon"));
        QTest::mouseClick(list.findChild<QPushButton*>("1"), Qt::LeftButton);
        ASSERT_EQ(list.result(), QDialog::Accepted);
    }
    // Blanks in a name are stored as underscores, keeping the name one space-separated field, and
    // are turned back into blanks when read.
    EXPECT_EQ(data.Read("competitors.txt").substr(0, 16), "  1 Blue__Moon b");
    CompetitorInfoDialog info(mark);
    ASSERT_EQ(info.Grid()->rowCount(), 1);
    EXPECT_EQ(info.Grid()->item(0, 1)->text(), "Blue  Moon");
    EnterPositionsDialog enter;
    EXPECT_EQ(enter.findChild<QTableWidget*>("1406")->item(0, 0)->text(), "Blue  Moon");
}

TEST_F(CompetitorInfoTest, EnterPositionsWritesTheManualFile) {
    EnterPositionsDialog dlg;
    dlg.show();
    // The scripted answers feed, in order, the latitude cell, the date and the time.
    ui.ScriptNumbers({"-5012.5", "251113", "2575"});
    dlg.EditCell(1, 1);
    dlg.EditDate();
    dlg.EditTime();
    EXPECT_EQ(ui.Prompts()[0], "lat: [-]ddmm.mm");
    EXPECT_EQ(ui.Prompts()[2].substr(0, 11), "Time hhmm: ");
    // A leading minus gives a southern latitude.
    EXPECT_EQ(dlg.findChild<QTableWidget*>("1406")->item(1, 1)->text(), "5012.5000S");
    EXPECT_EQ(dlg.findChild<QLineEdit*>("1407")->text(), "25/11/13");
    // Hours and minutes fold on their own: 25 h becomes 01 and 75 min becomes 15, with no carry
    // from minutes into hours.
    EXPECT_EQ(dlg.findChild<QLineEdit*>("1408")->text(), "01:15") << "25 h and 75 min fold";
    QTest::mouseClick(dlg.findChild<QPushButton*>("1"), Qt::LeftButton);
    ASSERT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.File(), data.Path() / "boats" / "p2511130115.txt");
    // The file holds one line per listed boat; cells left empty give empty fields between the
    // semicolons.
    EXPECT_EQ(data.Read("boats/p2511130115.txt"),
              "1;;;13/11/25  01:15:00\n2;5012.5000S;;13/11/25  01:15:00\n"
              "3;;;13/11/25  01:15:00\n");
}

// Positions entered where their file cannot be written, and a grid kept where "competitorgrid.d"
// cannot be written, went without a word. Each is now told with the file and the system's
// reason; the positions' dialog stays open with what was typed.
TEST_F(CompetitorInfoTest, FilesThatCannotBeWrittenAreTold) {
    const std::filesystem::path manual = data.Path() / "boats" / "p2511130115.txt";
    // A directory at the file's path makes the write fail with EISDIR, which the messages below
    // must report.
    std::filesystem::create_directories(manual);
    EnterPositionsDialog enter;
    enter.show();
    ui.ScriptNumbers({"5012.5", "251113", "0115"});
    enter.EditCell(1, 1);
    enter.EditDate();
    enter.EditTime();
    QTest::mouseClick(enter.findChild<QPushButton*>("1"), Qt::LeftButton);
    EXPECT_EQ(ui.TakeTexts(),
              std::vector<std::string>{CannotWriteMessage(manual, std::strerror(EISDIR))});
    EXPECT_TRUE(enter.isVisible());
    EXPECT_EQ(enter.result(), 0) << "not accepted";
    // The cell typed before OK keeps its text while the dialog stays open.
    EXPECT_EQ(enter.findChild<QTableWidget*>("1406")->item(1, 1)->text(), "5012.5000N");
    EXPECT_TRUE(std::filesystem::is_directory(manual));

    const std::filesystem::path grid = data.Path() / "competitorgrid.d";
    // The same directory trick makes the grid's save fail when the dialog is accepted.
    std::filesystem::create_directory(grid);
    {
        CompetitorInfoDialog dlg(mark);
        dlg.LoadFile(data.Write("r2.txt", kSecond));
        dlg.accept();
    }
    EXPECT_EQ(ui.TakeTexts(),
              std::vector<std::string>{CannotWriteMessage(grid, std::strerror(EISDIR))});
    EXPECT_TRUE(std::filesystem::is_directory(grid));
}

// A position typed into the grid or the mark is taken as meant, or refused with one message and
// nothing changed: the cell stays empty, the mark keeps its place, the file holds what was taken.
TEST_F(CompetitorInfoTest, TypedPositionsAreTakenAsMeantOrRefused) {
    EnterPositionsDialog dlg;
    dlg.show();
    auto* grid = dlg.findChild<QTableWidget*>("1406");
    // Answers in order: a latitude with blanks, a longitude in lower case, a latitude that is
    // refused and a longitude with an east sign.
    ui.ScriptNumbers({"59 49.25N", "151 12.5 w", "59.82", "5949.25E"});
    dlg.EditCell(0, 1);
    dlg.EditCell(0, 2);
    dlg.EditCell(1, 1);
    dlg.EditCell(1, 2);
    EXPECT_EQ(ui.CoordinatePrompts(), (std::vector<std::string>{
                                          "lat lat: [-]ddmm.mm", "lng lng: [-]dddmm.mm",
                                          "lat lat: [-]ddmm.mm", "lng lng: [-]dddmm.mm"}));
    EXPECT_EQ(grid->item(0, 1)->text(), "5949.2500N");
    EXPECT_EQ(grid->item(0, 2)->text(), "15112.5000W");
    // The refused latitude leaves its cell without an item at all.
    EXPECT_EQ(grid->item(1, 1), nullptr);
    EXPECT_EQ(grid->item(1, 2)->text(), "05949.2500E") << "59 degrees east is a longitude";
    EXPECT_EQ(ui.TakeTexts(), std::vector<std::string>{TypedAngleRefusal("59.82", false)});
    QTest::mouseClick(dlg.findChild<QPushButton*>("1"), Qt::LeftButton);
    ASSERT_EQ(dlg.result(), QDialog::Accepted);
    const std::string file = ReadFile(dlg.File());
    EXPECT_EQ(file.substr(0, 25), "1;5949.2500N;15112.5000W;");
    EXPECT_EQ(file.substr(file.find('\n') + 1, 15), "2;;05949.2500E;");

    CompetitorInfoDialog info(mark);
    auto* lat = info.findChild<QLineEdit*>("1402");
    auto* lon = info.findChild<QLineEdit*>("1403");
    // Each refused text leaves the mark where it was and gives exactly one message: "5960.00N" has
    // 60 minutes and "5949.25W" has a longitude sign on a latitude.
    for (const char* refused : {"59.82", "5960.00N", "5949.25W"}) {
        lat->setText(refused);
        info.OnMarkEdited(true);
        EXPECT_EQ(lat->text(), "5100.0000N") << refused;
        EXPECT_EQ(ui.TakeTexts(), std::vector<std::string>{TypedAngleRefusal(refused, false)});
    }
    lon->setText("001 30W");
    info.OnMarkEdited(false);
    // A typed longitude with a blank between degrees and minutes is accepted and shown in the
    // stored format without any message.
    EXPECT_EQ(lon->text(), "00130.0000W");
    EXPECT_TRUE(ui.TakeTexts().empty());
}

}  // namespace
