/*
 * Exercises the mouse-mode stack, the display hold and the cursor readout texts. MouseModeStack
 * writes the cursor of whichever entry is uncovered into the view's int it was given, and reports
 * through its callback whether any mode is active. DisplayHold keeps a small stack of commands
 * with counts that Tick runs down, calling its end callback when a hold runs out. The readout
 * functions turn a range, a bearing and a position into fixed text.
 */
#include "MouseModes.h"

#include <gtest/gtest.h>

#include "CursorReadout.h"

namespace {

TEST(MouseModeStackTest, ZoomAndPanModesReplaceEachOtherOthersStack) {
    int cursor = 0;
    bool active = false;
    // The view's cursor is passed by pointer so the stack can restore it on a pop; the lambda
    // records the active flag the stack reports.
    MouseModeStack modes(&cursor, [&](bool a) { active = a; });
    EXPECT_TRUE(modes.Is(kModeNone));
    modes.Set(kModeMesh);
    modes.TopCursor() = 200;
    modes.Set(kModeZoomIn);
    modes.TopCursor() = 121;
    EXPECT_TRUE(active);
    modes.Set(kModePan);  // replaces the zoom, not the mesh under it
    EXPECT_EQ(modes.Current(), kModePan);
    // Index 1 means the pan took the zoom's slot above the mesh at 0, so there are two entries,
    // not three.
    EXPECT_EQ(modes.TopIndex(), 1);
    modes.Set(kModeNone);
    EXPECT_EQ(modes.Current(), kModeMesh);
    EXPECT_EQ(cursor, 200);  // the uncovered entry's cursor
    modes.Set(kModeNone);
    EXPECT_FALSE(active);
    EXPECT_EQ(modes.Current(), kModeNone);
    modes.Set(kModeNone);  // popping an empty stack does nothing
    EXPECT_EQ(modes.TopIndex(), -1);
}

TEST(MouseModeStackTest, ArmedModesArePromotedWithTheViewsCursor) {
    int cursor = 127;
    MouseModeStack modes(&cursor, {});
    modes.Set(kModeQuickRouteArmed);
    // Promotion turns the armed mode on top into its working mode and copies the view's current
    // cursor, 127, into that entry; with nothing armed on top it returns false.
    EXPECT_TRUE(modes.PromoteArmed());
    EXPECT_EQ(modes.Current(), kModeQuickRoute);
    EXPECT_EQ(modes.TopCursor(), 127);
    EXPECT_FALSE(modes.PromoteArmed());
    modes.Set(kModeDragWaypointArmed);
    EXPECT_TRUE(modes.PromoteArmed());
    EXPECT_EQ(modes.Current(), kModeDragWaypoint);
}

TEST(DisplayHoldTest, ZoomHoldOfFiftyEndsTheModeOnTheFortyNinthUpdate) {
    int ended = 0;
    DisplayHold hold([&] { ++ended; });
    hold.Hold(70, 32803);
    hold.SetCount(1);   // button down: frozen
    // A count of 1 is held: Tick reports the mode running and leaves the count at 1.
    EXPECT_EQ(hold.Tick(), 1);
    EXPECT_EQ(hold.Count(), 1);
    hold.SetCount(50);  // button up
    // From 50, ticks 1 to 48 keep the mode, tick 49 calls the end callback once and zeroes the
    // count, and later ticks return 0.
    for (int i = 1; i <= 48; ++i) {
        hold.Tick();
        EXPECT_EQ(ended, 0) << i;
    }
    EXPECT_EQ(hold.Tick(), 1);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(hold.Count(), 0);
    EXPECT_EQ(hold.Tick(), 0);
}

TEST(DisplayHoldTest, ZoomAndPanHoldsReplaceEachOtherAndTheFifthEntryIsOverwritten) {
    DisplayHold hold;
    hold.Hold(70, 32803);
    hold.Hold(70, 32834);  // pan after zoom: replaces it
    // Top 0: the pan took the zoom's place instead of stacking on it.
    EXPECT_EQ(hold.Top(), 0);
    EXPECT_EQ(hold.Command(), 32834);
    for (int id = 1; id <= 6; ++id) hold.Hold(id, 1000 + id);
    // Six more holds never lift the top past index 4, so the top slot is reused and carries the
    // newest command and count.
    EXPECT_EQ(hold.Top(), 4);
    EXPECT_EQ(hold.Command(), 1006);
    EXPECT_EQ(hold.Count(), 6);
    hold.Hold(0, 2000);  // no count: nothing
    EXPECT_EQ(hold.Command(), 1006);
    // The pattern of a planning display switched off: pop, and let the hold below end soon.
    hold.SetCount(0);
    if (hold.Command() != 0) hold.SetCount(5);
    // Popping uncovers 1004; the caller has then shortened that hold to a count of 5.
    EXPECT_EQ(hold.Command(), 1004);
    EXPECT_EQ(hold.Count(), 5);
}

TEST(CursorReadoutTest, RangeAndMagneticBearingTexts) {
    struct Case {
        float range, trueBearing, variation;
        const char* text;
    };
    // Bearings print as true minus variation, rounded and wrapped: 10 − (−5) gives 015, 0.7 − 1.0
    // rounds to 000, and 359.8 rounds to 360 and reads 000. The cases show two decimals for 0.456
    // and 1.0, one for 12.3 and 359.8, none for 1500, and 9.995 reading as 10.0.
    const Case cases[] = {
        {12.3f, 5.4f, 0.0f, "005\u00b0 12.3"},
        {0.456f, 90.0f, 0.0f, "090\u00b0 0.46"},
        {10000.4f, 180.0f, 0.0f, "180\u00b0    0"},
        {359.8f, 359.8f, 0.0f, "000\u00b0 359.8"},
        {1.0f, 0.7f, 1.0f, "000\u00b0 1.00"},
        {1500.0f, 10.0f, -5.0f, "015\u00b0 1500"},
        {9.995f, 10.0f, 0.0f, "010\u00b0 10.0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RangeBearingText(c.range, c.trueBearing, c.variation), c.text) << c.text;
}

TEST(CursorReadoutTest, PositionTextIsLatitudeThenLongitude) {
    // 6000 units make a minute of arc and 360000 a degree, so the extra 3000 is half a minute:
    // 59°49.5' prints as 5949.5000N, and the longitude takes three degree digits, 02257.0000E.
    const position p(59 * 360000 + 49 * 6000 + 3000, 22 * 360000 + 57 * 6000);
    EXPECT_EQ(CursorPositionText(p), "5949.5000N 02257.0000E");
}

}  // namespace
