// gribtrim's dialog as a user meets it: the file at start and by "...", the areas of the
// forecast times, the steps, "Project", and the save with its refusals.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <functional>

#include "CutDialog.h"
#include "GribTestUtil.h"
#include "GuiTestUtil.h"
#include "TestSupport.h"
#include "TypedFields.h"
#include "TypedPosition.h"

namespace fs = std::filesystem;

namespace {

/// The dialog with its file choices answered by the test.
class TestCutDialog : public CutDialog {
public:
    using CutDialog::CutDialog;
    // What AskOpenPath returns in place of a file dialog; empty stands for a cancelled choice.
    QString openPath;
    // What AskSavePath returns; empty makes accept keep the dialog open without a message.
    QString savePath;
    // Exposes the protected accept, which pressing OK would call.
    void Ok() { accept(); }

protected:
    QString AskOpenPath() override { return openPath; }
    QString AskSavePath() override { return savePath; }
};

/// Message boxes that take the focus as they show, as a real one does.
class FocusTakingUi : public RecordingUi {
public:
    // focus is the widget that takes the focus while the box is shown.
    explicit FocusTakingUi(QWidget* focus) : m_focus(focus) {}
    // Moves the focus away from the edit before the answer returns, so the edit finishes editing a
    // second time while its first message is still being handled.
    int MessageBox(const std::string& text, unsigned style, const std::string& caption) override {
        const int answer = RecordingUi::MessageBox(text, style, caption);
        m_focus->setFocus();
        Settle();
        return answer;
    }

private:
    QWidget* m_focus;
};

class CutDialogTest : public ::testing::Test {
protected:
    // Finds a control by object name; a missing one fails the test and comes back null.
    template <class T>
    static T* Control(QWidget& dialog, const char* id) {
        T* control = dialog.findChild<T*>(id);
        EXPECT_NE(control, nullptr) << id;
        return control;
    }
    /// Types text into an edit and moves the focus on, as a user leaves the field.
    static void TypeAndLeave(TestCutDialog& dialog, const char* id, const QString& text) {
        // selectAll makes the typed text replace the old one, and moving the focus to the time
        // list then sends editingFinished.
        auto* edit = Control<QLineEdit>(dialog, id);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        Control<QComboBox>(dialog, "1001")->setFocus();
        Settle();
    }
    static void ChooseTime(TestCutDialog& dialog, int index) {
        auto* times = Control<QComboBox>(dialog, "1001");
        // setCurrentIndex does not emit activated, so the signal is sent by hand, as a user's
        // choice would send it.
        times->setCurrentIndex(index);
        emit times->activated(index);
    }
    static void Show(TestCutDialog& dialog) {
        // Waiting for the window to be active lets the focus moves of TypeAndLeave take effect.
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog, kEventWaitMs));
    }

    TempDataFolder m_data;
    RecordingUi m_ui;
};

TEST_F(CutDialogTest, AFileOnTheCommandLineStartsAtTheFirstTimeWithTheWindFilter) {
    const fs::path file = Fixture("wind.grb");
    // A file given at start selects the first time and the Wind filter, unlike "...", which
    // selects All.
    TestCutDialog dialog(file.string());
    EXPECT_EQ(dialog.windowTitle(), "gribtrim 4.1");
    EXPECT_EQ(Control<QLabel>(dialog, "1007")->text().toStdString(), file.string());
    EXPECT_EQ(Control<QComboBox>(dialog, "1021")->currentText(), "Wind");
    auto* times = Control<QComboBox>(dialog, "1001");
    ASSERT_EQ(times->count(), 4) << "+0, +6, +12 and +18 hours";
    EXPECT_EQ(times->currentIndex(), 0);
    EXPECT_TRUE(times->itemText(0).startsWith("15/03/24 12:00"));
    // The grid: 30S to 40S, 170E across 180 to 175W.
    EXPECT_EQ(Control<QLineEdit>(dialog, "1011")->text(), " 35.000S");
    EXPECT_EQ(Control<QLineEdit>(dialog, "1012")->text(), " 177.500E");
    EXPECT_EQ(Control<QLineEdit>(dialog, "1013")->text(), " 10.000");
    EXPECT_EQ(Control<QLineEdit>(dialog, "1014")->text(), " 15.000");
    // Both boxes are set by the constructor after a good read; step index 0 shows as "1".
    EXPECT_TRUE(Control<QCheckBox>(dialog, "1006")->isChecked());
    EXPECT_TRUE(Control<QCheckBox>(dialog, "1020")->isChecked());
    EXPECT_EQ(Control<QComboBox>(dialog, "1017")->currentText(), "1");

    dialog.resize(dialog.sizeHint());
    Show(dialog);
    GrabToPng(&dialog, "gribtrim.png");
}

