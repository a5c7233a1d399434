/*
 * Tests the layout functions of the instrument window. For a system type number and a
 * user-variables flag they decide which menu items, toolbar commands, modes, titles, calibration
 * line kinds and window widths come back. Each case compares the whole returned list, so order and
 * separators count.
 */
#include "InstrumentWindowLayout.h"

#include <gtest/gtest.h>

namespace {

// Keeps only the item texts, so menus compare as string lists that include their & accelerator
// marks.
std::vector<std::string> Texts(const std::vector<InstrumentMenuItem>& items) {
    std::vector<std::string> t;
    for (const auto& i : items) t.push_back(i.text);
    return t;
}

TEST(InstrumentWindowLayoutTest, MenusBySystemType) {
    using V = std::vector<std::string>;
    struct {
        int type;
        bool user;
        V items;
    } cases[] = {
        {1, true, V{"&damping", "&calibrate", "&Advanced damping...", "Ad&vanced calibration..."}},
        {2, false, V{"&output", "&calibrate", "&bounds", "&reset bounds"}},
        {3, false, V{"&output", "&damping", "&calibrate", "o&ptions", "co&ntrol", "&bounds", "&reset bounds"}},
        {6, false, V{"&calibrate", "&bounds", "&reset bounds"}},
        {7, false, V{"&damping", "&calibrate", "&settings", "&bounds", "&reset bounds", "Advanced &KRX calibration...",
                     "Advanced K&RX damping..."}},
    };
    // Type 1 with the flag set gets advanced damping and calibration entries; type 7 gets its own
    // advanced entries without it.
    for (const auto& c : cases) EXPECT_EQ(Texts(InstrumentMenuItems(c.type, c.user)), c.items) << c.type;
    // Types 0, 1, 4, 5 and 8 without the flag share one six-item menu, the only lists here that
    // contain "&wake up".
    for (int type : {0, 1, 4, 5, 8})
        EXPECT_EQ(Texts(InstrumentMenuItems(type, false)),
                  (V{"&output", "&damping", "&calibrate", "&bounds", "&reset bounds", "&wake up"}))
            << type;
}

TEST(InstrumentWindowLayoutTest, ToolbarsByTypeBoundsStateAndClientPort) {
    using B = std::vector<int>;
    // Zeros sit between groups of commands. A true fourth argument inserts kCmdResetBounds right
    // after kCmdBounds, as the two type 1 cases show.
    EXPECT_EQ(InstrumentToolbar(1, false, false, false),
              (B{kCmdOutput, 0, kCmdDamping, 0, kCmdCalibrate, 0, kCmdBounds, 0, kCmdWindTable, kCmdWakeUp}));
    EXPECT_EQ(InstrumentToolbar(1, false, false, true),
              (B{kCmdOutput, 0, kCmdDamping, 0, kCmdCalibrate, 0, kCmdBounds, kCmdResetBounds, 0, kCmdWindTable,
                 kCmdWakeUp}));
    // With the third argument true, types 8 and 3 have no kCmdOutput, while type 2 keeps it.
    EXPECT_EQ(InstrumentToolbar(8, false, true, false),
              (B{kCmdDamping, 0, kCmdCalibrate, 0, kCmdBounds, 0, kCmdWindTable, kCmdWakeUp}));
    EXPECT_EQ(InstrumentToolbar(3, false, true, false),
              (B{kCmdDamping, kCmdCalibrate, kCmdOptions, kCmdControl, 0, kCmdBounds}));
    EXPECT_EQ(InstrumentToolbar(3, false, false, true),
              (B{kCmdOutput, 0, kCmdDamping, kCmdCalibrate, kCmdOptions, kCmdControl, 0, kCmdBounds, kCmdResetBounds}));
    EXPECT_EQ(InstrumentToolbar(2, false, true, false), (B{kCmdOutput, kCmdCalibrate, 0, kCmdBounds}));
    EXPECT_EQ(InstrumentToolbar(6, false, false, true), (B{kCmdCalibrate, 0, kCmdBounds, kCmdResetBounds}));
    EXPECT_EQ(InstrumentToolbar(7, false, false, false),
              (B{kCmdOutput, 0, kCmdDamping, kCmdCalibrate, kCmdSettings, 0, kCmdBounds, kCmdCalBoatSpeed}));
    // Type 7 with the second argument true keeps only damping and calibrate.
    EXPECT_EQ(InstrumentToolbar(7, true, false, true), (B{kCmdDamping, 0, kCmdCalibrate}));
    EXPECT_EQ(InstrumentToolTip(kCmdCalBoatSpeed), "cal boatspeed");
    EXPECT_EQ(InstrumentToolTip(kCmdWindTable), "wind table");
}

TEST(InstrumentWindowLayoutTest, ModesTitlesAndWidths) {
    // ModeOfCommand returns -1 when a command opens no mode for that type: here options opens one
    // only for type 3, settings only for type 7, and wake up never.
    EXPECT_EQ(ModeOfCommand(kCmdOptions, 3), kModeOptions);
    EXPECT_EQ(ModeOfCommand(kCmdOptions, 1), -1);
    EXPECT_EQ(ModeOfCommand(kCmdSettings, 7), kModeSettings);
    EXPECT_EQ(ModeOfCommand(kCmdSettings, 3), -1);
    EXPECT_EQ(ModeOfCommand(kCmdWindTable, 1), kModeWindTable);
    EXPECT_EQ(ModeOfCommand(kCmdWakeUp, 1), -1);
    // A true second argument adds the unit "secs".
    EXPECT_EQ(ModeStatus(kModeDamping, true), "Damping secs");
    EXPECT_EQ(ModeStatus(kModeDamping, false), "Damping");
    EXPECT_EQ(ModeStatus(kModeWindTable, false), "True Wind Correction");
    EXPECT_EQ(InstrumentWindowTitle(7, false), "Veltrane KRX");
    EXPECT_EQ(InstrumentWindowTitle(2, false), "B&G H1000/Hydra");
    // With the flag set, type 2's title becomes "user variables"; type 0 has an empty title.
    EXPECT_EQ(InstrumentWindowTitle(2, true), "user variables");
    EXPECT_EQ(InstrumentWindowTitle(0, false), "");
    EXPECT_EQ(InitialInstrumentMode(0, false), kModeDamping);
    EXPECT_EQ(InitialInstrumentMode(5, false), kModeCalibrate);
    EXPECT_EQ(InitialInstrumentMode(5, true), kModeDamping);
    // Expected calibration line kinds, indexed by type 0 to 8.
    const int kinds[] = {0, 1, 2, 3, 2, 2, 2, 1, 0};
    for (int t = 0; t <= 8; ++t) EXPECT_EQ(CalibrationLineKind(t, false), kinds[t]) << t;
    EXPECT_EQ(InstrumentWindowWidth(kModeOutput, 2, false, 12), 38);
    EXPECT_EQ(InstrumentWindowWidth(kModeCalibrate, 3, false, 2), 26);
    EXPECT_EQ(InstrumentWindowWidth(kModeDamping, 3, false, 2), 24);
    EXPECT_EQ(InstrumentWindowWidth(kModeDamping, 5, false, 2), 27);
    EXPECT_EQ(InstrumentWindowWidth(kModeDamping, 5, true, 2), 21);
    EXPECT_EQ(InstrumentWindowWidth(kModeWindTable, 1, false, 2), 46);
}

}  // namespace
