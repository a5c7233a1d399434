// The planning layers drawn offscreen: the GRIB view's vectors, contours and high/low marks,
// the vector symbols' geometry, and the vector animation's frames and stop.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include "AtomicFile.h"
#include "ChartPlotTestSupport.h"
#include "ColourPieces.h"
#include "DrawContext.h"
#include "GribDecoder.h"
#include "GribFixtures.h"
#include "GribViewLayer.h"
#include "IsochroneLayer.h"
#include "IsochroneRouter.h"
#include "LayerTable.h"
#include "TestSupport.h"
#include "VectorAnimation.h"
#include "VectorSymbol.h"

namespace {

int CountColour(const QImage& image, QColor colour) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) n += image.pixelColor(x, y) == colour;
    return n;
}

// A 12 x 12 field over 55 to 66 N, 18 to 29 E: wind of 12 knots from the west, and pressure with
// a low of 980 hPa in the middle.
void WriteForecast(const std::filesystem::path& base) {
    CgfFile wind, pressure;
    wind.kind = kCgfKindWind;
    pressure.kind = kCgfKindPressure;
    CgfRecord r;
    r.validTime = 1718409600;
    r.rows = 12, r.columns = 12;
    r.west = 18 * kDeg, r.north = 66 * kDeg, r.east = 29 * kDeg, r.south = 55 * kDeg;
    CgfRecord p = r;
    for (int row = 0; row < 12; ++row)
        for (int c = 0; c < 12; ++c) {
            r.cells.emplace_back(12.0f, 270.0f);
            const float d = std::hypot(row - 5.5f, c - 5.5f);
            p.cells.emplace_back(98000.0f + 400.0f * d * d, 0.0f);
        }
    wind.records.push_back(r);
    pressure.records.push_back(p);
    ASSERT_TRUE(WriteCgf(CutFileName(base, 'w'), wind));
    ASSERT_TRUE(WriteCgf(CutFileName(base, 'p'), pressure));
}

// The forecast's wind of 12 knots from the west over 55 to 66 N, 18 to 29 E, with no data (-9999)
// east of 24 E.
std::filesystem::path WriteWindWithoutDataEast(const std::filesystem::path& path) {
    CgfFile wind;
    wind.kind = kCgfKindWind;
    CgfRecord r;
    r.validTime = 1718409600;
    r.rows = 12, r.columns = 12;
    r.west = 18 * kDeg, r.north = 66 * kDeg, r.east = 29 * kDeg, r.south = 55 * kDeg;
    for (int row = 0; row < 12; ++row)
        for (int c = 0; c < 12; ++c) r.cells.push_back(c > 6 ? vec(-9999, -9999) : vec(12, 270));
    wind.records.push_back(r);
    EXPECT_TRUE(WriteCgf(path, wind));
    return path;
}

class PlanningLayersTest : public ChartPlotFixture {
protected:
    /// A plot of 58 to 63 N, 21 to 26 E in the client area.
    std::unique_ptr<ChartPlot> PlotOverTheForecast() {
        auto plot = std::make_unique<ChartPlot>();
        plot->SetViewEnds(position(63 * kDeg, 26 * kDeg), position(58 * kDeg, 21 * kDeg), ViewFixedArea);
        plot->FitToClient(client);
        return plot;
    }
    /// A plan of four half-hour fronts from the boat toward a mark half a degree east, in 10
    /// knots of wind from the north, computed by the router (which has no chart).
    void ComputeAnimatedPlan(IsochroneRouter& router) {
        data.CopySample("navpol.d");
        g_navPolar.Load((data.Path() / "navpol.d").string());
        g_currentPosition.load()->SetLat(0);
        g_navWaypoint.SetLat(0);
        g_navWaypoint.SetLon(30 * kMinute);
        data.Write("plan3.d", "0\n1240615 1200 30 4\n090 05 5\n\n1\n1200 10 0\n\n3 0\n");
        ASSERT_EQ(0, router.Setup());
        router.Compute();
    }
    /// The layer's fields rendered over a white picture of the client's size.
    static QImage Rendered(GribViewLayer& layer) {
        QImage image(800, 600, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter p(&image);
            CurrentDCScope scope(&p);
            layer.Render(&p);
        }
        return image;
    }
    /// Pixels drawn (not white) west and east of the vectors at 24 E, which reach about 17
    /// pixels toward the east.
    std::pair<int, int> DrawnWestAndEastOf24(ChartPlot& plot, const QImage& image) {
        const int east = Pixel(plot, position(60 * kDeg, static_cast<int32_t>(24.75 * kDeg))).first;
        EXPECT_GT(east, 100);
        EXPECT_LT(east, 700);
        int drawnWest = 0, drawnEast = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y) != QColor(Qt::white)) ++(x < east ? drawnWest : drawnEast);
        return {drawnWest, drawnEast};
    }
};

}  // namespace

