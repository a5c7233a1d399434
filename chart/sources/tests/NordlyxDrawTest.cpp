// Drawing a chart onto an image: fills and patterns, lines, a symbol, a text and a sounding at
// their pixels; point lists; the notice; damaged and fuzzed charts.

#include <gtest/gtest.h>

#include <QImage>

#include "NordlyxDraw.h"
#include "NordlyxEngine.h"
#include "NordlyxFixtures.h"

using namespace nordlyx;
using nxtest::TempFolder;

namespace {

// The normal colour table.
const uint32_t kNormal[16] = {0x000000, 0x0000FF, 0x62AB74, 0x3CBED9, 0xFF0000, 0xC800FF,
                              0xB99653, 0xFFFFFF, 0x808080, 0xC5EBF4, 0x00FF00, 0x00FFFF,
                              0xFF0000, 0x800080, 0xF6C86E, 0xFFFFFF};

QRgb Rgb(int slot) { return 0xFF000000u | kNormal[slot]; }

class NordlyxDraw : public ::testing::Test {
protected:
    void Open(const ChartDescription& desc, int w = 400, int h = 300) {
        WriteChart(m_dir.Path() / "t.b", desc);
        for (int i = 0; i < 16; ++i) m_nx.SetColour(i, kNormal[i]);
        m_nx.SetWindowSize(0, 0, w, h);
        ASSERT_EQ(0, m_nx.OpenChart(m_dir.Path() / "t.b"));
        ASSERT_EQ(1, m_nx.ZoomFull());
        m_nx.SetNoticeCounter(0);
        m_image = QImage(w, h, QImage::Format_RGB32);
        m_image.fill(Qt::darkGray);
        m_drawer.SetWait([this](int ms, bool poll) {
            m_waits.push_back(poll ? -ms : ms);
            return m_escapeInWait;
        });
    }
    int Count(QRect r, QRgb colour) const {
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) n += m_image.pixel(x, y) == colour;
        return n;
    }
    TempFolder m_dir;
    NordlyxEngine m_nx;
    NordlyxDrawer m_drawer{m_nx};
    QImage m_image;
    std::vector<int> m_waits;
    bool m_escapeInWait = false;
};

TEST_F(NordlyxDraw, FillsLineSymbolTextAndSoundingLandOnTheirPixels) {
    Open(nxtest::TestChart());
    ASSERT_EQ(1, m_drawer.Draw(m_image));
    // Whole-chart view: 87380 chart units across 400 pixels, 65535 down 300.
    // Sea (slot 9) east of the coast.
    EXPECT_EQ(Rgb(9), m_image.pixel(300, 250));
    // Land: pattern 19 sets rows 0 and 4 of each 8 in slot 14, the rest is white (slot 7).
    EXPECT_EQ(Rgb(14), m_image.pixel(40, 104));
    EXPECT_EQ(Rgb(7), m_image.pixel(40, 105));
    EXPECT_EQ(Rgb(7), m_image.pixel(40, 106));
    EXPECT_EQ(Rgb(14), m_image.pixel(40, 108));
    // The coast line at chart x 21845 = pixel 100, in the layer's colour (slot 0).
    EXPECT_EQ(Rgb(0), m_image.pixel(100, 150));
    // Symbol 3 (a square) at chart (43690, 43690) = pixel (200, 99): its cell's top-left is at
    // (200 - 6, 99 + 6 - 13); the middle of the cell in the item's colour, slot 4.
    EXPECT_EQ(Rgb(4), m_image.pixel(200, 98));
    EXPECT_EQ(Rgb(4), m_image.pixel(197, 95));
    EXPECT_NE(Rgb(4), m_image.pixel(200, 86));
    // Its text "Hanko", left aligned one character right of the point, on the line above it.
    EXPECT_GT(Count(QRect(205, 86, 60, 14), Rgb(0)), 15);
    EXPECT_EQ(0, Count(QRect(140, 86, 50, 14), Rgb(0)));
    // The sounding "37" centred on chart (43690, 21845) = pixel (200, 199).
    EXPECT_GT(Count(QRect(190, 192, 20, 14), Rgb(0)), 10);
    EXPECT_EQ(0, Count(QRect(230, 185, 30, 30), Rgb(0)));
}

