#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QApplication>
#include <QTest>

#include "EditHighWaterDialog.h"
#include "DesktopLook.h"
#include "EditMarksDialog.h"
#include "TypedPosition.h"
#include "GridEditView.h"
#include "SelectRouteDialog.h"
#include "SolentMarks.h"
#include "TestSupport.h"
#include "TextGeometry.h"
#include "TideTables.h"

namespace {

// Clicks a cell of the grid where the user would: its middle, in the viewport's coordinates.
void ClickCell(GridEditView* grid, int row, int column) {
    GridRow& r = *grid->Rows()[static_cast<std::size_t>(row)];
    const QRect rect = column < 0 ? QRect(2, r.Rect().top() + 2, grid->CharWidth(), r.Rect().height() - 4)
                                  : r.Cells()[static_cast<std::size_t>(column)]->Rect();
    const QPoint p = rect.center() - QPoint(0, grid->verticalScrollBar()->value());
    QTest::mouseMove(grid->viewport(), p);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, p);
}

// Types text into a cell's edit and ends it with Return, as the user does.
void TypeIntoCell(GridEditView* grid, int row, int column, const char* text) {
    ClickCell(grid, row, column);
    auto* edit = grid->findChild<QLineEdit*>("1085");
    ASSERT_TRUE(edit->isVisible());
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

QPushButton* Button(QWidget& w, int id) { return w.findChild<QPushButton*>(QString::number(id)); }

// The geometry check over a dialog and the texts its grid draws.
std::string Faults(QDialog& dlg, GridEditView* grid) {
    std::vector<DrawnTexts> drawn;
    if (grid != nullptr) {
        DrawnTexts d{grid->viewport(), {}};
        for (const auto& box : grid->TextBoxes())
            d.texts.push_back({box.text.toStdString(), box.ink, box.cell});
        drawn.push_back(d);
    }
    std::string all;
    for (const auto& f : TextGeometryFaults(dlg, drawn)) all += f + "\n";
    return all;
}

class EditMarksTest : public ::testing::Test {
protected:
    TempDataFolder tmp;
    RecordingUi ui;
};

// "Edit Marks", "Edit High Water" and "Select Route" open at a size that shows every text whole:
// the grid's columns with their labels, the row and area buttons, the date.
TEST_F(EditMarksTest, EditorDialogsShowTheirTextsWhole) {
    const auto marks = tmp.Write("j_way01.d", kSolentMarks);
    AtEachDesktopFontSize([&](int) {
        {
            EditMarksDialog dlg(marks);
            dlg.show();
            QApplication::processEvents();
            EXPECT_GE(dlg.width(), dlg.Grid()->width()) << "the dialog grows to fit its grid";
            EXPECT_EQ(Faults(dlg, dlg.Grid()), "");
        }
        {
            const auto tides = tmp.Write("tides.d", "  1 Dover  6.7  5.3 260105\n 0930 1145\n 10.0  5.3\n\n"
                                                    "=================================================\n");
            EditHighWaterDialog dlg(tides);
            dlg.show();
            QApplication::processEvents();
            EXPECT_EQ(Faults(dlg, dlg.Grid()), "");
        }
        tmp.Write("selseq.d", "  1   2 Solent Bramble\n  0   3 Solent Calshot\n");
        SelectRouteDialog dlg(tmp.Path());
        dlg.show();
        QApplication::processEvents();
        EXPECT_EQ(Faults(dlg, nullptr), "");
    });
}

TEST_F(EditMarksTest, AnEditIsWrittenExactlyAndReadBack) {
    const auto file = tmp.Write("j_way01.d", kSolentMarks);
    EditMarksDialog dlg(file);
    dlg.show();
    auto* areas = dlg.findChild<QComboBox*>("1084");
    ASSERT_EQ(areas->count(), 2);  // the first area is not listed
    EXPECT_EQ(areas->itemText(0), "Solent");
    GridEditView* grid = dlg.Grid();
    ASSERT_EQ(grid->Rows().size(), 3u);  // two marks and the trailing row

    ClickCell(grid, 1, 0);
    auto* edit = grid->findChild<QLineEdit*>("1085");
    ASSERT_TRUE(edit->isVisible());
    EXPECT_EQ(edit->text(), "Calshot");
    EXPECT_EQ(edit->maxLength(), 10);
    QTest::keyClicks(edit, "Calshot Spit");  // cut at 10 by the edit control
    QTest::keyClick(edit, Qt::Key_Tab);      // stored; on to the code
    EXPECT_EQ(edit->text(), "CS");
    QTest::keyClicks(edit, "XX");
    QTest::keyClick(edit, Qt::Key_Escape);  // dropped
    EXPECT_FALSE(edit->isVisible());
    ClickCell(grid, 1, 2);
    QTest::keyClicks(edit, "5048.5000N");
    QTest::keyClick(edit, Qt::Key_Return);

    QTest::mouseClick(Button(dlg, 1), Qt::LeftButton);
    EXPECT_TRUE(dlg.saved);
    std::string expected = kSolentMarks;
    expected.replace(expected.find("   3 Calshot    CS   5048.0000N"), 31,
                     "   3 Calshot_Sp CS   5048.5000N");
    EXPECT_EQ(tmp.Read("j_way01.d"), expected);
}

// A mark without a code (or a name) would be written as a line the next reading drops, moving
// every later mark's number: the editor refuses the empty field and keeps the old text.
TEST_F(EditMarksTest, AnEmptyCodeOrNameIsRefused) {
    const auto file = tmp.Write("j_way01.d", kSolentMarks);
    EditMarksDialog dlg(file);
    dlg.show();
    GridEditView* grid = dlg.Grid();
    struct Case {
        int row, column;
        const char* message;
    } cases[] = {{0, 1, "ERROR: a mark needs a code"}, {1, 0, "ERROR: a mark needs a name"}};
    for (const auto& c : cases) {
        ClickCell(grid, c.row, c.column);
        auto* edit = grid->findChild<QLineEdit*>("1085");
        ASSERT_TRUE(edit->isVisible());
        QTest::keyClick(edit, Qt::Key_Backspace);  // the text is selected: all of it goes
        EXPECT_TRUE(edit->text().isEmpty());
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_EQ(ui.TakeTexts(), std::vector<std::string>{c.message});
    }
    EXPECT_EQ(grid->Model()->Text(0, 1), "BRM");
    EXPECT_EQ(grid->Model()->Text(1, 0), "Calshot");

    // A real change beside them is written with every mark whole.
    ClickCell(grid, 0, 2);
    QTest::keyClicks(grid->findChild<QLineEdit*>("1085"), "5047.4000N");
    QTest::keyClick(grid->findChild<QLineEdit*>("1085"), Qt::Key_Return);
    QTest::mouseClick(Button(dlg, 1), Qt::LeftButton);
    EXPECT_TRUE(dlg.saved);
    std::string expected = kSolentMarks;
    expected.replace(expected.find("5047.3000N"), 10, "5047.4000N");
    EXPECT_EQ(tmp.Read("j_way01.d"), expected);
}

// A latitude or longitude typed into the grid is read as meant or refused with what was typed:
// the mark keeps its place, and the file written holds every mark as it was, byte for byte.
TEST_F(EditMarksTest, ATypedPositionIsReadAsMeantOrRefused) {
    const auto file = tmp.Write("j_way01.d", kSolentMarks);
    EditMarksDialog dlg(file);
    dlg.show();
    GridEditView* grid = dlg.Grid();
    const struct {
        int column;
        const char* text;
        std::string message;
    } refused[] = {
        {2, "48.5N", TypedAngleRefusal("48.5N", false)},
        {2, "5048.5E", TypedAngleRefusal("5048.5E", false)},
        {2, "9100.0N", TypedAngleRefusal("9100.0N", false)},
        {3, "00118.0N", TypedAngleRefusal("00118.0N", true)},
        {3, "1 18.0W", "ERROR: no spaces allowed in latitude or longitude"},
    };
    for (const auto& c : refused) {
        TypeIntoCell(grid, 1, c.column, c.text);
        EXPECT_EQ(ui.TakeTexts(), std::vector<std::string>{c.message}) << c.text;
    }
    EXPECT_EQ(grid->Model()->Text(1, 2), "5048.0000N");
    EXPECT_EQ(grid->Model()->Text(1, 3), "00118.0000W");
    QTest::mouseClick(Button(dlg, 1), Qt::LeftButton);
    EXPECT_EQ(tmp.Read("j_way01.d"), kSolentMarks);

    EditMarksDialog again(file);
    again.show();
    TypeIntoCell(again.Grid(), 1, 3, "1w18.25");
    EXPECT_EQ(ui.TakeTexts(), std::vector<std::string>{TypedAngleRefusal("1w18.25", true)});
    TypeIntoCell(again.Grid(), 1, 3, "W00118.25");
    QTest::mouseClick(Button(again, 1), Qt::LeftButton);
    std::string expected = kSolentMarks;
    expected.replace(expected.find("5048.0000N  00118.0000W"), 23, "5048.0000N  00118.2500W");
    EXPECT_EQ(tmp.Read("j_way01.d"), expected);
}

TEST_F(EditMarksTest, RowsSelectInsertCutAndPaste) {
    const auto file = tmp.Write("j_way01.d", kSolentMarks);
    EditMarksDialog dlg(file);
    dlg.show();
    GridEditView* grid = dlg.Grid();
    EXPECT_FALSE(Button(dlg, 1089)->isEnabled());
    ClickCell(grid, 0, -1);
    EXPECT_TRUE(grid->HasSelection());
    EXPECT_TRUE(Button(dlg, 1089)->isEnabled());
    EXPECT_FALSE(Button(dlg, 1091)->isEnabled());  // nothing to paste
    ClickCell(grid, 0, -1);
    EXPECT_FALSE(grid->HasSelection());  // the second click deselects

    ClickCell(grid, 0, -1);
    QTest::mouseClick(Button(dlg, 1090), Qt::LeftButton);  // cut Bramble
    ASSERT_EQ(dlg.CurrentArea()->items.size(), 1u);
    EXPECT_EQ(dlg.CurrentArea()->items[0]->name, "Calshot");
    ClickCell(grid, 1, -1);  // the trailing row
    QTest::mouseClick(Button(dlg, 1091), Qt::LeftButton);  // paste appends
    EXPECT_EQ(dlg.CurrentArea()->items[1]->name, "Bramble");
    EXPECT_EQ(grid->SelectedRow(), grid->Rows().back().get());  // the trailing row stays selected
    QTest::mouseClick(Button(dlg, 1089), Qt::LeftButton);  // a new mark
    EXPECT_EQ(dlg.CurrentArea()->items[2]->name, "t");

    // Cutting the only other listed area after the first leaves "West"; pasting puts it back.
    auto* areas = dlg.findChild<QComboBox*>("1084");
    QTest::mouseClick(Button(dlg, 1087), Qt::LeftButton);
    EXPECT_EQ(areas->count(), 1);
    EXPECT_EQ(dlg.CurrentArea()->name, "West");
    QTest::mouseClick(Button(dlg, 1088), Qt::LeftButton);
    EXPECT_EQ(areas->itemText(0), "Solent");

    // Cancel with changes asks; No closes without writing.
    ui.ScriptAnswers({IDNO});
    QTest::mouseClick(Button(dlg, 2), Qt::LeftButton);
    EXPECT_EQ(ui.TakeTexts(), std::vector<std::string>{"Save changes to waypoints?"});
    EXPECT_FALSE(dlg.saved);
    EXPECT_EQ(tmp.Read("j_way01.d"), kSolentMarks);
}

TEST_F(EditMarksTest, NewAreaTakesTheNameRuleAndCancelUnchangedAsksNothing) {
    const auto file = tmp.Write("j_way01.d", "Start\n   1 A a 5001.0000N 00101.0000E\n");
    EditMarksDialog dlg(file);
    dlg.askAreaName = [](const std::string&) { return std::optional<std::string>("North side"); };
    dlg.show();
    EXPECT_EQ(dlg.CurrentArea(), nullptr);  // a single area: nothing listed
    EXPECT_FALSE(Button(dlg, 1087)->isEnabled());
    QTest::mouseClick(Button(dlg, 2), Qt::LeftButton);  // unchanged: closes without a word
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_TRUE(ui.TakeTexts().empty());
    dlg.show();
    QTest::mouseClick(Button(dlg, 1086), Qt::LeftButton);
    ASSERT_NE(dlg.CurrentArea(), nullptr);
    EXPECT_EQ(dlg.CurrentArea()->name, "North_side");
    QTest::mouseClick(Button(dlg, 1), Qt::LeftButton);
    EXPECT_EQ(tmp.Read("j_way01.d"),
              "Start\n   1 A          a    5001.0000N  00101.0000E\n\nNorth_side\n\n"
              "=======\nIMPORTANT: do NOT REMOVE above line of ='s\n\n");
}

constexpr const char* kTides =
    "  1 Dover  6.7  5.3 260105\n"
    " 2330 1145\n"
    "  6.7  5.3\n"
    "\n"
    "  2 Cowes  4.2  3.5 260105\n"
    " 0600\n"
    "  4.0\n"
    "\n"
    "=================================================\n";

TEST(EditHighWaterTest, TimesShowFourDigitsAndDatesStayWithTheirPort) {
    TempDataFolder tmp;
    RecordingUi ui;
    const auto file = tmp.Write("tides.d", kTides);
    EditHighWaterDialog dlg(file);
    dlg.show();
    GridEditView* grid = dlg.Grid();
    auto* date = dlg.findChild<QLineEdit*>("1096");
    EXPECT_EQ(date->text(), "260105");

    ClickCell(grid, 0, 0);
    auto* edit = grid->findChild<QLineEdit*>("1085");
    QTest::keyClicks(edit, "930");
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_EQ(edit->maxLength(), 3);
    QTest::keyClicks(edit, "10");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(grid->Model()->Text(0, 0), "0930");
    EXPECT_EQ(grid->Model()->Text(0, 1), "10.0");

    date->clear();
    QTest::keyClicks(date, "2613");  // no month 13: refused with a warning
    auto* ports = dlg.findChild<QComboBox*>("1095");
    ports->setCurrentIndex(1);
    EXPECT_EQ(ui.TakeTexts(),
              std::vector<std::string>{"The start day must be a date as yymmdd, mmdd or dd"});
    EXPECT_EQ(dlg.Document().ports[0]->DateText(), "260105");
    date->clear();
    QTest::keyClicks(date, "0203");
    ports->setCurrentIndex(0);  // the change stays on Cowes
    EXPECT_EQ(dlg.Document().ports[1]->DateText(), "260203");

    // With one entry Cut is refused; with sixteen New is.
    ports->setCurrentIndex(1);
    ClickCell(grid, 0, -1);
    EXPECT_FALSE(Button(dlg, 1099)->isEnabled());
    for (int i = 0; i < 15; ++i) QTest::mouseClick(Button(dlg, 1098), Qt::LeftButton);
    EXPECT_EQ(dlg.CurrentPort()->entries.size(), 16u);
    EXPECT_FALSE(Button(dlg, 1098)->isEnabled());
    ClickCell(grid, 16, -1);  // the trailing row: paste may not pass the limit either
    EXPECT_FALSE(Button(dlg, 1100)->isEnabled());

    QTest::mouseClick(Button(dlg, 1), Qt::LeftButton);
    EXPECT_TRUE(dlg.saved);
    const std::string text = tmp.Read("tides.d");
    EXPECT_EQ(text.rfind("  1 Dover  6.7  5.3 260105\n 0930 1145\n 10.0  5.3\n\n"
                         "  2 Cowes  4.2  3.5 260203\n",
                         0),
              0u)
        << text;
}

// A port of 24 high waters and one of 30 (lines of 150 characters): an edit of the 22nd keeps
// every other, and the tide tables look the edited one up.
TEST(EditHighWaterTest, EveryHighWaterOfALongLineIsKeptThroughTheEditor) {
    TempDataFolder tmp;
    RecordingUi ui;
    const std::string original = ReadFile(SourceDir() / "navigation/tests/data/long-tides.d");
    const auto file = tmp.Write("tides.d", original);
    EditHighWaterDialog dlg(file);
    dlg.show();
    GridEditView* grid = dlg.Grid();
    ASSERT_EQ(dlg.Document().ports.size(), 2u);
    EXPECT_EQ(dlg.Document().ports[1]->entries.size(), 30u);
    ASSERT_EQ(grid->Rows().size(), 25u);  // 24 high waters and the trailing row

    grid->verticalScrollBar()->setValue(grid->Rows()[21]->Rect().top());
    ClickCell(grid, 21, 0);
    auto* edit = grid->findChild<QLineEdit*>("1085");
    ASSERT_NE(edit, nullptr);
    QTest::keyClicks(edit, "1330");
    QTest::keyClick(edit, Qt::Key_Return);
    QTest::mouseClick(Button(dlg, 1), Qt::LeftButton);
    ASSERT_TRUE(dlg.saved);
    EXPECT_TRUE(ui.TakeTexts().empty());

    // The file is the one read, but for the one time typed (the 22nd token of port 7).
    std::string expected = original;
    const std::size_t times = expected.find('\n') + 1;
    expected.replace(times + 21 * 5, 5, " 1330");
    EXPECT_EQ(tmp.Read("tides.d"), expected);

    LoadTidePorts();
    int32_t hour = -1;
    float fraction = -1, factor = -1;
    const int32_t t = DateToMinutes(126, 0, 5) + 10 * 1440 + 13 * 60 + 30;
    ASSERT_EQ(LookupHighWater(7, t, &hour, &fraction, &factor), 0);
    EXPECT_EQ(hour, 6);
    EXPECT_EQ(fraction, 0.0f);
    EXPECT_NEAR(factor, (7.1f - 5.3f) / 1.4f, 1e-5);
    FreeTidePorts();
}

TEST(EditHighWaterTest, CancelAfterOnlyTheDateAsks) {
    TempDataFolder tmp;
    RecordingUi ui;
    const auto file = tmp.Write("tides.d", kTides);
    EditHighWaterDialog dlg(file);
    dlg.show();
    auto* date = dlg.findChild<QLineEdit*>("1096");
    date->clear();
    QTest::keyClicks(date, "270101");
    ui.ScriptAnswers({IDCANCEL, IDYES});
    QTest::mouseClick(Button(dlg, 2), Qt::LeftButton);
    EXPECT_TRUE(dlg.isVisible());  // Cancel at the question keeps the dialog
    QTest::mouseClick(Button(dlg, 2), Qt::LeftButton);
    EXPECT_EQ(ui.TakeTexts(), (std::vector<std::string>{"Save changes to high water tables?",
                                                        "Save changes to high water tables?"}));
    EXPECT_TRUE(dlg.saved);
    EXPECT_NE(tmp.Read("tides.d").find("  1 Dover  6.7  5.3 270101\n"), std::string::npos);
}

TEST(EditHighWaterTest, NoFileIsAnEmptyEditor) {
    TempDataFolder tmp;
    RecordingUi ui;
    EditHighWaterDialog dlg(tmp.Path() / "tides.d");
    dlg.show();
    EXPECT_EQ(dlg.CurrentPort(), nullptr);
    EXPECT_TRUE(dlg.findChild<QLineEdit*>("1096")->text().isEmpty());
    for (int id : {1098, 1099, 1100}) EXPECT_FALSE(Button(dlg, id)->isEnabled());
}

}  // namespace
