/*
 * Checks the layer choices against a FakeChartEngine and a temporary profile. Palette values 0, 1,
 * 100 and 101 map to radios 0 to 3, and anything else reads and writes as 0. Hydrographic group
 * states switch every engine layer of the group's code, while group 0 drives parallels and
 * meridians. The layer list skips unnamed layers yet keeps each entry's engine index.
 */
#include "ChartLayerChoices.h"

#include <gtest/gtest.h>

#include "FakeChartEngine.h"
#include "Profile.h"
#include "TestSupport.h"

namespace {

TEST(ChartLayerChoicesTest, PaletteValuesAndRadiosMapBothWays) {
    // Each case is a stored value, the radio it reads as and the value that radio writes back. The
    // values 7, -1 and 102 fall to radio 0 and so write 0.
    struct Case { int value; int radio; int written; } const cases[] = {
        {0, 0, 0}, {1, 1, 1}, {100, 2, 100}, {101, 3, 101}, {7, 0, 0}, {-1, 0, 0}, {102, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.radio, PaletteRadioFor(c.value)) << c.value;
        EXPECT_EQ(c.written, PaletteValueFor(PaletteRadioFor(c.value))) << c.value;
    }
    EXPECT_EQ(0, PaletteValueFor(4));
    EXPECT_EQ(0, PaletteValueFor(-1));
}

TEST(ChartLayerChoicesTest, PaletteSevenInTheProfileReadsAsChartColoursAndWritesZero) {
    TempDataFolder tmp;
    ResetAppProfile();
    WriteProfileInt("nordlyx", "palette", 7);
    EXPECT_EQ(0, ReadPaletteRadio());
    ASSERT_TRUE(WritePaletteRadio(ReadPaletteRadio()));
    // The default of -5 tells a missing key apart from a written 0.
    EXPECT_EQ(0, GetProfileInt("nordlyx", "palette", -5));
    ASSERT_TRUE(WritePaletteRadio(2));
    EXPECT_EQ(100, GetProfileInt("nordlyx", "palette", -5));
}

FakeChartEngine EngineWithFeatures() {
    FakeChartEngine e;
    // Two depth-contour layers (code 2), one topography (13), one of a code no group uses.
    e.layers = {{"contours a", 2, 1}, {"land", 13, 1}, {"other", 77, 1}, {"contours b", 2, 2}};
    return e;
}

TEST(ChartLayerChoicesTest, OnlyGridSelectedShowsTheGridAndSwitchesEveryGroupOff) {
    FakeChartEngine e = EngineWithFeatures();
    // Index 0 is the grid group, with engine code -1, which owns no layers.
    int32_t states[kHydroGroupCount] = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    ApplyHydroStates(states, e);
    EXPECT_EQ(1, e.parallels);
    EXPECT_EQ(1, e.meridians);
    EXPECT_EQ(0, e.layers[0].state);
    EXPECT_EQ(0, e.layers[1].state);
    EXPECT_EQ(1, e.layers[2].state) << "a layer of no group is left alone";
    EXPECT_EQ(0, e.layers[3].state);
}

TEST(ChartLayerChoicesTest, GroupStatesReachEveryLayerOfTheirCode) {
    FakeChartEngine e = EngineWithFeatures();
    for (auto& l : e.layers) l.state = 0;
    // Groups 1 (code 2) and 9 (code 13) are on, so both contour layers and the topography layer
    // turn on, while code 77 stays at 0.
    int32_t states[kHydroGroupCount] = {0, 1, 0, 0, 0, 0, 0, 0, 0, 1};
    ApplyHydroStates(states, e);
    EXPECT_EQ(0, e.parallels);
    EXPECT_EQ((std::vector<int>{1, 1, 0, 1}),
              (std::vector<int>{e.layers[0].state, e.layers[1].state, e.layers[2].state,
                                e.layers[3].state}));
}

TEST(ChartLayerChoicesTest, GroupTableHoldsTheEngineCodesInListOrder) {
    const int codes[kHydroGroupCount] = {-1, 2, 21, 39, 19, 20, 30, 40, 1, 13};
    for (int i = 0; i < kHydroGroupCount; ++i) EXPECT_EQ(codes[i], kHydroGroups[i].engineCode);
    EXPECT_STREQ("topography", kHydroGroups[9].text);
}

TEST(ChartLayerChoicesTest, UnnamedLayersAreNotListedAndKeepTheirState) {
    FakeChartEngine e;
    e.layers = {{"coast", 0, 1}, {"", 0, 2}, {"lights", 0, 0}};
    const auto entries = ListEngineLayers(e);
    ASSERT_EQ(2u, entries.size());
    EXPECT_EQ(2, entries[1].layer);
    EXPECT_TRUE(entries[0].shown);
    EXPECT_FALSE(entries[1].shown);
    // Selecting the second entry reaches layer 2, not layer 1.
    ApplyEngineLayers(entries, {false, true}, e);
    EXPECT_EQ(0, e.layers[0].state);
    EXPECT_EQ(2, e.layers[1].state);
    EXPECT_EQ(1, e.layers[2].state);
}

TEST(ChartLayerChoicesTest, NoChartOpenListsNothing) {
    FakeChartEngine e;
    e.open = false;
    e.layers = {{"coast", 0, 1}};
    EXPECT_TRUE(ListEngineLayers(e).empty());
}

}  // namespace
