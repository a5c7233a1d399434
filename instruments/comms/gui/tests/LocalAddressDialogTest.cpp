/*
 * Tests of LocalAddressDialog, which lists local address candidates and shows the selected one's
 * adapter name and address in labels 1457 and 1458. On OK it takes that address, and
 * ChooseLocalAddress runs it modally and gives std::nullopt on cancel. The last test installs the
 * chooser for the whole process. ResolveLocalAddress is then called on a worker thread, the dialog
 * opens on the UI thread, and the call waits until the dialog is answered.
 */
#include "LocalAddressDialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <QTimer>

#include <atomic>
#include <thread>

#include "CommsDialogs.h"
#include "ModalHelper.h"
#include "TestSupport.h"

namespace {

// Three candidates, each a name then an address, with addresses of 11, 14 and 8 characters.
const std::vector<LocalAddressCandidate> kCandidates = {
    {"Wired adapter", "192.168.1.1"},
    {"Boat network", "192.168.100.12"},
    {"Loop", "10.0.0.1"},
};

}  // namespace

TEST(LocalAddressDialog, LinesSeparateAddressAndNameByTabs) {
    struct Case {
        const char* address;
        const char* line;
    };
    // LineOf puts the address first, then tabs, then the name. Addresses of up to 11 characters
    // get two tabs, and those of 12 or more get one.
    const Case cases[] = {
        {"10.0.0.1", "10.0.0.1\t\tx"},
        {"192.168.1.1", "192.168.1.1\t\tx"},     // 11 characters
        {"192.168.1.10", "192.168.1.10\tx"},     // 12 characters
        {"192.168.100.12", "192.168.100.12\tx"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LocalAddressDialog::LineOf({"x", c.address}), c.line) << c.address;
}

TEST(LocalAddressDialog, SelectionShowsDetailsAndOkTakesTheAddress) {
    LocalAddressDialog dlg(kCandidates);
    dlg.show();
    auto* list = dlg.findChild<QListWidget*>("candidates");
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->currentRow(), 0);
    // Before OK the chosen address reads "0", even though row 0 is selected.
    EXPECT_EQ(dlg.ChosenAddress(), "0");
    EXPECT_EQ(dlg.findChild<QLabel*>("1457")->text(), "Adapter Name: Wired adapter");
    EXPECT_EQ(dlg.findChild<QLabel*>("1458")->text(), "IP Address: 192.168.1.1");
    list->setCurrentRow(1);
    EXPECT_EQ(dlg.findChild<QLabel*>("1457")->text(), "Adapter Name: Boat network");
    EXPECT_EQ(dlg.findChild<QLabel*>("1458")->text(), "IP Address: 192.168.100.12");
    QTest::mouseClick(dlg.findChild<QPushButton*>("1"), Qt::LeftButton);
    EXPECT_EQ(dlg.ChosenAddress(), "192.168.100.12");
}

TEST(LocalAddressDialog, ChooseGivesNothingOnCancelAndListsAtMostTwelve) {
    std::vector<LocalAddressCandidate> many;
    // Fifteen candidates are made so that the cap of 12 rows shows.
    for (int i = 0; i < 15; ++i) many.push_back({"nic" + std::to_string(i), "10.0.0." + std::to_string(i)});
    WhenModalShows<LocalAddressDialog>([](LocalAddressDialog& dlg) {
        EXPECT_EQ(dlg.findChild<QListWidget*>("candidates")->count(), 12);
        QTest::mouseClick(dlg.findChild<QPushButton*>("2"), Qt::LeftButton);
    });
    EXPECT_EQ(ChooseLocalAddress(nullptr, many), std::nullopt);

    WhenModalShows<LocalAddressDialog>([](LocalAddressDialog& dlg) {
        dlg.findChild<QListWidget*>("candidates")->setCurrentRow(2);
        QTest::mouseClick(dlg.findChild<QPushButton*>("1"), Qt::LeftButton);
    });
    // Row 2 is "Loop", so OK gives its address 10.0.0.1.
    EXPECT_EQ(ChooseLocalAddress(nullptr, kCandidates), std::optional<std::string>("10.0.0.1"));
}

TEST(LocalAddressDialog, InstalledChooserAsksOnTheUiThreadForAWorkersSocket) {
    TempDataFolder data;
    InstallLocalAddressChooser();
    SetLocalAddressSource(kCandidates);
    // These calls set process-wide state, which the end of the test puts back so later tests start
    // without it.
    ResetLocalAddress();
    // The worker's question arrives while the test's own loop runs: answer it from a timer, which
    // also fires inside the dialog's modal loop.
    bool onUiThread = false;
    QTimer answer;
    // Each 10 ms tick looks for a modal LocalAddressDialog and does nothing until the worker's
    // request has opened one.
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* dlg = dynamic_cast<LocalAddressDialog*>(QApplication::activeModalWidget());
        if (dlg == nullptr) return;
        answer.stop();
        // Records whether the dialog belongs to the application's main thread rather than the
        // worker's.
        onUiThread = dlg->thread() == QApplication::instance()->thread();
        dlg->findChild<QListWidget*>("candidates")->setCurrentRow(1);
        QTest::mouseClick(dlg->findChild<QPushButton*>("1"), Qt::LeftButton);
    });
    answer.start(10);
    // -1 marks that ResolveLocalAddress has not returned yet.
    std::atomic<int> resolved{-1};
    std::thread worker([&] { resolved = ResolveLocalAddress(); });
    QElapsedTimer waited;
    waited.start();
    // Events are pumped here for up to 10 seconds, because the worker's request can only be served
    // while this thread runs its loop.
    while (resolved == -1 && waited.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    worker.join();
    EXPECT_TRUE(onUiThread);
    // After a choice ResolveLocalAddress returns 1, and the chosen address is what
    // LocalAddressText gives.
    EXPECT_EQ(resolved, 1);
    EXPECT_EQ(LocalAddressText(), "192.168.100.12");
    SetLocalAddressChooser(nullptr);
    SetLocalAddressSource(std::nullopt);
    ResetLocalAddress();
}