TEST_F(NordlyxDraw, AreaFillsByPatternNumberAndTransparency) {
    struct Case {
        const char* name;
        uint16_t flags;
        int pattern;
        QRgb row0, row1;  // pixel (20, 8) and (20, 9)
    } cases[] = {
        {"pattern 0 fills solid", 0x5000, 0, Rgb(4), Rgb(4)},
        {"pattern 1 fills solid", 0x5000, 1, Rgb(4), Rgb(4)},
        {"pattern 31 is past the table: solid", 0x5000, 31, Rgb(4), Rgb(4)},
        {"pattern 63 is past the table: solid", 0x5000, 63, Rgb(4), Rgb(4)},
        {"opaque pattern on the background slot", 0x7000, 19, Rgb(4), Rgb(9)},
        {"opaque pattern on white", 0x5000, 19, Rgb(4), Rgb(7)},
        {"transparent pattern keeps what is under it", 0xD000, 19, Rgb(4), Rgb(2)},
        {"layer colours without own colour", 0x0000, 19, Rgb(2), Rgb(2)},
    };
    for (const auto& c : cases) {
        ChartDescription s = nxtest::BoxChart("A", nxtest::kWest, nxtest::kSouth, nxtest::kEast,
                                       nxtest::kNorth, 1);
        LayerDescription under{1, kLayerDrawable, false, 2, 0, "under",
                        AreaItem(0, 0, {{0, 0}, {65535, 0}, {65535, 65535}, {0, 65535}})};
        LayerDescription area{2, kLayerDrawable, false, 2, 0, "area",
                       AreaItem(c.flags, uint16_t(4 | (9 << 4) | (c.pattern << 8)),
                                {{0, 0}, {30000, 0}, {30000, 65535}, {0, 65535}})};
        s.layers = {under, area};
        TempFolder dir;
        WriteChart(dir.Path() / "a.b", s);
        NordlyxEngine nx;
        for (int i = 0; i < 16; ++i) nx.SetColour(i, kNormal[i]);
        nx.SetWindowSize(0, 0, 400, 300);
        ASSERT_EQ(0, nx.OpenChart(dir.Path() / "a.b"));
        nx.ZoomFull();
        nx.SetNoticeCounter(0);
        NordlyxDrawer drawer(nx);
        QImage image(400, 300, QImage::Format_RGB32);
        ASSERT_EQ(1, drawer.Draw(image)) << c.name;
        EXPECT_EQ(c.row0, image.pixel(20, 8)) << c.name;
        EXPECT_EQ(c.row1, image.pixel(20, 9)) << c.name;
    }
}

TEST_F(NordlyxDraw, LayerStatesAndDetailLevelDecideWhatIsDrawn) {
    ChartDescription s = nxtest::TestChart();
    s.layers[2].minLevel = 7;  // the coast only when zoomed far in
    Open(s);
    m_nx.SetScreenWidth(1000);
    m_nx.ZoomFull();
    ASSERT_EQ(1, m_drawer.Draw(m_image));
    EXPECT_NE(Rgb(0), m_image.pixel(100, 150));
    m_nx.SetLayerState(2, 2);  // always drawn
    ASSERT_EQ(1, m_drawer.Draw(m_image));
    EXPECT_EQ(Rgb(0), m_image.pixel(100, 150));
    m_nx.SetLayerState(0, 0);  // sea off: the gray under it shows
    m_image.fill(Qt::darkGray);
    ASSERT_EQ(1, m_drawer.Draw(m_image));
    EXPECT_EQ(QColor(Qt::darkGray).rgb(), m_image.pixel(300, 250));
}

TEST_F(NordlyxDraw, TheNoticeWaitsThenClearsTheWindow) {
    Open(nxtest::TestChart());
    m_nx.SetNoticeCounter(2);  // the first chart after start
    ASSERT_EQ(1, m_drawer.Draw(m_image));
    EXPECT_EQ(std::vector<int>{4000}, m_waits);
    EXPECT_EQ(0, m_nx.NoticeCounter());
    EXPECT_EQ(Rgb(9), m_image.pixel(300, 250));
    // A chart opened later shows it for up to 2 seconds; Escape ends the draw after the notice.
    m_waits.clear();
    m_nx.SetNoticeCounter(1);
    m_escapeInWait = true;
    m_image.fill(Qt::darkGray);
    ASSERT_EQ(1, m_drawer.Draw(m_image));
    EXPECT_EQ(std::vector<int>{-2000}, m_waits);
    EXPECT_EQ(QColor(Qt::darkGray).rgb(), m_image.pixel(300, 250));
    EXPECT_GT(Count(QRect(0, 10, 400, 30), Rgb(0)), 20);  // the notice text
}

