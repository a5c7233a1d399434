/*
 * Tests CM_Display against the recording chart library. That library logs each call as a text
 * string and keeps a level, a magnification and a home point in Lib(). A test sets Lib() flags to
 * make chosen calls fail, then compares the logged calls, which Calls filters by prefix, with the
 * order it expects. Settings written through Settings() before CM_init are the ones CM_init reads.
 */
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <QApplication>
#include <QDialog>
#include <QTimer>

#include "CM_Display.h"
#include "Profile.h"
#include "RecordingChartLibrary.h"
#include "TestSupport.h"

namespace fs = std::filesystem;
using recording::Calls;
using recording::Lib;

namespace {

using Strings = std::vector<std::string>;

class CmDisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_cwd = fs::current_path();
        recording::Reset();
        // chartDir starts zeroed and at most 259 bytes are copied, so its last byte stays a
        // terminator.
        std::strncpy(m_display.chartDir, m_data.Path().c_str(), sizeof m_display.chartDir - 1);
    }
    // CM_init makes chartDir the current folder, so restoring it stops one test's start from
    // moving the next test's working folder.
    void TearDown() override { fs::current_path(m_cwd); }

    Profile Settings() const { return Profile(AppProfilePath().parent_path() / "seachart.INI"); }
    void Init() {
        m_display.CM_init(RECT{0, 0, 400, 300});
        ASSERT_EQ(m_display.initialised, 1);
        // Drops the start-up calls, so each test's Calls sees only the operations that test makes.
        recording::Lib().calls.clear();
    }
    // Counts the nodes by following next from the top of the stack.
    int StackSize() const {
        int n = 0;
        for (const ZoomNode* z = m_display.stack; z; z = z->next) ++n;
        return n;
    }

    TempDataFolder m_data;
    fs::path m_cwd;
    CM_Display m_display;
    const CRect m_window{0, 0, 400, 300};
};

TEST_F(CmDisplayTest, StartCallsTheChartLibraryInOrder) {
    const std::string dir = m_display.chartDir;
    const std::string cwd = fs::current_path().string();
    m_display.CM_init(RECT{0, 0, 400, 300});
    EXPECT_EQ(m_display.initialised, 1);
    const Strings expectedStart = {
        "cmcCustomFunction(45,1)", "cmcCustomFunction(0," + dir + ")", "cmcInit",
        "cmcCustomFunction(46," + cwd + ")", "cmInit",
        "cmcCustomFunction(3," + dir + ",Cuc06700.mab)",
        "cmcCustomFunction(3," + dir + ",Cuc06800.mab)",
        "cmSetZoomStepFactor(1)", "cmSetAutoExpFactor(1)", "cmSetSoundgDepthUnit(2,1)"};
    // Only the first ten calls are compared in order. The coverage, home and layer calls after
    // them are checked by prefix or from the end of the log.
    const Strings start(Lib().calls.begin(), Lib().calls.begin() + 10);
    EXPECT_EQ(start, expectedStart);
    EXPECT_EQ(fs::current_path(), fs::path(dir));  // the chart folder is the current folder now
    EXPECT_EQ(Calls({"cmSetCoverage"}).size(), 7u);
    EXPECT_EQ(Calls({"cmDegree2Merc", "cmHome"}),
              (Strings{"cmDegree2Merc(55,-175)", "cmHome(55000,-175000)"}));
    // Default mask 7699: layers 0, 1, 4, 9, 10, 11 and 12, applied switch by switch.
    const int on[] = {1, 1, 0, 0, 1, 0, 0, 0, 0, 1, 1, 1, 1};
    for (int i = 0; i < kSeaChartLayers; ++i) EXPECT_EQ(m_display.layerOn[i], on[i]) << i;
    // Fifteen calls for 13 layers: layer 4 sets buoys, landmarks and lights, so it makes three
    // calls.
    const Strings applied(Lib().calls.end() - 15, Lib().calls.end());
    EXPECT_EQ(applied, (Strings{"cmSetDepths(1)", "cmSetSoundings(1)", "cmSetExist(171,0)",
                                "cmSetNatureOfSeabed(0)", "cmSetBuoys(1)", "cmSetLandmarks(1)",
                                "cmSetLights(1)", "cmSetLightSectors(0)", "cmSetSignals(0)",
                                "cmSetCautionAreas(0)", "cmSetTracksRoutes(0)", "cmSetNames(1)",
                                "cmSetNaturalFeatRIVERS(1)", "cmSetGrid(1)", "cmSetBoundings(1)"}));

    Lib().calls.clear();
    // The second start sees initialised already 1, so it makes no library call and keeps the
    // 400-wide window.
    m_display.CM_init(RECT{0, 0, 100, 100});  // a second start changes nothing
    EXPECT_TRUE(Lib().calls.empty());
    EXPECT_EQ(m_display.window.right, 400);
}

