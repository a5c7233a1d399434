// The overlay layers drawn by a real chart plot into an off-screen image, checked by pixel.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <fstream>

#include "BoatLayers.h"
#include "ChartPlot.h"
#include "CompetitorsLayer.h"
#include "DrawContext.h"
#include "FloatValue.h"
#include "LaylineLayers.h"
#include "MarkLayers.h"
#include "MarkSource.h"
#include "NavPositions.h"
#include "ProcessingGlobals.h"
#include "ShoreFile.h"
#include "ShorelineLayer.h"
#include "SplineTables.h"
#include "TestSupport.h"
#include "VariableAccess.h"
#include "VariableTable.h"
#include "Waypoint.h"

namespace {

// Text on the chart needs the application's fonts: one QGuiApplication for these tests.
int g_argc = 1;
// Qt needs argc and argv to stay valid for the application's lifetime, so both live at namespace
// scope rather than inside SetUp.
char g_arg0[] = "chartdisplay_tests";
char* g_argv[] = {g_arg0, nullptr};

class GuiApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        // Created once for the whole test program and left alive to the end of the process; a
        // later SetUp finds the instance and does nothing.
        if (QGuiApplication::instance() == nullptr) new QGuiApplication(g_argc, g_argv);
    }
};

// Registering during static initialisation lets gtest run the environment's SetUp before the first
// test.
[[maybe_unused]] auto* const g_env =
    ::testing::AddGlobalTestEnvironment(new GuiApplicationEnvironment);

// Passed to SetScreenSize; the mark laylines test expects ink 190 pixels from the mark and none at
// 230.
constexpr int kLaylineLength = 200;
const QRgb kWhite = qRgb(255, 255, 255);

// A gray level below 100 of 255 counts as drawn.
bool IsDark(QRgb c) { return qGray(c) < 100; }

class OverlayLayersTest : public ::testing::Test {
protected:
    // Every test starts from reset globals, a variable table and polar loaded from sample copies
    // in its own temp folder, the current pair 32/33, and all the variables the layers read set to
    // 0.
    void SetUp() override {
        ResetNavPositions();
        ResetProcessingGlobals();
        ResetNavWaypoint();
        g_magVariation = 0.0f;
        data.CopySample("j_vars06.d");
        data.CopySample("navpol.d");
        g_variables.Load(data.Path() / "j_vars06.d");
        // Without a loaded polar the laylines would have no angle to use.
        ASSERT_EQ(1, g_navPolar.Load((data.Path() / "navpol.d").string()));
        g_currentRateVariable = 32;
        g_currentDirectionVariable = 33;
        for (int n : {5, 6, 7, 8, 9, 10, 11, 18, 32, 33}) SetVariableValue(n, 0.0f);
        SetVariableValue(7, 0.0f);    // true wind from the north
        SetVariableValue(8, 40.0f);   // upwind
        SetVariableValue(9, 10.0f);   // 10 knots: beat angle 42 degrees in the polar
        // The boat halfway between the mark and the view's southern end.
        mark = position(60 * kDeg, 23 * kDeg);
        // 6000 units make a minute, so the boat is 10 minutes of latitude south of the mark; with
        // the view's far end 20 minutes south, the boat lies midway.
        boat = position(60 * kDeg - 10 * 6000, 23 * kDeg);
        g_navWaypoint.CopyLatLon(mark);
        g_gpsPosition = boat;
        plot = std::make_unique<ChartPlot>();
        plot->SetScreenSize(kLaylineLength);
        plot->SetViewEnds(mark, position(60 * kDeg - 20 * 6000, 23 * kDeg), ViewBoatToMark);
        // The view is fitted to the 800 by 600 client after its ends are set.
        plot->SetClientRect(client);
        plot->FitToClient(client);
        image = QImage(client.Width(), client.Height(), QImage::Format_RGB32);
        // White background: every check reads dark or coloured pixels against it.
        image.fill(kWhite);
    }
    void TearDown() override {
        // The mark source goes first, since a test may have pointed it at a local object that no
        // longer exists once the test ends.
        SetChartMarkSource(nullptr);
        plot.reset();
        g_variables.Clear();
        ResetNavPositions();
        ResetProcessingGlobals();
        ResetNavWaypoint();
    }
    // The window pixel of a chart position under the plot's current view and rotation.
    std::pair<int, int> Pixel(const position& p) {
        int x = 0, y = 0;
        plot->PosToWin(p, &x, &y);
        return {x, y};
    }
    /// Runs f with g_currentDC on a painter over the image.
    template <class F>
    void Paint(F f) {
        QPainter painter(&image);
        // The scope sets g_currentDC for layers that draw through the global; the painter finishes
        // when Paint returns, so the image holds the result afterwards.
        CurrentDCScope scope(&painter);
        f();
    }
    /// Dark pixels within 1 pixel of the point at distance d from (x, y) along screen bearing b.
    bool DarkAlong(int x, int y, double bearingDeg, double d) {
        // Screen bearings run clockwise from up: x grows with the sine, and y shrinks with the
        // cosine because rows grow downwards; 57.29578 is degrees per radian.
        const double a = bearingDeg / 57.29578;
        const int px = x + static_cast<int>(std::lround(d * std::sin(a)));
        const int py = y - static_cast<int>(std::lround(d * std::cos(a)));
        // A 3 by 3 window absorbs rounding of the sampled point; pixels outside the image are
        // skipped.
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                if (image.rect().contains(px + dx, py + dy) && IsDark(image.pixel(px + dx, py + dy)))
                    return true;
        return false;
    }
    int CountPixels(QRgb colour) const {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) == colour;
        return n;
    }

    TempDataFolder data;
    const ChartRect client{0, 0, 800, 600};
    std::unique_ptr<ChartPlot> plot;
    QImage image;
    position mark;
    position boat;
};

