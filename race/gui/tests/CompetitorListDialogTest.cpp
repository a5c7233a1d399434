/*
 * Tests the competitor list dialog: rows added with its add button ("1405") and cells typed into
 * its grid ("1404") are written to competitors.txt on OK. The tests check defaults for empty
 * cells, the single own boat, names cut to 255 characters, the message and open dialog when the
 * file cannot be written, and headings and typed texts shown whole at every desktop font size.
 */
#include "CompetitorListDialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "DesktopLook.h"
#include "TestSupport.h"
#include "TextGeometry.h"

namespace {

class CompetitorListDialogTest : public ::testing::Test {
protected:
    // Clicks the add button once per row and fills only the non-empty cells, so empty ones keep
    // whatever the dialog's own default is.
    void Fill(CompetitorListDialog& dlg, const std::vector<std::vector<QString>>& rows) {
        dlg.show();
        auto* grid = dlg.findChild<QTableWidget*>("1404");
        auto* add = dlg.findChild<QPushButton*>("1405");
        for (const auto& cells : rows) {
            QTest::mouseClick(add, Qt::LeftButton);
            const int r = grid->rowCount() - 1;
            for (int c = 0; c < static_cast<int>(cells.size()); ++c)
                if (!cells[c].isEmpty()) grid->setItem(r, c, new QTableWidgetItem(cells[c]));
        }
    }
    TempDataFolder data;
    RecordingUi ui;
};

TEST_F(CompetitorListDialogTest, OkWritesTheListWithDefaultsAndOneOwnBoat) {
    CompetitorListDialog dlg;
    // Columns are name, file, red, green, blue and own boat; any non-empty own-boat text marks the
    // boat.
    Fill(dlg, {{"Blue Moon", "moon.dat", "0", "0", "255", ""},
               {"", "", "", "", "", "x"},
               {"Kestrel", "", "200", "10", "", "yes"}});
    QTest::mouseClick(dlg.findChild<QPushButton*>("1"), Qt::LeftButton);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    // An empty name becomes "boat" with the row number, and an empty file takes that name with
    // ".dat"; Kestrel is not marked because row 2 already was, and its empty blue is written as 0.
    const std::string whole =
        "  1 Blue_Moon moon.dat   1 0  5 0 0 255 \n"
        "  2 boat2 boat2.dat   2 1  5 0 0 0 \n"
        "  3 Kestrel boat3.dat   3 0  5 200 10 0 \n"
        "\n"
        "=========================================================================\n"
        "Parameters:\n"
        "1 ID\n"
        "2 boat name (this is displayed in the dialog and used for file naming)\n"
        "3 file of position data for boat\n"
        "4 boat code for file decoding\n"
        "5 enter 1 to mark own boat; else 0 (can only be one '1')\n"
        "6 position symbol (1 circle, 2 square, 3 up tri, 4 down tri, 5 diamond)\n"
        "7 RGB colour red (0 ... 255)\n"
        "8            green\n"
        "9            blue.\n"
        "\n"
        "Note for colours (0,0,0) is black and (255,255,255) is white\n";
    EXPECT_EQ(data.Read("competitors.txt"), whole);
}

TEST_F(CompetitorListDialogTest, WithoutRowsTheFileIsLeftAlone) {
    data.Write("competitors.txt", "  1 Old old.dat   1 0  5 0 0 0 \n");
    CompetitorListDialog dlg;
    dlg.show();
    // With no rows, OK still accepts but leaves the existing file as it was.
    QTest::mouseClick(dlg.findChild<QPushButton*>("1"), Qt::LeftButton);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(data.Read("competitors.txt"), "  1 Old old.dat   1 0  5 0 0 0 \n");
}

TEST_F(CompetitorListDialogTest, LongCellsAreCutAndAnUnwritableFileKeepsTheDialogOpen) {
    const QString longName(300, QChar('a'));
    // A directory at the list's path cannot be replaced by a file, so saving fails with EISDIR.
    std::filesystem::create_directory(data.Path() / "competitors.txt");  // cannot be replaced
    CompetitorListDialog dlg;
    Fill(dlg, {{longName}});
    QTest::mouseClick(dlg.findChild<QPushButton*>("1"), Qt::LeftButton);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(ui.TakeTexts(),
              (std::vector<std::string>{"Cannot write " +
                                        (data.Path() / "competitors.txt").string() + ": " +
                                        std::strerror(EISDIR)}));
    EXPECT_TRUE(std::filesystem::is_directory(data.Path() / "competitors.txt"));
    const std::string line = FormatCompetitorList(dlg.Rows());
    // The 300-character name is cut to 255 in the formatted line, so the name field is followed by
    // its separating blank.
    EXPECT_EQ(line.substr(0, 4 + 256), "  1 " + std::string(255, 'a') + " ");
}

// The columns were once held to their design widths, which cut the headings "Green" and "Own".
// Every heading shows whole when the dialog opens, and a column grows to the text typed in it.
TEST_F(CompetitorListDialogTest, HeadingsAndTypedTextsShowWhole) {
    // The check runs at each desktop font size, with a fresh dialog each time.
    AtEachDesktopFontSize([&](int) {
        CompetitorListDialog dlg;
        dlg.show();
        QApplication::processEvents();
        const auto faults = [&] {
            std::string all;
            // TextGeometryFaults gives one text per cut or hidden text; joining them with newlines
            // shows them all in a failed expectation.
            for (const auto& f : TextGeometryFaults(dlg)) all += f + "\n";
            return all;
        };
        EXPECT_EQ(faults(), "");
        Fill(dlg, {{"Northern Light of Porkkala", "northernlight.dat", "255", "128", "0", "yes"},
                   {"Kestrel", "", "0", "0", "255", ""}});
        QApplication::processEvents();
        EXPECT_EQ(faults(), "");
    });
}

}  // namespace
