// Every field of the navigation windows where a navigator types a decimal number, typed as on a
// desktop that writes a decimal comma: read as meant, or refused without changing what was
// stored.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <functional>
#include <string>
#include <vector>

#include "CNxtLgView.h"
#include "EditHighWaterDialog.h"
#include "EditMarksDialog.h"
#include "GridEditView.h"
#include "NavPositions.h"
#include "TestSupport.h"
#include "TypedFields.h"
#include "TypedPosition.h"
#include "VariableTable.h"
#include "WaypointStore.h"
#include "WindwardLeewardDialog.h"

namespace {

// Types text into a cell of an editor's grid, as the user does: a click on the cell, the text,
// Return.
void TypeIntoGridCell(GridEditView* grid, int row, int column, const std::string& text) {
    const QRect rect = grid->Rows()[static_cast<std::size_t>(row)]
                           ->Cells()[static_cast<std::size_t>(column)]
                           ->Rect();
    // The cell's rectangle is in the grid's content coordinates, so the vertical scroll offset is
    // taken off to click where the cell is drawn in the viewport; without it a scrolled grid would
    // get the click on another row.
    const QPoint p = rect.center() - QPoint(0, grid->verticalScrollBar()->value());
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, p);
    // The click is expected to open the in-place editor named "1085"; if it did not, the ASSERT
    // returns from this helper before any keys are typed, and Return then commits the typed text.
    auto* edit = grid->findChild<QLineEdit*>("1085");
    ASSERT_TRUE(edit != nullptr && edit->isVisible());
    QTest::keyClicks(edit, QString::fromStdString(text));
    QTest::keyClick(edit, Qt::Key_Return);
}

class TypedDecimalFieldsTest : public ::testing::Test {
protected:
    // Each test starts from the sample variables and a one-step route to Alpha loaded as the
    // navigation waypoint, so the next leg window has a leg to work from.
    void SetUp() override {
        ResetVariableGlobals();
        g_variables.Load(SampleDataDir() / "j_vars06.d");
        ResetNavPositions();
        tmp.Write("j_way01.d", "Area\n 1 Alpha A 5000.0000N 00100.0000W\n");
        tmp.Write("selseq.d", "  0   0 Area Alpha\n");
        g_waypointStore.SetPaths(tmp.Path(), tmp.Path());
        g_waypointStore.Load();
        g_waypointStore.GetRouteStep(0, g_navWaypoint);
    }
    void TearDown() override {
        // Undone in reverse order, and the next leg current is set back to zero, so nothing one
        // test stores reaches the next.
        g_waypointStore.Close();
        ResetNavWaypoint();
        ResetNavPositions();
        ResetVariableGlobals();
        SetNextLegCurrent(0, 0);
    }
    // A keypad answer to one of the windward/leeward dialog's buttons.
    HeldValues WindwardLeeward(int button, float WindwardLeewardDialog::*field,
                               const std::string& text) {
        // A fresh dialog per call, so "before" is the dialog's own starting value and each typed
        // text is judged on its own; the float field widens to double without loss.
        WindwardLeewardDialog dlg;
        const double before = dlg.*field;
        // Exactly one scripted answer is queued, so the single click consumes it.
        ui.ScriptNumbers({text});
        QTest::mouseClick(dlg.findChild<QPushButton*>(QString::number(button)), Qt::LeftButton);
        return {before, dlg.*field};
    }
    // A keypad answer to one of the next leg window's buttons (by its place, 0 to 11).
    HeldValues NextLeg(int index, float NextLegState::*field, const std::string& text) {
        // Built, sized and initialised as in the next leg tests, before the first click.
        CNxtLgView view;
        view.resize(500, 500);
        view.OnInitialUpdate();
        view.show();
        const double before = view.State().*field;
        ui.ScriptNumbers({text});
        // The index is the button's place, not its keypad number: place 1 answers keypad 201,
        // place 10 keypad 208, as the table's names show.
        QTest::mouseClick(view.Button(index), Qt::LeftButton);
        return {before, view.State().*field};
    }
    // Text typed into a cell of an editor's grid; the value is what the cell shows after.
    template <class Dialog>
    HeldValues GridCell(const char* file, const char* contents, int row, int column,
                        const std::string& text, double (*value)(const QString& shown)) {
        // The data file is written anew on each call and the dialog opens the path Write returns,
        // so every typed text starts from the same contents.
        Dialog dlg(tmp.Write(file, contents));
        dlg.show();
        GridEditView* grid = dlg.Grid();
        // Read back from the model's text, the value is what the cell shows, not what the dialog
        // may hold elsewhere.
        const double before = value(grid->Model()->Text(row, column));
        TypeIntoGridCell(grid, row, column, text);
        return {before, value(grid->Model()->Text(row, column))};
    }