TEST_F(CutDialogTest, AFileWithoutGribDataIsReportedAndTheDialogStaysUsable) {
    // The file is named .grb, so only its content makes it unreadable.
    const fs::path text = m_data.Write("notes.grb", "not GRIB at all\n");
    TestCutDialog dialog(text.string());
    const auto messages = m_ui.TakeMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, text.string() + " does not contain GRIB data");
    EXPECT_EQ(messages[0].style, static_cast<unsigned>(MB_OK | MB_ICONERROR));
    // The constructor's failed read cleared the name, so the label and the time list are empty.
    EXPECT_TRUE(Control<QLabel>(dialog, "1007")->text().isEmpty());
    EXPECT_EQ(Control<QComboBox>(dialog, "1001")->count(), 0);

    // "..." to a GRIB file: read, first time shown, and the filter at "All".
    dialog.openPath = QString::fromStdString(Fixture("wind.grb").string());
    dialog.OnBrowse();
    EXPECT_EQ(Control<QComboBox>(dialog, "1001")->count(), 4);
    EXPECT_EQ(Control<QComboBox>(dialog, "1021")->currentText(), "All");
    EXPECT_EQ(Control<QLineEdit>(dialog, "1011")->text(), " 35.000S");

    // "..." to a bad file again: reported, the old lists gone.
    dialog.openPath = QString::fromStdString(text.string());
    dialog.OnBrowse();
    // The failed read after a good one empties the time list and the model's areas, since OnBrowse
    // clears the model first.
    EXPECT_EQ(m_ui.TakeTexts(), std::vector<std::string>{text.string() + " does not contain GRIB data"});
    EXPECT_EQ(Control<QComboBox>(dialog, "1001")->count(), 0);
    EXPECT_TRUE(dialog.Model().Areas().empty());
}

TEST_F(CutDialogTest, AnEditedAreaCarriesToTheLaterTimesOnly) {
    TestCutDialog dialog(Fixture("wind.grb").string());
    Show(dialog);
    // At time 2 of 4, a latitude range of 4 changes areas 2 and 3 and leaves areas 0 and 1 at 10.
    ChooseTime(dialog, 2);
    TypeAndLeave(dialog, "1013", "4");
    EXPECT_EQ(Control<QLineEdit>(dialog, "1013")->text(), "  4.000") << "rewritten from the area";
    const auto& areas = dialog.Model().Areas();
    ASSERT_EQ(areas.size(), 4u);
    EXPECT_FLOAT_EQ(areas[0].north - areas[0].south, 10.0f);
    EXPECT_FLOAT_EQ(areas[1].north - areas[1].south, 10.0f);
    EXPECT_FLOAT_EQ(areas[2].north - areas[2].south, 4.0f);
    EXPECT_FLOAT_EQ(areas[3].north - areas[3].south, 4.0f);

    // A lower-case letter is accepted; the centre moves for area 3, after the chosen time, but not
    // for area 1, before it.
    TypeAndLeave(dialog, "1011", "33s");
    EXPECT_EQ(Control<QLineEdit>(dialog, "1011")->text(), " 33.000S");
    EXPECT_FLOAT_EQ(areas[3].CentreLat(), -33.0f);
    EXPECT_FLOAT_EQ(areas[1].CentreLat(), -35.0f);
}

