/*
 * Drives the time-on-time dialog offscreen against a manual clock set to 12:00 UTC, a race start
 * an hour earlier and a handicaps.d whose first line is the own rating and whose other lines are a
 * name and a rating. Each test builds the dialog, feeds it clicks and scripted keypad answers
 * through RecordingUi, and reads back the grid, the start and evaluation buttons, the ratings
 * table and the files written. The time owed for a boat is the elapsed time times one minus own
 * rating over its rating. For example, 3600 s × (1 − 1/1.25) gives "- 00:12:00", and 3600 s × (1 −
 * 1/0.5) gives "+ 01:00:00". TearDown removes the clock and resets the race globals, so each test
 * starts from the same state.
 */
#include "TimeOnTimeDialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>

#include "AtomicFile.h"
#include "Clock.h"
#include "DesktopLook.h"
#include "ScopedTimeZone.h"
#include "TestSupport.h"
#include "TextGeometry.h"
#include "TimeOnTime.h"

namespace {

using namespace std::chrono_literals;

// Each test gets a fresh UTC zone, clock, data folder and recorded UI. These are members, so they
// are built before SetUp runs and torn down after TearDown.
class TimeOnTimeDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetClock(&clock);  // 1 June 2026 12:00:00 UTC
        // The clock reads 12:00:00, so 3600 s have elapsed and every owed time below scales from
        // that figure.
        g_raceStartTime = SystemTime{2026, 6, 1, 1, 11, 0, 0, 0};  // an hour before
        // "1.0" is the own rating. "x" does not parse, so No Rating ends up with rating 0 and an
        // empty owed cell.
        data.Write("handicaps.d", "1.0\nBlue Moon 1.25\nSlow 0.5\nNo Rating x\n");
    }
    void TearDown() override {
        SetClock(nullptr);
        ResetRaceGlobals();
    }
    // Returns "(none)" for an empty cell, so a missing item shows as a distinct failure instead of
    // a crash.
    static std::string Text(const QTableWidget* grid, int row, int column) {
        const QTableWidgetItem* item = grid->item(row, column);
        return item != nullptr ? item->text().toStdString() : "(none)";
    }
    // Column 1 holds the time owed, read top to bottom in file order: Blue Moon, Slow, No Rating.
    static std::vector<std::string> Owed(const QTableWidget* grid) {
        std::vector<std::string> out;
        for (int r = 0; r < grid->rowCount(); ++r) out.push_back(Text(grid, r, 1));
        return out;
    }
    ScopedTimeZone zone{"UTC0"};
    ManualClock clock;
    TempDataFolder data;
    RecordingUi ui;
};

TEST_F(TimeOnTimeDialogTest, OpensWithTheTimesOwedAndFollowsTheClockEveryTenSeconds) {
    TimeOnTimeDialog dlg;
    dlg.show();
    QTableWidget* grid = dlg.Grid();
    ASSERT_EQ(grid->rowCount(), 3);
    EXPECT_EQ(Text(grid, 0, 0), "Blue Moon");
    EXPECT_EQ(Text(grid, 0, 2), " 1.2500");
    EXPECT_EQ(Owed(grid), (std::vector<std::string>{"- 00:12:00", "+ 01:00:00", ""}))
        << "rating 0 gives no time";
    // "2211" is the start button and "2212" the evaluation-time button; the text ends in a
    // newline.
    EXPECT_EQ(dlg.findChild<QPushButton*>("2211")->text(), "11:00:00 26/06/01\n");
    EXPECT_EQ(dlg.findChild<QPushButton*>("2212")->text(), "12:00:00 26/06/01\n");
    // Checkbox "2213" means the evaluation time follows the clock.
    EXPECT_TRUE(dlg.findChild<QCheckBox*>("2213")->isChecked());
    EXPECT_TRUE(dlg.TimerRunning());

    clock.Advance(5s);
    dlg.Tick();
    // The grid is refreshed only when the clock reaches a multiple of ten seconds. At 12:00:05 it
    // still shows 3600 × 0.2 = 720 s.
    EXPECT_EQ(Text(grid, 0, 1), "- 00:12:00") << "not on a tenth second";
    clock.Advance(5s);
    dlg.Tick();
    // At 12:00:10 the grid refreshes: 3610 × 0.2 = 722 s, which is 00:12:02.
    EXPECT_EQ(Text(grid, 0, 1), "- 00:12:02");
    EXPECT_EQ(dlg.findChild<QPushButton*>("2212")->text(), "12:00:10 26/06/01\n");
    EXPECT_TRUE(ui.TakeTexts().empty());
}

