/*
 * Tests the navigation options at each level: the text of the state file's first three lines, the
 * conversions behind the options, applying options to the globals and to "j_nav31.d", and the
 * options dialog. Rewriting the state file replaces only its first three lines and keeps the chart
 * plot's lines after them, or adds the plot's defaults where there are none. The apply tests
 * change program globals and call ResetProgramStartGlobals at their end, so later tests in the
 * process begin from start-up values. The dialog tests build the dialog with preset fields and
 * script the keypad's answers through RecordingUi.
 */
#include "NavigationOptions.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <cerrno>
#include <cstring>

#include "FloatValue.h"
#include "NavPositions.h"
#include "NavigationOptionsDialog.h"
#include "ProcessingGlobals.h"
#include "ProgramRun.h"
#include "ProgramState.h"
#include "RaceGlobals.h"
#include "ProgramResources.h"
#include "TestSupport.h"

namespace {

TEST(NavStateFile, FirstThreeLinesInTheirFormats) {
    NavStateLines s;
    s.boatLength = 40.0f;
    s.laserToBow = 2.5f;
    s.magVariation = -3.25f;
    s.estimatedPosition = 1;
    s.currentRateVariable = 34;
    s.currentDirectionVariable = 35;
    s.currentUpdateMinutes = 10.0f;
    s.manualRate = 1.25f;
    s.manualDirection = 270.0f;
    s.routeStep = 3;
    // Each line's values have their own width and decimals: the lengths get one decimal, and so
    // does the variation, shown here as -3.2; the manual rate and direction get three decimals,
    // and the variable numbers and route step are whole numbers.
    EXPECT_EQ(FormatNavStateLines(s),
              "      40.0        2.5\n -3.2 1 34 35 10.0\n 1.250 270.000 3\n");
}

TEST(NavStateFile, RewritingKeepsTheChartPlotsLines) {
    TempDataFolder data;
    const std::string chartLines =
        "2 100 200 300 400 600\n   10     4  1   25.00\n\n"
        " 1 0 1 0 1 0 1 0 1 0 1 0 1 0 1 0 1 0\n\n";
    // The stored lines end in CRLF, and the rewritten ones end in LF; the chart plot's lines come
    // back byte for byte whatever stood above them.
    std::string stored = "1 2\r\n3 4 5 6 7\r\n8 9 10\r\n" + chartLines;
    const auto file = data.Write("j_nav31.d", stored);
    ASSERT_TRUE(WriteNavStateLines(file, NavStateLines{}));
    EXPECT_EQ(ReadFile(file), FormatNavStateLines(NavStateLines{}) + chartLines);

    // A file without the chart plot's lines gets the plot's defaults.
    const auto fresh = data.Path() / "new.d";
    ASSERT_TRUE(WriteNavStateLines(fresh, NavStateLines{}));
    EXPECT_EQ(ReadFile(fresh), FormatNavStateLines(NavStateLines{}) +
                                   "1 0 0 0 0 900\n   15     8  0  100.00\n\n"
                                   " 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1\n\n");
}

TEST(NavigationOptionsRules, OffsetsAndCurrentSources) {
    struct Offset {
        float minutes;
        int32_t units;
    };
    // One minute is 6000 units, and the fraction is cut toward zero: -0.0001 gives -0.6 and so 0,
    // and 0.00017 gives 1.02 and so 1.
    for (const auto& c : {Offset{1.5f, 9000}, Offset{0.25f, 1500}, Offset{-0.0001f, 0},
                          Offset{-2.0f, -12000}, Offset{0.00017f, 1}})
        EXPECT_EQ(PositionUnitsOfMinutes(c.minutes), c.units) << c.minutes;
    struct Source {
        int rateVar, source, dirVar;
    };
    // Sources 0 to 3 have the rate variables 32, 34, 36 and 38, and each direction variable is the
    // rate variable plus one.
    for (const auto& c : {Source{32, 0, 33}, Source{34, 1, 35}, Source{36, 2, 37}, Source{38, 3, 39}}) {
        EXPECT_EQ(CurrentSourceOfRateVariable(c.rateVar), c.source);
        EXPECT_EQ(VariablesOfCurrentSource(c.source), std::make_pair(c.rateVar, c.dirVar));
    }
    // A rate variable that belongs to no source maps to source 0.
    EXPECT_EQ(CurrentSourceOfRateVariable(99), 0);
}

TEST(NavigationOptionsApply, SettingsTakeEffectAndTheStateFileIsWritten) {
    TempDataFolder data;
    RecordingUi ui;
    const std::string chartLines =
        "2 100 200 300 400 600\n   10     4  1   25.00\n\n"
        " 1 0 1 0 1 0 1 0 1 0 1 0 1 0 1 0 1 0\n\n";
    // The third stored line ends in route step 4, which the rewrite keeps.
    data.Write("j_nav31.d", "1 2\n3 4 5 6 7\n8 9 4\n" + chartLines);
    g_boatLength = 40.0f;
    g_laserToBow = 3.0f;
    g_currentUpdateMinutes = 12.0f;
    NavigationOptionsFields f;
    f.variation = -3.5f;
    f.latOffset = 1.5f;
    f.longOffset = -0.0001f;
    f.positionSource = 0;  // dead reckoning
    f.currentSource = 1;   // measured
    // The chart is redrawn with the new settings before the state file is written.
    int redraws = 0;
    // The callback checks the order of steps: the globals already hold the new choices, but the
    // file still starts with its old first line.
    ApplyNavigationOptions(f, [&] {
        ++redraws;
        EXPECT_EQ(g_currentRateVariable.load(), 34);
        EXPECT_EQ(g_currentPosition.load(), &g_estimatedPosition);
        EXPECT_EQ(data.Read("j_nav31.d").substr(0, 4), "1 2\n") << "not yet written";
    });
    EXPECT_EQ(redraws, 1);
    // The lat offset of 1.5 minutes gives 9000 units, and the long offset of -0.0001 is cut to 0.
    EXPECT_EQ(g_positionOffsetLat.load(), 9000);
    EXPECT_EQ(g_positionOffsetLon.load(), 0);
    EXPECT_EQ(g_currentRateVariable.load(), 34);
    EXPECT_EQ(g_currentDirectionVariable.load(), 35);
    EXPECT_EQ(g_currentPosition.load(), &g_estimatedPosition);
    // Without a variable table the manual current reads as 0; the route step stays as stored.
    EXPECT_EQ(data.Read("j_nav31.d"),
              "      40.0        3.0\n -3.5 1 34 35 12.0\n 0.000  0.000 4\n" + chartLines);

    // Reading the options back from the globals gives the same choices that were applied.
    const NavigationOptionsFields back = LoadNavigationOptions();
    EXPECT_EQ(back.currentSource, 1);
    EXPECT_EQ(back.positionSource, 0);
    EXPECT_FLOAT_EQ(back.latOffset, 1.5f);
    ResetProgramStartGlobals();
}

// The navigation options that could not be written were told as "Cannot write j_nav31.d": not
// which file, nor why.
TEST(NavigationOptionsApply, SettingsThatCannotBeWrittenAreToldWithTheFileAndTheReason) {
    TempDataFolder data;
    RecordingUi ui;
    // A file placed inside a folder named "j_nav31.d" makes that path a directory, so opening it
    // for writing fails with EISDIR.
    data.Write("j_nav31.d/kept", "kept");
    NavigationOptionsFields f;
    f.variation = 2.0f;
    ApplyNavigationOptions(f, {});
    EXPECT_EQ(ui.TakeTexts(), std::vector<std::string>{"Cannot write " +
                                                       (data.Path() / "j_nav31.d").string() +
                                                       ": " + std::strerror(EISDIR)});
    EXPECT_FLOAT_EQ(g_magVariation.load(), 2.0f) << "in effect for this session";
    // The failed write leaves the directory and its contents as they were.
    EXPECT_EQ(data.Read("j_nav31.d/kept"), "kept");
    ResetProgramStartGlobals();
}

class NavigationOptionsDialogTest : public ::testing::Test {
protected:
    float m_update = 10.0f;
    bool m_server = false;
    void SetUp() override { RegisterProgramStrings(); }
    // The update time is not a field: it is read and written through two callbacks on m_update,
    // and whether a current server is loaded comes from m_server.
    std::unique_ptr<NavigationOptionsDialog> Make() {
        auto dlg = std::make_unique<NavigationOptionsDialog>(
            nullptr,
            NavigationOptionsDialog::UpdateTime{[this] { return m_update; },
                                                [this](float v) { m_update = v; }},
            [this] { return m_server; });
        dlg->m_fields.direction = 45;
        dlg->m_fields.rate = 1.5f;
        dlg->m_fields.latOffset = 0.25f;
        dlg->m_fields.positionSource = 1;
        dlg->m_fields.currentSource = 0;
        dlg->m_fields.gridType = 0;
        // InitDialog runs after the fields are set, so the buttons and radios show these values.
        dlg->InitDialog();
        return dlg;
    }
    RecordingUi m_ui;
};

TEST_F(NavigationOptionsDialogTest, ButtonsShowValuesAndTheKeypadChangesThem) {
    auto dlg = Make();
    EXPECT_EQ(dlg->Button(1005)->text(), "045");
    EXPECT_EQ(dlg->Button(1004)->text(), " 1.5");
    EXPECT_EQ(dlg->Button(1025)->text(), " 0.250");
    EXPECT_EQ(dlg->Button(1126)->text(), "10.0");
    // The preset position source 1 and current source 0 check these two radios.
    EXPECT_TRUE(dlg->Radio(1011)->isChecked());
    EXPECT_TRUE(dlg->Radio(1006)->isChecked());
    EXPECT_FALSE(dlg->Radio(1150)->isEnabled()) << "no current server loaded";

    // The three scripted answers are used in order by the three edits below; a text that is not a
    // number and a cancel both leave the field and its button text unchanged.
    m_ui.ScriptNumbers({"1.5", "abc", std::nullopt});
    dlg->EditButton(1025);  // 1.5
    dlg->EditButton(1004);  // not a number
    dlg->EditButton(1005);  // cancelled
    // Prompt: the string, then the present value in the button's edit format.
    EXPECT_EQ(m_ui.Prompts(), (std::vector<std::string>{"offset GPS lat (min N+):  0.250",
                                                        "enter rate:  1.5", "enter direction: 045"}));
    EXPECT_FLOAT_EQ(dlg->m_fields.latOffset, 1.5f);
    EXPECT_EQ(dlg->Button(1025)->text(), "  1.500");
    EXPECT_FLOAT_EQ(dlg->m_fields.rate, 1.5f);
    EXPECT_EQ(dlg->Button(1004)->text(), " 1.5");
    EXPECT_FLOAT_EQ(dlg->m_fields.direction, 45);
}

// Every button of the dialog asks for a decimal number on the keypad; typed as on a desktop that
// writes a decimal comma, it is read as meant (never 75 for "7,5", nor 7), and a text that says
// no one number changes nothing.
TEST_F(NavigationOptionsDialogTest, ACommaIsReadAsMeantAtEveryButton) {
    struct Button {
        int control;
        const char* name;
        float NavigationOptionsFields::*field;  // null: the update time
    };
    using F = NavigationOptionsFields;
    // Every number button of the dialog, with the field it writes, or null for the update time,
    // which goes through the callback.
    const Button kButtons[] = {
        {1001, "variation", &F::variation}, {1004, "rate", &F::rate},
        {1005, "direction", &F::direction}, {1013, "scale", &F::scale},
        {1014, "gap", &F::gap},             {1025, "lat offset", &F::latOffset},
        {1026, "long offset", &F::longOffset}, {1130, "spacing", &F::spacing},
        {1126, "update", nullptr},
    };
    auto dlg = Make();
    auto value = [&](const Button& b) { return b.field ? dlg->m_fields.*b.field : m_update; };
    for (const Button& b : kButtons) {
        // "7,5" has to read as 7.5, while "1,000.5" holds more than one number and is refused, so
        // the value stays at 7.5.
        m_ui.ScriptNumbers({"7,5"});
        QTest::mouseClick(dlg->Button(b.control), Qt::LeftButton);
        EXPECT_FLOAT_EQ(value(b), 7.5f) << b.name;
        m_ui.ScriptNumbers({"1,000.5"});
        QTest::mouseClick(dlg->Button(b.control), Qt::LeftButton);
        EXPECT_FLOAT_EQ(value(b), 7.5f) << b.name << ": refused";
    }
    // Each click prompts once, and no message is shown for a refused text.
    EXPECT_EQ(m_ui.Prompts().size(), 2 * std::size(kButtons));
    EXPECT_TRUE(m_ui.TakeTexts().empty());
    dlg->accept();
    EXPECT_FLOAT_EQ(dlg->m_fields.variation, 7.5f) << "kept by OK";
}

TEST_F(NavigationOptionsDialogTest, UpdateTimeChangesAtOnceAndSurvivesCancel) {
    auto dlg = Make();
    m_ui.ScriptNumbers({"15", "2"});
    // The update time is written through its callback as soon as it is entered, so rejecting the
    // dialog cannot take it back.
    dlg->EditButton(1126);
    dlg->EditButton(1004);
    dlg->reject();
    EXPECT_FLOAT_EQ(m_update, 15.0f);
    EXPECT_EQ(dlg->Button(1126)->text(), "  15");
}

TEST_F(NavigationOptionsDialogTest, CurrentServerChoiceWithoutServerGoesBack) {
    auto dlg = Make();
    // Enabling the radio here reaches the case where the server is gone even though the radio was
    // left enabled.
    dlg->Radio(1150)->setEnabled(true);  // the server went away while the dialog was open
    dlg->Radio(1150)->click();
    // Without a server, the choice is refused with a message, and the current source goes back to
    // its previous value.
    EXPECT_EQ(m_ui.TakeTexts(), std::vector<std::string>{"Local Knowledge current server not loaded"});
    EXPECT_TRUE(dlg->Radio(1006)->isChecked());
    EXPECT_EQ(dlg->m_fields.currentSource, 0);

    m_server = true;
    dlg->Radio(1007)->click();
    // With the server loaded, its radio sets current source 3, and accept keeps it, while the
    // position source stays as preset.
    dlg->Radio(1150)->click();
    EXPECT_EQ(dlg->m_fields.currentSource, 3);
    dlg->accept();
    EXPECT_EQ(dlg->m_fields.currentSource, 3);
    EXPECT_EQ(dlg->m_fields.positionSource, 1);
}

}  // namespace
