/*
 * Tests the isochrone configuration dialog on a VPlnStpDoc. SetUp fills the document with a 09:30
 * start on 15 June 2024 and fan and step values. Enter scripts one keypad answer, then clicks a
 * value button, so each click uses exactly one answer. The tests check the button texts, the
 * document's fields, the prompts shown and the save question that a cancel after changes asks.
 */
#include "IsochroneConfigDialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include "PlanningDialogs.h"
#include "RouterTestSupport.h"
#include "TestSupport.h"

namespace {

class IsochroneConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Zeroing the struct first leaves seconds and the other unset fields at 0.
        doc.start = std::tm{};
        doc.start.tm_year = 124, doc.start.tm_mon = 5, doc.start.tm_mday = 15;
        doc.start.tm_hour = 9, doc.start.tm_min = 30;
        doc.fanDirection = 200, doc.fanStep = 5, doc.fanSteps = 20;
        doc.timeStep = 15, doc.steps = 20;
    }
    /// Clicks a value button with the keypad answering text.
    void Enter(IsochroneConfigDialog& d, int control, const char* text) {
        // A null text scripts a cancelled keypad.
        ui.ScriptNumbers({text ? std::optional<std::string>(text) : std::nullopt});
        d.findChild<QPushButton*>(QString::number(control))->click();
    }

    TempDataFolder data;
    RecordingUi ui;
    VPlnStpDoc doc;
};

}  // namespace

TEST_F(IsochroneConfigTest, ButtonsShowTheDocumentsValues) {
    IsochroneConfigDialog d(doc);
    // Fan step, fan steps and steps are padded to three characters, times show as hhmm and the
    // date as yymmdd.
    const std::pair<int, const char*> shown[] = {
        {IsochroneConfigDialog::kFanDirection, "200"}, {IsochroneConfigDialog::kFanStep, "  5"},
        {IsochroneConfigDialog::kFanSteps, " 20"},     {IsochroneConfigDialog::kStartTime, "0930"},
        {IsochroneConfigDialog::kStartDate, "240615"}, {IsochroneConfigDialog::kTimeStep, "0015"},
        {IsochroneConfigDialog::kSteps, " 20"}};
    for (const auto& [id, text] : shown) EXPECT_EQ(d.ButtonText(id).toStdString(), text) << id;
}

TEST_F(IsochroneConfigTest, EntriesChangeTheDocumentAsTheirButtonsSay) {
    IsochroneConfigDialog d(doc);
    Enter(d, IsochroneConfigDialog::kFanDirection, "370");
    // 370 is kept as 10, one turn less, while the button shows what was typed.
    EXPECT_EQ(doc.fanDirection, 10.0f);
    EXPECT_EQ(d.ButtonText(IsochroneConfigDialog::kFanDirection), "370") << "shown as entered";
    Enter(d, IsochroneConfigDialog::kTimeStep, "130");
    // "130" is read as hhmm, one hour thirty, which is 90 minutes.
    EXPECT_EQ(doc.timeStep, 90);
    EXPECT_EQ(d.ButtonText(IsochroneConfigDialog::kTimeStep), "0130");
    Enter(d, IsochroneConfigDialog::kTimeStep, "-30");
    EXPECT_EQ(doc.timeStep, -30) << "a negative step plans backward";
    Enter(d, IsochroneConfigDialog::kStartTime, "1745");
    EXPECT_EQ(doc.start.tm_hour, 17);
    EXPECT_EQ(doc.start.tm_min, 45);
    Enter(d, IsochroneConfigDialog::kFanSteps, "7");
    EXPECT_EQ(doc.fanSteps, 7);
    EXPECT_EQ(d.ButtonText(IsochroneConfigDialog::kFanSteps), "  7");
    Enter(d, IsochroneConfigDialog::kSteps, "12");
    EXPECT_EQ(doc.steps, 12);
    Enter(d, IsochroneConfigDialog::kFanStep, "2.5");
    EXPECT_EQ(doc.fanStep, 2.5f);
    // Each prompt shows the value current when asked: the second time-increment prompt shows the
    // 0130 the first entry set. Fan steps and steps share the same prompt text.
    EXPECT_EQ(ui.Prompts(), (std::vector<std::string>{
                                "enter direction? 200", "enter time increment hhmm? 0015",
                                "enter time increment hhmm? 0130", "enter start time hhmm? 0930",
                                "enter number of steps 20", "enter number of steps 20",
                                "enter angle increment?   5"}));
    EXPECT_TRUE(d.Changed());
}

