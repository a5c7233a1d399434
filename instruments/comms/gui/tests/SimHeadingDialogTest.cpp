/*
 * Tests of SimHeadingDialog, whose button 1032 shows m_heading as three digits and asks the keypad
 * for a new one. They also test InstrumentSimulator::ChangeHeading, which opens the dialog once
 * the comms dialogs are installed and takes the heading only on OK.
 */
#include "SimHeadingDialog.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

#include "CommsDialogs.h"
#include "InstrumentSimulator.h"
#include "ModalHelper.h"
#include "PortSettingsPrompt.h"
#include "TestSupport.h"

TEST(SimHeadingDialog, KeypadAnswers) {
    struct Case {
        std::optional<std::string> typed;
        int heading;
        const char* shown;
    };
    // "270.8" keeps 270. Text that is no number, no answer, or a number too large for an int all
    // keep 10, and "-20" is taken as it is and shows "-20".
    const Case cases[] = {
        {std::string("45"), 45, "045"},   {std::nullopt, 10, "010"},
        {std::string("abc"), 10, "010"},  {std::string("270.8"), 270, "270"},
        {std::string("-20"), -20, "-20"}, {std::string("99999999999"), 10, "010"},
    };
    for (const Case& c : cases) {
        RecordingUi ui;
        ui.ScriptNumbers({c.typed});
        SimHeadingDialog dlg;
        dlg.m_heading = 10;
        dlg.show();
        auto* button = dlg.findChild<QPushButton*>("1032");
        EXPECT_EQ(button->text(), "010");
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(ui.Prompts(), std::vector<std::string>{"enter new heading: 010"});
        EXPECT_EQ(dlg.m_heading, c.heading);
        EXPECT_EQ(button->text(), c.shown);
    }
}

TEST(SimHeadingDialog, SimulatorTakesTheHeadingOnOk) {
    RecordingUi ui;
    InstallCommsDialogs();
    InstrumentSimulator sim;
    sim.SetHeading(100);
    // Cancel ("2") keeps the earlier 45, and -90 is stored as 270.
    for (auto [typed, finish, expected] :
         {std::tuple{"45", "1", 45.0f}, {"200", "2", 45.0f}, {"-90", "1", 270.0f}}) {
        ui.ScriptNumbers({std::string(typed)});
        WhenModalShows<SimHeadingDialog>([finish = finish](SimHeadingDialog& dlg) {
            QTest::mouseClick(dlg.findChild<QPushButton*>("1032"), Qt::LeftButton);
            QTest::mouseClick(dlg.findChild<QPushButton*>(finish), Qt::LeftButton);
        });
        sim.ChangeHeading();
        EXPECT_FLOAT_EQ(sim.Heading(), expected) << typed;
    }
    // These prompts are global, so they are cleared for the tests that follow.
    InstrumentSimulator::SetHeadingPrompt(nullptr);
    SetPortSettingsPrompt(nullptr);
}
