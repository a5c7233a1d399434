// Every field of the race windows where a navigator types a decimal number, typed as on a desktop
// that writes a decimal comma: read as meant, or refused without changing what was stored.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <string>
#include <vector>

#include "CompetitorInfoDialog.h"
#include "RaceGlobals.h"
#include "StartFiles.h"
#include "StartFixture.h"
#include "StartOptionsDialog.h"
#include "TimeOnTimeDialog.h"
#include "TypedFields.h"
#include "TypedPosition.h"
#include "VStartView.h"
#include "WindHoldDialog.h"

namespace {

// Looks the child up by its object name, which is the id written as decimal digits, so a widget
// must carry that exact name to be found; findChild gives null when no child of type T has it.
template <typename T>
T* NumberedChild(QWidget* w, int id) {
    return w->findChild<T*>(QString::number(id));
}

class TypedDecimalFieldsTest : public StartFixture {
protected:
    // The start file and the one-boat competitor list are written before OnInitialUpdate so the
    // view finds them when it first reads the data folder.
    void SetUp() override {
        m_data.Write("start.d",
                     FormatStartFile(m_port, m_starboard, StartModel::kFlagMetres, kTenOClock));
        m_data.Write("competitors.txt", "  1 Alpha a.dat   1 0  5 0 0 0 \n");
        m_view.OnInitialUpdate();
    }
    // Types text into the wind-hold dialog's box (held speed, or else held direction) and
    // presses OK.
    static HeldValues HoldTyped(bool speed, const std::string& text) {
        // The value before typing is read from the dialog's own field, so the check does not
        // depend on which constructor argument fills speed and which fills direction.
        WindHoldDialog dlg(200.0f, 5.0f, true);
        QLineEdit* box = speed ? dlg.HeldSpeedEdit() : dlg.HeldDirectionEdit();
        const double before = speed ? dlg.heldSpeed : dlg.heldDirection;
        // Clearing first makes the typed keys replace the shown value instead of being appended to
        // it.
        box->clear();
        QTest::keyClicks(box, QString::fromStdString(text));
        // Accepting is what reads the box back into heldSpeed or heldDirection; the pair of before
        // and after lets a refused text be seen as an unchanged value.
        dlg.accept();
        return {before, speed ? dlg.heldSpeed : dlg.heldDirection};
    }

    VStartView m_view;
};

TEST_F(TypedDecimalFieldsTest, ACommaIsReadAsMeantAndNothingElseChangesAField) {
    // Each field names itself, gives a text with a decimal comma and the number it must read as,
    // gives a second text mixing comma and point, gives a list of further strings for the check,
    // and gives a lambda that types a text and returns the stored value before and after.
    const std::vector<TypedDecimalField> kFields = {
        {"Time on time: Edit Rating's rating (keypad)", "1,025", 1.025, "1,000.5", {},
         [this](const std::string& text) {
             EditRatingDialog dlg;
             dlg.rating = 1.0f;
             // The keypad's answer is scripted before the click, because the click is what asks
             // for the number.
             m_ui.ScriptNumbers({text});
             QTest::mouseClick(NumberedChild<QPushButton>(&dlg, EditRatingDialog::kIdRating),
                               Qt::LeftButton);
             // The rating was set to 1.0 just above, so 1.0 is the value before typing.
             return HeldValues{1.0, dlg.rating};
         }},
        {"Start options: boat length (keypad)", "7,5", 7.5, "1,000.5", {},
         [this](const std::string& text) {
             // The boat length is a global, so its value is read before the dialog exists and
             // again after accept.
             const double before = g_boatLength.load();
             StartOptionsDialog dlg(m_view.Fonts(), m_view.Model());
             m_ui.ScriptNumbers({text});
             QTest::mouseClick(NumberedChild<QPushButton>(&dlg, StartOptionsDialog::kIdBoatLength),
                               Qt::LeftButton);
             dlg.accept();
             return HeldValues{before, g_boatLength.load()};
         }},
        {"Hold start wind: held speed (keypad)", "7,5", 7.5, "1,000.5", {},
         [this](const std::string& text) {
             WindHoldDialog dlg(200.0f, 5.0f, true);
             m_ui.ScriptNumbers({text});
             QTest::mouseClick(NumberedChild<QPushButton>(&dlg, WindHoldDialog::kIdSpeedKeypad),
                               Qt::LeftButton);
             // A keypad value is put into the box with a decimal point even when it was typed with
             // a comma.
             EXPECT_FALSE(dlg.HeldSpeedEdit()->text().contains(',')) << "shown with a point";
             dlg.accept();
             return HeldValues{5.0, dlg.heldSpeed};
         }},
        {"Hold start wind: held speed (box 1181)", "7,5", 7.5, "1,000.5", {"tws < 0"},
         [](const std::string& text) { return HoldTyped(true, text); }},
        {"Hold start wind: held direction (box 1182)", "7,5", 7.5, "1,000.5", {"twd < 0"},
         [](const std::string& text) { return HoldTyped(false, text); }},
        {"Competitor Information: mark latitude (box 1402)", "5012,5N", 50 + 12.5 / 60,
         "5012,5.1N", {TypedAngleRefusal("5012,5.1N", false)},
         [](const std::string& text) {
             // Positions are held in kDeg units per degree, so dividing by kDeg gives degrees;
             // "5012,5N" is 50 degrees 12.5 minutes, that is 50 + 12.5 / 60 = 50.2083 degrees.
             CompetitorInfoDialog dlg(position(51 * kDeg, -1 * kDeg));
             auto* lat = NumberedChild<QLineEdit>(&dlg, CompetitorInfoDialog::kIdMarkLat);
             const double before = dlg.Mark().Lat() / double(kDeg);
             lat->setText(QString::fromStdString(text));
             // OnMarkEdited(true) reads the latitude box back into the mark; without it Mark()
             // keeps the position the dialog was built with.
             dlg.OnMarkEdited(true);
             return HeldValues{before, dlg.Mark().Lat() / double(kDeg)};
         }},
    };
    // Every field's lambda is driven through the shared check, which compares what was stored with
    // the expected number or with the value before.
    ExpectTypedDecimalFields(kFields, m_ui);
}

}  // namespace