TEST_F(OverlayLayersTest, MarkLaylinesRunBackFromTheMarkAtTheOptimumAngle) {
    float a = 0.0f, s = 0.0f;
    // At 10 knots the sample polar's optimum is 42 degrees; the layline bearings below rest on it.
    g_navPolar.OptimumAt(1, 10.0f, &a, &s);
    ASSERT_NEAR(42.0f, a, 0.01f);
    // The layline offsets are computed from the polar before the layer draws them.
    plot->ComputeLaylines();
    const auto [mx, my] = Pixel(mark);
    Paint([&] {
        plot->Layer(kMarkLaylinesLayer)->Draw();
        plot->Layer(kMarkLaylinesLayer)->DrawTransient();
    });
    // Wind from 000: the tacks steer 318 and 042; the laylines run back from the mark towards
    // 138 and 222.
    for (double b : {138.0, 222.0})
        for (double d : {20.0, 100.0, 190.0}) EXPECT_TRUE(DarkAlong(mx, my, b, d)) << b << " " << d;
    // Due south lies between the two laylines, so nothing is drawn there.
    EXPECT_FALSE(DarkAlong(mx, my, 180.0, 100.0));
    EXPECT_FALSE(DarkAlong(mx, my, 138.0, 230.0)) << "the layline ends at its length";
}

TEST_F(OverlayLayersTest, EveryTransientDrawnTwiceLeavesTheImageAsItWas) {
    // Variable 18, the current pair 32 and 33, and 5 get values so each transient layer has
    // something to draw.
    SetVariableValue(18, 45.0f);
    SetVariableValue(5, 30.0f);
    SetVariableValue(33, 90.0f);
    SetVariableValue(32, 1.5f);
    Paint([&] { plot->DrawAll(g_currentDC); });
    // The course line takes its ends at the first update pass.
    Paint([&] { plot->DrawUpdate(g_currentDC); });
    for (int i : {kMarkLaylinesLayer, kBoatLaylinesLayer, kCourseLineLayer, kLimitLaylinesLayer}) {
        const QImage before = image.copy();
        // Transients are drawn in not-xor: one draw changes the image, and a second at the same
        // place restores every pixel.
        Paint([&] { plot->Layer(i)->DrawTransient(); });
        EXPECT_NE(before, image) << "layer " << i << " draws something";

        Paint([&] { plot->Layer(i)->DrawTransient(); });
        EXPECT_EQ(before, image) << "layer " << i;
    }
    // The whole update pass: erase, move, redraw.
    const QImage before = image.copy();
    // An update pass erases the old transients and draws them again; with nothing moved the two
    // cancel exactly.
    Paint([&] { plot->DrawUpdate(g_currentDC); });
    EXPECT_EQ(before, image) << "nothing moved, so nothing changes";
}

