/*
 * Tests of PortSettingsDialog, which shows serial settings as indexes into radio groups named
 * baudN, parityN, databitsN and stopN and a port list named "connection", and on OK writes the
 * choice back into m_choice. The list holds COM1 to COM10, then each higher COM number mapped in
 * the profile's [serial devices] section, then the devices of m_devices not shown on a COM row. A
 * device chosen from that tail gets the first free COM number from 11. The last test runs the
 * dialog through QtPortSettingsPrompt when a SerialPort cannot open.
 */
#include "PortSettingsDialog.h"

#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <cerrno>
#include <cstring>

#include "CommsProfile.h"
#include "ModalHelper.h"
#include "Profile.h"
#include "PtyFixture.h"
#include "SerialPort.h"
#include "TestSupport.h"

namespace {

// This is also false when no radio has that name.
bool Checked(QDialog& dlg, const char* name) {
    auto* radio = dlg.findChild<QRadioButton*>(name);
    return radio != nullptr && radio->isChecked();
}

// A missing button makes the ASSERT return from this helper only, while the calling test goes on.
void Click(QDialog& dlg, const char* name) {
    auto* button = dlg.findChild<QAbstractButton*>(name);
    ASSERT_NE(button, nullptr) << name;
    ClickButton(button);
}

}  // namespace

TEST(PortSettingsDialog, CaptionByExactKey) {
    struct Case {
        const char* key;
        const char* caption;
    };
    // The key must match exactly, case included, so "obport" and "Port" get an empty title.
    const Case cases[] = {{"port", "Communications: Instrument System"},
                          {"comgps", "Communications: GPS"},
                          {"laser", "Communications: Laser"},
                          {"obPort", "Communications: Two Boat Telemetry"},
                          {"obport", ""},
                          {"Port", ""}};
    for (const Case& c : cases) {
        PortSettingsDialog dlg;
        dlg.SetCaptionForKey(c.key);
        dlg.show();
        EXPECT_EQ(dlg.windowTitle().toStdString(), c.caption) << c.key;
    }
}

TEST(PortSettingsDialog, ShowsAndTakesTheIndexes) {
    PortSettingsDialog dlg;
    // With no devices the list holds only COM1 to COM10, so row 9 is COM10.
    dlg.m_devices.clear();  // whatever this machine has plugged in
    dlg.m_choice.baudIndex = 2;
    dlg.m_choice.parityIndex = 0;
    dlg.m_choice.dataBitsIndex = 1;
    dlg.m_choice.stopIndex = 1;
    dlg.m_choice.portIndex = 4;
    dlg.show();
    EXPECT_TRUE(Checked(dlg, "baud2"));
    EXPECT_TRUE(Checked(dlg, "parity0"));
    EXPECT_TRUE(Checked(dlg, "databits1"));
    EXPECT_TRUE(Checked(dlg, "stop1"));
    auto* list = dlg.findChild<QListWidget*>("connection");
    ASSERT_EQ(list->count(), 10);
    EXPECT_EQ(list->item(9)->text(), "COM10");
    // portIndex is both the row and the COM number less one, so 4 selects COM5.
    EXPECT_EQ(list->currentRow(), 4);

    Click(dlg, "baud4");
    Click(dlg, "parity2");
    Click(dlg, "databits0");
    Click(dlg, "stop0");
    list->setCurrentRow(0);
    // Button "1" is OK; it accepts the dialog and stores the checked indexes and the selected row.
    Click(dlg, "1");
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.m_choice.baudIndex, 4);
    EXPECT_EQ(dlg.m_choice.parityIndex, 2);
    EXPECT_EQ(dlg.m_choice.dataBitsIndex, 0);
    EXPECT_EQ(dlg.m_choice.stopIndex, 0);
    EXPECT_EQ(dlg.m_choice.portIndex, 0);
}

