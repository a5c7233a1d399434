/*
 * Tests of OtherBoatControlDialog against a TwoBoatLink. Its on and off radio buttons switch the
 * link, and its reset button, enabled only while the link is on, tells the link's view notifier. A
 * dialog opened later shows the link's present state. The fixture opens the link on a
 * pseudo-terminal mapped to COM6 and polls it from a thread until TearDown.
 */
#include "OtherBoatControlDialog.h"

#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "BoatLinkPorts.h"
#include "CommsFixture.h"
#include "Profile.h"
#include "PtyFixture.h"
#include "TwoBoatLink.h"

namespace {

// The dialog against a link with a telemetry radio on a pseudo-terminal, polled as the
// instruments thread polls it.
struct OtherBoatControlDialogTest : CommsFixture {
    PtyLine radio;
    TwoBoatLink link;
    std::atomic<bool> stop{false};
    std::thread poller;

    void SetUp() override {
        ASSERT_TRUE(radio.Ok());
        radio.MapCom(6);
        WriteProfileInt("comms", "obConType", 0);
        // The port text names COM6, the number the pseudo-terminal was mapped to, so the link
        // opens on it.
        link.SetPort(std::make_unique<BoatLinkChannel>('\r', "6,4800,N,8,1"));
        link.ReopenPort();
        ASSERT_TRUE(link.HasPort());
        // The thread polls every 20 ms until stop is set. TearDown sets stop and joins it, since a
        // std::thread that is still joinable when destroyed ends the program.
        poller = std::thread([this] {
            while (!stop) {
                link.Poll();
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
    }
    void TearDown() override {
        stop = true;
        poller.join();
    }
    template <typename T>
    T* Control(QDialog& dlg, int id) {
        return dlg.findChild<T*>(QString::number(id));
    }
};

TEST_F(OtherBoatControlDialogTest, OnOffAndResetDriveTheLink) {
    int viewTold = 0;
    link.SetViewNotifier([&] { ++viewTold; });
    OtherBoatControlDialog dlg(link);
    auto* on = Control<QRadioButton>(dlg, OtherBoatControlDialog::kIdOn);
    auto* off = Control<QRadioButton>(dlg, OtherBoatControlDialog::kIdOff);
    auto* reset = Control<QPushButton>(dlg, OtherBoatControlDialog::kIdReset);
    ASSERT_TRUE(on && off && reset);
    EXPECT_TRUE(off->isChecked());
    EXPECT_FALSE(reset->isEnabled()) << "no reset while the link is off";

    on->click();
    EXPECT_TRUE(link.IsOn());
    EXPECT_TRUE(reset->isEnabled());
    reset->click();
    // One reset gives exactly one notice to the view.
    EXPECT_EQ(viewTold, 1);
    off->click();
    EXPECT_FALSE(link.IsOn());
    EXPECT_FALSE(reset->isEnabled());

    // Opened again while the link is on, it shows so.
    on->click();
    OtherBoatControlDialog again(link);
    EXPECT_TRUE(Control<QRadioButton>(again, OtherBoatControlDialog::kIdOn)->isChecked());
    EXPECT_TRUE(Control<QPushButton>(again, OtherBoatControlDialog::kIdReset)->isEnabled());
}

} // namespace
