/*
 * Tests of TransferDialog against the fixture's fake service. Schedule adds one file to the
 * DownloadSchedule. Tests either call OnStart directly and pump events until the worker's state
 * changes, or run exec and let WhenModal timers fill the position and click the dialog's controls
 * from inside its modal loop. The checks cover five areas: the price, size and estimate texts;
 * position checks; a full transfer and a stopped one; the password prompt when no secret store
 * keeps it; and the cases where nothing is sent. Help and registration notices are checked too.
 */
#include "TransferDialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>

#include <filesystem>

#include "GuiTestSupport.h"
#include "SignupDialogs.h"
#include "WxRelayTestSupport.h"

namespace {

namespace fs = std::filesystem;

class TransferDialogTest : public ::testing::Test {
protected:
    WxRelayFixture f;
    DownloadSchedule schedule;

    void SetUp() override {
        // The downloads folder must exist before a file is scheduled into it.
        fs::create_directories(f.Downloads());
        f.SaveSettings();
    }
    void Schedule(const char* remote) {
        // Schedules the remote path into the fixture's work folder with the fixed extension and
        // price arguments shown here.
        ScheduleFile(schedule, f.WorkFolder(), remote, f.Downloads().string(), "bz2", "1.00");
    }
    static QString Label(QWidget* d, const char* id) {
        return d->findChild<QLabel*>(QString::fromLatin1(id))->text();
    }
};

TEST_F(TransferDialogTest, PriceSizeAndEstimate) {
    TransferDialog d(schedule, 1500.7, 3000.2, 12.5);
    // The price is shown with two decimals, and 1500.7 Kb is shown cut to 1500Kb.
    EXPECT_EQ("$12.50", d.PriceText());
    EXPECT_EQ("1500Kb", d.SizeText());
    // Checking 1024 switches the size text and label 1026 to the uncompressed figure.
    d.findChild<QCheckBox*>("1024")->setChecked(true);
    EXPECT_EQ("3000Kb", d.SizeText());
    EXPECT_EQ("3000Kb", Label(&d, "1026"));
    d.findChild<QCheckBox*>("1024")->setChecked(false);

    TransferDialog small(schedule, 200, 400, 1);
    // 204,800 / 29,127 comes to about 7.03, which is shown as 00:07.
    EXPECT_EQ("00:07", small.EstimateText());  // 204,800 bytes / 29,127 a block
}

TEST_F(TransferDialogTest, PositionOutOfRangeStartsNothing) {
    TransferDialog d(schedule, 1, 1, 1);
    // A latitude of 95 fails the 0 to 90 range check, so OnStart shows the message and starts no
    // worker.
    d.findChild<QLineEdit*>("1029")->setText("95");
    d.findChild<QLineEdit*>("1031")->setText("10");
    d.OnStart();
    EXPECT_EQ(std::vector<std::string>{"Please enter an integer between 0 and 90."},
              f.ui.TakeTexts());
    EXPECT_EQ(TransferJob::kIdle, d.State());
}

TEST_F(TransferDialogTest, TransferRunsToTheEndAndDoneAccepts) {
    // The file is served bz2-compressed and must arrive byte for byte as the 30,000 sample bytes
    // under the name without ".bz2".
    const std::string grib = SampleBytes(30'000);
    f.service.files = {{"gfs.grb.bz2", Bz2(grib)}};
    Schedule("/grib/gfs.grb.bz2");
    TransferDialog d(schedule, 10, 30, 1);
    // IDYES answers the plain-text notice, the single text counted after exec.
    f.ui.ScriptAnswers({IDYES});  // the plain-text notice
    // Acts only once the transfer dialog itself is the active modal widget. It picks the second
    // 1030 entry, which stores the latitude as -41, then clicks 1019 to start.
    WhenModal<QDialog>([&](QDialog* w) {
        if (w != &d) return false;
        w->findChild<QLineEdit*>("1029")->setText("41");
        w->findChild<QComboBox*>("1030")->setCurrentIndex(1);
        w->findChild<QLineEdit*>("1031")->setText("174");
        // Click is queued, so the notice Start opens does not run inside this timer's callback.
        Click(w, "1019");
        return true;
    });
    WhenModal<QDialog>([&](QDialog* w) {
        // Done is clicked only after the worker reports kFinished, which is why exec returns
        // Accepted.
        if (w != &d || d.State() != TransferJob::kFinished) return false;
        Click(w, "1023");
        return true;
    });
    EXPECT_EQ(QDialog::Accepted, d.exec());
    EXPECT_EQ(1u, f.ui.TakeTexts().size());
    EXPECT_EQ(grib, ReadFile(f.Downloads() / "gfs.grb"));
    EXPECT_TRUE(schedule.records[0].delivered);
    EXPECT_EQ(100, d.findChild<QProgressBar*>("1001")->value());
    EXPECT_NE(std::string::npos, d.LogText().find("Transfer Complete.\r\n"));
    // The position went to the settings and into the request.
    ConnectionSettings s;
    s.Load();
    EXPECT_EQ(-41, s.lat);
    EXPECT_EQ(174, s.lon);
    ASSERT_TRUE(f.service.WaitSessions(1));
    // The second line sent carries the signed position and the default width "30".
    EXPECT_EQ("pos -41 174 30 e 3\r\n", f.service.Sessions()[0].lines[1]);
}

TEST_F(TransferDialogTest, StopEndsTheTransferAndTheDialogWithCancel) {
    // 400,000 bytes in 4,096-byte chunks with 20 ms pauses make about 98 chunks over roughly two
    // seconds, long enough for Stop to land mid-transfer.
    f.service.files = {{"big.grb", SampleBytes(400'000)}};
    f.service.chunkBytes = 4096;
    f.service.chunkPauseMs = 20;
    Schedule("/big.grb");
    TransferDialog d(schedule, 1, 1, 1);
    f.ui.ScriptAnswers({IDYES});
    WhenModal<QDialog>([&](QDialog* w) {
        if (w != &d) return false;
        Click(w, "1019");
        return true;
    });
    WhenModal<QDialog>([&](QDialog* w) {
        // Waits until bar 1000 shows at least 5 before clicking 1020.
        if (w != &d || d.findChild<QProgressBar*>("1000")->value() < 5) return false;
        Click(w, "1020");
        return true;
    });
    // Stopping ends the dialog with Rejected and leaves the state at kStopRequested.
    EXPECT_EQ(QDialog::Rejected, d.exec());
    f.ui.TakeTexts();
    EXPECT_EQ(TransferJob::kStopRequested, d.State());
    EXPECT_NE(std::string::npos, d.LogText().find("Transfered Stopped \r\n"));
    EXPECT_FALSE(fs::exists(f.Downloads() / "big.grb"));
    // Only the partial file remains, holding some but not all of the bytes.
    const auto held = fs::file_size(schedule.records[0].PartialPath());
    EXPECT_GT(held, 0u);
    EXPECT_LT(held, 400'000u);
}

// Without a secret service no password is kept: Start asks for it, and it goes into the login.
TEST_F(TransferDialogTest, WithoutSecretServiceThePasswordIsAskedForEachTime) {
    f.secrets.available = false;
    // Settings are saved again with the store unavailable, so no password is kept.
    f.SaveSettings();
    ConnectionSettings kept;
    kept.Load();
    ASSERT_EQ("", kept.gatewayPassword);
    f.service.files = {{"a.grb", "data"}};
    Schedule("/a.grb");
    TransferDialog d(schedule, 1, 1, 1);
    f.ui.ScriptAnswers({IDYES});
    int asked = 0;
    // AskPassword runs a modal QInputDialog inside OnStart. This timer answers it and counts each
    // time it is asked.
    WhenModal<QInputDialog>([&](QInputDialog* w) {
        ++asked;
        w->setTextValue("typed-pass");
        w->accept();
        return true;
    });
    d.findChild<QLineEdit*>("1029")->setText("41");
    d.findChild<QLineEdit*>("1031")->setText("174");
    d.OnStart();
    // OnStart returns while the worker runs, so events are pumped until it finishes.
    ASSERT_TRUE(PumpUntil([&] { return d.State() == TransferJob::kFinished; }));
    d.OnDone();
    f.ui.TakeTexts();
    EXPECT_EQ(1, asked);
    ASSERT_TRUE(f.service.WaitSessions(1));
    EXPECT_EQ("login navigator typed-pass\r\n", f.service.Sessions()[0].lines[0]);
    // The typed password reaches the login line but never the settings file.
    EXPECT_EQ(std::string::npos, ReadFile(ConnectionSettings::File()).find("typed-pass"));
}

TEST_F(TransferDialogTest, RefusingThePlainTextNoticeSendsNothing) {
    Schedule("/a.grb");
    TransferDialog d(schedule, 1, 1, 1);
    // Refusing the notice leaves the dialog idle with no session on the service.
    f.ui.ScriptAnswers({IDNO});
    d.OnStart();
    EXPECT_EQ(1u, f.ui.TakeTexts().size());
    EXPECT_EQ(TransferJob::kIdle, d.State());
    EXPECT_TRUE(f.service.Sessions().empty());
}

// With every file refused as it was scheduled, Start once connected and logged in to fetch
// nothing. Now nothing is asked (no plain-text notice) and no connection is made.
TEST_F(TransferDialogTest, RefusedScheduleAsksNothingAndConnectsNowhere) {
    // "/grib/.." is refused as a bad name, so the schedule holds nothing to fetch.
    EXPECT_EQ(ScheduleResult::kBadName, ScheduleFile(schedule, f.WorkFolder(), "/grib/..",
                                                     f.Downloads().string(), "bz2", "1.00"));
    f.ui.TakeTexts();
    // The listener records any connection. The 1 s timeout keeps a wrong connection from stalling
    // the test.
    LoopbackListener listener;
    ConnectionSettings s = f.Settings();
    s.port = listener.Port();
    s.transferTimeoutSec = 1;
    s.SaveGateway();
    TransferDialog d(schedule, 0, 0, 0);
    d.findChild<QLineEdit*>("1029")->setText("41");
    d.findChild<QLineEdit*>("1031")->setText("174");
    f.ui.ScriptAnswers({IDYES});  // would let a notice through to a connection
    d.OnStart();
    ASSERT_TRUE(PumpUntil([&] { return d.LogText().find("Done\r\n") != std::string::npos; }));
    EXPECT_TRUE(f.ui.TakeTexts().empty()) << "no plain-text notice: nothing is sent";
    EXPECT_FALSE(listener.Connected());
    // The log holds exactly the nothing-to-fetch text followed by "Done".
    EXPECT_EQ(std::string(kNothingToFetch) + "Done\r\n", d.LogText());
    // Start is enabled again once the worker ends, with the state left at kStopRequested. Done
    // then rejects, since no transfer finished.
    ASSERT_TRUE(PumpUntil([&] { return d.findChild<QPushButton*>("1019")->isEnabled(); }));
    EXPECT_EQ(TransferJob::kStopRequested, d.State());
    d.OnDone();
    EXPECT_EQ(QDialog::Rejected, d.result());
}

TEST_F(TransferDialogTest, NoAccountShowsTheRegistrationNoticeFirst) {
    ConnectionSettings s;
    s.Load();
    // With no user and no password, exec shows the registration notice before the dialog.
    s.gatewayUser.clear();
    s.gatewayPassword.clear();
    s.SaveGateway();
    TransferDialog d(schedule, 1, 1, 1);
    bool noticeShown = false;
    WhenModal<QDialog>([&](QDialog* w) {
        if (dynamic_cast<RegistrationNoticeDialog*>(w) == nullptr) return false;
        noticeShown = true;
        w->accept();
        return true;
    });
    WhenModal<QDialog>([&](QDialog* w) {
        if (w != &d) return false;
        Click(w, "1023");
        return true;
    });
    // The dialog is closed with Done without any transfer, so exec returns Rejected.
    EXPECT_EQ(QDialog::Rejected, d.exec());
    EXPECT_TRUE(noticeShown);
}

// Help, from the button or the menu, with no help file installed: one plain message a time.
TEST_F(TransferDialogTest, HelpSaysOnceThatNoHelpIsInstalled) {
    TransferDialog d(schedule, 1, 1, 1);
    const std::vector<std::string> once{"No help is installed: the help file zlx.chm was not found."};
    // The help button 1021 and the menu action 32774 each show the same single message.
    d.findChild<QPushButton*>("1021")->click();
    EXPECT_EQ(once, f.ui.TakeTexts());
    QAction* menuHelp = d.findChild<QAction*>("32774");
    ASSERT_NE(nullptr, menuHelp);
    menuHelp->trigger();
    EXPECT_EQ(once, f.ui.TakeTexts());
}

// The registration notice sent the user to a Programs/Settings menu and a Transfer menu of
// another program. It now names the places this one has, and they are there.
TEST_F(TransferDialogTest, RegistrationNoticePointedToMenusThisProgramLacks) {
    RegistrationNoticeDialog notice;
    QString text;
    // Gathers the text of every label on the notice, one per line, for the checks below.
    for (const QLabel* l : notice.findChildren<QLabel*>()) text += l->text() + "\n";
    EXPECT_FALSE(text.contains("Programs/Settings")) << text.toStdString();
    EXPECT_TRUE(text.contains("Connection tab of the connection settings")) << text.toStdString();
    EXPECT_TRUE(text.contains("\"Register for Service\" from the transfer dialog's Transfer menu"))
        << text.toStdString();
    TransferDialog d(schedule, 1, 1, 1);
    ASSERT_NE(nullptr, d.findChild<QPushButton*>("1022"));
    const QAction* reg = d.findChild<QAction*>("32776");
    ASSERT_NE(nullptr, reg);
    EXPECT_EQ("&Register for Service...", reg->text());
    const auto menus = d.findChild<QMenuBar*>()->actions();
    ASSERT_FALSE(menus.isEmpty());
    EXPECT_EQ("&Transfer", menus.front()->text());
    // The registration action must sit in the first menu, the one named "&Transfer".
    EXPECT_TRUE(menus.front()->menu()->actions().contains(const_cast<QAction*>(reg)));
}

}  // namespace
