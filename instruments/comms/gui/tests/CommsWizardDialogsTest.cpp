/*
 * Drives the communications wizard's pages and the Communications dialog through their controls
 * and checks what they show and what they write back. Controls are found by object names that are
 * their numeric ids. Tests that check the profile or the messages run in a temporary data folder
 * or with a RecordingUi. A page that opens modally is handled by a callback set up with
 * WhenModalShows before the action that opens it.
 */
#include "CommsWizardDialogs.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include "DesktopLook.h"
#include "ModalHelper.h"
#include "Profile.h"
#include "PortSettingsDialog.h"
#include "TestSupport.h"
#include "TextGeometry.h"

namespace {

template <class W>
W* Control(QWidget& page, int id) {
    // A missing control records a failure naming its id but still returns null.
    W* w = page.findChild<W*>(QString::number(id));
    EXPECT_NE(w, nullptr) << id;
    return w;
}
void Click(QWidget& page, int id) { Control<QPushButton>(page, id)->click(); }

// Joins the four address edits with dots, so four empty edits give "...".
std::string Address(ClientPage& page) {
    std::string out;
    for (int i = 0; i < 4; ++i)
        out += (i ? "." : "") + Control<QLineEdit>(page, wizard_ids::kAddress + i)->text().toStdString();
    return out;
}

// A wizard whose page state the client page's "Autodetect" reads.
class NoPages : public CommsWizardPages {
public:
    // Every page answers Cancel, so a wizard run on these pages ends at its first page and returns
    // 0.
    WizardButton ModePage(std::array<int, kDeviceCount>&) override { return WizardButton::Cancel; }
    WizardButton SerialPage(CommsPortSettings&, const std::string&, bool, bool) override {
        return WizardButton::Cancel;
    }
    WizardButton GpsPage(CommsPortSettings&, bool&) override { return WizardButton::Cancel; }
    WizardButton ServerPage(CommsPortSettings&, int&, int&) override { return WizardButton::Cancel; }
    WizardButton ClientPage(std::string&, int&) override { return WizardButton::Cancel; }
};

}  // namespace

TEST(CommsWizardDialogs, RunAndSaveThroughThePagesChangeOnlyTheWizardKeys) {
    TempDataFolder data;
    RecordingUi ui;
    // Only port, comgps and the GPS mode are the wizard's to change; laser and Boat must come back
    // unchanged.
    WriteProfileString("comms", "port", "2,9600,E,7,1");
    WriteProfileString("comms", "comgps", "1,4800,N,8,1");
    WriteProfileString("comms", "laser", "5,9600,N,8,1");
    WriteProfileString("comms", "Boat", "B");
    WhenModalShows<SerialPage>([](SerialPage& serial) {
        EXPECT_EQ(serial.windowTitle(), "Instrument System Communications Setup");
        // The stored port 2 and parity E show as list row 2 and the third parity radio. Row 4 and
        // the fifth baud radio are then chosen, which are saved as "4,19200,E,7,1".
        EXPECT_TRUE(Control<QRadioButton>(serial, wizard_ids::kParity + 2)->isChecked());
        EXPECT_EQ(Control<QListWidget>(serial, wizard_ids::kPortList)->currentRow(), 2);
        Control<QListWidget>(serial, wizard_ids::kPortList)->setCurrentRow(4);
        ClickButton(Control<QRadioButton>(serial, wizard_ids::kBaud + 4));
        // The GPS page's handler is registered before Next is clicked on the serial page, because
        // that click opens the GPS page modally.
        WhenModalShows<GpsPage>([](GpsPage& gps) {
            ClickButton(Control<QRadioButton>(gps, wizard_ids::kGpsOnInstruments));
            Click(gps, 1);
        });
        Click(serial, 1);
    });
    // RunCommsWizard returns 1 when the pages are finished and 0 when they are cancelled.
    EXPECT_EQ(RunCommsWizard(nullptr, ""), 1);
    EXPECT_EQ(GetProfileString("comms", "port", ""), "4,19200,E,7,1");
    EXPECT_EQ(GetProfileString("comms", "comgps", "<none>"), "");
    EXPECT_EQ(GetProfileString("comms", "comgpsmode", "<none>"), "");
    EXPECT_EQ(GetProfileString("comms", "laser", ""), "5,9600,N,8,1");
    EXPECT_EQ(GetProfileString("comms", "Boat", ""), "B");

    // Cancel on the first page leaves the profile as it was.
    WhenModalShows<SerialPage>([](SerialPage& serial) {
        Control<QListWidget>(serial, wizard_ids::kPortList)->setCurrentRow(9);
        Click(serial, 2);
    });
    EXPECT_EQ(RunCommsWizard(nullptr, ""), 0);
    EXPECT_EQ(GetProfileString("comms", "port", ""), "4,19200,E,7,1");
}