TEST_F(NordlyxDraw, EscapeBetweenLayersEndsTheDraw) {
    Open(nxtest::TestChart());
    int polls = 0;
    m_drawer.SetEscapePoll([&] { return ++polls == 1; });
    ASSERT_EQ(1, m_drawer.Draw(m_image));
    EXPECT_EQ(1, polls);
    EXPECT_EQ(Rgb(9), m_image.pixel(300, 250));     // the first layer
    EXPECT_NE(Rgb(14), m_image.pixel(40, 104));     // not the second
}

TEST_F(NordlyxDraw, ASymbolOnTheViewsEdgeIsDrawnAndASoundingThereIsNot) {
    ChartDescription s = nxtest::BoxChart("E", nxtest::kWest, nxtest::kSouth, nxtest::kEast,
                                   nxtest::kNorth, 1);
    LayerDescription marks{4, kLayerDrawable, false, 0, 0, "marks", SymbolItem(3, 0, 30000, 4, "")};
    LayerDescription depths{5, kLayerDrawable, false, 0, 0, "soundings",
                     SoundingsItem(0x10 | 4, {{0x1088, 0, 40000}, {0x1088, 8000, 40000}})};
    s.layers = {marks, depths};
    Open(s);
    m_image.fill(Qt::white);
    ASSERT_EQ(1, m_drawer.Draw(m_image));
    int x, y;
    m_nx.ChartToPixel(0, 30000, &x, &y);
    EXPECT_EQ(0, x);
    EXPECT_EQ(Rgb(4), m_image.pixel(1, y - 1));  // the right part of the symbol's cell
    m_nx.ChartToPixel(0, 40000, &x, &y);
    EXPECT_EQ(0, Count(QRect(0, y - 8, 10, 16), Rgb(4)));   // the sounding at x = X0 is not drawn
    EXPECT_GT(Count(QRect(20, y - 8, 35, 16), Rgb(4)), 5);  // the one inside is
}

TEST_F(NordlyxDraw, BrokenLinesRingsAndArcsInTheirOwnColour) {
    auto item = [](uint16_t kind, std::vector<uint16_t> fields) {
        std::vector<uint16_t> w{kind, 0, 0};
        w.insert(w.end(), fields.begin(), fields.end());
        w[1] = uint16_t(w.size());
        return w;
    };
    ChartDescription s = nxtest::BoxChart("K", nxtest::kWest, nxtest::kSouth, nxtest::kEast,
                                   nxtest::kNorth, 1);
    std::vector<uint16_t> items;
    // Two runs of a broken line, each given its length: a first point and an absolute step.
    for (auto w : {item(37 | 0x9000, {4, 5, 2000, 50000, 0, 12000, 50000, 5, 2000, 45000, 0,
                                      12000, 45000}),
                   // Two rings of an area, each closed and filled on its own.
                   item(53 | 0x1000, {4, 11, 20000, 5000, 0, 30000, 5000, 0, 30000, 15000, 0,
                                      20000, 15000, 11, 40000, 5000, 0, 50000, 5000, 0, 50000,
                                      15000, 0, 40000, 15000}),
                   // A quarter arc from the east point of its box to the north point.
                   item(68 | 0x1000, {4, 20000, 20000, 40000, 40000, 40000, 30000, 30000, 40000})})
        items.insert(items.end(), w.begin(), w.end());
    s.layers[0].items = items;
    Open(s);
    m_image.fill(Qt::white);
    ASSERT_EQ(1, m_drawer.Draw(m_image));
    auto red = [&](int cx, int cy, int r) {
        int x, y;
        m_nx.ChartToPixel(cx, cy, &x, &y);
        return Count(QRect(x - r, y - r, 2 * r + 1, 2 * r + 1), Rgb(4));
    };
    EXPECT_GT(red(7000, 50000, 1), 0);   // first run
    EXPECT_GT(red(7000, 45000, 1), 0);   // second run
    EXPECT_EQ(0, red(7000, 47500, 3));   // nothing between the runs
    EXPECT_EQ(9, red(25000, 10000, 1));  // inside the first ring
    EXPECT_EQ(9, red(45000, 10000, 1));  // inside the second
    EXPECT_EQ(0, red(35000, 10000, 2));  // between them
    EXPECT_GT(red(30000, 40000, 2), 0);  // the arc's north end
    EXPECT_EQ(0, red(30000, 20000, 3));  // its south point is not on the quarter
}