TEST_F(OverlayLayersTest, TidalBoatLaylinesWithoutAStreamOrWayDrawAndEraseCleanly) {
    // The diamonds' pair with no tide tables: every stream lookup fails, the laylines stop at
    // their first point; a boat without way over the ground must not divide by zero.
    g_currentRateVariable = 36;
    g_currentDirectionVariable = 37;
    SetVariableValue(9, 0.0f);
    // With 9 and 11 at 0 there is no speed over the ground, which the layer must not divide by.
    SetVariableValue(11, 0.0f);
    const QImage blank = image.copy();
    Paint([&] {
        auto* layer = static_cast<BoatLaylinesLayer*>(plot->Layer(kBoatLaylinesLayer));
        layer->Draw();
        // Draw switches to tidal laylines for this current pair; with every stream lookup failing,
        // the two transient draws still cancel and leave the blank image.
        EXPECT_TRUE(layer->flags & kTidalLaylinesFlag);
        layer->DrawTransient();
        layer->DrawTransient();
    });
    EXPECT_EQ(blank, image);
}

TEST_F(OverlayLayersTest, BoatOutlineStandsAtTheBoatsPixelPointingAlongItsHeading) {
    const auto [bx, by] = Pixel(boat);
    Paint([&] {
        auto* layer = static_cast<BoatLayer*>(plot->Layer(kBoatLayer));
        layer->PrepareOutline();
        layer->ReleaseBackground();
        layer->Update();
    });
    // The outline's colour, compared exactly.
    const QRgb green = qRgb(0, 192, 0);
    // Heading 000: the hull runs from the bow at the boat's pixel down the screen.
    EXPECT_EQ(green, image.pixel(bx, by + 10));
    EXPECT_EQ(green, image.pixel(bx, by + 40));
    EXPECT_EQ(kWhite, image.pixel(bx, by - 6)) << "nothing ahead of the bow";
    // 60 pixels astern is past the end of the hull.
    EXPECT_EQ(kWhite, image.pixel(bx, by + 60));

    // Moving the boat puts back what was under it.
    g_gpsPosition = position(boat.Lat(), boat.Lon() + 2 * 6000);
    Paint([&] {
        auto* layer = static_cast<BoatLayer*>(plot->Layer(kBoatLayer));
        layer->PrepareOutline();
        // The old outline is erased before Update draws at the new position, 2 minutes of
        // longitude east: the old hull pixel turns white again while the new hull is still green.
        layer->EraseBoat();
        layer->Update();
    });
    EXPECT_EQ(kWhite, image.pixel(bx, by + 10));
    EXPECT_GT(CountPixels(green), 100);
}

// The boat's position is known without a heading: a boat on GPS alone, or whose compass dropped
// out, once left the chart for as long as the heading had no value. It now stays at its
// position, turned by its course over ground, or bow up without one. The chart is turned so
// that the mark, due east of the boat, is up: north lies to the left.
TEST_F(OverlayLayersTest, BoatWithoutAHeadingStaysTurnedByItsCourseOverGroundOrBowUp) {
    mark = position(boat.Lat(), boat.Lon() + 10 * 6000);
    g_navWaypoint.CopyLatLon(mark);
    plot->SetNorthUp(0);
    plot->SetViewEnds(mark, position(boat.Lat(), boat.Lon() - 10 * 6000), ViewBoatToMark);
    plot->FitToClient(client);
    // A ScreenBearing of 270 for north means north points left, and screen bearings here are
    // magnetic ones plus 270: heading 000 gives 270, a course over ground of 180 gives 450, so 90,
    // and with neither the bow points up at 0.
    ASSERT_NEAR(270.0f, plot->ScreenBearing(0.0f), 0.5f);
    const struct {
        const char* name;
        float heading, cog;  ///< degrees magnetic (the variation is 0)
        double bowDeg;       ///< where the bow points on the screen
    } cases[] = {
        {"a heading of 000", 0.0f, 180.0f, 270.0},
        {"no heading, a course over ground of 180", FloatValue::kNoValue, 180.0f, 90.0},
        {"neither", FloatValue::kNoValue, FloatValue::kNoValue, 0.0},
    };
    const std::pair<int, int> pixel = Pixel(boat);
    const int bx = pixel.first, by = pixel.second;
    const QRgb green = qRgb(0, 192, 0);
    // The same sampling as DarkAlong, but of a single exact pixel from the boat's position.
    const auto at = [&](double bearingDeg, double d) {
        const double a = bearingDeg / 57.29578;
        return image.pixel(bx + static_cast<int>(std::lround(d * std::sin(a))),
                           by - static_cast<int>(std::lround(d * std::cos(a))));
    };
    for (const auto& c : cases) {
        // Variable 6 carries the heading and 18 the course over ground in these cases.
        SetVariableValue(6, c.heading);
        SetVariableValue(18, c.cog);
        // Each case starts from a white image so the previous outline cannot satisfy the checks.
        image.fill(kWhite);
        Paint([&] {
            auto* layer = static_cast<BoatLayer*>(plot->Layer(kBoatLayer));
            layer->PrepareOutline();
            layer->ReleaseBackground();
            layer->Update();
        });
        // The hull runs from the bow at the boat's pixel back along the stern's bearing.
        EXPECT_EQ(green, at(c.bowDeg + 180.0, 10)) << c.name;
        EXPECT_EQ(green, at(c.bowDeg + 180.0, 40)) << c.name;
        EXPECT_EQ(kWhite, at(c.bowDeg, 6)) << c.name << ": nothing ahead of the bow";
    }
}