TEST(PortSettingsDialog, PortOutsideTheListIsNotSelected) {
    PortSettingsDialog dlg;
    dlg.m_devices.clear();
    // Port 12 is neither listed nor mapped, so nothing is selected. OK then stores portIndex -1,
    // which ToSettings turns into port 0, and 9600 baud is index 3.
    dlg.m_choice = PortSettingsChoice::From(SerialSettings::FromText("12,9600,E,7,1"), "port");
    dlg.show();
    EXPECT_EQ(dlg.findChild<QListWidget*>("connection")->selectedItems().size(), 0);
    dlg.accept();
    EXPECT_EQ(dlg.m_choice.portIndex, -1);
    EXPECT_EQ(dlg.m_choice.ToSettings(SerialSettings{}).port, 0);
    EXPECT_EQ(dlg.m_choice.baudIndex, 3);
}

TEST(PortSettingsDialog, DevicesPresentAreListedAndAChosenOneIsStoredAsAComNumber) {
    TempDataFolder data;
    ResetAppProfile();
    WriteProfileString("serial devices", "COM2", "/dev/ttyACM0");
    WriteProfileString("serial devices", "COM11", "/dev/serial/by-id/usb-GPS-if00");
    PortSettingsDialog dlg;
    dlg.m_devices = {"/dev/serial/by-id/usb-GPS-if00", "/dev/serial/by-id/usb-NMEA-if00",
                     "/dev/ttyACM0", "/dev/ttyS0", "/dev/ttyUSB0"};
    // portIndex 10 is COM11.
    dlg.m_choice.portIndex = 10;  // COM11
    dlg.show();
    auto* list = dlg.findChild<QListWidget*>("connection");
    // The 13 rows are COM1 to COM10, COM11 for its mapped device, and the two devices no number
    // shows.
    ASSERT_EQ(list->count(), 13);
    // /dev/ttyS0 shows on COM1, and the mapped /dev/ttyACM0 on COM2.
    EXPECT_EQ(list->item(0)->text(), "COM1  /dev/ttyS0");
    EXPECT_EQ(list->item(1)->text(), "COM2  /dev/ttyACM0");
    EXPECT_EQ(list->item(9)->text(), "COM10");
    EXPECT_EQ(list->item(10)->text(), "COM11  /dev/serial/by-id/usb-GPS-if00");
    EXPECT_EQ(list->item(11)->text(), "/dev/serial/by-id/usb-NMEA-if00");
    EXPECT_EQ(list->item(12)->text(), "/dev/ttyUSB0");
    EXPECT_EQ(list->currentRow(), 10) << "the port's COM number selects its device";

    list->setCurrentRow(11);
    Click(dlg, "1");
    EXPECT_EQ(dlg.m_choice.portIndex, 11) << "COM12, the first number free from 11";
    // The new number is written to the profile, and ToSettings gives port 12.
    EXPECT_EQ(GetProfileString("serial devices", "COM12"), "/dev/serial/by-id/usb-NMEA-if00");
    EXPECT_EQ(dlg.m_choice.ToSettings(SerialSettings{}).port, 12);
    ResetAppProfile();
}

// The README's way to name a device by hand: map a COM number to it in [serial devices] and
// choose that number. A pseudo-terminal is no device the machine lists, yet its number is offered.
TEST(PortSettingsDialog, NumbersMappedByHandAreListedWithTheirDeviceAndCanBeChosen) {
    TempDataFolder data;
    ResetAppProfile();
    PtyLine pty;
    ASSERT_TRUE(pty.Ok());
    pty.MapCom(12);
    WriteProfileString("serial devices", "COM4", "/dev/serial/by-id/usb-Prolific-if00");
    PortSettingsDialog dlg;
    dlg.m_devices = {"/dev/ttyUSB0"};
    dlg.m_choice.portIndex = 11;  // COM12, as the profile's port text carries it
    dlg.show();
    auto* list = dlg.findChild<QListWidget*>("connection");
    // The 12 rows are COM1 to COM10, COM12 for the pseudo-terminal and the one listed device;
    // COM11 maps nothing and is left out.
    ASSERT_EQ(list->count(), 12);
    EXPECT_EQ(list->item(3)->text(), "COM4  /dev/serial/by-id/usb-Prolific-if00");
    EXPECT_EQ(list->item(10)->text().toStdString(), "COM12  " + pty.SlavePath());
    EXPECT_EQ(list->item(11)->text(), "/dev/ttyUSB0");
    EXPECT_EQ(list->currentRow(), 10) << "the port's own number is selected";

    list->setCurrentRow(3);
    Click(dlg, "1");
    EXPECT_EQ(dlg.m_choice.ToSettings(SerialSettings{}).port, 4);
    // Shown again after OK, the same dialog takes a second choice.
    dlg.show();
    list->setCurrentRow(10);
    Click(dlg, "1");
    EXPECT_EQ(dlg.m_choice.ToSettings(SerialSettings{}).port, 12);
    EXPECT_EQ(GetProfileString("serial devices", "COM13"), "") << "a mapped number maps nothing new";
    ResetAppProfile();
}