TEST_F(CutDialogTest, ACentreInDegreesAndMinutesMovesThisAndTheLaterAreas) {
    TestCutDialog dialog(Fixture("wind.grb").string());
    Show(dialog);
    ChooseTime(dialog, 1);
    // 49.2 minutes is 0.82 degrees, so 59 49.2N becomes 59.820N; 30.6 minutes is 0.51 degrees, so
    // the longitude becomes 177.510W, stored as -177.51.
    TypeAndLeave(dialog, "1011", "59 49.2N");
    TypeAndLeave(dialog, "1012", "177\xC2\xB0" "30.6'W");
    EXPECT_EQ(Control<QLineEdit>(dialog, "1011")->text(), " 59.820N");
    EXPECT_EQ(Control<QLineEdit>(dialog, "1012")->text(), " 177.510W");
    const auto& areas = dialog.Model().Areas();
    // Area 0 keeps the file's centre, and every area keeps its latitude range of 10.
    for (std::size_t k = 0; k < areas.size(); ++k) {
        EXPECT_NEAR(areas[k].CentreLat(), k == 0 ? -35.0 : 59.82, 1e-4) << k;
        EXPECT_NEAR(areas[k].CentreLon(), k == 0 ? 177.5 : -177.51, 1e-4) << k;
        EXPECT_NEAR(areas[k].north - areas[k].south, 10.0, 1e-4) << "size kept";
    }
}

TEST_F(CutDialogTest, ARefusedCentreIsSaidAndMovesNoArea) {
    struct Case {
        const char* id;
        const char* text;
        const char* message;
    };
    // Refused are a latitude over 90, a latitude with an east letter, and a longitude with 75
    // minutes.
    const Case cases[] = {
        {"1011", "95N", "\"95N\" is not a latitude: type dd.ddd N/S, as 59.820N or 59 49.2N"},
        {"1011", "59.8E", "\"59.8E\" is not a latitude: type dd.ddd N/S, as 59.820N or 59 49.2N"},
        {"1012", "177 75E",
         "\"177 75E\" is not a longitude: type ddd.ddd E/W, as 151.208W or 151 12.5W"},
    };
    TestCutDialog dialog(Fixture("wind.grb").string());
    Show(dialog);
    ChooseTime(dialog, 1);
    const std::vector<CutArea> before = dialog.Model().Areas();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TypeAndLeave(dialog, c.id, c.text);
        const auto messages = m_ui.TakeMessages();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, c.message);
        EXPECT_EQ(messages[0].style, static_cast<unsigned>(MB_OK | MB_ICONWARNING));
        // Both centre boxes show the area again, whichever one was typed into.
        EXPECT_EQ(Control<QLineEdit>(dialog, "1011")->text(), " 35.000S") << "shown again";
        EXPECT_EQ(Control<QLineEdit>(dialog, "1012")->text(), " 177.500E") << "shown again";
        const auto& areas = dialog.Model().Areas();
        for (std::size_t k = 0; k < areas.size(); ++k) {
            EXPECT_EQ(areas[k].north, before[k].north) << k;
            EXPECT_EQ(areas[k].south, before[k].south) << k;
            EXPECT_EQ(areas[k].west, before[k].west) << k;
            EXPECT_EQ(areas[k].east, before[k].east) << k;
        }
    }
    // Left blank, the centre stays without a word.
    auto* lat = Control<QLineEdit>(dialog, "1011");
    lat->setFocus();
    lat->selectAll();
    QTest::keyClick(lat, Qt::Key_Delete);
    Control<QComboBox>(dialog, "1001")->setFocus();
    Settle();
    // No message for the emptied box, and its text is shown again from the area.
    EXPECT_TRUE(m_ui.TakeTexts().empty());
    EXPECT_EQ(Control<QLineEdit>(dialog, "1011")->text(), " 35.000S");
    EXPECT_EQ(dialog.Model().Areas()[3].CentreLat(), before[3].CentreLat());
}