TEST_F(OverlayLayersTest, NoCourseNoWindDrawNoFigure) {
    // Every value the wind and course line layers read is set to no value, the current rate too,
    // so neither may put down a pixel.
    for (int n : {6, 18, 5, 10, 11}) SetVariableValue(n, FloatValue::kNoValue);
    SetVariableValue(32, FloatValue::kNoValue);
    Paint([&] {
        plot->Layer(kWindLayer)->Draw();
        plot->Layer(kCourseLineLayer)->Update();
        plot->Layer(kCourseLineLayer)->DrawTransient();
    });
    EXPECT_EQ(image.width() * image.height(), CountPixels(kWhite));
}

TEST_F(OverlayLayersTest, CourseLineRunsRedFromTheBoatAlongTheCourseOverGround) {
    // Course over ground 090 with variable 5 empty: the line follows the course alone.
    SetVariableValue(18, 90.0f);
    SetVariableValue(5, FloatValue::kNoValue);
    const auto [bx, by] = Pixel(boat);
    Paint([&] {
        plot->Layer(kCourseLineLayer)->Update();
        plot->Layer(kCourseLineLayer)->DrawTransient();
    });
    // Not-xor of red on white leaves red.
    EXPECT_EQ(qRgb(255, 0, 0), image.pixel(bx + 50, by));
    EXPECT_EQ(qRgb(255, 0, 0), image.pixel(bx + 300, by));
    EXPECT_EQ(kWhite, image.pixel(bx - 50, by));
}

TEST_F(OverlayLayersTest, NorthArrowAndWindVane) {
    SetVariableValue(11, 9.0f);
    SetVariableValue(10, 90.0f);  // from the east
    const auto [bx, by] = Pixel(boat);
    Paint([&] {
        plot->Layer(kNorthLayer)->Draw();
        plot->Layer(kWindLayer)->Draw();
    });
    // Between the north arrow's tip at row 22 and tail at row 42 in column 16, the points the
    // figure test gives for rotation 0.
    EXPECT_TRUE(IsDark(image.pixel(16, 30)));
    EXPECT_TRUE(IsDark(image.pixel(16, 40)));
    // 9 knots at vector scale 15 over 9: 15 pixels towards the east.
    EXPECT_TRUE(IsDark(image.pixel(bx + 10, by)));
    EXPECT_FALSE(IsDark(image.pixel(bx - 10, by)));
}

// A replay sample with fix and dead reckoning at the same point and 11 values; slot 10 takes the
// wind speed and slot 8 the wind direction.
ReplaySample SampleAt(const position& fix, float windSpeed, float windDirection) {
    ReplaySample s;
    s.fix = fix;
    s.dr = fix;
    s.values.assign(11, 0.0f);
    s.values[10] = windSpeed;
    s.values[8] = windDirection;
    return s;
}

