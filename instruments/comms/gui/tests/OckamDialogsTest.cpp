/*
 * Tests of the dialogs for a kOckam instrument system. They cover the control dialog's buttons,
 * DisplayUnitDialog, which shows a chosen entry on a unit or sets its light level, and
 * MagnumsDialog with its light button and command box. Each action writes a command to the
 * fixture's line, which Sent() drains and returns as text. Typed numbers are scripted through the
 * fixture's RecordingUi, which also records each prompt.
 */
#include "OckamDialogs.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "CommsDialogs.h"
#include "ControlById.h"
#include "DriverFixture.h"
#include "InstrumentSimulator.h"
#include "ModalHelper.h"
#include "OckamInput.h"
#include "PortSettingsPrompt.h"

namespace {

class OckamDialogsTest : public DriverFixture {
protected:
    void SetUp() override {
        // The [magnum] lines SPD, HDG and AWA become the display entries, and the BAD line is the
        // one left out.
        AppendVars("[magnum]\nSPD B1 BOATSPEEDKTS\nHDG C2\nBAD XYZ foo\nAWA A1\n");
    }
    std::string Sent() { return m_line.Drain(30); }
};

}  // namespace

TEST_F(OckamDialogsTest, ControlButtonsSendTheirCommands) {
    InstrumentSystem system(kOckam);
    OckamControlDialog dlg(system);
    dlg.show();
    // Each button id is paired with the exact bytes it must send.
    const struct {
        int id;
        std::string sent;
    } cases[] = {{1101, "\x14"}, {1102, "\x12"}, {1103, "\x02"}, {1105, "\x0c"}, {1104, "MASTER RESET\r"}};
    for (const auto& c : cases) {
        QTest::mouseClick(Child<QPushButton>(&dlg, c.id), Qt::LeftButton);
        EXPECT_EQ(Sent(), c.sent) << c.id;
    }
}

TEST_F(OckamDialogsTest, DisplayUnitShowsTheChosenEntry) {
    InstrumentSystem system(kOckam);
    // Row 0 sends unit 4, code B1, then D and the text BOATSPEEDKTS cut to "BOATSPEEDK". Row 1 has
    // no text and sends only its code, and with no row selected OK sends nothing.
    const struct {
        int row;
        std::string sent;
    } cases[] = {{0, "U@=J4TB1DBOATSPEEDK\r"}, {1, "U@=J4TC2\r"}, {-1, ""}};
    for (const auto& c : cases) {
        DisplayUnitDialog dlg(system, 4);
        ASSERT_EQ(dlg.Entries().size(), 3u);  // the code of three characters is passed over
        auto* list = dlg.findChild<QListWidget*>("1025");
        ASSERT_EQ(list->count(), 3);
        EXPECT_EQ(list->item(2)->text(), "AWA");
        dlg.show();
        if (c.row >= 0) list->setCurrentRow(c.row);
        QTest::mouseClick(dlg.findChild<QPushButton*>("1"), Qt::LeftButton);
        EXPECT_EQ(Sent(), c.sent) << c.row;
    }
}

TEST_F(OckamDialogsTest, LightLevelsAreBroughtIntoZeroToNine) {
    InstrumentSystem system(kOckam);
    // The typed levels end as follows: "12" sends L2, "7" sends L7, "-3" sends L0, and "x" or no
    // answer send nothing. The unit dialog addresses J4 and MagnumsDialog J*.
    const struct {
        std::optional<std::string> typed;
        std::string unit;
        std::string all;
    } cases[] = {{"12", "U@=J4L2\r", "U@=J*L2\r"},
                 {"7", "U@=J4L7\r", "U@=J*L7\r"},
                 {"-3", "U@=J4L0\r", "U@=J*L0\r"},
                 {"x", "", ""},
                 {std::nullopt, "", ""}};
    for (const auto& c : cases) {
        m_ui.ScriptNumbers({c.typed});
        DisplayUnitDialog unit(system, 4);
        unit.show();
        QPushButton* light = Child<QPushButton>(&unit, 1022);
        QTest::mouseClick(light, Qt::LeftButton);
        EXPECT_EQ(Sent(), c.unit);
        EXPECT_EQ(m_ui.Prompts().back(), "Set lighting level 0 .. 9");
        // After a send the light button is disabled and comes back within two seconds; without a
        // send it never goes off.
        if (!c.unit.empty()) {
            EXPECT_FALSE(light->isEnabled());
            QTRY_VERIFY_WITH_TIMEOUT(light->isEnabled(), 2000);
        } else {
            EXPECT_TRUE(light->isEnabled());
        }
        m_ui.ScriptNumbers({c.typed});
        MagnumsDialog magnums(system);
        magnums.show();
        QTest::mouseClick(Child<QPushButton>(&magnums, 1168), Qt::LeftButton);
        EXPECT_EQ(Sent(), c.all);
    }
}

TEST_F(OckamDialogsTest, UserCommandGoesOnEnterAndEmptyOneNot) {
    InstrumentSystem system(kOckam);
    MagnumsDialog dlg(system);
    dlg.show();
    auto* edit = dlg.findChild<QLineEdit*>("1169");
    edit->setFocus();
    // Enter on an empty box sends nothing and leaves the dialog open.
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(Sent(), "");
    EXPECT_TRUE(dlg.isVisible());
    edit->setText(QString::fromLatin1("U1=HI\x01\r"));
    QTest::keyClick(edit, Qt::Key_Return);
    // The \x01 byte typed is not in what is sent.
    EXPECT_EQ(Sent(), "U1=HI\r");
    EXPECT_TRUE(dlg.isVisible()) << "Enter in the edit box does not close the dialog";
    // Button 1170 is disabled after the send.
    EXPECT_FALSE(Child<QPushButton>(&dlg, 1170)->isEnabled());
}

TEST_F(OckamDialogsTest, ControlOfTheOckamSystemOpensTheDialog) {
    InstallCommsDialogs();
    InstrumentSystem system(kOckam);
    bool shown = false;
    WhenModalShows<OckamControlDialog>([&](OckamControlDialog& dlg) {
        shown = true;
        QTest::mouseClick(dlg.findChild<QPushButton*>("1"), Qt::LeftButton);
    });
    // After InstallCommsDialogs, ShowControl on the system opens OckamControlDialog modally, and
    // the test answers it with OK.
    system.ShowControl();
    EXPECT_TRUE(shown);
    // These hooks and prompts are global, so they are cleared for the tests that follow.
    SetOckamControlHook(nullptr);
    InstrumentSimulator::SetHeadingPrompt(nullptr);
    SetPortSettingsPrompt(nullptr);
}