// Return applies the text; the box that refuses it then takes the focus from the edit, and that
// must not apply the same text again.
TEST_F(CutDialogTest, ACentreRefusedOnReturnIsSaidOnceWhenTheBoxTakesTheFocus) {
    TestCutDialog dialog(Fixture("wind.grb").string());
    Show(dialog);
    // The box takes the focus from the edit after Return, which sends editingFinished a second
    // time; a single message shows that the second one did nothing.
    FocusTakingUi ui(Control<QComboBox>(dialog, "1001"));
    auto* lat = Control<QLineEdit>(dialog, "1011");
    lat->setFocus();
    lat->selectAll();
    QTest::keyClicks(lat, "95N");
    QTest::keyClick(lat, Qt::Key_Return);
    Settle();
    EXPECT_EQ(ui.TakeTexts().size(), 1u);
    EXPECT_EQ(lat->text(), " 35.000S");
}

TEST_F(CutDialogTest, LeavingAnUntouchedEditKeepsTheLaterAreas) {
    TestCutDialog dialog(Fixture("wind.grb").string());
    Show(dialog);
    // Time 3 gets 20N, then time 0 is shown again with its own centre in the edits.
    ChooseTime(dialog, 3);
    TypeAndLeave(dialog, "1011", "20N");
    ChooseTime(dialog, 0);
    // Passing through the first time's edits without typing must not copy its area onward.
    for (const char* id : {"1011", "1012", "1013", "1014"}) {
        // Each focus change ends the previous edit and sends editingFinished while its text is
        // unmodified.
        Control<QLineEdit>(dialog, id)->setFocus();
        Settle();
    }
    Control<QComboBox>(dialog, "1001")->setFocus();
    Settle();
    // Area 3 still at 20N shows that no area was copied onward.
    EXPECT_FLOAT_EQ(dialog.Model().Areas()[3].CentreLat(), 20.0f);
}

TEST_F(CutDialogTest, StepsGoToEveryTimeOnlyWithSameResolution) {
    struct Case {
        bool same;
        int stepsOfOtherTimes;
    };
    // With the box checked, the step chosen at time 1 goes to all four areas; unchecked, only area
    // 1 gets it and the others keep index 0.
    for (const Case c : {Case{true, 2}, Case{false, 0}}) {
        SCOPED_TRACE(c.same);
        TestCutDialog dialog(Fixture("wind.grb").string());
        auto* same = Control<QCheckBox>(dialog, "1020");
        // click, as a user does it, reaches the model through the toggled connection.
        if (same->isChecked() != c.same) same->click();
        ChooseTime(dialog, 1);
        auto* latStep = Control<QComboBox>(dialog, "1017");
        latStep->setCurrentIndex(2);
        emit latStep->activated(2);
        const auto& areas = dialog.Model().Areas();
        EXPECT_EQ(areas[1].latStep, 2);
        EXPECT_EQ(areas[0].latStep, c.stepsOfOtherTimes);
        EXPECT_EQ(areas[3].latStep, c.stepsOfOtherTimes);
        EXPECT_EQ(areas[1].lonStep, 0);
    }
}