// A GPS port that cannot be opened asks on the dialog; the settings chosen are stored under its
// profile key and asked again from there.
TEST(PortSettingsDialog, SerialPortRetryReadsAndWritesTheProfileKey) {
    TempDataFolder data;
    RecordingUi ui;
    // COM2, COM5 and COM12 all map to a path that does not exist, so every port tried fails to
    // open.
    for (int com : {2, 5, 12})
        WriteProfileString("serial devices", "COM" + std::to_string(com),
                           (data.Root() / "no-such-tty").string());
    // The stored GPS text selects COM12 with 9600 baud, even parity, 7 data bits and 1 stop bit.
    WriteProfileString("comms", "comgps", "12,9600,E,7,1");
    QtPortSettingsPrompt prompt;
    SetPortSettingsPrompt(&prompt);

    int asked = 0;
    // The second prompt must show the first one's choice, and it cancels with button "2", which
    // ends the retries.
    std::function<void(PortSettingsDialog&)> second = [&](PortSettingsDialog& dlg) {
        ++asked;
        EXPECT_TRUE(Checked(dlg, "baud2"));
        EXPECT_TRUE(Checked(dlg, "databits1"));
        EXPECT_EQ(dlg.findChild<QListWidget*>("connection")->currentRow(), 4);
        Click(dlg, "2");
    };
    WhenModalShows<PortSettingsDialog>([&](PortSettingsDialog& dlg) {
        ++asked;
        EXPECT_EQ(dlg.windowTitle(), "Communications: GPS");
        // COM12 is mapped by hand: listed after COM10 with its device, and selected.
        auto* list = dlg.findChild<QListWidget*>("connection");
        EXPECT_EQ(list->currentRow(), 10);
        EXPECT_EQ(list->item(10)->text().toStdString(),
                  "COM12  " + (data.Root() / "no-such-tty").string());
        // Even parity is index 2.
        EXPECT_TRUE(Checked(dlg, "parity2"));
        Click(dlg, "baud2");
        Click(dlg, "parity0");
        Click(dlg, "databits1");
        Click(dlg, "stop1");
        dlg.findChild<QListWidget*>("connection")->setCurrentRow(4);
        // It is queued before OK, so it runs in the next modal loop, the one opened when the port
        // chosen here fails too.
        WhenModalShows<PortSettingsDialog>(second);
        Click(dlg, "1");
    });
    // Building the port tries the stored GPS settings and asks the prompt after each failure.
    SerialPort port(13, PortSettingsText(kKeyGps), kKeyGps);
    SetPortSettingsPrompt(nullptr);

    EXPECT_EQ(asked, 2);
    EXPECT_FALSE(port.IsOpen());
    // A single error text is expected, naming the path and strerror(ENOENT).
    EXPECT_EQ(ui.TakeTexts(), std::vector<std::string>{"ERROR: no COM port available\n" +
                                                        (data.Root() / "no-such-tty").string() +
                                                        ": " + std::strerror(ENOENT)});
    // The first choice, COM5 with baud 2, parity 0, data bits 1 and stop 1, is stored as
    // "5,4800,N,8,2", though its port failed and the second prompt was cancelled.
    EXPECT_EQ(GetProfileString("comms", "comgps"), "5,4800,N,8,2");
}