TEST_F(OverlayLayersTest, ReplayedTrackDoesNotJoinAcrossAStretchOffScreen) {
    // Newest first: two samples in view, one far outside, two in view again.
    const position inA(boat.Lat(), boat.Lon() + 6000);
    const position inB(boat.Lat(), boat.Lon() + 2 * 6000);
    // 5 degrees south is far outside the view's 20 minutes.
    const position outside(boat.Lat() - 5 * kDeg, boat.Lon());
    const position inC(boat.Lat() + 2 * 6000, boat.Lon() - 2 * 6000);
    const position inD(boat.Lat() + 2 * 6000, boat.Lon() - 6000);
    std::vector<ReplaySample> samples;
    for (const position& p : {inA, inB, outside, inC, inD}) samples.push_back(SampleAt(p, 0, 0));
    auto* track = plot->Layer(kPfTrackLayer);
    Paint([&] {
        track->Draw();
        // ReplayBegin takes the newest sample and ReplayStep walks back through the rest; the
        // segments into and out of the off-screen sample must not be drawn.
        track->ReplayBegin(&samples[0]);
        for (size_t i = 1; i < samples.size(); ++i) track->ReplayStep(&samples[i]);
        track->ReplayEnd();
    });
    const auto [ax, ay] = Pixel(inA);
    const auto [bx, by] = Pixel(inB);
    const auto [cx, cy] = Pixel(inC);
    const auto [dx, dy] = Pixel(inD);
    const auto [px, py] = Pixel(boat);
    EXPECT_TRUE(IsDark(image.pixel((ax + bx) / 2, ay))) << "A to B";
    EXPECT_TRUE(IsDark(image.pixel((cx + dx) / 2, cy))) << "C to D";
    EXPECT_FALSE(IsDark(image.pixel((bx + cx) / 2, (by + cy) / 2))) << "no line from B to C";
    EXPECT_FALSE(IsDark(image.pixel((px + ax) / 2 , (py + ay) / 2 - 3)));
    EXPECT_EQ(px, track->ScreenX()) << "the live point is back after the replay";
    EXPECT_EQ(py, track->ScreenY());
}

TEST_F(OverlayLayersTest, ReplayedWindVanesKeepTheVectorGap) {
    // A vane closer than 8 pixels to the last base reuses that base.
    plot->SetVectorGap(8.0f);
    auto* wind = static_cast<WindLayer*>(plot->Layer(kWindLayer));
    // Three samples a pixel or two apart, then one well away: the close ones share a base.
    const auto [bx, by] = Pixel(boat);
    std::vector<ReplaySample> samples;
    // Samples 0, 2 and 4 pixels east stay within the 8-pixel gap of the first base; 40 pixels east
    // starts a new one.
    for (int dxPixels : {0, 2, 4, 40}) {
        position p;
        plot->WinToPos(&p, bx + dxPixels, by);
        samples.push_back(SampleAt(p, 9.0f, 0.0f));
    }
    std::vector<WindowPoint> bases;
    Paint([&] {
        wind->Draw();  // the full pass draws before it replays
        wind->ReplayBegin(&samples[0]);
        bases.push_back(wind->VaneBase());
        for (size_t i = 1; i < samples.size(); ++i) {
            wind->ReplayStep(&samples[i]);
            bases.push_back(wind->VaneBase());
        }
        wind->ReplayEnd();
    });
    EXPECT_EQ(bases[0], bases[1]);
    EXPECT_EQ(bases[0], bases[2]);
    EXPECT_NEAR(bx + 40, bases[3].x, 1);
    // A 9-knot wind from the north draws its vane up from the base, so the pixel 10 above is dark.
    EXPECT_TRUE(IsDark(image.pixel(bx, by - 10))) << "a vane towards the north wind";
}

// In-memory mark source: waypoints and route steps are the same list, and LoadRouteStep rejects
// indices outside it and stamps each waypoint with its step index.
class ThreeMarks : public MarkSource {
public:
    std::vector<position> steps;
    int WaypointCount() override { return static_cast<int>(steps.size()); }
    bool LoadWaypoint(int i, Waypoint& w) override { return LoadRouteStep(i, w); }
    int RouteStepCount() override { return static_cast<int>(steps.size()); }
    bool LoadRouteStep(int s, Waypoint& w) override {
        if (s < 0 || s >= RouteStepCount()) return false;
        w.CopyLatLon(steps[s]);
        w.SetRouteIndex(s);
        return true;
    }
};

