// Opening chart files, the view, the conversions, the detail levels and the layer states.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

#include "NordlyxEngine.h"
#include "NordlyxFixtures.h"

using namespace nordlyx;
using nxtest::TempFolder;

namespace {

// Encodes a description to the exact bytes the writer would store, so a case can damage them
// before they go to disk.
std::vector<uint8_t> Bytes(const ChartDescription& s) { return EncodeChart(s); }

// One way of damaging a chart. Either function may be empty; the loop calls only the ones that are
// set.
struct OpenCase {
    const char* name;
    std::function<void(ChartDescription&)> editChart;
    std::function<void(std::vector<uint8_t>&)> editBytes;
    // result is what OpenChart must return and error what ErrorCode must give afterwards, 0 where
    // no code is expected.
    int result;
    int error;
};

TEST(NordlyxOpen, ChartsOfTheWriterOpenAndDamagedOnesFailWithTheirCode) {
    const size_t hdrBytes = kHeaderBytes + kGridBytes;  // the first layer record starts here
    // Each case changes one thing in a chart that otherwise opens. The results seen are 0 for an
    // open, -1 for a file that is not a chart, -2 for a table cut short (no error code) and -3
    // with a code. Paired cases pin a limit: a header of 152 words opens while 153 gives 9808.
    const OpenCase cases[] = {
        {"as written", {}, {}, 0, 0},
        {"header of 152 words", [](ChartDescription& s) { s.headerWords = 152; }, {}, 0, 0},
        {"header of 153 words", [](ChartDescription& s) { s.headerWords = 153; }, {}, -3, 9808},
        {"not a chart", {}, [](auto& b) { b[0] = 17; }, -1, 0},
        {"byte 44 not 0", {}, [](auto& b) { b[44] = 1; }, -3, 9600},
        {"kind not 16", {}, [](auto& b) { b[45] = 32; }, -3, 9601},
        {"byte 87 above 1", {}, [](auto& b) { b[87] = 2; }, -3, 9608},
        {"title of 41 words", {}, [](auto& b) { b[223] = 41; }, -3, 9809},
        {"header check", {}, [](auto& b) { b[100] ^= 1; }, -3, 9940},
        {"width 0", [](ChartDescription& s) { s.width = 0; }, {}, -3, 9602},
        // No aspect can be made from these (a quotient that is not a number, or one beyond an
        // int): the open refuses them as it does a zero.
        {"height 0", [](ChartDescription& s) { s.height = 0; }, {}, -3, 9602},
        {"width and height 0", [](ChartDescription& s) { s.width = s.height = 0; }, {}, -3, 9602},
        {"aspect beyond an int",
         [](ChartDescription& s) {
             s.width = 2000000000;
             s.height = 1;
             s.aspect = 65535;
         },
         {}, -3, 9602},
        {"aspect 0", [](ChartDescription& s) { s.aspect = 0; }, {}, -3, 9602},
        {"range 0", [](ChartDescription& s) { s.range = 0; }, {}, -3, 9602},
        {"grid word at 200", {}, [](auto& b) { b[kHeaderBytes + 4] = 200; }, -3, 9607},
        {"grid cut short", {}, [](auto& b) { b.resize(kHeaderBytes + 10); }, -3, 9714},
        {"layer name of 41 words", {}, [=](auto& b) { b[hdrBytes + 27] = 41; }, -3, 9801},
        {"layer offset outside the block", {},
         [=](auto& b) { PutLe32(&b[hdrBytes + 22], 0x7FFFFFF0); }, -3, 9603},
        {"item length 0", {},
         [=](auto& b) {
             // The layer offset is read as a word index, so doubling it gives the byte where the
             // layer's first item starts; the word after that is zeroed, and the open must fail
             // with 9605.
             const int32_t at = LeS32(&b[hdrBytes + 22]);
             PutLe16(&b[size_t(at) * 2 + 2], 0);
         },
         -3, 9605},
        {"layer table cut after a layer", {},
         [=](auto& b) { b.resize(hdrBytes + 28 + 2); }, -2, 0},
    };
    // A fresh folder and engine per case, so no open state or error code carries over from the
    // previous case.
    for (const auto& c : cases) {
        TempFolder dir;
        ChartDescription desc = nxtest::TestChart();
        // Description edits pass through EncodeChart, so the rest of the file stays as the writer
        // makes it; byte edits come after encoding and reach the reader exactly as damaged.
        if (c.editChart) c.editChart(desc);
        auto bytes = Bytes(desc);
        if (c.editBytes) c.editBytes(bytes);
        WriteBytes(dir.Path() / "t.b", bytes);
        NordlyxEngine nx;
        EXPECT_EQ(c.result, nx.OpenChart(dir.Path() / "t.b")) << c.name;
        EXPECT_EQ(c.error, nx.ErrorCode()) << c.name;
        // Only a result of 0 may leave a chart open; every failure, including -2, must leave none.
        EXPECT_EQ(c.result == 0, nx.IsOpen()) << c.name;
    }
}

// Every copy of the single box layer is identical, so only the count decides: 80 open and 81 fail
// with -3.
TEST(NordlyxOpen, TheEightyFirstLayerIsRefused) {
    for (int count : {80, 81}) {
        TempFolder dir;
        ChartDescription s = nxtest::BoxChart("MANY", nxtest::kWest, nxtest::kSouth, nxtest::kEast,
                                       nxtest::kNorth, 1000);
        s.layers.assign(size_t(count), s.layers[0]);
        WriteChart(dir.Path() / "m.b", s);
        NordlyxEngine nx;
        EXPECT_EQ(count == 80 ? 0 : -3, nx.OpenChart(dir.Path() / "m.b")) << count;
        // After the refused open no layers remain, not the 81 read so far.
        EXPECT_EQ(count == 80 ? 80 : 0, nx.LayerCount());
    }
}

// A failed open also drops the chart that was open before it, so every query then returns 0, even
// for a point inside the old chart.
TEST(NordlyxOpen, AFailedOpenLeavesNoChartOpenAndMissingFilesAreNotCharts) {
    TempFolder dir;
    WriteChart(dir.Path() / "good.b", nxtest::TestChart());
    NordlyxEngine nx;
    ASSERT_EQ(0, nx.OpenChart(dir.Path() / "good.b"));
    EXPECT_EQ(-1, nx.OpenChart(dir.Path() / "missing.b"));
    EXPECT_FALSE(nx.IsOpen());
    ChartInfo info;
    EXPECT_EQ(0, nx.GetChartInfo(&info));
    EXPECT_EQ(0, nx.GetNotice(nullptr, 0));
    int px = 0, py = 0;
    EXPECT_EQ(0, nx.GeoToScreen(nxtest::kWest + 10, nxtest::kSouth + 10, &px, &py));
}

TEST(NordlyxOpen, InfoNoticeGridAndSymbolTextsReadPlain) {
    TempFolder dir;
    WriteChart(dir.Path() / "t.b", nxtest::TestChart());
    NordlyxEngine nx;
    ASSERT_EQ(0, nx.OpenChart(dir.Path() / "t.b"));
    ChartInfo info;
    ASSERT_EQ(1, nx.GetChartInfo(&info));
    EXPECT_STREQ("TESTCHRT", info.name);
    EXPECT_STREQ("Test chart", info.title);
    EXPECT_EQ(nxtest::kWest, info.west);
    EXPECT_EQ(nxtest::kNorth, info.north);
    EXPECT_EQ(50000, info.scale);

    char notice[64];
    // The result is the same with or without a buffer, 20 for this notice, so a caller can ask for
    // the size first.
    EXPECT_EQ(20, nx.GetNotice(nullptr, 0));
    EXPECT_EQ(20, nx.GetNotice(notice, sizeof notice));
    EXPECT_STREQ("Not for navigation", notice);
    char small[4];
    // A 4-byte buffer takes three characters and the terminating zero.
    nx.GetNotice(small, sizeof small);
    EXPECT_STREQ("Not", small);

    EXPECT_EQ(1, nx.ShowMeridians(1));
    EXPECT_EQ(1, nx.ShowParallels(1));
    EXPECT_EQ(0, nx.ShowParallels(2));

    // The stored text is keyed; after the open the symbol's text words are plain.
    const auto& layer = nx.Layers()[3];
    // Index 3 is the symbol layer. The cursor walks the items that start at its offset inside the
    // opened block, and the text is read back byte by byte through ItemByte.
    ItemCursor cursor(nx.Block().data(), nx.Block().size(), layer.offset);
    Item item;
    ASSERT_EQ(1, cursor.Next(item));
    SymbolFields s;
    ASSERT_TRUE(ReadSymbol(nx.Block().data(), item, s));
    std::string text;
    for (size_t b = 0; b < s.textBytes; ++b) text += char(ItemByte(nx.Block().data(), item.at, s.textByte + b));
    // The expected string is built with an explicit length of 6, so the stored text must include
    // its trailing zero byte.
    EXPECT_EQ(std::string("Hanko\0", 6), text);

    // The plain word appears nowhere in the encoded file, so the readable text above is produced
    // by OpenChart, not copied from disk.
    const auto bytes = Bytes(nxtest::TestChart());
    EXPECT_EQ(std::string::npos, std::string(bytes.begin(), bytes.end()).find("Hanko"));
}

// The open succeeds in all three cases; the damaged notice is found only when GetNotice reads it,
// and GetNotice is what sets the error code.
TEST(NordlyxOpen, ADamagedNoticeIsAnError) {
    struct Case {
        const char* name;
        uint16_t flags;
        int result, error;
    } cases[] = {{"kind 100", 100, 20, 0}, {"kind 99", 99, -3, 9609}, {"skipped", 0x164, -3, 9610}};
    for (const auto& c : cases) {
        TempFolder dir;
        ChartDescription s = nxtest::TestChart();
        // The notice layer is the last one in TestChart, and items[0] is the first word of its
        // item.
        s.layers.back().items[0] = c.flags;
        WriteChart(dir.Path() / "t.b", s);
        NordlyxEngine nx;
        ASSERT_EQ(0, nx.OpenChart(dir.Path() / "t.b")) << c.name;
        EXPECT_EQ(c.result, nx.GetNotice(nullptr, 0)) << c.name;
        EXPECT_EQ(c.error, nx.ErrorCode()) << c.name;
    }
}

// BoxChart writes no grid record, so neither grid kind can be switched on.
TEST(NordlyxOpen, AChartWithoutGridRecordDefinesNoGridLines) {
    TempFolder dir;
    WriteChart(dir.Path() / "b.b", nxtest::BoxChart("B", 0, 0, 10000000, 10000000, 1));
    NordlyxEngine nx;
    ASSERT_EQ(0, nx.OpenChart(dir.Path() / "b.b"));
    EXPECT_FALSE(nx.HasGrid());
    EXPECT_EQ(0, nx.ShowMeridians(1));
    EXPECT_EQ(0, nx.ShowParallels(1));
}

// The window is set before any chart is open. OpenChart and ZoomFull must then use that 400 x 300
// size, which every test in this fixture relies on.
class NordlyxView : public ::testing::Test {
protected:
    void SetUp() override {
        WriteChart(m_dir.Path() / "t.b", nxtest::TestChart());
        ASSERT_EQ(0, m_nx.SetWindowSize(0, 0, 400, 300));  // no chart yet: kept, result 0
        ASSERT_EQ(0, m_nx.OpenChart(m_dir.Path() / "t.b"));
        ASSERT_EQ(1, m_nx.ZoomFull());
    }
    TempFolder m_dir;
    NordlyxEngine m_nx;
};

// Sizes are given as two corners; both sides must be at least 36 pixels, and a refused call leaves
// the earlier size in place.
TEST_F(NordlyxView, WindowOf36PixelsIsAcceptedAnd35Refused) {
    EXPECT_EQ(1, m_nx.SetWindowSize(0, 0, 36, 36));
    EXPECT_EQ(36, m_nx.WindowWidth());
    EXPECT_EQ(0, m_nx.SetWindowSize(0, 0, 35, 200));
    // 210 - 10 gives a width of 200, but 45 - 10 gives a height of 35, so the call is refused on
    // the height alone.
    EXPECT_EQ(0, m_nx.SetWindowSize(10, 10, 210, 45));
    EXPECT_EQ(36, m_nx.WindowWidth());
    EXPECT_EQ(36, m_nx.WindowHeight());
}

TEST_F(NordlyxView, WholeChartKeepsPixelsSquare) {
    // The chart is 1 degree wide and 0.5 high at 59.75 N, about as wide as high on the ground;
    // the 400 x 300 window is wider, so the height spans it and the view runs past the east edge.
    const auto& v = m_nx.CurrentView();
    EXPECT_EQ(0u, v.x0);
    EXPECT_EQ(0u, v.y0);
    EXPECT_EQ(65535u, v.vh);
    const double groundRatio = std::cos(59.75 * M_PI / 180) * 1.0 / 0.5;
    // Worked: cos 59.75 degrees is about 0.504, so groundRatio is about 1.008 and vw is about
    // 65535 * 4/3 / 1.008, near 86700, wider than the 65535 the chart spans.
    EXPECT_NEAR(65535.0 * 400 / 300 / groundRatio, double(v.vw), 65535.0 * 0.02);
}

TEST_F(NordlyxView, ZoomStepsHalveAndDoubleAndPastTheRangeShowTheWholeChart) {
    ASSERT_EQ(1, m_nx.ZoomRect(100, 200, 300, 50));
    const auto before = m_nx.CurrentView();
    ASSERT_EQ(1, m_nx.Zoom(-1));
    const auto half = m_nx.CurrentView();
    // Halving keeps the larger half: a vw of 1001 becomes 501.
    EXPECT_EQ(before.vw - before.vw / 2, half.vw);
    EXPECT_EQ(before.vh - before.vh / 2, half.vh);
    // The middle stays.
    EXPECT_NEAR(double(before.x0 + before.vw / 2), double(half.x0 + half.vw / 2), 1);
    ASSERT_EQ(1, m_nx.Zoom(1));
    EXPECT_EQ(half.vw * 2, m_nx.CurrentView().vw);
    // Five doublings go past the whole chart, so the view falls back to it, pinned at x0 = 0.
    ASSERT_EQ(1, m_nx.Zoom(5));
    EXPECT_EQ(0u, m_nx.CurrentView().x0);
    EXPECT_EQ(65535u, m_nx.CurrentView().vh);
    // A step of ten halves is more than the view: it is kept.
    ASSERT_EQ(1, m_nx.Zoom(-10));
    EXPECT_EQ(65535u, m_nx.CurrentView().vh);
    // Steps of more than ten either way are refused outright.
    EXPECT_EQ(0, m_nx.Zoom(11));
    EXPECT_EQ(0, m_nx.Zoom(-11));
}

TEST_F(NordlyxView, ZoomingInNeverGoesBelowOneChartUnitAPixel) {
    // Twenty halvings of 65535 would go far below the window; the view stops at exactly the
    // window's size in chart units.
    for (int i = 0; i < 20; ++i) m_nx.Zoom(-1);
    EXPECT_EQ(400u, m_nx.CurrentView().vw);
    EXPECT_EQ(300u, m_nx.CurrentView().vh);
}

TEST_F(NordlyxView, ZoomBoxOfNinePixelsIsRefused) {
    const auto before = m_nx.CurrentView();
    // 109 - 100 is 9 pixels, refused in either direction, while 10 by 10 is accepted.
    EXPECT_EQ(0, m_nx.ZoomRect(100, 100, 109, 200));
    EXPECT_EQ(0, m_nx.ZoomRect(100, 100, 200, 109));
    EXPECT_EQ(before.vw, m_nx.CurrentView().vw);
    EXPECT_EQ(before.x0, m_nx.CurrentView().x0);
    EXPECT_EQ(1, m_nx.ZoomRect(100, 100, 110, 110));
}

// Screen y grows downward, so (100, 250) is the box's south-west corner; after the zoom that point
// must sit at the left column and the bottom row, 299.
TEST_F(NordlyxView, ZoomBoxSpansTheBoxAndKeepsTheLowEdges) {
    int32_t lonA, latA;
    ASSERT_EQ(1, m_nx.ScreenToGeo(100, 250, &lonA, &latA));
    ASSERT_EQ(1, m_nx.ZoomRect(100, 250, 300, 100));  // wider than high
    int px, py;
    ASSERT_EQ(1, m_nx.GeoToScreen(lonA, latA, &px, &py));
    EXPECT_NEAR(0, px, 1);
    EXPECT_NEAR(299, py, 1);
}

// Each pixel goes to a geographic point and back and must land within one pixel of where it
// started.
TEST_F(NordlyxView, ConversionsRoundTripAndPointsOffTheChartAreMarked) {
    struct Case {
        int px, py;
    } pts[] = {{0, 0}, {399, 299}, {200, 150}, {17, 280}};
    for (const auto& c : pts) {
        int32_t lon, lat;
        ASSERT_EQ(1, m_nx.ScreenToGeo(c.px, c.py, &lon, &lat));
        int px, py;
        ASSERT_EQ(1, m_nx.GeoToScreen(lon, lat, &px, &py));
        EXPECT_NEAR(c.px, px, 1) << c.px;
        EXPECT_NEAR(c.py, py, 1) << c.py;
    }
    int px = 0, py = 0;
    EXPECT_EQ(1, m_nx.GeoToScreen(nxtest::kWest - 1000, nxtest::kSouth + 1000, &px, &py));
    // The point is only about six chart units west of the edge, well under one pixel here, so -1
    // is a mark for off the chart rather than a computed column; likewise 301 below the bottom
    // row.
    EXPECT_EQ(-1, px);
    EXPECT_EQ(1, m_nx.GeoToScreen(nxtest::kWest + 1000, nxtest::kSouth - 1000, &px, &py));
    EXPECT_EQ(301, py);
    // Coordinates are in 1e-7 degree, so these lie just beyond 90 degrees of latitude and 180 of
    // longitude and are refused.
    EXPECT_EQ(0, m_nx.GeoToScreen(0, 900000001, &px, &py));
    EXPECT_EQ(0, m_nx.GeoToScreen(1800000001, 0, &px, &py));
    // The chart's south-west corner is pixel (0, WH - 1) of the whole-chart view.
    EXPECT_EQ(1, m_nx.GeoToScreen(nxtest::kWest + 1, nxtest::kSouth + 1, &px, &py));
    EXPECT_EQ(0, px);
    EXPECT_EQ(299, py);
}

TEST_F(NordlyxView, CentreInsideMovesTheViewAndOutsideIsRefused) {
    ASSERT_EQ(1, m_nx.Zoom(-1));
    ASSERT_EQ(1, m_nx.Zoom(-1));
    const auto before = m_nx.CurrentView();
    // A point one unit west of the chart is refused, and so is one exactly on the north edge.
    EXPECT_EQ(0, m_nx.Centre(nxtest::kWest - 1, 597000000));
    EXPECT_EQ(0, m_nx.Centre(235000000, nxtest::kNorth));
    EXPECT_EQ(before.x0, m_nx.CurrentView().x0);
    // The chart's middle, 23.5 E 59.75 N, must then be drawn at the window's centre, 200 by 149
    // within a pixel.
    ASSERT_EQ(1, m_nx.Centre(235000000, 597500000));
    int px, py;
    m_nx.GeoToScreen(235000000, 597500000, &px, &py);
    EXPECT_NEAR(200, px, 1);
    EXPECT_NEAR(149, py, 1);
}

TEST_F(NordlyxView, DetailLevelsFollowTheThresholds) {
    // Whole chart: VH = R, so c = screen width * 0.15625; thresholds 100, 200, ... 6400; the text
    // level's steps 1 to 4 start a quarter of the way to the next threshold.
    struct Case {
        int screen, level, textLevel;
    } cases[] = {{600, 0, 0},  {700, 1, 0},  {900, 1, 1},     {5500, 4, 3},
                 {6500, 4, 4}, {21000, 6, 6}, {50000, 7, 7}};
    for (const auto& c : cases) {
        // ZoomFull follows every width change, so each case is judged on the whole-chart view.
        m_nx.SetScreenWidth(c.screen);
        m_nx.ZoomFull();
        // Worked: 700 * 0.15625 = 109.4 passes 100 for level 1 but not the text step at 125; 900
        // gives 140.6 and passes both. 5500 gives 859, which is level 4 but below 1000 for the
        // text; 21000 gives 3281, level 6 for both.
        EXPECT_EQ(c.level, m_nx.Level()) << c.screen;
        EXPECT_EQ(c.textLevel, m_nx.TextLevel()) << c.screen;
    }
    // Each halving of the view doubles c.
    m_nx.SetScreenWidth(1000);
    m_nx.ZoomFull();
    m_nx.Zoom(-1);
    // 1000 * 0.15625 = 156 is level 1; doubled to 312 it passes 200 for level 2.
    EXPECT_EQ(2, m_nx.Level());
}

TEST_F(NordlyxView, LayerStatesAndSearch) {
    EXPECT_EQ(7, m_nx.LayerCount());
    EXPECT_EQ(1, m_nx.GetLayerState(0));
    // States 0 to 2 are accepted, 3 is refused, and index 7 is one past the seven layers.
    EXPECT_EQ(1, m_nx.SetLayerState(0, 2));
    EXPECT_EQ(2, m_nx.GetLayerState(0));
    EXPECT_EQ(0, m_nx.SetLayerState(0, 3));
    EXPECT_EQ(0, m_nx.SetLayerState(7, 1));
    EXPECT_EQ(-1, m_nx.GetLayerState(7));
    // Index 5 is the fixed layer, which refuses 0 and keeps state 1 through SwitchLayersOff.
    EXPECT_EQ(0, m_nx.SetLayerState(5, 0));  // fixed
    m_nx.SwitchLayersOff();
    EXPECT_EQ(0, m_nx.GetLayerState(0));
    EXPECT_EQ(1, m_nx.GetLayerState(5));
    // FindLayer takes a layer code and returns an index: code 4 is the symbol layer at index 3,
    // while no layer has code 0 or 99.
    EXPECT_EQ(3, m_nx.FindLayer(4));
    EXPECT_EQ(-1, m_nx.FindLayer(0));
    EXPECT_EQ(-1, m_nx.FindLayer(99));
    EXPECT_EQ(-1, m_nx.FindLayer(0));
    LayerInfo info;
    ASSERT_EQ(1, m_nx.GetLayerInfo(&info, 1));
    EXPECT_STREQ("land", info.name);
}

TEST(NordlyxSearch, TheFortiethMatchIsAnError) {
    TempFolder dir;
    // All 40 layers share code 1, so a search for that code meets 40 matches.
    ChartDescription s = nxtest::BoxChart("MANY", 0, 0, 10000000, 10000000, 1);
    s.layers.assign(40, s.layers[0]);
    WriteChart(dir.Path() / "m.b", s);
    NordlyxEngine nx;
    ASSERT_EQ(0, nx.OpenChart(dir.Path() / "m.b"));
    EXPECT_EQ(-1, nx.FindLayer(1));
    EXPECT_EQ(9806, nx.ErrorCode());
}

// Colour slots are numbered up to 15. A slot set once refuses a second value with 9000, until Init
// clears it.
TEST(NordlyxColours, SlotsAreSetOnceAndAWhiteSlot15MeansALightBackground) {
    NordlyxEngine nx;
    EXPECT_EQ(1, nx.SetColour(15, 0xE2E2E2));
    EXPECT_TRUE(nx.LightBackground());
    EXPECT_EQ(0, nx.SetColour(15, 0xFFFFFF));
    EXPECT_EQ(9000, nx.ErrorCode());
    EXPECT_EQ(0, nx.SetColour(16, 0));
    EXPECT_EQ(9500, nx.ErrorCode());
    nx.Init();
    // 0xE1FFFF, with only its top byte below that of 0xE2E2E2, no longer counts as a light
    // background.
    EXPECT_EQ(1, nx.SetColour(15, 0xE1FFFF));
    EXPECT_FALSE(nx.LightBackground());
}

}  // namespace