TEST_F(NordlyxDraw, NoChartAndNoWindow) {
    NordlyxEngine nx;
    NordlyxDrawer drawer(nx);
    QImage image(50, 50, QImage::Format_RGB32);
    EXPECT_EQ(0, drawer.Draw(image));
    TempFolder dir;
    WriteChart(dir.Path() / "t.b", nxtest::TestChart());
    ASSERT_EQ(0, nx.OpenChart(dir.Path() / "t.b"));  // no window size given yet
    EXPECT_EQ(1, drawer.Draw(image));
}

TEST_F(NordlyxDraw, TextCodesThatCouldOverrunOrLoopAreStopped) {
    struct Case {
        const char* name;
        std::string text;
        int result;
        int error;
    } cases[] = {
        {"plain", "Buoy", 1, 0},
        {"skip backwards", std::string("A\x17\xFE" "BC", 5), 1, 0},
        {"skip past the end", std::string("A\x1C\x7F", 3), 1, 0},
        {"colour byte at the end", std::string("A\x09", 2), 1, 0},
        // Code 255 is the converted text's: the chart's byte 0x98 (y with diaeresis).
        {"code 255", std::string("A\x98", 2), -1, 9617},
        {"byte 255 is a space", std::string("A\xFF", 2), 1, 0},
    };
    for (const auto& c : cases) {
        ChartDescription s = nxtest::BoxChart("T", nxtest::kWest, nxtest::kSouth, nxtest::kEast,
                                       nxtest::kNorth, 1);
        s.layers[0].items = SymbolItem(0, 30000, 30000, -1, c.text);
        TempFolder dir;
        WriteChart(dir.Path() / "t.b", s);
        NordlyxEngine nx;
        nx.SetWindowSize(0, 0, 200, 200);
        ASSERT_EQ(0, nx.OpenChart(dir.Path() / "t.b")) << c.name;
        nx.ZoomFull();
        nx.SetNoticeCounter(0);
        NordlyxDrawer drawer(nx);
        QImage image(200, 200, QImage::Format_RGB32);
        EXPECT_EQ(c.result, drawer.Draw(image)) << c.name;
        EXPECT_EQ(c.error, nx.ErrorCode()) << c.name;
    }
}

TEST(NordlyxSoundings, ValuesShowAsTheirModesSay) {
    struct Case {
        uint16_t v;
        const char* digits;
        const char* tenths;
        bool drying;
    } cases[] = {
        {0x1025, "37", "", false}, {0x0025, "3", "7", false}, {0x001E, "3", "", false},
        {0x2003, "30", "", false}, {0x3003, "300", "", false}, {0x9005, "5", "", true},
    };
    for (const auto& c : cases) {
        const SoundingText t = FormatSounding(c.v);
        EXPECT_EQ(c.digits, t.digits) << std::hex << c.v;
        EXPECT_EQ(c.tenths, t.tenths) << std::hex << c.v;
        EXPECT_EQ(c.drying, t.drying) << std::hex << c.v;
    }
}

TEST(NordlyxPatterns, RowBytesFillEveryOtherRowWithTheMostSignificantBitLeft) {
    EXPECT_TRUE(PatternBit(0, 0, 0));
    EXPECT_FALSE(PatternBit(0, 0, 1));
    EXPECT_FALSE(PatternBit(1, 3, 0));
    // Pattern 2 is 11 44 11 44: row 0 has pixels 3 and 7, row 2 pixels 1 and 5.
    EXPECT_TRUE(PatternBit(2, 3, 0));
    EXPECT_TRUE(PatternBit(2, 7, 8));
    EXPECT_FALSE(PatternBit(2, 2, 0));
    EXPECT_TRUE(PatternBit(2, 1, 2));
    EXPECT_TRUE(PatternBit(30, 2, 2));   // 00 20 00 02
    EXPECT_TRUE(PatternBit(30, 6, 6));
}