TEST_F(IsochroneConfigTest, DatesOfTwoDigitYears) {
    struct Case {
        const char* entry;
        int year, month, day;  // years since 1900, 0-11, 1-31
        const char* shown;
    } cases[] = {
        {"000115", 100, 0, 15, "000115"},   // 00 is 2000
        {"991231", 99, 11, 31, "991231"},   // 99 is 1999
        {"910704", 191, 6, 4, "910704"},    // 91 is 2091
        {"920704", 92, 6, 4, "920704"},     // 92 is 1992
        {"50300", 105, 2, 31, "050331"},    // a day of 00 is the 31st
    };
    // A fresh dialog for each case, all on the one document.
    for (const auto& c : cases) {
        IsochroneConfigDialog d(doc);
        Enter(d, IsochroneConfigDialog::kStartDate, c.entry);
        EXPECT_EQ(doc.start.tm_year, c.year) << c.entry;
        EXPECT_EQ(doc.start.tm_mon, c.month) << c.entry;
        EXPECT_EQ(doc.start.tm_mday, c.day) << c.entry;
        EXPECT_EQ(d.ButtonText(IsochroneConfigDialog::kStartDate).toStdString(), c.shown) << c.entry;
    }
}

TEST_F(IsochroneConfigTest, EntriesThatAreNoValueChangeNothing) {
    IsochroneConfigDialog d(doc);
    Enter(d, IsochroneConfigDialog::kFanDirection, nullptr);     // cancelled
    Enter(d, IsochroneConfigDialog::kTimeStep, "abc");           // not a number
    // Month 00 is refused, so the whole date is left alone.
    Enter(d, IsochroneConfigDialog::kStartDate, "240015");       // no month
    EXPECT_EQ(doc.fanDirection, 200.0f);
    EXPECT_EQ(doc.timeStep, 15);
    EXPECT_EQ(doc.start.tm_mon, 5);
    EXPECT_EQ(doc.start.tm_mday, 15);
    EXPECT_FALSE(d.Changed());
    d.reject();
    // With nothing changed, cancel closes without asking.
    EXPECT_TRUE(ui.TakeTexts().empty()) << "nothing changed: no question";
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(IsochroneConfigTest, CancelAfterChangesAsks) {
    struct Case {
        int answer;
        bool closed, modified, restored;
    } cases[] = {{IDNO, true, false, true}, {IDYES, true, true, false}, {IDCANCEL, false, false, false}};
    for (const auto& c : cases) {
        // SetUp is rerun so each answer starts from the same values.
        SetUp();
        doc.SetModified(false);
        IsochroneConfigDialog d(doc);
        d.show();
        Enter(d, IsochroneConfigDialog::kStartTime, "1800");
        Enter(d, IsochroneConfigDialog::kFanDirection, "90");
        Enter(d, IsochroneConfigDialog::kFanStep, "3");
        Enter(d, IsochroneConfigDialog::kFanSteps, "9");
        Enter(d, IsochroneConfigDialog::kTimeStep, "100");
        Enter(d, IsochroneConfigDialog::kSteps, "4");
        Enter(d, IsochroneConfigDialog::kStartDate, "250101");
        ui.ScriptAnswers({c.answer});
        d.reject();
        EXPECT_EQ(ui.TakeTexts(), std::vector<std::string>{"Save changes to new data?"});
        // IDNO closes and puts every value back. IDYES closes, keeps the entries and marks the
        // plan modified. IDCANCEL keeps the dialog open with the entries and leaves the plan
        // unmodified.
        EXPECT_EQ(!d.isVisible(), c.closed) << c.answer;
        EXPECT_EQ(doc.IsModified(), c.modified) << c.answer;
        const bool restored = doc.start.tm_hour == 9 && doc.start.tm_min == 30 && doc.start.tm_year == 124 &&
                              doc.start.tm_mon == 5 && doc.start.tm_mday == 15 && doc.fanDirection == 200.0f &&
                              doc.fanStep == 5.0f && doc.fanSteps == 20 && doc.timeStep == 15 && doc.steps == 20;
        EXPECT_EQ(restored, c.restored) << c.answer;
    }
}

TEST_F(IsochroneConfigTest, OkMarksThePlanModifiedEvenUnchanged) {
    IsochroneConfigDialog d(doc);
    // Accepting marks the plan modified although nothing was entered.
    d.accept();
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(IsochroneConfigTest, ThePlanningSetupOpensItOnItsDocument) {
    PrepareRouting(data, 0, 0, 0, 6000 * 10);
    data.Write("plan3.d", PlanText(10, 0, {"1200 10 0"}, 0, {}));
    PlanningSetupDialog setup;
    EXPECT_FALSE(setup.Document().IsModified());
    bool opened = false;
    // The dialog runs modally, so this timer fires inside its event loop, finds it as the active
    // modal widget, checks it and accepts it.
    QTimer::singleShot(0, [&] {
        auto* d = dynamic_cast<IsochroneConfigDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        opened = true;
        // The steps button shows the setup document's step count.
        EXPECT_EQ(d->ButtonText(IsochroneConfigDialog::kSteps), " 10");
        d->accept();
    });
    setup.findChild<QPushButton*>(QString::number(PlanningSetupDialog::kConfigure))->click();
    // opened shows the timer actually ran before the click returned.
    EXPECT_TRUE(opened);
    EXPECT_TRUE(setup.Document().IsModified());
}