TEST_F(PlanningLayersTest, GribViewDrawsVectorsContoursAndTheLow) {
    auto plot = PlotOverTheForecast();
    auto* layer = dynamic_cast<GribViewLayer*>(plot->GribLayer());
    ASSERT_NE(nullptr, layer);
    WriteForecast(data.Path() / "forecast");
    layer->LoadCutFiles(data.Path() / "forecast");
    EXPECT_EQ(40u, data.Read("GribView.d").size());
    layer->SetTimeIndex(0);
    QImage image = Rendered(*layer);
    EXPECT_GT(CountColour(image, QColor(255, 0, 15)), 50) << "wind arrows of class 1";
    EXPECT_GT(CountColour(image, QColor(0, 0, 230)), 200) << "isobars";
    ASSERT_EQ(1u, layer->LastLows().size());
    EXPECT_TRUE(layer->LastHighs().empty());
    EXPECT_GT(CountColour(image, Qt::black), 20) << "the L mark";
    // The picture under the fields comes back whole.
    ASSERT_TRUE(layer->HasBackground());
    QPainter p(&image);
    layer->RestoreBackground(&p);
    p.end();
    EXPECT_EQ(800 * 600, CountColour(image, Qt::white));
}

// Points without data (-9999 in the file) used to draw as arrows of -9999 knots; now the view
// draws no arrow there, and its readout shows a dash.
TEST_F(PlanningLayersTest, GribViewDrawsNoArrowWhereTheWindHasNoData) {
    auto plot = PlotOverTheForecast();
    auto* layer = dynamic_cast<GribViewLayer*>(plot->GribLayer());
    ASSERT_NE(nullptr, layer);
    const auto path = WriteWindWithoutDataEast(data.Path() / "holed.cgf");
    layer->LoadFile(path);
    layer->SetTimeIndex(0);
    QImage image = Rendered(*layer);
    const auto [west, east] = DrawnWestAndEastOf24(*plot, image);
    EXPECT_GT(west, 50) << "arrows where the wind is known";
    EXPECT_EQ(0, east) << "no arrow where it is not";
    std::string texts[4];
    layer->FormatValuesAt(position(60 * kDeg, 27 * kDeg), texts);
    EXPECT_EQ("-", texts[0]);
    layer->FormatValuesAt(position(60 * kDeg, 20 * kDeg), texts);
    EXPECT_EQ("270\xC2\xB0 12.0", texts[0]);
}

// staggered.grb (wind at 00, 06, 12 and 18 UTC, pressure at 00, 12 and 18, current at 06,
// temperature at 12 and 18) over the chart. Every grid used to draw its record at the time
// list's position: under 06:00 the 12:00 isobars, under 12:00 the 18:00 ones, the 06:00 current
// under 00:00. Each field is now drawn from its own record of the chosen time (the picture its
// cut file gives alone at that record), and not at all where it has none.
TEST_F(PlanningLayersTest, GribViewDrawsEachFieldFromItsOwnRecordOfTheChosenTime) {
    const auto base = CutFileBase(CopyGribFixture(data.Path(), "staggered.grb"));
    ASSERT_EQ(kCutWind | kCutCurrent | kCutPressure | kCutTemperature,
              ProcessGRIB(base.string() + ".grb", nullptr, 2));
    auto plot = PlotOverTheForecast();
    auto* layer = dynamic_cast<GribViewLayer*>(plot->GribLayer());
    ASSERT_NE(nullptr, layer);
    GribViewSettings settings = layer->GetSettings();
    settings.pressureSpacing = 1;  // isobars every hPa, isotherms every kelvin
    settings.temperatureSpacing = 1;
    layer->SetSettings(settings);
    const auto drawOnly = [&](int flag, int index) {
        layer->Data().FieldFlags()->fill(0);
        (*layer->Data().FieldFlags())[static_cast<std::size_t>(flag)] = 1;
        layer->SetTimeIndex(index);
        return Rendered(*layer);
    };
    // Each field's record of each entry of the list (00, 06, 12, 18); -1: none.
    struct Case {
        int flag;
        char cut;
        int records[4];
    } cases[] = {{0, 'w', {0, 1, 2, 3}},
                 {1, 'c', {-1, 0, -1, -1}},
                 {2, 'p', {0, -1, 1, 2}},
                 {3, 't', {-1, -1, 0, 1}}};
    for (const auto& c : cases) {
        layer->LoadFile(CutFileName(base, c.cut));
        std::vector<QImage> alone;
        for (int r = 0; r < 4; ++r) alone.push_back(drawOnly(c.flag, r));
        for (int r = 1; r < 4 && c.records[3] >= r; ++r)
            EXPECT_FALSE(alone[0] == alone[static_cast<std::size_t>(r)]) << "field " << c.flag << ": records 1 and " << r + 1 << " differ";
        layer->LoadCutFiles(base);
        ASSERT_EQ(4u, layer->Data().TimeList().size());
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE("field " + std::to_string(c.flag) + ", entry " + std::to_string(i + 1));
            const QImage shown = drawOnly(c.flag, i);
            if (c.records[i] < 0) {
                EXPECT_EQ(800 * 600, CountColour(shown, Qt::white)) << "nothing drawn";
                continue;
            }
            const QImage& expected = alone[static_cast<std::size_t>(c.records[i])];
            EXPECT_GT(800 * 600 - CountColour(expected, Qt::white), 100) << "the field is drawn";
            EXPECT_TRUE(shown == expected) << "the field's own record of the time";
        }
    }
}

