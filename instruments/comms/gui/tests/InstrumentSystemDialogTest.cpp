/*
 * Tests of the dialog that picks the instrument system type. The dialog marks the radio button of
 * the type held in m_selectedType when it is shown, and on OK replaces that type with the one
 * clicked. ChangeInstrumentSystem runs the dialog modally, applies a new type to an
 * InstrumentSystem and writes its index to "instrsys.d". Modal dialogs are driven through
 * WhenModalShows, and RecordingUi collects the texts told to the navigator.
 */
#include "InstrumentSystemDialog.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "InstrumentSystem.h"
#include "ModalHelper.h"
#include "Profile.h"
#include "TestSupport.h"

namespace {

// A control is found by its object name, which is its control number written in decimal; a number
// with no such radio button gives null.
QRadioButton* Radio(QDialog& dlg, int control) {
    return dlg.findChild<QRadioButton*>(QString::number(control));
}

}  // namespace

TEST(InstrumentSystemDialog, PresentTypeIsCheckedAndTheChoiceTaken) {
    struct Case {
        int present;
        int clickControl;  // 0: no click
        int chosen;
    };
    // Each case is present type, clicked control, then type after OK. {3, 1083, 6} checks type 3's
    // radio, clicks 1083 and ends with 6, while {-1, 0, -1} checks nothing and OK leaves -1.
    const Case cases[] = {
        {3, 1083, 6}, {0, 1107, 7}, {6, 1002, 1}, {1, 2203, 5}, {2, 0, 2}, {-1, 0, -1},
        {8, 0, 8},     // hidden Silva Nexus stays chosen while nothing else is clicked
        {8, 1000, 0},
    };
    for (const Case& c : cases) {
        InstrumentSystemDialog dlg;
        dlg.m_selectedType = c.present;
        dlg.show();
        // A present type of -1 has no radio to check, so the lookup in kTypeControls is skipped.
        if (c.present >= 0) {
            EXPECT_TRUE(Radio(dlg, InstrumentSystemDialog::kTypeControls[c.present])->isChecked());
        }
        if (c.clickControl != 0) ClickButton(Radio(dlg, c.clickControl));
        // The button named "1" is OK; it stores the checked radio's type into m_selectedType.
        QTest::mouseClick(dlg.findChild<QPushButton*>("1"), Qt::LeftButton);
        EXPECT_EQ(dlg.m_selectedType, c.chosen) << c.present << " " << c.clickControl;
    }
}

TEST(InstrumentSystemDialog, SilvaNexusCannotBeClicked) {
    InstrumentSystemDialog dlg;
    dlg.m_selectedType = 4;
    dlg.show();
    // With type 4 present, radio 2201 shows while 2202 exists but is hidden, and OK through accept
    // keeps 4.
    QRadioButton* nexus = Radio(dlg, 2202);
    ASSERT_NE(nexus, nullptr);
    EXPECT_FALSE(nexus->isVisible());  // a hidden button takes no user's click
    EXPECT_TRUE(Radio(dlg, 2201)->isVisible());
    dlg.accept();
    EXPECT_EQ(dlg.m_selectedType, 4);
    // In these labels "&" marks the mnemonic letter and "&&" shows one literal ampersand, as Qt
    // reads button texts.
    EXPECT_EQ(Radio(dlg, 1000)->text(), "&Simulation");
    EXPECT_EQ(Radio(dlg, 1002)->text(), "&B&&G Hercules");
}

TEST(InstrumentSystemDialog, ChangeWritesTheFileAndAppliesTheType) {
    TempDataFolder data;
    RecordingUi ui;
    WriteProfileInt("comms", "comnettype", 9);  // no transport: nothing is opened
    // A file holding "0" starts the system as kSimulation, whose radio 1000 the dialog must show
    // checked.
    data.Write("instrsys.d", "0\n");
    InstrumentSystem system(kSimulation);

    WhenModalShows<InstrumentSystemDialog>([](InstrumentSystemDialog& dlg) {
        EXPECT_TRUE(Radio(dlg, 1000)->isChecked());
        ClickButton(Radio(dlg, 1083));
        QTest::mouseClick(dlg.findChild<QPushButton*>("1"), Qt::LeftButton);
    });
    // A new type makes the call return true, switch the system to kNmea with its NMEA part
    // created, and write the index 6 to the file.
    EXPECT_TRUE(ChangeInstrumentSystem(nullptr, system));
    EXPECT_EQ(system.Type(), kNmea);
    EXPECT_NE(system.Nmea(), nullptr);
    EXPECT_EQ(data.Read("instrsys.d"), "6\n");

    // Cancel, and OK on the present type, change nothing.
    WhenModalShows<InstrumentSystemDialog>([](InstrumentSystemDialog& dlg) {
        ClickButton(Radio(dlg, 1000));
        // Button "2" cancels, and the radio clicked before it is dropped.
        QTest::mouseClick(dlg.findChild<QPushButton*>("2"), Qt::LeftButton);
    });
    EXPECT_FALSE(ChangeInstrumentSystem(nullptr, system));
    WhenModalShows<InstrumentSystemDialog>([](InstrumentSystemDialog& dlg) {
        EXPECT_TRUE(Radio(dlg, 1083)->isChecked());
        dlg.accept();
    });
    // OK on the type already in use returns false, and neither the file nor the navigator hears
    // anything.
    EXPECT_FALSE(ChangeInstrumentSystem(nullptr, system));
    EXPECT_EQ(system.Type(), kNmea);
    EXPECT_EQ(data.Read("instrsys.d"), "6\n");
    EXPECT_TRUE(ui.TakeTexts().empty());
}

// A new instrument system whose "instrsys.d" cannot be written (a folder in its place) is taken
// for this session, and the navigator is told the file, the system's reason and that the old
// system comes back at the next start.
TEST(InstrumentSystemDialog, ATypeThatCannotBeWrittenIsToldWithTheFileAndTheReason) {
    TempDataFolder data;
    RecordingUi ui;
    WriteProfileInt("comms", "comnettype", 9);  // no transport: nothing is opened
    std::filesystem::create_directory(data.Path() / "instrsys.d");
    InstrumentSystem system(kSimulation);

    WhenModalShows<InstrumentSystemDialog>([](InstrumentSystemDialog& dlg) {
        ClickButton(Radio(dlg, 1083));
        QTest::mouseClick(dlg.findChild<QPushButton*>("1"), Qt::LeftButton);
    });
    // The write fails on the folder, yet the call still returns true and the system runs as kNmea;
    // the one message names the path and strerror(EISDIR).
    EXPECT_TRUE(ChangeInstrumentSystem(nullptr, system));
    EXPECT_EQ(system.Type(), kNmea);
    EXPECT_EQ(ui.TakeTexts(),
              std::vector<std::string>{"Cannot write " + (data.Path() / "instrsys.d").string() +
                                       ": " + std::strerror(EISDIR) +
                                       ". The instrument system will be back to the old one at "
                                       "the next start."});
    // The failed write leaves the folder in place.
    EXPECT_TRUE(std::filesystem::is_directory(data.Path() / "instrsys.d"));
}