TEST_F(CmDisplayTest, SettingsMaskZeroLeavesEveryLayerOff) {
    // A mask of 0 stored in the INI file overrides the default 7699.
    Settings().WriteInt("CMAP", "Settings", 0);
    m_display.CM_init(RECT{0, 0, 400, 300});
    for (int v : m_display.layerOn) EXPECT_EQ(v, 0);
}

TEST_F(CmDisplayTest, FailedStartsLeaveTheDisplayStopped) {
    // Each case makes CM_init stop at a different step. cmcInit returns 0 with UseCartridge 1,
    // UseCartridge 2 is not a known value, cmInit returns 5, or cmHome refuses.
    struct Case {
        const char* what;
        int useCartridge;
        int cartridgeResult, cmInitResult;
        bool homeFails;
    } cases[] = {{"cartridge refused", 1, 0, 0, false},
                 {"unknown UseCartridge", 2, 1, 0, false},
                 {"cmInit failed", 0, 1, 5, false},
                 {"home refused", 0, 1, 0, true}};
    for (const auto& c : cases) {
        // Each case starts from a fresh recording, so one case's failure flags don't carry into
        // the next.
        recording::Reset();
        Lib().cartridgeResult = c.cartridgeResult;
        Lib().cmInitResult = c.cmInitResult;
        Lib().homeFails = c.homeFails;
        Settings().WriteInt("CMAP", "UseCartridge", c.useCartridge);
        CM_Display display;
        display.CM_init(RECT{0, 0, 400, 300});
        EXPECT_EQ(display.initialised, 0) << c.what;
        Lib().calls.clear();
        RECT r{0, 0, 400, 300};
        display.CM_show(nullptr, &r);
        EXPECT_TRUE(Lib().calls.empty()) << c.what << ": nothing is drawn";
    }
    // The INI file outlives the test, so UseCartridge goes back to 0 for the tests that follow.
    Settings().WriteInt("CMAP", "UseCartridge", 0);
}

TEST_F(CmDisplayTest, ShowFallsBackToLessDetailedLevels) {
    Init();
    // At level 4 with drawing possible only up to level 2, the first draw fails at 4 and the next
    // at 3, and the third succeeds at 2. That makes three draws and two level changes.
    Lib().level = 4;
    Lib().maxDrawLevel = 2;
    RECT r{0, 0, 400, 300};
    m_display.CM_show(nullptr, &r);
    EXPECT_EQ(Calls({"cmgi", "cmSetChartRegion", "cmUpdateScreen", "cmChangeLevel"}),
              (Strings{"cmgiSetDC", "cmSetChartRegion(0,0,400,300)", "cmgiSetUserPalette(0)",
                       "cmUpdateScreen", "cmgiRestorePalette", "cmChangeLevel(-1)",
                       "cmgiSetUserPalette(0)", "cmUpdateScreen", "cmgiRestorePalette",
                       "cmChangeLevel(-1)", "cmgiSetUserPalette(0)", "cmUpdateScreen",
                       "cmgiRestorePalette", "cmgiLeaveDC"}));
    EXPECT_EQ(Lib().level, 2);

    Lib().calls.clear();
    RECT empty{0, 0, 0, 300};  // refused region: nothing drawn, the painter is not left
    // cmSetChartRegion refuses a region whose right edge is not past its left edge. So the log
    // stops there, and cmgiLeaveDC is never called.
    m_display.CM_show(nullptr, &empty);
    EXPECT_EQ(Lib().calls, (Strings{"cmgiSetDC", "cmSetChartRegion(0,0,0,300)"}));
}

