// Every field of the planning and weather windows where a navigator types a decimal number, typed
// as on a desktop that writes a decimal comma: read as meant, or refused with the field's message
// without changing what was stored.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <string>
#include <vector>

#include "ControlById.h"
#include "IsochroneConfigDialog.h"
#include "MeshDialogs.h"
#include "PlanningDialogs.h"
#include "TestSupport.h"
#include "TypedFields.h"
#include "VPlnStpDoc.h"
#include "VVecTabView.h"

namespace {

// Types text into a dialog's box by its number, in place of what it showed.
void TypeIntoBox(QWidget* dialog, int id, const std::string& text) {
    // Selecting everything first makes the typed keys replace the box's text.
    QLineEdit* box = Child<QLineEdit>(dialog, id);
    box->selectAll();
    QTest::keyClicks(box, QString::fromStdString(text));
}

class TypedDecimalFieldsTest : public ::testing::Test {
protected:
    // A value of the first entry of the wind table (or the current table), clicked and answered
    // on the keypad.
    HeldValues PlanTableCell(bool current, int kind, float PlanEntry::*field,
                              const std::string& text) {
        VPlnStpDoc doc;
        (current ? doc.currentTable : doc.windTable) = {{"1200", 10, 200}};
        // The list edit that matches the filled table is started before the dialog is built on the
        // document.
        if (current)
            doc.EditCurrentList();
        else
            doc.EditWindList();
        VectorTableDialog dialog(doc, "time", "TWS", "TWD", "wind");
        dialog.show();
        VVecTabView* view = dialog.Table();
        const auto& table = current ? doc.currentTable : doc.windTable;
        // Read through the member pointer before any typing, so a refused entry shows as an
        // unchanged value.
        const double before = table[0].*field;
        // The next keypad prompt is answered with this text.
        ui.ScriptNumbers({text});
        // The cell's centre is in content coordinates; subtracting the scroll offset gives the
        // click point in the view.
        view->OnLButtonDown(view->Rows()[0].cells[kind].rect.center() -
                            QPoint(0, view->ScrollOffset()));
        // The after value is read through the same table reference, from the document once the
        // click's edit is done.
        return {before, table[0].*field};
    }
    // A button of the isochrone set-up answered on the keypad.
    HeldValues Isochrone(int control, float VPlnStpDoc::*field, const std::string& text) {
        VPlnStpDoc doc;
        // Known starting values let a refused entry be seen leaving them untouched.
        doc.fanDirection = 200, doc.fanStep = 5;
        IsochroneConfigDialog dialog(doc);
        const double before = doc.*field;
        ui.ScriptNumbers({text});
        Child<QPushButton>(&dialog, control)->click();
        return {before, doc.*field};
    }
    // A box of a dialog typed into, then OK.
    template <class Dialog, class Value>
    static HeldValues Box(Dialog& dialog, int id, Value value, const std::string& text) {
        const double before = value(dialog);
        TypeIntoBox(&dialog, id, text);
        dialog.accept();
        return {before, value(dialog)};
    }

    TempDataFolder data;
    RecordingUi ui;
};

TEST_F(TypedDecimalFieldsTest, ACommaIsReadAsMeantAndNothingElseChangesAField) {
    using Node = EditNodeDialog;
    using Group = GroupChangeDialog;
    using Properties = GribViewPropertiesDialog;
    // Each entry gives the field's name, a comma-decimal text with the value it must yield, the
    // text "1,000.5" that must be refused, the messages expected on refusal (none for the cell and
    // keypad fields), and a function that enters a text and returns the values before and after.
    const std::vector<TypedDecimalField> kFields = {
        {"Planning setup: wind table speed (cell)", "7,5", 7.5, "1,000.5", {},
         [this](const std::string& t) {
             return PlanTableCell(false, VVecTabView::kSpeed, &PlanEntry::speed, t);
         }},
        {"Planning setup: wind table direction (cell)", "7,5", 7.5, "1,000.5", {},
         [this](const std::string& t) {
             return PlanTableCell(false, VVecTabView::kDirection, &PlanEntry::direction, t);
         }},
        {"Planning setup: current table rate (cell)", "1,5", 1.5, "1,000.5", {},
         [this](const std::string& t) {
             return PlanTableCell(true, VVecTabView::kSpeed, &PlanEntry::speed, t);
         }},
        {"Isochrone set-up: fan direction (keypad)", "7,5", 7.5, "1,000.5", {},
         [this](const std::string& t) {
             return Isochrone(IsochroneConfigDialog::kFanDirection, &VPlnStpDoc::fanDirection, t);
         }},
        {"Isochrone set-up: fan step (keypad)", "2,5", 2.5, "1,000.5", {},
         [this](const std::string& t) {
             return Isochrone(IsochroneConfigDialog::kFanStep, &VPlnStpDoc::fanStep, t);
         }},
        {"GRIB view properties: current spacing (box 1427)", "7,5", 7.5, "1,000.5",
         {"Please enter a number between 0 and 100."},
         [](const std::string& t) {
             Properties d;
             // The record is reset to defaults before the dialog shows, so every run starts from
             // the same stored spacing.
             d.m_record = GribViewSettings{};
             d.show();
             return Box(d, Properties::kCurrentSpacing,
                        [](Properties& p) { return p.m_record.currentSpacing; }, t);
         }},
        {"Edit GRIB node: speed (box 1438)", "7,5", 7.5, "1,000.5",
         {"Please enter a number between 0 and 100."},
         [](const std::string& t) {
             Node d(10, 45);
             return Box(d, Node::kSpeed, [](Node& n) { return n.Speed(); }, t);
         }},
        {"Edit GRIB node: direction (box 1436)", "7,5", 7.5, "1,000.5",
         {"Please enter a number between 0 and 359.9."},
         [](const std::string& t) {
             Node d(10, 45);
             return Box(d, Node::kDirection, [](Node& n) { return n.Direction(); }, t);
         }},
        {"Group change: scale (box 1451)", "2,5", 2.5, "1,000.5",
         {"Please enter a number between 0.1 and 20."},
         [](const std::string& t) {
             Group d;
             return Box(d, Group::kScale, [](Group& g) { return g.Scale(); }, t);
         }},
        {"Group change: rotate (box 1452)", "-7,5", -7.5, "1,000.5",
         {"Please enter a number between -181 and 181."},
         [](const std::string& t) {
             Group d;
             return Box(d, Group::kRotate, [](Group& g) { return g.Rotate(); }, t);
         }},
    };
    // Each field is run with the recording UI, which also collects the refusal messages.
    ExpectTypedDecimalFields(kFields, ui);
}

}  // namespace