TEST(NordlyxPoints, ThinningKeepsTheEndsAndTheBufferIsNeverOverrun) {
    struct Case {
        const char* name;
        std::vector<uint16_t> words;
        int32_t thin;
        size_t max;
        std::vector<std::pair<int, int>> kept;
    } cases[] = {
        {"relative steps", {10, 10, 0x0101, 0xFF02, 0}, 0, 100, {{10, 10}, {11, 11}, {13, 10}}},
        {"a last single word is not read", {10, 10, 0x0101, 0xFF02}, 0, 100, {{10, 10}, {11, 11}}},
        {"absolute step", {10, 10, 0, 500, 600}, 0, 100, {{10, 10}, {500, 600}}},
        {"thinned, last kept", {10, 10, 0x0101, 0x0101, 0x0101}, 2, 100, {{10, 10}, {12, 12}}},
        {"all one point", {10, 10}, 2, 100, {{10, 10}}},
        {"absolute step cut by the end", {10, 10, 0, 500}, 0, 100, {{10, 10}}},
        {"one word left is not a step", {10, 10, 0x0101}, 0, 100, {{10, 10}}},
        {"cut at the buffer", {10, 10, 0x0101, 0x0101, 0x0101, 0x0101}, 0, 2, {{10, 10}, {11, 11}}},
    };
    for (const auto& c : cases) {
        PointDecoder d(c.thin, c.thin, c.max);
        std::vector<ChartPoint> out;
        d.List(c.words.data(), c.words.size(), true, out);
        std::vector<std::pair<int, int>> got;
        for (const auto& p : out) got.emplace_back(p.x, p.y);
        EXPECT_EQ(c.kept, got) << c.name;
    }
}

// Every byte of a small chart set to 0 and to 255, and every truncation: opening, viewing and
// drawing end with a result, never a crash or a hang.
TEST(NordlyxFuzz, DamagedChartsNeverCrashOrHang) {
    ChartDescription s = nxtest::TestChart();
    s.layers[1].items.insert(s.layers[1].items.end(),
                             {0x0025 /*kind 37*/, 7, 0, 0x0000, 100, 100, 0x0101});
    const auto good = EncodeChart(s);
    TempFolder dir;
    const auto file = dir.Path() / "f.b";
    NordlyxEngine nx;
    for (int i = 0; i < 16; ++i) nx.SetColour(i, kNormal[i]);
    NordlyxDrawer drawer(nx);
    drawer.SetWait([](int, bool) { return false; });
    QImage image(120, 90, QImage::Format_RGB32);
    int opened = 0, failed = 0;
    auto attempt = [&](const std::vector<uint8_t>& bytes) {
        WriteBytes(file, bytes);
        nx.ClearError();
        nx.SetWindowSize(0, 0, 120, 90);
        if (nx.OpenChart(file) != 0) {
            ++failed;
            return;
        }
        ++opened;
        nx.ZoomFull();
        nx.Zoom(-1);
        nx.SetNoticeCounter(1);
        drawer.Draw(image);
        char notice[64];
        nx.GetNotice(notice, sizeof notice);
        int px, py;
        nx.GeoToScreen(nxtest::kWest + 5000000, nxtest::kSouth + 2000000, &px, &py);
        nx.ZoomRect(10, 80, 60, 20);
        drawer.Draw(image);
    };
    for (size_t i = 0; i < good.size(); ++i) {
        for (uint8_t v : {uint8_t(0), uint8_t(255)}) {
            auto bytes = good;
            bytes[i] = v;
            attempt(bytes);
        }
    }
    for (size_t n = 0; n < good.size(); ++n) attempt(std::vector<uint8_t>(good.begin(), good.begin() + long(n)));
    EXPECT_GT(opened, 100);
    EXPECT_GT(failed, 100);
    // The folio scan reads every header of a folder of damaged charts.
    for (size_t i = 0; i < 320; ++i) {
        auto bytes = good;
        bytes[i] = 255;
        WriteBytes(dir.Path() / ("d" + std::to_string(i) + ".b"), bytes);
    }
    EXPECT_EQ(321, nx.BuildFolioByScan(dir.Path()));
}

}  // namespace