TEST_F(CmDisplayTest, ConversionsTurnScreenYOver) {
    Init();
    Lib().expFactor = 100;  // a pixel is 1/100 degree
    position p;
    // Lat and Lon count 360000 to the degree, so 55 N reads back as 19800000.
    EXPECT_EQ(m_display.CM_win_to_pos(&p, 200, 150), 1);  // the centre is the home point
    EXPECT_EQ(p.Lat(), 55 * 360000);
    EXPECT_EQ(p.Lon(), -175 * 360000);
    EXPECT_EQ(Calls({"cmScreen2Merc"}), Strings{"cmScreen2Merc(200,150)"});
    Lib().calls.clear();
    m_display.CM_win_to_pos(&p, 10, 20);
    // The window is 300 high, so pixel y 20 becomes 300 - 20 = 280 before the library sees it.
    EXPECT_EQ(Calls({"cmScreen2Merc"}), Strings{"cmScreen2Merc(10,280)"});
    int x = 0, y = 0;
    m_display.CM_pos_to_win(p, &x, &y);
    // Rounding on the way in and on the way out allows one pixel of error in the round trip.
    EXPECT_NEAR(x, 10, 1);
    EXPECT_NEAR(y, 20, 1);
}

// The views below start at level 10, magnification 0.3, so that a selection's corners stay on
// screen while the level is chosen.
TEST_F(CmDisplayTest, ZoomInFitsTheSelectionAndPushesTheView) {
    Init();
    Lib().level = 10;
    Lib().expFactor = 0.3;
    position bl, tr;
    float scale = 0;
    // A 40 x 30 box at level 10 (every level has charts): factor 0.3 / (40 / 400).
    ASSERT_NE(m_display.CM_zoom_in(m_window, CRect(100, 100, 140, 130), &bl, &tr, &scale), 0);
    // Every level has charts here, so the level is set straight back to 10.
    EXPECT_EQ(Calls({"cmSetLevel"}), Strings{"cmSetLevel(10)"});
    EXPECT_EQ(Calls({"cmSetExpFactor"}), (Strings{"cmSetExpFactor(0.3)", "cmSetExpFactor(3)"}));
    EXPECT_EQ(StackSize(), 1);
    EXPECT_EQ(m_display.stack->level, 10);
    EXPECT_TRUE(m_display.stack->upperRight == tr);
    EXPECT_TRUE(m_display.stack->lowerLeft == bl);
    // The scale returned is 500 divided by the Range between the returned corners.
    EXPECT_NEAR(scale, 500.0f / (tr - bl).Range(), 0.01f);
    EXPECT_LT(bl.Lat(), tr.Lat());

    // A 2 x 2 box counts as 5 x 5.
    Lib().calls.clear();
    Lib().expFactor = 0.3;
    // On the 400 x 300 window, the 5 x 5 box's height ratio 5/300 sets the factor: 0.3 × 60 = 18.
    m_display.CM_zoom_in(m_window, CRect(200, 150, 202, 152), &bl, &tr, &scale);
    EXPECT_EQ(Calls({"cmSetExpFactor"}).back(), "cmSetExpFactor(18)");  // 0.3 / (5 / 300)
}