// The forecast editor's overlay on the chart: no vector where the wind grid has no data.
TEST_F(PlanningLayersTest, ForecastOverlayDrawsNoVectorWhereTheWindHasNoData) {
    data.CopySample("navpol.d");
    g_navPolar.Load((data.Path() / "navpol.d").string());
    g_currentPosition.load()->SetLat(60 * kDeg);
    g_currentPosition.load()->SetLon(22 * kDeg);
    g_navWaypoint.SetLat(60 * kDeg);
    g_navWaypoint.SetLon(23 * kDeg);
    const auto path = WriteWindWithoutDataEast(data.Path() / "holed.cgf");
    data.Write("plan3.d", "0\n1240615 1200 30 4\n090 05 5\n\n1\n1200 10 0\n\n3 0\nwindfile=" +
                              path.string() + "\n");
    auto plot = PlotOverTheForecast();
    auto* layer = dynamic_cast<IsochroneLayer*>(plot->IsochroneLayer());
    ASSERT_NE(nullptr, layer);
    QImage image(800, 600, QImage::Format_RGB32);
    QPainter p(&image);
    CurrentDCScope scope(&p);
    ASSERT_EQ(1, layer->DoIsochrones());
    ASSERT_NE(0, layer->UsesWindGrid());
    layer->Router()->SetSelectedRecord(0);
    image.fill(Qt::white);
    layer->DrawSelectedVectors();
    p.end();
    const auto [west, east] = DrawnWestAndEastOf24(*plot, image);
    EXPECT_GT(west, 50) << "vectors where the wind is known";
    EXPECT_EQ(0, east) << "none where it is not";
    std::string text;
    layer->FormatVectorAt(position(60 * kDeg, 27 * kDeg), &text);
    EXPECT_EQ("-", text);
    layer->FormatVectorAt(position(60 * kDeg, 20 * kDeg), &text);
    EXPECT_EQ("270\xC2\xB0  12k", text);
}