TEST(CommsWizardDialogs, SerialPageShowsTheTitleAndTheButtonsAskedFor) {
    // An empty record gives the defaults "0,9600,N,8,1", where port 0 is the "No COM" row.
    CommsPortSettings record = CommsPortSettings::FromText("");
    for (bool quick : {true, false}) {
        // quick shows Advanced and hides Back; the other mode does the reverse.
        SerialPage page(record, "Direct GPS Communication Parameters", quick, !quick);
        page.show();
        EXPECT_EQ(page.windowTitle(), "Direct GPS Communication Parameters");
        EXPECT_EQ(Control<QLabel>(page, wizard_ids::kHeader)->text(), page.windowTitle());
        EXPECT_EQ(Control<QPushButton>(page, wizard_ids::kAdvanced)->isVisible(), quick);
        EXPECT_EQ(Control<QPushButton>(page, wizard_ids::kBack)->isVisible(), !quick);
        QListWidget* ports = Control<QListWidget>(page, wizard_ids::kPortList);
        // The list is "No COM" followed by COM1 to COM15, 16 rows in all.
        ASSERT_EQ(ports->count(), 16);
        EXPECT_EQ(ports->item(0)->text(), "No COM");
        EXPECT_EQ(ports->item(15)->text(), "COM15");
        EXPECT_EQ(ports->currentRow(), 0);
        Click(page, wizard_ids::kBack); // Back takes the values as OK does
        EXPECT_EQ(page.Button(), WizardButton::Back);
        EXPECT_EQ(record.ToText(), "0,9600,N,8,1");
    }
}

// The GPS page names the program, and shows all of its texts at the size it opens with, with the
// serial settings shown or hidden; so does the Communications dialog.
TEST(CommsWizardDialogs, GpsPageAndCommunicationsDialogShowTheirTextsWhole) {
    AtEachDesktopFontSize([&](int) {
        for (bool onInstruments : {false, true}) {
            CommsPortSettings record = CommsPortSettings::FromText("3,4800,N,8,1");
            bool where = onInstruments;
            GpsPage page(record, where);
            page.show();
            // Events are processed so the page is laid out before its texts are measured.
            QApplication::processEvents();
            EXPECT_EQ(Control<QRadioButton>(page, wizard_ids::kGpsOwnPort)->text(), "Veltrane");
            const auto faults = TextGeometryFaults(page);
            EXPECT_TRUE(faults.empty()) << onInstruments << ": " << (faults.empty() ? "" : faults[0]);
            // Switching to the program's own port shows the settings whole too.
            ClickButton(Control<QRadioButton>(page, wizard_ids::kGpsOwnPort));
            QApplication::processEvents();
            const auto shown = TextGeometryFaults(page);
            EXPECT_TRUE(shown.empty()) << onInstruments << ": " << (shown.empty() ? "" : shown[0]);
        }
        PortSettingsDialog dlg;
        // The Communications dialog is checked with the GPS caption set.
        dlg.SetCaptionForKey("comgps");
        dlg.show();
        QApplication::processEvents();
        const auto faults = TextGeometryFaults(dlg);
        EXPECT_TRUE(faults.empty()) << (faults.empty() ? "" : faults[0]);
    });
}