TEST_F(CmDisplayTest, ZoomInTakesTheMostDetailedLevelWithAllFourCorners) {
    Init();
    // cmPointInCharts answers yes only for levels 6 and below. Levels 10 to 7 are each dropped at
    // their first corner, and level 6 is asked for all four corners.
    Lib().maxChartLevel = 6;
    Lib().level = 6;
    Lib().expFactor = 0.3;
    position bl, tr;
    float scale;
    m_display.CM_zoom_in(m_window, CRect(100, 100, 140, 130), &bl, &tr, &scale);
    // Level 10 down to 7 fail at the first corner asked; 6 holds all four.
    EXPECT_EQ(Calls({"cmPointInCharts"}),
              (Strings{"cmPointInCharts(10)", "cmPointInCharts(9)", "cmPointInCharts(8)",
                       "cmPointInCharts(7)", "cmPointInCharts(6)", "cmPointInCharts(6)",
                       "cmPointInCharts(6)", "cmPointInCharts(6)"}));
    EXPECT_EQ(Lib().level, 6);
    // choosebestchart clears set on every reference point once it has picked a level.
    for (const auto& r : m_display.refs) EXPECT_EQ(r.set, 0);
}

TEST_F(CmDisplayTest, FitEndsWithZeroWhenNoLevelTakesTheCentre) {
    Init();
    // With every cmHome refused, CM_fixzoom keeps stepping to less detailed levels until
    // cmChangeLevel refuses to go below 0. Then it returns 0 without pushing a view.
    Lib().homeFails = true;
    Lib().level = 2;
    position a(59 * 360000, 23 * 360000), b(60 * 360000, 24 * 360000);
    float scale = 0;
    EXPECT_EQ(m_display.CM_fixzoom(RECT{0, 0, 400, 300}, a, b, &scale), 0);
    EXPECT_EQ(Calls({"cmChangeLevel"}).size(), 3u);  // 2 -> 1 -> 0 -> refused
    EXPECT_EQ(StackSize(), 0);
}

TEST_F(CmDisplayTest, ZoomBackReturnsToTheViewBeforeAndDropsIt) {
    Init();
    Lib().level = 10;
    Lib().expFactor = 0.3;
    position bl1, tr1, bl2, tr2;
    float scale;
    m_display.CM_zoom_in(m_window, CRect(100, 100, 300, 250), &bl1, &tr1, &scale);
    m_display.CM_zoom_in(m_window, CRect(150, 100, 250, 200), &bl2, &tr2, &scale);
    ASSERT_EQ(StackSize(), 2);
    Lib().calls.clear();
    // The top node is the view on screen and the node under it is the view to return to. Both are
    // popped, and the second is shown without being pushed again.
    m_display.CM_zoom_back();
    EXPECT_EQ(StackSize(), 0);  // the first view came off the stack and was not pushed again
    position bl, tr;
    // Window pixel (0,300) is the bottom-left corner and (400,0) the top-right corner, so these
    // read back the corners of the view now shown.
    m_display.CM_win_to_pos(&bl, 0, 300);
    m_display.CM_win_to_pos(&tr, 400, 0);
    EXPECT_LT((bl - bl1).Range(), 0.05f);
    EXPECT_LT((tr - tr1).Range(), 0.05f);
    // The level comes from the popped node, not from asking the library.
    EXPECT_TRUE(Calls({"cmGetLevel"}).empty());
}

TEST_F(CmDisplayTest, ZoomBackAfterOneZoomInOnlyEmptiesTheStack) {
    Init();
    Lib().level = 10;
    Lib().expFactor = 0.3;
    position bl, tr;
    float scale;
    m_display.CM_zoom_in(m_window, CRect(100, 100, 300, 250), &bl, &tr, &scale);
    Lib().calls.clear();
    m_display.CM_zoom_back();
    EXPECT_EQ(StackSize(), 0);
    EXPECT_EQ(Lib().calls, Strings{"cmSetLevel(10)"});  // the pop restores the level; no new view
    m_display.CM_zoom_back();  // an empty stack does nothing
    EXPECT_EQ(Lib().calls.size(), 1u);
}