TEST_F(OverlayLayersTest, CourseMarksOrderEndsWithTheActiveOneAndAnEmptyRouteDrawsNothing) {
    // The order starts after the active step, wraps round and ends with it: active 1 of 3 gives 2,
    // 0, 1; active 2 of 3 gives 0, 1, 2; no steps give an empty list even with active 4.
    EXPECT_EQ((std::vector<int>{2, 0, 1}), CourseMarkOrder(1, 3));
    EXPECT_EQ((std::vector<int>{0, 1, 2}), CourseMarkOrder(2, 3)) << "active last: from step 0";
    EXPECT_EQ((std::vector<int>{0}), CourseMarkOrder(0, 1));
    EXPECT_TRUE(CourseMarkOrder(4, 0).empty());

    // An empty route: none of the three mark layers may draw.
    ThreeMarks none;
    SetChartMarkSource(&none);
    Paint([&] {
        plot->Layer(kCourseMarksLayer)->Draw();
        plot->Layer(kJoinWaypointsLayer)->Draw();
        plot->Layer(kOtherMarksLayer)->Draw();
    });
    EXPECT_EQ(image.width() * image.height(), CountPixels(kWhite));
}

TEST_F(OverlayLayersTest, RouteLegsJoinTheMarksAndMarksAreBoxed) {
    ThreeMarks route;
    // Boat and mark share a longitude, so the leg is a vertical line whose midpoint is checked;
    // the third mark lies 10 minutes east of the mark.
    route.steps = {boat, mark, position(mark.Lat(), mark.Lon() + 10 * 6000)};
    SetChartMarkSource(&route);
    Paint([&] {
        plot->Layer(kJoinWaypointsLayer)->Draw();
        plot->Layer(kCourseMarksLayer)->Draw();
    });
    const auto [bx, by] = Pixel(boat);
    const auto [mx, my] = Pixel(mark);
    EXPECT_TRUE(IsDark(image.pixel(bx, (by + my) / 2))) << "the leg from the boat to the mark";
    EXPECT_TRUE(IsDark(image.pixel(mx - 3, my))) << "the mark's box";
}

TEST_F(OverlayLayersTest, CompetitorTrackIsDrawnInItsColourWithDiamonds) {
    const position a(boat.Lat(), boat.Lon() - 3 * 6000);
    const position b(boat.Lat(), boat.Lon() + 3 * 6000);
    // Each position is a record of three 32-bit integers, 0, latitude and longitude, written low
    // byte first.
    std::string records;
    for (const position& p : {a, b})
        for (int32_t v : {0, p.Lat(), p.Lon()})
            for (int i = 0; i < 4; ++i) records.push_back(static_cast<char>(static_cast<uint32_t>(v) >> (8 * i)));
    data.Write("boats/b1.dat", records);
    // The competitor list names the track file under boats/; the test expects its line drawn blue.
    data.Write("competitors.txt", "  1 Aalto b1.dat 12 0 5 0 0 255 \n");
    Paint([&] { plot->Layer(kCompetitorsLayer)->Draw(); });
    const auto [ax, ay] = Pixel(a);
    const auto [cx, cy] = Pixel(b);
    const QRgb blue = qRgb(0, 0, 255);
    // Midway along the line, then 2 pixels off each end where the diamonds are.
    EXPECT_EQ(blue, image.pixel((ax + cx) / 2, ay));
    EXPECT_EQ(blue, image.pixel(ax, ay - 2)) << "diamond";
    EXPECT_EQ(blue, image.pixel(cx, cy + 2)) << "diamond at the last position";
}

TEST_F(OverlayLayersTest, ShorelineIsDrawnWhereItsPointsProject) {
    const position west(boat.Lat() + 3 * 6000, boat.Lon() - 4 * 6000);
    const position east(boat.Lat() + 3 * 6000, boat.Lon() + 4 * 6000);
    // Both ends share a latitude, so they project onto the same row within a pixel.
    const std::vector<uint8_t> file = BuildShoreFile({{{west.Lat() / 30, west.Lon() / 30},
                                                       {east.Lat() / 30, east.Lon() / 30}}});
    {
        std::ofstream out(data.Path() / "shore.d", std::ios::binary);
        out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    }
    Paint([&] { plot->Layer(kShorelineLayer)->Draw(); });
    const auto [wx, wy] = Pixel(west);
    const auto [ex, ey] = Pixel(east);
    EXPECT_NEAR(wy, ey, 1);
    // Three columns along the line, each checked within a pixel of the row.
    for (int x : {wx + 5, (wx + ex) / 2, ex - 5}) {
        bool dark = false;
        for (int dy = -1; dy <= 1; ++dy) dark |= IsDark(image.pixel(x, wy + dy));
        EXPECT_TRUE(dark) << x;
    }
}