TEST(CommsWizardDialogs, GpsOnTheInstrumentSystemHidesTheSerialSettings) {
    CommsPortSettings record = CommsPortSettings::FromText("3,4800,N,8,1");
    bool onInstruments = false;
    GpsPage page(record, onInstruments);
    page.show();
    QListWidget* ports = Control<QListWidget>(page, wizard_ids::kPortList);
    EXPECT_TRUE(ports->isVisible());
    // Choosing the instruments hides the port list, its label and the four setting groups;
    // choosing the own port shows them again.
    ClickButton(Control<QRadioButton>(page, wizard_ids::kGpsOnInstruments));
    EXPECT_FALSE(ports->isVisible());
    EXPECT_FALSE(Control<QLabel>(page, wizard_ids::kPortLabel)->isVisible());
    for (int g = 0; g < 4; ++g)
        EXPECT_FALSE(Control<QGroupBox>(page, wizard_ids::kGroups + g)->isVisible());
    ClickButton(Control<QRadioButton>(page, wizard_ids::kGpsOwnPort));
    EXPECT_TRUE(ports->isVisible());
    Click(page, 1);
    // The own port was chosen last, so OK leaves onInstruments false and the page reports Next.
    EXPECT_FALSE(onInstruments);
    EXPECT_EQ(page.Button(), WizardButton::Next);
}

TEST(CommsWizardDialogs, TimeoutOutsideFiveTo600IsRefusedAndThePageStaysOpen) {
    RecordingUi ui;
    // 5 and 600 are accepted; a value outside either end, or a text with no number, is refused.
    struct Case {
        const char* text;
        bool taken;
    } cases[] = {{"4", false}, {"601", false}, {"abc", false}, {"5", true}, {"600", true}};
    for (const Case& c : cases) {
        CommsPortSettings record;
        int full = 1, timeout = 60;
        ServerPage page(record, full, timeout);
        page.show();
        // With full server unchecked the timeout is read. A refusal leaves timeout and full as
        // they were and shows one message; acceptance closes the page and stores the timeout with
        // full set to 0.
        Control<QCheckBox>(page, wizard_ids::kFullServer)->setChecked(false);
        Control<QLineEdit>(page, wizard_ids::kTimeout)->setText(c.text);
        Click(page, 1);
        EXPECT_EQ(page.isVisible(), !c.taken) << c.text;
        EXPECT_EQ(timeout, c.taken ? std::stoi(c.text) : 60) << c.text;
        EXPECT_EQ(full, c.taken ? 0 : 1) << c.text;
        EXPECT_EQ(ui.TakeTexts(),
                  c.taken ? std::vector<std::string>{}
                          : std::vector<std::string>{"Please enter an integer between 5 and 600."})
            << c.text;
    }
}

TEST(CommsWizardDialogs, AutodetectShowsTheAddressFoundAndAsksBeforeUsingIt) {
    RecordingUi ui;
    NoPages pages;
    struct Case {
        const char* detected;
        int answer;
        const char* address;
        const char* message;
    } cases[] = {
        {"", 0, "...", "Autodetection failed. Is the server running?"},
        {"10.1.2.3", IDNO, "192.168.1.20", "A server was found at 10.1.2.3.\nUse this address?"},
        {"10.1.2.3", IDYES, "10.1.2.3", "A server was found at 10.1.2.3.\nUse this address?"},
    };
    for (const Case& c : cases) {
        // Run records the detected address that the client page's Autodetect then reads; an empty
        // detection means nothing was found.
        CommsWizard wizard(pages);
        EXPECT_EQ(wizard.Run(c.detected), 0); // loads, keeps the address, cancelled
        std::string server = "192.168.1.20";
        int timeout = 60;
        ClientPage page(server, timeout);
        page.show();
        EXPECT_EQ(Address(page), "192.168.1.20");
        // An answer is scripted only when a server was found, since only then does Autodetect ask.
        if (c.answer) ui.ScriptAnswers({c.answer});
        Click(page, wizard_ids::kAutodetect);
        EXPECT_EQ(Address(page), c.address) << c.detected;
        EXPECT_EQ(ui.TakeTexts(), std::vector<std::string>{c.message});
        Click(page, 1);
        EXPECT_EQ(server, std::string(c.address) == "..." ? "0.0.0.0" : c.address);
    }
    // Without a wizard running there is nothing detected.
    std::string server;
    // Each wizard above was destroyed at the end of its loop pass.
    int timeout = 60;
    ClientPage page(server, timeout);
    Click(page, wizard_ids::kAutodetect);
    EXPECT_EQ(ui.TakeTexts(),
              std::vector<std::string>{"Autodetection failed. Is the server running?"});
}