TEST_F(TimeOnTimeDialogTest, ASetEvaluationTimeIsComputedOnceAndStays) {
    TimeOnTimeDialog dlg;
    dlg.show();
    // Answers 130000 to the time prompt and cancels the date prompt, which leaves the date at
    // 26/06/01.
    ui.ScriptNumbers({std::string("130000"), std::nullopt});
    QTest::mouseClick(dlg.findChild<QPushButton*>("2212"), Qt::LeftButton);
    EXPECT_EQ(ui.Prompts()[0], "time (hhmmss): 120000");
    EXPECT_EQ(ui.Prompts()[1], "date (yymmdd): 260601");
    // Typing an evaluation time unchecks "follow the clock".
    EXPECT_FALSE(dlg.findChild<QCheckBox*>("2213")->isChecked());
    EXPECT_EQ(dlg.findChild<QPushButton*>("2212")->text(), "13:00:00 26/06/01\n");
    clock.Advance(3s);
    dlg.Tick();
    // From 11:00 to 13:00 is 7200 s, and 7200 × 0.2 = 1440 s, which is 00:24:00.
    EXPECT_EQ(Text(dlg.Grid(), 0, 1), "- 00:24:00") << "two hours in";
    clock.Advance(7s);
    dlg.Tick();
    EXPECT_EQ(Text(dlg.Grid(), 0, 1), "- 00:24:00") << "fixed: the clock is not followed";

    // Following the clock again.
    dlg.findChild<QCheckBox*>("2213")->setChecked(true);
    // Rechecking the box makes the next Tick use the clock again: 12:00:10 gives 3610 × 0.2 = 722
    // s.
    dlg.Tick();
    EXPECT_EQ(Text(dlg.Grid(), 0, 1), "- 00:12:02");
}

TEST_F(TimeOnTimeDialogTest, TheStartIsTypedInPartsAndWrittenAtOnce) {
    TimeOnTimeDialog dlg;
    // Four digits are read as mmss, so 1230 becomes minute 12 and second 30 while the hour stays
    // at 11. Then 270102 becomes 2 January 2027.
    ui.ScriptNumbers({std::string("1230"), std::string("270102")});
    QTest::mouseClick(dlg.findChild<QPushButton*>("2211"), Qt::LeftButton);
    EXPECT_EQ(ui.Prompts()[0], "time (hhmmss): 110000");
    EXPECT_EQ(g_raceStartTime.hour, 11) << "four digits keep the hour";
    EXPECT_EQ(g_raceStartTime.minute, 12);
    EXPECT_EQ(g_raceStartTime.second, 30);
    EXPECT_EQ(g_raceStartTime.year, 2027);
    EXPECT_EQ(g_raceStartTime.month, 1);
    EXPECT_EQ(g_raceStartTime.day, 2);
    // The file is written when the start is typed, before OK, so the start survives the reject
    // below.
    EXPECT_EQ(data.Read("starttimeutc.d"), "2027 1 2 11 12 30\n");
    EXPECT_EQ(dlg.findChild<QPushButton*>("2211")->text(), "11:12:30 27/01/02\n");
    dlg.reject();
    EXPECT_EQ(data.Read("starttimeutc.d"), "2027 1 2 11 12 30\n") << "Cancel keeps the start";
}