TEST_F(OverlayLayersTest, LimitsLaylinesWriteTheirSettingsAndCoincideInASteadyWind) {
    // The fixture's plot has already written limlayln.d before this layer is built.
    EXPECT_NE("", data.Read("limlayln.d"));
    int64_t now = 1000;
    // A separate layer whose clock the test sets through now.
    LimitLaylinesLayer layer(plot.get(), "limits laylines", kLimitLaylinesLayer, [&] { return now; });
    SetVariableValue(10, 0.0f);
    SetVariableValue(11, 10.0f);
    // 21 samples at times 1060 to 1080 in a wind of 10 from 0; with no change the record shows no
    // veer and no back.
    for (now = 1060; now <= 1080; ++now) layer.Sample();
    EXPECT_EQ(0, layer.Record().Veered());
    EXPECT_EQ(0, layer.Record().Backed());
    plot->ComputeLaylines();
    layer.Draw();
    // With no veer or back, the ends coincide pairwise.
    EXPECT_EQ(layer.Ends()[0], layer.Ends()[1]);
    EXPECT_EQ(layer.Ends()[2], layer.Ends()[3]);
    // A steady wind over the water gives the mark laylines' angles.
    const auto& o = plot->LaylineOffsets();
    // End 2 matches the mark laylines' offsets within a pixel.
    EXPECT_NEAR(o[0], layer.Ends()[2][0], 1);
    EXPECT_NEAR(o[1], layer.Ends()[2][1], 1);
}

TEST_F(OverlayLayersTest, LimitsLaylinesInASteadyWindStayVisible) {
    // The veered and backed pairs coincide; drawn both, the not-xor lines would cancel out.
    auto* layer = static_cast<LimitLaylinesLayer*>(plot->Layer(kLimitLaylinesLayer));
    plot->ComputeLaylines();
    const QImage blank = image.copy();
    Paint([&] {
        layer->Draw();
        layer->DrawTransient();
    });
    ASSERT_EQ(layer->Ends()[0], layer->Ends()[1]);
    const auto [mx, my] = Pixel(mark);
    EXPECT_GT(image.width() * image.height() - CountPixels(kWhite), 100);
    // The ends are offsets with y up, so halfway along end 0 lies at the mark's x plus half and y
    // minus half; that pixel must be magenta, not cancelled.
    EXPECT_EQ(qRgb(255, 0, 255), image.pixel(mx + layer->Ends()[0][0] / 2, my - layer->Ends()[0][1] / 2));
    // One more transient draw removes the lines and restores the blank image.
    Paint([&] { layer->DrawTransient(); });
    EXPECT_EQ(blank, image);
}

TEST_F(OverlayLayersTest, SampleShorelineOffHankoDraws) {
    data.CopySample("shore.d");
    const position hanko(static_cast<int32_t>(59.83 * kDeg), static_cast<int32_t>(22.95 * kDeg));
    // The fixture's view is replaced by a fixed area 9 minutes north and south and 18 east and
    // west of this point.
    plot->SetViewEnds(position(hanko.Lat() + 9 * 6000, hanko.Lon() + 18 * 6000),
                      position(hanko.Lat() - 9 * 6000, hanko.Lon() - 18 * 6000), ViewFixedArea);
    plot->FitToClient(client);
    ShoreWalkResult result;
    Paint([&] {
        const ViewBox& v = plot->GetViewBox();
        // The projection takes the plot's current origin, reference, scale and rotation.
        const ShoreProjection p = ShoreProjection::Make(plot->OriginX(), plot->OriginY(),
                                                        plot->Reference().Lat(),
                                                        plot->Reference().Lon(), plot->Scale(),
                                                        plot->Rotation());
        // DrawShore reads the file clipped to the view box's edges and reports whether it found
        // damage and how many pieces it drew.
        result = DrawShore(data.Path() / "shore.d", v.west, v.north, v.east, v.south, p,
                           *g_currentDC, nullptr);
    });
    EXPECT_FALSE(result.damaged);
    EXPECT_GT(result.piecesDrawn, 10);
    EXPECT_GT(image.width() * image.height() - CountPixels(kWhite), 2000);
    // An environment variable may name a PNG path to save the image for inspection.
    if (const char* out = std::getenv("VELTRANE_SHORE_PNG")) image.save(out);
}

}  // namespace