TEST_F(CutDialogTest, ProjectMovesTheLaterCentresAlongTheBearing) {
    TestCutDialog dialog(Fixture("wind.grb").string());
    // The edits need no focus here, because TakeNumber reads their text when the button is
    // clicked.
    Control<QLineEdit>(dialog, "1015")->setText("0");
    Control<QLineEdit>(dialog, "1016")->setText("240");
    Control<QAbstractButton>(dialog, "1019")->click();
    const auto& areas = dialog.Model().Areas();
    // 240 nautical miles a day: 60 by +6 h, 120 by +12 h, due north (a degree of latitude each).
    EXPECT_NEAR(areas[0].CentreLat(), -35.0, 1e-4);
    // From 35S, one degree north gives 34S at +6 h and two give 33S at +12 h; the tolerance grows
    // with the distance.
    EXPECT_NEAR(areas[1].CentreLat(), -34.0, 0.01);
    EXPECT_NEAR(areas[2].CentreLat(), -33.0, 0.02);
    // Due north leaves the longitude unchanged.
    EXPECT_NEAR(areas[1].CentreLon(), 177.5, 0.01);
    EXPECT_NEAR(areas[1].north - areas[1].south, 10.0, 1e-4) << "size kept";
}

TEST_F(CutDialogTest, ProjectRefusesAStepOrBearingOutOfRange) {
    struct Case {
        const char* bearing;
        const char* step;
        const char* message;
    };
    const Case cases[] = {
        {"400", "100", "Please enter a number between 0 and 359."},
        {"90", "20000", "Please enter a number between 0 and 10000."},
        {"east", "100", "Please enter a number."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // Each case uses a fresh dialog, so a bearing accepted in an earlier case cannot carry
        // over.
        TestCutDialog dialog(Fixture("wind.grb").string());
        Control<QLineEdit>(dialog, "1015")->setText(c.bearing);
        Control<QLineEdit>(dialog, "1016")->setText(c.step);
        Control<QAbstractButton>(dialog, "1019")->click();
        // One message each: a refused bearing stops before the step is read.
        EXPECT_EQ(m_ui.TakeTexts(), std::vector<std::string>{c.message});
        // Area 1 still at 35S shows that Project was not run.
        EXPECT_NEAR(dialog.Model().Areas()[1].CentreLat(), -35.0, 1e-4) << "nothing moved";
    }
}

TEST_F(CutDialogTest, OkSavesTheCutsOfTheFilteredMessages) {
    struct Case {
        const char* filter;
        int messages;  // of the 12: one pressure field, the rest wind and current
        bool pressure;
    };
    for (const Case c : {Case{"Wind", 11, false}, Case{"Press", 1, true}, Case{"All", 12, true}}) {
        SCOPED_TRACE(c.filter);
        TestCutDialog dialog(Fixture("wind.grb").string());
        // The filter's change reaches the model through currentIndexChanged before OK is pressed.
        Control<QComboBox>(dialog, "1021")->setCurrentText(c.filter);
        dialog.savePath = QString::fromStdString((m_data.Path() / "cut.grb").string());
        dialog.Ok();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        const auto cut = ReadGribFile(m_data.Path() / "cut.grb", GribTool::Trim);
        ASSERT_TRUE(cut.has_value());
        EXPECT_EQ(static_cast<int>(cut->size()), c.messages);
        bool sawPressure = false;
        for (const auto& m : *cut) sawPressure |= m->Parameter() == 2;
        EXPECT_EQ(sawPressure, c.pressure);
    }
}

TEST_F(CutDialogTest, ASavedCutReadsBackHereAndInEccodes) {
    TestCutDialog dialog(Fixture("wind.grb").string());
    Show(dialog);
    // A longitude range of 5 about 177.5E, typed at time 0 and carried to the later times.
    TypeAndLeave(dialog, "1014", "5");  // two columns about the centre
    auto* save = Control<QCheckBox>(dialog, "1006");
    ChooseTime(dialog, 3);
    // At time 3 the click unchecks the save flag shown checked, so no +18 h message is written.
    save->click();  // the lone +18 h field stays out
    const fs::path out = m_data.Path() / "area.grb";
    dialog.savePath = QString::fromStdString(out.string());
    dialog.Ok();
    ASSERT_EQ(dialog.result(), QDialog::Accepted);

    const auto cut = ReadGribFile(out, GribTool::Trim);
    ASSERT_TRUE(cut.has_value());
    ASSERT_FALSE(cut->empty());
    for (const auto& m : *cut) {
        // Every saved message is earlier than the last area's time and is cut to 2 columns by 3
        // rows.
        EXPECT_LT(m->ValidTime(), dialog.Model().Areas()[3].validTime);
        EXPECT_EQ(m->Ni(), 2);
        EXPECT_EQ(m->Nj(), 3);
    }
    // The cross-check runs only where the ecCodes tools exist; 2 by 3 gives six points, the first
    // at 30S.
    if (!HaveEccodes()) GTEST_SKIP() << "ecCodes tools not installed";
    const auto points = EccodesPoints(out, 1);
    ASSERT_EQ(points.size(), 6u);
    EXPECT_NEAR(points[0].lat, -30.0, 1e-3);
}

TEST_F(CutDialogTest, RefusedSavesKeepTheDialogOpen) {
    // No file read: accept refuses with the no-messages warning before any file choice.
    TestCutDialog empty;
    empty.Ok();
    EXPECT_EQ(m_ui.TakeTexts(), std::vector<std::string>{"No GRIBs in list"});
    EXPECT_NE(empty.result(), QDialog::Accepted);

    TestCutDialog dialog(Fixture("wind.grb").string());
    dialog.savePath = "";  // the file choice cancelled
    dialog.Ok();
    EXPECT_NE(dialog.result(), QDialog::Accepted);

    // A path inside a folder that does not exist gives the ENOENT reason after the path.
    const std::string bad = (m_data.Path() / "no-such-folder" / "cut.grb").string();
    dialog.savePath = QString::fromStdString(bad);
    dialog.Ok();
    const auto messages = m_ui.TakeMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "Cannot open file " + bad + ": " + std::strerror(ENOENT));
    EXPECT_EQ(messages[0].style, static_cast<unsigned>(MB_OK | MB_ICONWARNING));
    EXPECT_NE(dialog.result(), QDialog::Accepted);
}

