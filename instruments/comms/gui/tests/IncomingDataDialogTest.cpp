/*
 * Checks the incoming-data monitor dialog: which source's lines it lists while started, how many
 * it keeps, lines arriving from another thread, and detaching or closing around the instrument
 * system's lifetime. Lines added with AddLine show in the list only after Deliver sends the posted
 * events, so each check follows a Deliver.
 */
#include "IncomingDataDialog.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <memory>
#include <thread>

#include "InstrumentSystem.h"
#include "TestSupport.h"

namespace {

void Deliver() { QCoreApplication::sendPostedEvents(); }

QStringList Shown(IncomingDataDialog& dlg) {
    QStringList lines;
    auto* list = dlg.findChild<QListWidget*>("1461");
    for (int i = 0; i < list->count(); ++i) lines << list->item(i)->text();
    return lines;
}

void Click(IncomingDataDialog& dlg, int control) {
    QTest::mouseClick(dlg.findChild<QAbstractButton*>(QString::number(control)), Qt::LeftButton);
}

}  // namespace

TEST(IncomingDataDialog, ListsTheSelectedSourceWhileRunning) {
    IncomingDataDialog dlg(nullptr);
    dlg.show();
    // The first source is chosen at the start, and nothing is listed until Start is clicked.
    EXPECT_TRUE(dlg.findChild<QRadioButton*>("1462")->isChecked());
    dlg.AddLine("before start", 0);
    Deliver();
    EXPECT_TRUE(Shown(dlg).isEmpty());

    Click(dlg, IncomingDataDialog::kIdStart);
    EXPECT_EQ(dlg.findChild<QPushButton*>("1464")->text(), "Stop");
    dlg.AddLine("$IIHDG,1", 0);
    dlg.AddLine("$GPGLL,1", 1);
    Deliver();
    EXPECT_EQ(Shown(dlg), QStringList{"$IIHDG,1"});

    // Switching the source keeps the lines already listed and adds only the new source's lines.
    Click(dlg, IncomingDataDialog::kIdGps);
    dlg.AddLine("$IIHDG,2", 0);
    dlg.AddLine("$GPGLL,2", 1);
    Deliver();
    EXPECT_EQ(Shown(dlg), (QStringList{"$IIHDG,1", "$GPGLL,2"}));

    Click(dlg, IncomingDataDialog::kIdStart);
    EXPECT_EQ(dlg.findChild<QPushButton*>("1464")->text(), "Start");
    dlg.AddLine("$GPGLL,3", 1);
    Deliver();
    EXPECT_EQ(Shown(dlg).size(), 2);
}

TEST(IncomingDataDialog, KeepsAtMostTwoHundredAndOneLines) {
    IncomingDataDialog dlg(nullptr);
    dlg.show();
    Click(dlg, IncomingDataDialog::kIdStart);
    for (int i = 1; i <= 201; ++i) dlg.AddLine("line " + std::to_string(i), 0);
    Deliver();
    EXPECT_EQ(Shown(dlg).size(), 201);
    dlg.AddLine("line 202", 0);
    Deliver();
    const QStringList shown = Shown(dlg);
    ASSERT_EQ(shown.size(), 187);
    EXPECT_EQ(shown.front(), "line 16");
    EXPECT_EQ(shown.back(), "line 202");
    EXPECT_EQ(dlg.Lines().lines.size(), 187u);
}

TEST(IncomingDataDialog, LinesFromTheInstrumentsThreadAndDetachOnClose) {
    TempDataFolder data;
    InstrumentSystem system(kSimulation);
    IncomingDataDialog dlg(&system);
    system.AttachMonitor(&dlg);
    dlg.show();
    Click(dlg, IncomingDataDialog::kIdStart);

    std::thread instruments([&] {
        // A tab and a carriage return in a line show as dots in the list.
        for (int i = 0; i < 50; ++i) system.EchoLine("$IIMWV,\t" + std::to_string(i) + "\r", 0);
    });
    // Joining before Deliver means all 50 lines are posted before they are checked.
    instruments.join();
    Deliver();
    const QStringList shown = Shown(dlg);
    ASSERT_EQ(shown.size(), 50);
    EXPECT_EQ(shown.front(), "$IIMWV,.0.");
    EXPECT_EQ(shown.back(), "$IIMWV,.49.");

    Click(dlg, 1);  // OK detaches first
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    // After OK the system no longer reaches the dialog, so a later line adds nothing.
    system.EchoLine("after close", 0);
    Deliver();
    EXPECT_EQ(Shown(dlg).size(), 50);
}

TEST(IncomingDataDialog, ClosesWhenTheManagerGoesFirst) {
    TempDataFolder data;
    auto system = std::make_unique<InstrumentSystem>(kSimulation);
    IncomingDataDialog dlg(system.get());
    system->AttachMonitor(&dlg);
    dlg.show();
    // Destroying the system closes the still-attached dialog as rejected.
    system.reset();  // asks the window to close
    Deliver();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
}