TEST_F(TimeOnTimeDialogTest, AddEditDeleteAndOkKeepTheRatings) {
    TimeOnTimeDialog dlg;
    QTableWidget* grid = dlg.Grid();
    struct Answer {
        std::string name;
        float rating;
        bool us;
        bool ok;
    };
    // One answer is used per OnAdd, in order. A name already in the table gets a new row but keeps
    // its old rating, "us" sets the own rating, an empty name adds nothing, and ok=false adds
    // nothing.
    std::vector<Answer> answers = {{"Blue Moon", 2.0f, false, true},  // already there
                                   {"Kestrel", 0.9f, true, true},
                                   {"", 1.0f, false, true},  // no name: nothing
                                   {"Lost", 1.0f, false, false}};
    std::vector<std::string> seenNames;
    // The hook replaces the modal rating dialog, so the test fills in the fields directly.
    dlg.runRating = [&](EditRatingDialog& rating) {
        seenNames.push_back(rating.name + (rating.nameReadOnly ? " (fixed)" : ""));
        const Answer a = answers.front();
        answers.erase(answers.begin());
        if (!rating.nameReadOnly) rating.name = a.name;
        rating.rating = a.rating;
        rating.us = a.us;
        return a.ok;
    };
    for (int i = 0; i < 4; ++i) dlg.OnAdd();
    // Three rows from the file plus Blue Moon again and Kestrel make 5; the empty and cancelled
    // answers added none.
    ASSERT_EQ(grid->rowCount(), 5);
    EXPECT_EQ(Text(grid, 3, 0), "Blue Moon") << "a second row";
    EXPECT_FLOAT_EQ(dlg.Ratings().at("Blue Moon"), 1.25f) << "the first rating stays";
    EXPECT_FLOAT_EQ(dlg.OwnRating(), 0.9f) << "Us";

    answers = {{"", 1.1f, false, true}};
    grid->selectRow(1);
    // Editing passes the selected row's name as read-only, so the empty name in the answer is
    // ignored.
    dlg.OnEdit();
    EXPECT_EQ(seenNames.back(), "Slow (fixed)");
    EXPECT_EQ(Text(grid, 1, 2), "1.1000");
    EXPECT_FLOAT_EQ(dlg.Ratings().at("Slow"), 1.1f);

    // Deleting the second Blue Moon row removes the boat; its first row stays, without a rating.
    grid->clearSelection();
    grid->selectRow(3);
    // Deleting the duplicate row removes the name from the table and keeps its other row on
    // screen.
    dlg.OnDelete();
    EXPECT_EQ(grid->rowCount(), 4);
    EXPECT_EQ(dlg.Ratings().count("Blue Moon"), 0u);
    grid->selectRow(0);
    dlg.OnDelete();
    // Row 0 no longer has a table entry, so deleting it is a no-op.
    EXPECT_EQ(grid->rowCount(), 4) << "no table entry: the row is not removed";

    dlg.accept();
    EXPECT_FALSE(dlg.TimerRunning());
    // The own rating comes first, then one line per table entry in name order. Blue Moon is gone
    // and No Rating is written as 0.
    EXPECT_EQ(data.Read("handicaps.d"),
              " 0.9000\nKestrel  0.9000\nNo Rating  0.0000\nSlow  1.1000\n");
}

// OK where "handicaps.d" cannot be written closed the dialog without a word, and the ratings
// typed were gone; a start typed where "starttimeutc.d" cannot be written was kept for this
// session only, unsaid. Each now tells the file and the system's reason; OK leaves the dialog
// open with its ratings and its clock running.
TEST_F(TimeOnTimeDialogTest, AFileThatCannotBeWrittenIsToldAndOkKeepsTheDialog) {
    const std::filesystem::path handicaps = data.Path() / "handicaps.d";
    const std::filesystem::path start = data.Path() / "starttimeutc.d";
    TimeOnTimeDialog dlg;
    dlg.show();
    // Replacing both files with directories makes every write fail with EISDIR.
    std::filesystem::remove(handicaps);
    std::filesystem::create_directory(handicaps);
    std::filesystem::create_directory(start);

    // The time is set, the date prompt is cancelled, and the write is attempted at once, so the
    // error appears right away.
    ui.ScriptNumbers({std::string("1230"), std::nullopt});
    QTest::mouseClick(dlg.findChild<QPushButton*>("2211"), Qt::LeftButton);
    EXPECT_EQ(ui.TakeTexts(),
              std::vector<std::string>{CannotWriteMessage(start, std::strerror(EISDIR))});

    dlg.runRating = [](EditRatingDialog& rating) {
        rating.name = "Kestrel";
        rating.rating = 0.9f;
        return true;
    };
    dlg.OnAdd();
    // Button "1" is OK. A failed write must leave the dialog open, unaccepted, with its ratings
    // and its timer intact.
    QTest::mouseClick(dlg.findChild<QPushButton*>("1"), Qt::LeftButton);
    EXPECT_EQ(ui.TakeTexts(),
              std::vector<std::string>{CannotWriteMessage(handicaps, std::strerror(EISDIR))});
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), 0) << "not accepted";
    EXPECT_FLOAT_EQ(dlg.Ratings().at("Kestrel"), 0.9f);
    EXPECT_TRUE(dlg.TimerRunning());
    EXPECT_TRUE(std::filesystem::is_directory(handicaps));
    EXPECT_TRUE(std::filesystem::is_directory(start));

    // Once the folder is gone, OK writes the ratings and closes.
    std::filesystem::remove(handicaps);
    // The second OK succeeds only because the directory at the handicaps path was removed.
    QTest::mouseClick(dlg.findChild<QPushButton*>("1"), Qt::LeftButton);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_NE(data.Read("handicaps.d").find("Kestrel  0.9000\n"), std::string::npos);
}