// A cut that cannot be written where the navigator asked names the file and the system's
// reason, and leaves what stood there: here a folder of that name, with a file in it.
TEST_F(CutDialogTest, AFailedSaveNamesTheFileAndTheReasonAndLeavesWhatWasThere) {
    // A folder standing where the file should go, with a file in it, makes the save fail with
    // EISDIR.
    const fs::path blocked = m_data.Path() / "cut.grb";
    fs::create_directory(blocked);
    const fs::path inside = m_data.Write("cut.grb/notes.txt", "kept\n");
    TestCutDialog dialog(Fixture("wind.grb").string());
    dialog.savePath = QString::fromStdString(blocked.string());
    dialog.Ok();
    EXPECT_EQ(m_ui.TakeTexts(), std::vector<std::string>{"Cannot open file " + blocked.string() +
                                                         ": " + std::strerror(EISDIR)});
    EXPECT_NE(dialog.result(), QDialog::Accepted) << "the dialog stays for another name";
    // The folder and its file survive, and the data folder holds nothing else afterwards.
    EXPECT_TRUE(fs::is_directory(blocked));
    EXPECT_EQ(ReadFile(inside), "kept\n");
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(m_data.Path())) left.push_back(e.path().filename());
    EXPECT_EQ(left, std::vector<std::string>{"cut.grb"}) << "no temporary file stays";
}

TEST_F(CutDialogTest, TheWindowMenuCommandShowsAbout) {
    TestCutDialog dialog;
    auto* about = dialog.findChild<QAction*>("16");
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->text(), "&About gribtrim...");
    QString title;
    QStringList labels;
    // The callback records the modal About box's title and labels and accepts it, so trigger
    // returns.
    WhenModal([&](QWidget* w) {
        title = w->windowTitle();
        for (auto* label : w->findChildren<QLabel*>()) labels << label->text();
        static_cast<QDialog*>(w)->accept();
    });
    about->trigger();
    EXPECT_EQ(title, "About gribtrim");
    EXPECT_TRUE(labels.contains("gribtrim Version 3.1"));
}