TEST(VectorSymbolTest, ArrowLengthAndSpeedClasses) {
    QImage image(200, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setPen(Qt::NoPen);
    ArrowSymbol(0, 1.0f, 1.0f).Draw(p, 100, 50, 0.0f, 10.0f);  // 14 pixels down
    p.end();
    EXPECT_NE(QColor(Qt::white), image.pixelColor(100, 62));
    EXPECT_EQ(QColor(Qt::white), image.pixelColor(100, 66));
    EXPECT_EQ(QColor(Qt::white), image.pixelColor(100, 40));
    ArrowSymbol wind(0, 1, 1), current(3, 1, 1);
    struct Case {
        const VectorSymbol& s;
        float speed;
        int speedClass;
    } cases[] = {{wind, 4.9f, 0}, {wind, 10, 1}, {wind, 100, 15}, {current, 0.2f, 0}, {current, 1.0f, 1}};
    for (const auto& c : cases) EXPECT_EQ(c.speedClass, c.s.SpeedClass(c.speed)) << c.speed;
}

TEST_F(PlanningLayersTest, AnimationStepsEveryQuarterSecondAndStopsWithinAFrame) {
    IsochroneRouter router(nullptr);
    ComputeAnimatedPlan(router);
    ASSERT_GT(router.ComputedCount(), 1);
    VectorAnimation animation(router);
    animation.SetArea(-kDeg, kDeg, kDeg, -kDeg);
    std::mutex lock;
    std::vector<std::chrono::steady_clock::time_point> frames;
    std::vector<std::string> labels;
    VectorAnimation::Chart chart;
    chart.toScreen = [](const position& p, int* x, int* y) { *x = 100 + p.Lon() / 6000; *y = 100 - p.Lat() / 6000; };
    chart.showFrame = [&](const QImage&, const std::string& label) {
        std::lock_guard<std::mutex> hold(lock);
        frames.push_back(std::chrono::steady_clock::now());
        labels.push_back(label);
    };
    QImage view(200, 200, QImage::Format_RGB32);
    view.fill(Qt::white);
    animation.Begin(view, chart);
    EXPECT_EQ("24/06/15 12:00:00", labels.at(0));
    animation.Play();
    EXPECT_TRUE(animation.Playing());
    // Played until it has stepped three times (about 750 ms; longer on a busy machine).
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (;;) {
        {
            std::lock_guard<std::mutex> hold(lock);
            if (frames.size() >= 4 || std::chrono::steady_clock::now() > until) break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    animation.Stop();
    EXPECT_FALSE(animation.Playing());
    const long drawn = animation.FramesDrawn();
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_EQ(drawn, animation.FramesDrawn()) << "no frame after the stop";
    std::lock_guard<std::mutex> hold(lock);
    ASSERT_GE(frames.size(), 3u);
    for (std::size_t i = 2; i < frames.size(); ++i)
        EXPECT_GE(frames[i] - frames[i - 1], std::chrono::milliseconds(245)) << i;
    EXPECT_EQ("24/06/15 12:30:00", labels.at(1));
}

TEST_F(PlanningLayersTest, AnimationFrameCommandsStayWithinTheComputedFronts) {
    IsochroneRouter router(nullptr);
    VectorAnimation animation(router);
    animation.OnCommand(VectorAnimation::kGoBack);
    EXPECT_EQ(0, animation.Frame());
    animation.OnCommand(VectorAnimation::kGoForward);
    EXPECT_EQ(0, animation.Frame());
    EXPECT_EQ(1, animation.IsChecked(VectorAnimation::kWindVectors));
    animation.OnCommand(VectorAnimation::kWindVectors);  // already wind: nothing
    EXPECT_EQ(0, animation.Style());
    animation.OnCommand(VectorAnimation::kCurrentVectors);
    EXPECT_EQ(3, animation.Style());
    EXPECT_EQ("3 1.000000 1.000000\n", data.Read("vecfield.d"));
}

// A style chosen from the animation's menu that "vecfield.d" could not take changed the style
// the menu showed checked, without a word and without drawing it.
TEST_F(PlanningLayersTest, AnAnimationStyleThatCannotBeWrittenIsToldAndNotTaken) {
    IsochroneRouter router(nullptr);
    VectorAnimation animation(router);
    data.Write("vecfield.d/kept", "kept");
    animation.OnCommand(VectorAnimation::kCurrentVectors);
    EXPECT_EQ(ui.TakeTexts(), std::vector<std::string>{CannotWriteMessage(
                                  data.Path() / "vecfield.d", std::strerror(EISDIR))});
    EXPECT_EQ(0, animation.Style());
    EXPECT_EQ(1, animation.IsChecked(VectorAnimation::kWindVectors));
    EXPECT_EQ("kept", data.Read("vecfield.d/kept"));
}

// The route line stepped over a filler hop at both of its ends: the line from the filler's child
// ended at the filler while the next began at the node before it, and the stretch between them
// was never drawn. Now only the far end steps over the hops, through a chain of fillers too, and
// the line runs unbroken from the best node back to the start. Fronts drawn by hand: the start,
// one front of a node, its fillers and a last node, and the best node beyond it.
TEST_F(PlanningLayersTest, RouteLineRunsUnbrokenThroughTheFillersToTheStart) {
    const struct {
        const char* name;
        int fillers;        ///< after the first node of the front
        bool bestIsFiller;  ///< the route ends at the last filler itself
    } cases[] = {
        {"no filler", 0, false},
        {"one filler", 1, false},
        {"a chain of two fillers", 2, false},
        {"the best node a filler", 1, true},
    };
    auto plot = PlotOverTheForecast();
    auto* layer = dynamic_cast<IsochroneLayer*>(plot->IsochroneLayer());
    ASSERT_NE(nullptr, layer);
    const auto at = [](IsochroneNode& n, int x, int y) {
        n.screenX = static_cast<int16_t>(x);
        n.screenY = static_cast<int16_t>(y);
    };
    for (const auto& c : cases) {
        IsochroneNode root, first, fillers[2], last, best;
        at(root, 60, 300);
        at(first, 150, 260);
        at(fillers[0], 170, 200);
        at(fillers[1], 190, 140);
        at(last, 210, 80);
        at(best, 300, 150);
        first.parent = &root;
        last.parent = &root;
        IsochroneNode* before = &first;  // the front: first, the fillers, last
        for (int i = 0; i < c.fillers; ++i) {
            before->next = &fillers[i];
            fillers[i].parent = before;
            before = &fillers[i];
        }
        before->next = &last;
        best.parent = before;
        const IsochroneNode* end = c.bestIsFiller ? before : &best;

        QImage image(400, 400, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter p(&image);
            CurrentDCScope scope(&p);
            layer->DrawRouteFrom(end);
        }
        const ColourPieces route(image, qRgb(255, 0, 0));
        EXPECT_EQ(1, route.Count()) << c.name << ": " << route.Describe();
        const int piece = route.PieceOf({root.screenX, root.screenY});
        EXPECT_EQ(0, piece) << c.name << ": the line starts at the start";
        EXPECT_EQ(piece, route.PieceOf({end->screenX, end->screenY})) << c.name << ": and reaches the best node";
        // The hops along the front are not drawn: from a filler the line runs to the first
        // node's parent.
        if (c.fillers > 0) {
            EXPECT_EQ(-1, route.PieceOf({first.screenX, first.screenY})) << c.name;
        }
    }
}

// After the last front the animation drew frame 0 at once and held it for the pause: the
// arrival showed for a quarter of a second and the start for a second and a quarter. The pause
// now comes before frame 0, so the last front stays on the screen for it; a stop within the
// pause leaves it there, and playing on starts again from frame 0 after the pause.
TEST_F(PlanningLayersTest, AnimationPausesOnTheLastFrontBeforeStartingAgain) {
    IsochroneRouter router(nullptr);
    ComputeAnimatedPlan(router);
    const int last = router.ComputedCount() - 1;
    ASSERT_GE(last, 1);
    VectorAnimation animation(router);
    animation.SetArea(-kDeg, kDeg, kDeg, -kDeg);
    using Clock = std::chrono::steady_clock;
    std::mutex lock;
    std::condition_variable shown;
    std::vector<std::pair<Clock::time_point, std::string>> frames;
    VectorAnimation::Chart chart;
    chart.toScreen = [](const position& p, int* x, int* y) { *x = 100 + p.Lon() / 6000; *y = 100 - p.Lat() / 6000; };
    chart.showFrame = [&](const QImage&, const std::string& label) {
        std::lock_guard<std::mutex> hold(lock);
        frames.emplace_back(Clock::now(), label);
        shown.notify_all();
    };
    QImage view(200, 200, QImage::Format_RGB32);
    view.fill(Qt::white);
    animation.Begin(view, chart);
    const auto waitFor = [&](std::size_t count) {
        std::unique_lock<std::mutex> hold(lock);
        return shown.wait_for(hold, std::chrono::seconds(10), [&] { return frames.size() >= count; });
    };

    // Played up to the last front, then stopped a little more than a frame's time later: within
    // the pause (which ends a second and a quarter after the last front came), with room for a
    // busy machine's delays.
    animation.Play();
    ASSERT_TRUE(waitFor(static_cast<std::size_t>(last) + 1));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    animation.Stop();
    {
        std::lock_guard<std::mutex> hold(lock);
        EXPECT_EQ(animation.LabelOf(last), frames.back().second) << "the last front stays for the pause";
    }
    EXPECT_EQ(last, animation.Frame());

    // Played on: frame 0 comes after the pause.
    std::size_t seen = 0;
    {
        std::lock_guard<std::mutex> hold(lock);
        seen = frames.size();
    }
    const Clock::time_point played = Clock::now();
    animation.Play();
    ASSERT_TRUE(waitFor(seen + 1));
    animation.Stop();
    std::lock_guard<std::mutex> hold(lock);
    EXPECT_EQ(animation.LabelOf(0), frames[seen].second);
    EXPECT_GE(frames[seen].first - played, std::chrono::milliseconds(1000)) << "the pause before frame 0";
}