TEST_F(TimeOnTimeDialogTest, CancelLeavesTheFileAndTheRatingPromptTakesOneNumber) {
    {
        TimeOnTimeDialog dlg;
        dlg.runRating = [](EditRatingDialog& rating) {
            rating.name = "Extra";
            return true;
        };
        // Rejecting after an add must leave handicaps.d byte for byte as SetUp wrote it.
        dlg.OnAdd();
        dlg.reject();
    }
    EXPECT_EQ(data.Read("handicaps.d"), "1.0\nBlue Moon 1.25\nSlow 0.5\nNo Rating x\n");

    EditRatingDialog rating;
    rating.name = "Slow";
    rating.nameReadOnly = true;
    rating.rating = 0.5f;
    rating.show();
    auto* button = rating.findChild<QPushButton*>("2211");
    EXPECT_EQ(button->text(), "0.5000");
    // The first answer holds two numbers and is refused. The second prompt still shows the old
    // 0.5000.
    ui.ScriptNumbers({std::string("1.5 2"), std::string("0.75")});
    rating.OnRating();
    EXPECT_FLOAT_EQ(rating.rating, 0.5f) << "two numbers change nothing";
    rating.OnRating();
    EXPECT_EQ(ui.Prompts()[1], "Rating: 0.5000");
    EXPECT_FLOAT_EQ(rating.rating, 0.75f);
    EXPECT_EQ(button->text(), "0.7500");
}

// The columns were once sized before the grid had its width, and came out about 30 px wide
// ("A...", "+ 0..."). At the dialog's first size every name, time owed (a day's count included)
// and heading shows whole, and the columns fill the grid; a boat added later shows whole too.
TEST_F(TimeOnTimeDialogTest, NamesAndTimesOwedShowWholeAtTheFirstSize) {
    // This start is two days before 12:00 on 1 June, that is 172,800 s elapsed.
    g_raceStartTime = SystemTime{2026, 5, 6, 30, 12, 0, 0, 0};  // two days before
    data.Write("handicaps.d", "1.0\nAurora 1.05\nBlue Moon of Hanko 1.25\nSlow 0.5\nFar Behind 2.0\n");
    // Runs the body once for each desktop font size, with a new dialog each time, so sizing is
    // checked at every size.
    AtEachDesktopFontSize([&](int) {
        TimeOnTimeDialog dlg;
        dlg.runRating = [](EditRatingDialog& rating) {
            rating.name = "Northern Light of Porkkala";
            rating.rating = 1.1f;
            return true;
        };
        dlg.show();
        QApplication::processEvents();
        QTableWidget* grid = dlg.Grid();
        ASSERT_EQ(grid->rowCount(), 4);
        EXPECT_EQ(Text(grid, 1, 0), "Blue Moon of Hanko");
        EXPECT_EQ(Text(grid, 1, 1), "- 09:36:00") << "172,800 s x 0.2";
        // Far Behind: 172,800 × (1 − 1/2.0) = 86,400 s, shown with a day count as "1 00:00:00".
        EXPECT_EQ(Text(grid, 3, 1), "- 1 00:00:00") << "172,800 s x 0.5";
        // TextGeometryFaults gives one string per fault found in the dialog's text layout; joined
        // into one string, any fault shows in the failure message.
        const auto faults = [&] {
            std::string all;
            for (const auto& f : TextGeometryFaults(dlg)) all += f + "\n";
            return all;
        };
        EXPECT_EQ(faults(), "");
        // The three columns must fill the viewport exactly, with no gap and no scroll.
        EXPECT_EQ(grid->columnWidth(0) + grid->columnWidth(1) + grid->columnWidth(2),
                  grid->viewport()->width());

        // A long name added after the first layout must also show whole.
        dlg.OnAdd();
        QApplication::processEvents();
        EXPECT_EQ(faults(), "");
    });
}

}  // namespace
