/*
 * Checks LayerChoice against a plain array of 13 switches: how it opens, the buttons that write
 * the switches, Reset's delayed effect, the buoys rule, and the ends of the name table.
 */
#include <gtest/gtest.h>

#include "LayerChoice.h"

namespace {

struct Switches {
    int32_t on[LayerChoice::kCount] = {};
};

TEST(LayerChoice, OpensOnTheSwitchesAndClosesIntoThem) {
    Switches s;
    s.on[0] = s.on[9] = 1;
    LayerChoice choice(s.on);
    EXPECT_TRUE(choice.Line(0));
    EXPECT_FALSE(choice.Line(1));
    EXPECT_TRUE(choice.Line(9));
    choice.SelectAll();
    for (int v : s.on) EXPECT_EQ(v, 1);
    choice.ClearAll();
    for (int v : s.on) EXPECT_EQ(v, 0);
    choice.Reset();  // lines back to the opening; switches follow at Close
    EXPECT_EQ(s.on[0], 0);
    choice.Close();
    EXPECT_EQ(s.on[0], 1);
    EXPECT_EQ(s.on[9], 1);
    EXPECT_EQ(s.on[1], 0);
}

TEST(LayerChoice, BuoysAndBeaconsGoWithLightSectorsAndSignals) {
    struct Case {
        const char* what;
        int before[3];  // buoys, sectors, signals
        int clicked;
        bool on;
        int after[3];
    } cases[] = {
        {"clearing buoys clears sectors and signals", {1, 1, 1}, 4, false, {0, 0, 0}},
        {"setting sectors sets buoys", {0, 0, 0}, 5, true, {1, 1, 0}},
        {"setting signals sets buoys", {0, 0, 0}, 6, true, {1, 0, 1}},
        {"clearing sectors leaves buoys", {1, 1, 1}, 5, false, {1, 0, 1}},
        {"setting buoys leaves the others", {0, 0, 0}, 4, true, {1, 0, 0}},
    };
    for (const auto& c : cases) {
        Switches s;
        // Index i of before maps to switch 4 + i, and every other switch stays 0.
        for (int i = 0; i < 3; ++i) s.on[4 + i] = c.before[i];
        // A fresh choice per case, because the constructor reads the lines from the switches.
        LayerChoice choice(s.on);
        choice.Changed(c.clicked, c.on);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(choice.Line(4 + i), c.after[i] != 0) << c.what << " line " << 4 + i;
            // The switch is checked as well as the line, because Changed writes through Close at
            // once.
            EXPECT_EQ(s.on[4 + i], c.after[i]) << c.what << " switch " << 4 + i;
        }
    }
}

TEST(LayerChoice, NamesFollowTheLayerTable) {
    EXPECT_STREQ(LayerChoice::Name(0), "Bathimetric Lines");
    EXPECT_STREQ(LayerChoice::Name(4), "Buoys and Beacons");
    EXPECT_STREQ(LayerChoice::Name(12), "Chart Outlines");
    // 13 is one past the last layer, so it gets the empty name.
    EXPECT_STREQ(LayerChoice::Name(13), "");
}

}  // namespace