TEST_F(CmDisplayTest, ZoomOutHalvesTheMagnificationThenChangesLevel) {
    Init();
    Lib().expFactor = 4.0;
    Lib().level = 5;
    position bl, tr;
    float scale;
    // A magnification of 4.0 is above 1, so it is halved to 2.0 and the level stays 5.
    m_display.CM_zoom_full(m_window, &bl, &tr, &scale);
    EXPECT_DOUBLE_EQ(Lib().expFactor, 2.0);
    Lib().expFactor = 1.0;
    // At 1.0 nothing is halved, so the level drops from 5 to 4.
    m_display.CM_zoom_full(m_window, &bl, &tr, &scale);
    EXPECT_DOUBLE_EQ(Lib().expFactor, 1.0);
    EXPECT_EQ(Lib().level, 4);
    // Each zoom-out pushes the view it shows, so the top node holds the last level, 4.
    EXPECT_EQ(StackSize(), 2);
    EXPECT_EQ(m_display.stack->level, 4);
}

TEST_F(CmDisplayTest, OneToOneAndPanKeepTheStack) {
    Init();
    position bl, tr;
    float scale = 0;
    Lib().expFactor = 3.0;
    EXPECT_EQ(m_display.CM_zoom_1to1(m_window, &bl, &tr, &scale), 1);
    EXPECT_DOUBLE_EQ(Lib().expFactor, 1.0);

    // Pan one degree of latitude north (60 NM) from the home point.
    EXPECT_EQ(m_display.CM_pan(m_window, vec(60.0f, 0.0f), &bl, &tr, &scale), 1);
    // The recording library stores degrees × 1000, so one degree north moves homeY from 55000 to
    // 56000. The tolerance of 2 allows for rounding.
    EXPECT_NEAR(Lib().homeY, 56000, 2);
    EXPECT_EQ(Lib().homeX, -175000);
    EXPECT_EQ(StackSize(), 0);

    Lib().homeFails = true;
    position untouched(1, 1);
    // When cmHome refuses the new centre, CM_pan returns 0 and leaves the corner outputs
    // unwritten.
    EXPECT_EQ(m_display.CM_pan(m_window, vec(60.0f, 0.0f), &untouched, &tr, &scale), 0);
    EXPECT_TRUE(untouched == position(1, 1));
}

TEST_F(CmDisplayTest, DestructorEmptiesTheStackAndClosesTheLibrary) {
    {
        CM_Display display;
        std::strncpy(display.chartDir, m_data.Path().c_str(), sizeof display.chartDir - 1);
        display.CM_init(RECT{0, 0, 400, 300});
        Lib().level = 10;
        Lib().expFactor = 0.3;
        position bl, tr;
        float scale;
        display.CM_zoom_in(m_window, CRect(100, 100, 300, 250), &bl, &tr, &scale);
        Lib().level = 3;
        display.CM_zoom_full(m_window, &bl, &tr, &scale);
        CM_Display copy(display);  // a copy owns a stack of its own
        EXPECT_NE(copy.stack, display.stack);
        // With initialised cleared, the copy's destructor makes no library call, so the log holds
        // only the original's teardown.
        copy.initialised = 0;
        Lib().calls.clear();
    }
    // The zoom-in gives factor 0.3 / (200 / 400) = 0.6, which is not above 1, so the zoom-out
    // steps the level from 3 to 2. The stack is then popped top first, level 2 and then level 10,
    // followed by cmClose. There is no cmcClose because no cartridge was used.
    EXPECT_EQ(Calls({"cmSetLevel", "cmClose", "cmcClose"}),
              (Strings{"cmSetLevel(2)", "cmSetLevel(10)", "cmClose"}));
}

TEST_F(CmDisplayTest, LayerDialogSavesAndAppliesHoweverItCloses) {
    Init();
    // The dialog is closed with Escape (its close box) after clearing Buoys and Beacons.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), "Chart Options");
        dialog->reject();
    });
    m_display.layerOn[4] = 0;
    // The dialog opens on the switches with buoys already off, and closing it unchanged keeps them
    // that way.
    m_display.CM_showoptions();
    // Buoys is bit 4, worth 16, so clearing it saves 7699 - 16 = 7683.
    EXPECT_EQ(Settings().GetInt("CMAP", "Settings", -1), 7699 - 16);
    EXPECT_EQ(Calls({"cmSetBuoys"}), Strings{"cmSetBuoys(0)"});
}

}  // namespace
