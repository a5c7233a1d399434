/*
 * Tests the line-end dialog in its laser and plain forms. In laser form the dialog shows the last
 * shot at once and, while open, takes each new shot ahead of any shared listener such as Counting,
 * including shots delivered from another thread, which reach it through the event loop. When the
 * dialog closes it stops listening and the shared listener hears shots again; in plain form it
 * shows only its buttons and never listens.
 */
#include "LineEndDialog.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <thread>

namespace {

// A shared listener such as the laser window's data.
struct Counting : LaserListener {
    Counting() : LaserListener(kShared) {}
    void OnShot(const LaserShot&) override { ++shots; }
    int shots = 0;
};

// Distances are in feet and positions in units of 1/360000 degree; the boat is at 60°N, 24°E.
LaserShot Shot(float feet, float bearing) {
    LaserShot s;
    s.distance = feet;
    s.bearing = bearing;
    s.heading = 10;
    s.boat = position(60 * 360000, 24 * 360000);
    return s;
}

QString Text(const LineEndDialog& dlg, int id) {
    return dlg.findChild<QLabel*>(QString::number(id))->text();
}

TEST(LineEndDialog, LaserFormShowsTheLastShotThenEachNewShotAlone) {
    LaserInput input;
    input.Start();
    Counting shared;
    shared.Attach(input);
    // The shared listener hears this shot, which the dialog must still show when it opens.
    input.Deliver(Shot(100, 45));  // taken before the dialog opened
    ASSERT_EQ(shared.shots, 1);

    LineEndDialog dlg(nullptr, input);
    dlg.prompt = "set mark using laser";
    dlg.laserMode = true;
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), "set mark using laser");
    EXPECT_TRUE(dlg.findChild<QLabel*>(QString::number(LineEndDialog::kIdRange))->isVisible());
    EXPECT_TRUE(dlg.shotReceived) << "the last shot counts as just arrived";
    // 100 ft is 30.48 m, shown as 30 in six characters.
    EXPECT_EQ(Text(dlg, LineEndDialog::kIdRange), "    30");
    EXPECT_EQ(Text(dlg, LineEndDialog::kIdBearing), "045");

    // A shot from the laser thread reaches the dialog only, and not before its call runs.
    std::thread laser([&input] { input.Deliver(Shot(328.084f, 90)); });
    laser.join();
    EXPECT_EQ(shared.shots, 1) << "the open dialog takes the shots alone";
    // 328.084 ft is 100 m.
    QTRY_COMPARE(Text(dlg, LineEndDialog::kIdRange), QString("   100"));
    EXPECT_EQ(Text(dlg, LineEndDialog::kIdBearing), "090");
    EXPECT_FLOAT_EQ(dlg.shot.distance, 328.084f);
    // The whole shot is kept, with the boat's position and heading as well as range and bearing.
    EXPECT_EQ(dlg.shot.boat, position(60 * 360000, 24 * 360000));
    EXPECT_FLOAT_EQ(dlg.shot.heading, 10.0f);

    QTest::mouseClick(dlg.findChild<QPushButton*>("1"), Qt::LeftButton);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_FALSE(dlg.Listening());
    // After OK only the shared listener is left attached.
    EXPECT_EQ(input.ListenerCount(), 1);
    input.Deliver(Shot(50, 180));
    QCoreApplication::processEvents();
    EXPECT_EQ(shared.shots, 2) << "after the dialog closed the shared listener hears again";
    // The shot delivered after closing does not change the one the dialog kept.
    EXPECT_FLOAT_EQ(dlg.shot.distance, 328.084f);
    shared.Detach();
}

TEST(LineEndDialog, WithoutAShotNothingIsReceived) {
    LaserInput input;
    input.Start();
    LineEndDialog dlg(nullptr, input);
    dlg.laserMode = true;
    dlg.show();
    EXPECT_FALSE(dlg.shotReceived);
    // With no shot the range shows "0.0" and the bearing "000", and the OK button reads "SET".
    EXPECT_EQ(Text(dlg, LineEndDialog::kIdRange), "0.0");
    EXPECT_EQ(Text(dlg, LineEndDialog::kIdBearing), "000");
    EXPECT_EQ(dlg.findChild<QPushButton*>("1")->text(), "SET");
    QTest::mouseClick(dlg.findChild<QPushButton*>("2"), Qt::LeftButton);
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    // Cancelling also detaches, leaving no listener on the input.
    EXPECT_EQ(input.ListenerCount(), 0);
}

TEST(LineEndDialog, PlainFormShowsOnlyItsButtonsAndListensToNothing) {
    LaserInput input;
    input.Start();
    // A shot is delivered first to show that the plain form ignores it.
    input.Deliver(Shot(100, 45));
    LineEndDialog dlg(nullptr, input);
    dlg.prompt = "Set Port End";
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), "Set Port End");
    EXPECT_FALSE(dlg.findChild<QLabel*>(QString::number(LineEndDialog::kIdRange))->isVisible());
    EXPECT_FALSE(dlg.shotReceived);
    EXPECT_EQ(input.ListenerCount(), 0);
}

}  // namespace