    TempDataFolder tmp;
    RecordingUi ui;
};

double ShownNumber(const QString& shown) { return shown.trimmed().toDouble(); }
// An unreadable cell counts as 0; the typed angle is divided by kDeg to give degrees.
double ShownLatitude(const QString& shown) {
    return ReadTypedAngle(shown.toStdString(), false).value_or(0) / double(kDeg);
}

constexpr const char* kDoverTides =
    "  1 Dover  6.7  5.3 260105\n 0930 1145\n 10.0  5.3\n\n"
    "=================================================\n";
constexpr const char* kBrambleMark =
    "Start\n   1 Committee  CB   5045.5000N  00118.2500W\n\n"
    "Solent\n   2 Bramble    BRM  5047.3000N  00117.8500W\n\n"
    "=======\nIMPORTANT: do NOT REMOVE above line of ='s\n\n";

TEST_F(TypedDecimalFieldsTest, ACommaIsReadAsMeantAndNothingElseChangesAField) {
    using WL = WindwardLeewardDialog;
    // Each entry holds a field's name, a comma-typed text with the value it must read as, a text
    // that must leave the field unchanged, the refusals expected for it, and the function that
    // types into that field.
    const std::vector<TypedDecimalField> kFields = {
        {"Windward/leeward: bearing (keypad 1501)", "7,5", 7.5, "1,000.5", {},
         [this](const std::string& t) { return WindwardLeeward(1501, &WL::bearing, t); }},
        {"Windward/leeward: line to leeward (keypad 1502)", "0,75", 0.75, "1,000.5", {},
         [this](const std::string& t) { return WindwardLeeward(1502, &WL::lineToLeeward, t); }},
        {"Windward/leeward: leeward to windward (keypad 1503)", "7,5", 7.5, "1,000.5", {},
         [this](const std::string& t) {
             return WindwardLeeward(1503, &WL::leewardToWindward, t);
         }},
        {"Next leg: range (keypad 201)", "7,5", 7.5, "1,000.5", {},
         [this](const std::string& t) { return NextLeg(1, &NextLegState::distance, t); }},
        {"Next leg: bearing (keypad 202)", "7,5", 7.5, "1,000.5", {},
         [this](const std::string& t) { return NextLeg(2, &NextLegState::bearing, t); }},
        {"Next leg: wind speed (keypad 204)", "7,5", 7.5, "1,000.5", {},
         [this](const std::string& t) { return NextLeg(5, &NextLegState::windSpeed, t); }},
        {"Next leg: wind direction (keypad 205)", "7,5", 7.5, "1,000.5", {},
         [this](const std::string& t) { return NextLeg(6, &NextLegState::windDirection, t); }},
        {"Next leg: current rate (keypad 207)", "7,5", 7.5, "1,000.5", {},
         [this](const std::string& t) { return NextLeg(9, &NextLegState::currentRate, t); }},
        {"Next leg: current direction (keypad 208)", "7,5", 7.5, "1,000.5", {},
         [this](const std::string& t) {
             return NextLeg(10, &NextLegState::currentDirection, t);
         }},
        // The height's cell takes three characters.
        {"Edit High Water: height (grid cell)", "7,5", 7.5, "7,,", {},
         [this](const std::string& t) {
             return GridCell<EditHighWaterDialog>("tides.d", kDoverTides, 0, 1, t, ShownNumber);
         }},
        {"Edit Marks: latitude (grid cell)", "5048,5N", 50 + 48.5 / 60, "5048,5.1N",
         {TypedAngleRefusal("5048,5.1N", false)},
         [this](const std::string& t) {
             // "5048,5N" must read as 50 degrees 48.5 minutes, 50 + 48.5 / 60 = 50.8083;
             // "5048,5.1N" mixes a comma and a point and is expected to draw the refusal
             // TypedAngleRefusal gives for it.
             return GridCell<EditMarksDialog>("j_way01.d", kBrambleMark, 0, 2, t, ShownLatitude);
         }},
    };
    // The recording UI is passed along so that the messages each field shows can be checked.
    ExpectTypedDecimalFields(kFields, ui);
}

}  // namespace