// Every box of the dialog where a navigator types a decimal number, typed as on a desktop that
// writes a decimal comma: read as meant, or refused with the box's message (none for a range)
// and nothing changed.
TEST_F(CutDialogTest, ACommaIsReadAsMeantAndNothingElseChangesAnArea) {
    TestCutDialog dialog(Fixture("wind.grb").string());
    Show(dialog);
    const auto& areas = dialog.Model().Areas();
    // Typed into a box of the first time's area, which then loses the focus.
    auto areaBox = [&](const char* id, double (*value)(const CutArea&), const std::string& text) {
        ChooseTime(dialog, 0);
        const double before = value(areas[0]);
        TypeAndLeave(dialog, id, QString::fromStdString(text));
        return HeldValues{before, value(areas[0])};
    };
    // The second time's centre from the first's after "Project": its range in NM a day (four
    // six-hour steps) or its bearing.
    auto projected = [&](bool bearing, const std::string& text) {
        // The offset of area 1's centre from area 0's: its bearing, or its range times four, since
        // area 1 is six hours on and the step is per day.
        auto measure = [&] {
            const vec v = position(static_cast<int32_t>(std::lround(areas[1].CentreLat() * kDeg)),
                                   static_cast<int32_t>(std::lround(areas[1].CentreLon() * kDeg))) -
                          position(static_cast<int32_t>(std::lround(areas[0].CentreLat() * kDeg)),
                                   static_cast<int32_t>(std::lround(areas[0].CentreLon() * kDeg)));
            return static_cast<double>(bearing ? v.Bearing() : v.Range() * 4);
        };
        const double before = measure();
        // The box under test is emptied, and the other one gets a valid value, bearing 45 or step
        // 240, so only the typed text decides the outcome.
        Control<QLineEdit>(dialog, "1015")->setText(bearing ? QString() : "45");
        Control<QLineEdit>(dialog, "1016")->setText(bearing ? "240" : QString());
        TypeAndLeave(dialog, bearing ? "1015" : "1016", QString::fromStdString(text));
        // The projection boxes are read only on this click, so each typed text takes effect
        // through Project.
        Control<QAbstractButton>(dialog, "1019")->click();
        return HeldValues{before, measure()};
    };
    const std::vector<TypedDecimalField> kBoxes = {
        {"centre lat (1011)", "35,5S", -35.5, "35,5.1S", {TypedDegreesRefusal("35,5.1S", false)},
         [&](const std::string& t) {
             return areaBox("1011", [](const CutArea& a) { return double(a.CentreLat()); }, t);
         }},
        {"centre lon (1012)", "170,5E", 170.5, "170,5.1E", {TypedDegreesRefusal("170,5.1E", true)},
         [&](const std::string& t) {
             return areaBox("1012", [](const CutArea& a) { return double(a.CentreLon()); }, t);
         }},
        {"lat range (1013)", "7,5", 7.5, "1,000.5", {},
         [&](const std::string& t) {
             return areaBox("1013", [](const CutArea& a) { return double(a.north - a.south); }, t);
         }},
        {"lon range (1014)", "12,5", 12.5, "1,000.5", {},
         [&](const std::string& t) {
             return areaBox("1014",
                            [](const CutArea& a) { return double(a.EastUnwrapped() - a.west); }, t);
         }},
        {"project step (1016)", "2,5", 2.5, "1,000.5", {"Please enter a number."},
         [&](const std::string& t) { return projected(false, t); }, 1e-3},
        {"project bearing (1015)", "7,5", 7.5, "1,000.5", {"Please enter a number."},
         [&](const std::string& t) { return projected(true, t); }, 1e-3},
    };
    ExpectTypedDecimalFields(kBoxes, m_ui);
}

}  // namespace
