#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <memory>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QImage>
#include <QLineEdit>
#include <QObject>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "AtomicFile.h"
#include "GeoFile.h"
#include "IF_Display.h"
#include "GeoRefWindow.h"
#include "IF_Modes.h"
#include "TestSupport.h"
#include "TypedPosition.h"

class PhotochartTestAccess {
public:
    static int AddGeoRef(IF_Display& d, int x, int y, float lat, float lon) {
        return d.AddGeoRef(POINT{x, y}, lat, lon);
    }
};

namespace {

constexpr int kImageW = 400, kImageH = 200;

class IF_DisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        QImage image(kImageW, kImageH, QImage::Format_RGB32);
        image.fill(QColor(10, 120, 200));
        QPainter p(&image);
        p.fillRect(0, 0, 20, 20, Qt::red);  // the image's top-left corner is red
        p.end();
        m_image = (m_data.Path() / "bay.1999.png").string();
        ASSERT_TRUE(image.save(QString::fromStdString(m_image)));
        m_geo = (m_data.Path() / "bay.1999.geo").string();
    }
    void WriteGeo(int type, std::initializer_list<GeoRefPoint> pts) {
        std::vector<GeoRefPoint> v;
        for (const auto& p : pts) v.push_back({p.x, p.y, p.pos});
        ASSERT_TRUE(geofile::Write(m_geo, type, v.data(), static_cast<int>(v.size()), nullptr));
    }
    // What the display draws into a white picture of the given size.
    static QImage Render(IF_Display& d, int w, int h) {
        QImage out(w, h, QImage::Format_RGB32);
        out.fill(Qt::white);
        QPainter painter(&out);
        d.IF_Show(&painter);
        painter.end();
        return out;
    }
    // Window pixel of a world point at the identity view.
    static POINT Pixel(const GeoRefPoint& p) { return {p.x, kImageH - p.y}; }

    TempDataFolder m_data;
    RecordingUi m_ui;
    std::string m_image, m_geo;
};

const GeoRefPoint kEq[3] = {{20, 30, position(21540000, 8420000)},
                            {380, 40, position(21545000, 8520000)},
                            {200, 180, position(21580000, 8470000)}};

TEST_F(IF_DisplayTest, EquidistantModeReproducesItsReferencePoints) {
    WriteGeo(3, {kEq[0], kEq[1], kEq[2]});
    IF_Display d;
    ASSERT_EQ(d.IF_LoadFile(m_image), 1);
    ASSERT_NE(d.current, nullptr);
    EXPECT_EQ(d.current->type, IF_EQUIDISTANT);
    for (const auto& g : kEq) {
        const POINT px = Pixel(g);
        position p;
        ASSERT_EQ(d.IF_win_to_pos(&p, px.x, px.y), 1);
        EXPECT_NEAR(p.Lat(), g.pos.Lat(), 1);
        EXPECT_NEAR(p.Lon(), g.pos.Lon(), 1);
        int x = 0, y = 0;
        d.IF_pos_to_win(g.pos, &x, &y);
        EXPECT_EQ(x, px.x);
        EXPECT_EQ(y, px.y);
    }
}

TEST_F(IF_DisplayTest, CollinearPointsAreAGeoreferencingError) {
    WriteGeo(3, {{10, 10, position(100, 100)}, {20, 20, position(200, 200)}, {30, 30, position(300, 300)}});
    IF_Display d;
    ASSERT_EQ(d.IF_LoadFile(m_image), 1);
    EXPECT_EQ(m_ui.TakeTexts(), std::vector<std::string>{"Georeferencing Error!"});
    position p(5, 5);
    EXPECT_EQ(d.IF_win_to_pos(&p, 10, 10), 0);
    EXPECT_TRUE(p == position(0, 0));
    const QImage out = Render(d, 100, 100);  // an unsolved chart draws nothing
    EXPECT_EQ(out.pixelColor(5, 5), QColor(Qt::white));
}

TEST_F(IF_DisplayTest, MercatorChartIgnoresTheSecondLatitude) {
    const GeoRefPoint p0{50, 40, position(59 * 360000, 22 * 360000)};
    const GeoRefPoint right{350, 160, position(60 * 360000, 24 * 360000)};
    const GeoRefPoint wrong{350, 160, position(10 * 360000, 24 * 360000)};
    WriteGeo(4, {p0, right});
    IF_Display a;
    ASSERT_EQ(a.IF_LoadFile(m_image), 1);
    WriteGeo(4, {p0, wrong});
    IF_Display b;
    ASSERT_EQ(b.IF_LoadFile(m_image), 1);
    EXPECT_EQ(a.current->type, IF_MERCATOR);
    for (POINT px : {POINT{50, 160}, POINT{350, 40}, POINT{0, 0}, POINT{123, 77}}) {
        position pa, pb;
        ASSERT_EQ(a.IF_win_to_pos(&pa, px.x, px.y), 1);
        ASSERT_EQ(b.IF_win_to_pos(&pb, px.x, px.y), 1);
        EXPECT_TRUE(pa == pb) << px.x << "," << px.y;
    }
    // The first reference point maps to itself; the second's longitude holds.
    position at0, at1;
    a.IF_win_to_pos(&at0, Pixel(p0).x, Pixel(p0).y);
    EXPECT_NEAR(at0.Lat(), p0.pos.Lat(), 400);  // within a pixel (about 0.9' of latitude here)
    EXPECT_NEAR(at0.Lon(), p0.pos.Lon(), 1);
    a.IF_win_to_pos(&at1, Pixel(right).x, Pixel(right).y);
    EXPECT_NEAR(at1.Lon(), right.pos.Lon(), 1);
    int x, y;
    a.IF_pos_to_win(p0.pos, &x, &y);
    EXPECT_EQ(x, Pixel(p0).x);
    EXPECT_EQ(y, Pixel(p0).y);
}

// The fuzzer's ".geo" files. One column: a Mercator chart whose two points lie in one pixel
// column (longitudes 5 and 60 units apart, both at x 0) has no scale. Far columns: points 2.8e9
// columns apart (more than an int spans) and a first latitude of -3134 degrees, which has no
// Mercator ordinate. Each stays uncalibrated instead of dividing by the scale or overflowing.
TEST_F(IF_DisplayTest, MercatorPointsWithoutAScaleLeaveTheChartUncalibrated) {
    for (const char* fixture : {"mercator-one-column.geo", "mercator-far-columns.geo"}) {
        std::filesystem::copy_file(SourceDir() / "photochart/tests/data" / fixture, m_geo,
                                   std::filesystem::copy_options::overwrite_existing);
        IF_Display d;
        ASSERT_EQ(d.IF_LoadFile(m_image), 1) << fixture;
        EXPECT_EQ(d.current->type, IF_MERCATOR) << fixture;
        EXPECT_EQ(d.current->georeferenced, 0) << fixture;
        position p(5, 5);
        EXPECT_EQ(d.IF_win_to_pos(&p, 10, 10), 0) << fixture;
        EXPECT_TRUE(p == position(5, 5)) << fixture;
    }
}

// The fuzzer's warp ".geo": its centre point on row -2^31. The warp display counts rows up from
// the host's bottom edge; such a row lies far off any window and is held there like every
// computed pixel (counting it from the other edge overflowed).
TEST_F(IF_DisplayTest, AWarpPointOnAnyRowIsCountedFromTheOtherEdge) {
    const struct {
        int64_t height;
        int32_t y;
        int32_t expected;
    } rows[] = {
        {100, 30, 70}, {100, 130, -30}, {0, INT_MIN, 1000000000}, {100, INT_MAX, -1000000000}};
    for (const auto& r : rows) EXPECT_EQ(georef::FlipRow(r.height, r.y), r.expected) << r.y;

    std::filesystem::copy_file(SourceDir() / "photochart/tests/data/warp-row-beyond-int.geo", m_geo,
                               std::filesystem::copy_options::overwrite_existing);
    IF_Display d;
    ASSERT_EQ(d.IF_LoadFile(m_image), 1);
    EXPECT_EQ(d.current->type, IF_WARP);
}

// Reference points 2.2e9 pixels apart (their difference beyond an int): the scale comes from the
// true distance, so a position between them lands between their pixels. Mercator: columns
// -1.1e9 and 1.1e9 at longitudes 0 and 10 degrees, so 5 degrees is column 0. Polar: rows 9e8 and
// -1.3e9 on one meridian at 89 and 60 degrees, so the latitude halfway in the projection's
// distance from the pole is row -2e8 (window row 2e8 + 200). A unit of latitude is about 100
// rows there: a thousand rows is well inside the error a wrapped difference makes (about 5e7).
TEST_F(IF_DisplayTest, ReferencePointsFartherApartThanAnIntSpansAreMeasured) {
    const auto t = [](double degrees) { return std::tan((90.0 - degrees) * M_PI / 360.0); };
    const double halfway = 90.0 - 360.0 / M_PI * std::atan((t(89) + t(60)) / 2);
    const struct {
        const char* name;
        int type;
        std::vector<GeoRefPoint> points;
        position at;
        bool row;  // which window coordinate is checked
        double expected;
    } cases[] = {
        {"Mercator columns",
         4,
         {{-1100000000, 0, position(10 * 360000, 0)},
          {1100000000, 0, position(20 * 360000, 10 * 360000)}},
         position(10 * 360000, 5 * 360000),
         false,
         0.0},
        {"polar rows",
         5,
         {{200, 900000000, position(89 * 360000, 0)},
          {200, -1300000000, position(60 * 360000, 0)},
          {300, 900000000, position(89 * 360000, 10 * 360000)}},
         position(static_cast<int32_t>(std::lround(halfway * 360000)), 0),
         true,
         200000200.0},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(geofile::Write(m_geo, c.type, c.points.data(),
                                   static_cast<int>(c.points.size()), nullptr));
        IF_Display d;
        ASSERT_EQ(d.IF_LoadFile(m_image), 1) << c.name;
        ASSERT_EQ(d.current->georeferenced, 1) << c.name;
        int x = 0, y = 0;
        d.IF_pos_to_win(c.at, &x, &y);
        EXPECT_NEAR(c.row ? y : x, c.expected, 1000) << c.name;
    }
}

TEST_F(IF_DisplayTest, LoadingFollowsTheGeoFile) {
    IF_Display unreferenced;
    EXPECT_EQ(unreferenced.IF_LoadFile(m_image), 1);  // no ".geo": collects points
    EXPECT_EQ(unreferenced.current->type, IF_UNREFERENCED);
    ASSERT_EQ(m_ui.TakeTexts().size(), 1u);  // the georeferencing window says what to do
    EXPECT_EQ(unreferenced.geoPath, m_geo);

    WriteGeo(1, {});
    IF_Display host;
    EXPECT_EQ(host.IF_LoadFile(m_image), 0);
    m_data.Write("bay.1999.geo", "");
    IF_Display empty;
    EXPECT_EQ(empty.IF_LoadFile(m_image), 0);
}

// The georeference of an image was written in the file's place: a write that failed said
// nothing (the window stayed waiting for points) and could leave a cut file.
TEST_F(IF_DisplayTest, AGeoreferenceThatCannotBeWrittenIsToldAndTheNextClickTriesAgain) {
    IF_Display d;
    ASSERT_EQ(d.IF_LoadFile(m_image), 1);
    m_ui.TakeTexts();
    auto* unref = static_cast<IF_UnreferencedDisplay*>(d.current);
    unref->targetType = IF_MERCATOR;
    m_data.Write("bay.1999.geo/kept", "kept");  // a folder in the file's place
    EXPECT_EQ(PhotochartTestAccess::AddGeoRef(*unref, 50, 40, 59.0f, 22.0f), 0);
    EXPECT_EQ(PhotochartTestAccess::AddGeoRef(*unref, 350, 160, 60.0f, 24.0f), 0);
    EXPECT_EQ(m_ui.TakeTexts(),
              std::vector<std::string>{CannotWriteMessage(m_geo, std::strerror(EISDIR))});
    EXPECT_EQ(d.current, unref) << "still waiting to be georeferenced";
    EXPECT_EQ(unref->pointCount, 2);
    EXPECT_EQ(m_data.Read("bay.1999.geo/kept"), "kept");

    std::filesystem::remove_all(m_geo);
    EXPECT_EQ(PhotochartTestAccess::AddGeoRef(*unref, 1, 1, 0.0f, 0.0f), 1);
    EXPECT_EQ(geofile::FindType(m_geo), IF_MERCATOR);
    ASSERT_NE(d.current, nullptr);
    EXPECT_EQ(d.current->type, IF_MERCATOR);
}

TEST_F(IF_DisplayTest, UnreferencedImageWritesItsGeoFileAndHandsOver) {
    IF_Display d;
    ASSERT_EQ(d.IF_LoadFile(m_image), 1);
    m_ui.TakeTexts();
    auto* unref = static_cast<IF_UnreferencedDisplay*>(d.current);
    EXPECT_EQ(PhotochartTestAccess::AddGeoRef(*unref, 50, 40, 59.0f, 22.0f), 0);
    EXPECT_EQ(unref->pointCount, 0);  // no projection chosen yet
    unref->targetType = IF_MERCATOR;
    EXPECT_EQ(PhotochartTestAccess::AddGeoRef(*unref, 50, 40, 59.0f, 22.0f), 0);
    EXPECT_EQ(PhotochartTestAccess::AddGeoRef(*unref, 350, 160, 60.0f, 24.0f), 1);
    EXPECT_EQ(std::filesystem::file_size(m_geo), 68u + 2 * 40u);
    EXPECT_EQ(geofile::FindType(m_geo), IF_MERCATOR);
    ASSERT_NE(d.current, nullptr);
    EXPECT_EQ(d.current->type, IF_MERCATOR);
    EXPECT_EQ(d.previous, unref);  // kept alive: it was still running
    EXPECT_EQ(unref->image, nullptr);
    EXPECT_EQ(d.current->imageWidth, kImageW);
    position p;
    EXPECT_EQ(d.IF_win_to_pos(&p, 50, kImageH - 40), 1);
    EXPECT_NEAR(p.Lon(), 22 * 360000, 1);
}

TEST_F(IF_DisplayTest, ZoomInWithZeroWidthOnlyPans) {
    WriteGeo(3, {kEq[0], kEq[1], kEq[2]});
    IF_Display d;
    ASSERT_EQ(d.IF_LoadFile(m_image), 1);
    const CRect window(0, 0, 400, 300);
    position bl, tr;
    float scale = 0;
    d.IF_zoom_in(window, CRect(50, 20, 50, 60), &bl, &tr, &scale);  // 0 wide, 40 high
    const QTransform& w = *d.current->world;
    EXPECT_DOUBLE_EQ(w.m11(), 1.0);
    EXPECT_DOUBLE_EQ(w.m22(), 1.0);
    EXPECT_DOUBLE_EQ(w.dx(), -50.0);
    EXPECT_DOUBLE_EQ(w.dy(), -20.0);
    EXPECT_GT(scale, 0.0f);

    // A real selection: its top-left goes to the window's, scaled to fill it.
    d.IF_zoom_in(window, CRect(0, 0, 100, 50), nullptr, nullptr, nullptr);
    EXPECT_DOUBLE_EQ(d.current->world->m11(), 4.0);
}

TEST_F(IF_DisplayTest, ZoomFullNeverEnlargesAndOneToOneKeepsTheCentre) {
    WriteGeo(3, {kEq[0], kEq[1], kEq[2]});
    IF_Display d;
    ASSERT_EQ(d.IF_LoadFile(m_image), 1);
    d.IF_zoom_full(CRect(0, 0, 800, 600), nullptr, nullptr, nullptr);
    EXPECT_TRUE(d.current->world->isIdentity());
    d.IF_zoom_full(CRect(0, 0, 200, 300), nullptr, nullptr, nullptr);
    EXPECT_DOUBLE_EQ(d.current->world->m11(), 0.5);

    const CRect window(0, 0, 200, 100);
    position before;
    d.IF_win_to_pos(&before, 100, 50);
    d.IF_zoom_1to1(window, nullptr, nullptr, nullptr);
    EXPECT_DOUBLE_EQ(d.current->world->m11(), 1.0);
    position after;
    d.IF_win_to_pos(&after, 100, 50);
    EXPECT_LT((after - before).Range(), 0.2f);
}

TEST_F(IF_DisplayTest, ShowDrawsTheImageThroughTheViewTransform) {
    WriteGeo(3, {kEq[0], kEq[1], kEq[2]});
    IF_Display d;
    ASSERT_EQ(d.IF_LoadFile(m_image), 1);
    d.IF_pan(CRect(0, 0, 200, 100), POINT{0, 0}, POINT{30, 40}, nullptr, nullptr, nullptr);
    const QImage out = Render(d, 200, 100);
    EXPECT_EQ(out.pixelColor(10, 10), QColor(Qt::white));  // dragged away from the corner
    EXPECT_EQ(out.pixelColor(35, 45), QColor(Qt::red));     // the image's red corner follows
    EXPECT_EQ(out.pixelColor(100, 80), QColor(10, 120, 200));
}

// A polar chart whose first point lies on 20E: the pole at world (200, 100), radius about 300.
TEST_F(IF_DisplayTest, PolarChartPutsItsFirstMeridianStraightDown) {
    WriteGeo(5, {{200, 74, position(70 * 360000, 20 * 360000)},
                 {200, 47, position(50 * 360000, 20 * 360000)},
                 {225, 70, position(60 * 360000, 60 * 360000)}});
    IF_Display d;
    ASSERT_EQ(d.IF_LoadFile(m_image), 1);
    ASSERT_EQ(d.current->type, IF_POLAR);
    EXPECT_EQ(d.current->georeferenced, 1);
    int poleX, poleY, downX, downY, upX, upY;
    d.IF_pos_to_win(position(90 * 360000, 0), &poleX, &poleY);
    d.IF_pos_to_win(position(80 * 360000, 20 * 360000), &downX, &downY);
    d.IF_pos_to_win(position(80 * 360000, -160 * 360000), &upX, &upY);
    EXPECT_EQ(poleX, 200);
    EXPECT_NEAR(poleY, kImageH - 100, 2);
    EXPECT_EQ(downX, poleX);
    EXPECT_GT(downY, poleY);  // meridian 20E runs down from the pole
    EXPECT_EQ(upX, poleX);
    EXPECT_LT(upY, poleY);    // 160W runs up
    // The reference points come back where they were recorded.
    position p;
    d.IF_win_to_pos(&p, 200, kImageH - 74);
    EXPECT_NEAR(p.Lat(), 70 * 360000, 0.4 * 360000);  // a pixel is about 0.4 degree here
    d.IF_win_to_pos(&p, 225, kImageH - 70);
    EXPECT_NEAR(p.Lat(), 60 * 360000, 0.5 * 360000);
    EXPECT_NEAR(p.Lon(), 60 * 360000, 1.5 * 360000);

    // The green graticule: parallel 60 and meridian 40 pass where the projection puts them.
    const QImage out = Render(d, kImageW, kImageH);
    int x, y;
    d.IF_pos_to_win(position(60 * 360000, 30 * 360000), &x, &y);
    EXPECT_EQ(out.pixelColor(x, y), QColor(0, 255, 0));
    d.IF_pos_to_win(position(45 * 360000, 40 * 360000), &x, &y);
    EXPECT_EQ(out.pixelColor(x, y), QColor(0, 255, 0));
}

TEST_F(IF_DisplayTest, PolarPointsOfOneLatitudeLeaveTheChartUncalibrated) {
    WriteGeo(5, {{200, 74, position(70 * 360000, 20 * 360000)},
                 {300, 74, position(70 * 360000, 60 * 360000)},
                 {225, 70, position(60 * 360000, 60 * 360000)}});
    IF_Display d;
    ASSERT_EQ(d.IF_LoadFile(m_image), 1);
    EXPECT_EQ(d.current->georeferenced, 0);
    const QImage out = Render(d, kImageW, kImageH);
    EXPECT_EQ(out.pixelColor(100, 100), QColor(Qt::white));  // nothing drawn
}

// The host's chart for the warp: 200 x 100 pixels, plate carree about 60N 20E, a hundredth of
// a degree per pixel; a red square around its centre pixel (100, 50).
void HostPixelToPosition(void* record) {
    auto* q = static_cast<s_IF_PixelQuery*>(record);
    q->out->SetLat(static_cast<int32_t>((60.0 - (q->y - 50) * 0.01) * 360000));
    q->out->SetLon(static_cast<int32_t>((20.0 + (q->x - 100) * 0.01 / 0.5) * 360000));
}

class NoticeRecorder : public QObject {
public:
    bool event(QEvent* e) override {
        if (e->type() != static_cast<QEvent::Type>(kPhotochartNoticeEvent)) return QObject::event(e);
        const auto* n = static_cast<const IF_NoticeEvent*>(e);
        codes.push_back(n->code);
        values.push_back(*n->value);
        return true;
    }
    std::vector<int> codes;
    std::vector<float> values;
};

TEST_F(IF_DisplayTest, SyntheticWarpPutsTheChosenCentreNearTheTop) {
    const std::filesystem::path cwd = std::filesystem::current_path();
    std::filesystem::current_path(m_data.Path());  // "WARPTEMP.geo" lands in the current folder
    QImage host(200, 100, QImage::Format_RGB32);
    host.fill(QColor(0, 0, 200));
    {
        QPainter p(&host);
        p.fillRect(90, 40, 21, 21, Qt::red);
    }
    s_IF_WarpInfo info;
    info.hdc = &host;
    info.rect = RECT{0, 0, 200, 100};
    info.pixelToPosition = HostPixelToPosition;
    NoticeRecorder notices;
    {
        IF_Display warp;
        warp.IF_SetHWND(&notices);
        ASSERT_EQ(warp.IF_WarpInit(info), 1);
        ASSERT_EQ(warp.current->type, IF_ROTATION_POINT);
        EXPECT_EQ(m_ui.TakeTexts().size(), 1u);  // the window asks for two points
        // Clicked in the chooser's window: the centre at the host's centre pixel, the second point
        // 40 rows below it.
        auto* chooser = static_cast<IF_UnreferencedDisplay*>(warp.current);
        ASSERT_NE(chooser->window, nullptr);
        chooser->window->nowMs = [t = chooser->window->nowMs() + 2500] { return t; };
        chooser->window->ClickAt(QPoint(100, 50));
        chooser->window->ClickAt(QPoint(100, 90));
        EXPECT_EQ(m_ui.TakeTexts(), std::vector<std::string>{"Georeferencing Complete"});
        EXPECT_EQ(std::filesystem::file_size(m_data.Path() / "WARPTEMP.geo"), 68u + 2 * 40u + 12u);
        ASSERT_EQ(warp.current->type, IF_WARP);
        EXPECT_EQ(notices.codes, (std::vector<int>{0, 1}));
        ASSERT_EQ(warp.IF_DoPixelMap(), 1);
        ASSERT_EQ(notices.codes, (std::vector<int>{0, 1, 2}));
        EXPECT_NEAR(notices.values[2], 0.0f, 0.5f);  // the second point lies due south

        position centre, second;
        s_IF_PixelQuery q0{&centre, 100, 50};
        HostPixelToPosition(&q0);
        s_IF_PixelQuery q1{&second, 100, 90};
        HostPixelToPosition(&q1);
        int x, y;
        warp.IF_pos_to_win(centre, &x, &y);
        EXPECT_NEAR(x, 100, 1);
        EXPECT_NEAR(y, 10, 1);  // a tenth of the height below the top, halfway across
        warp.IF_pos_to_win(second, &x, &y);
        EXPECT_NEAR(x, 100, 1);
        EXPECT_NEAR(y, 90, 1);  // straight below
        position back;
        warp.IF_win_to_pos(&back, 100, 10);
        EXPECT_LT((back - centre).Range(), 0.6f);

        const QImage out = Render(warp, 200, 100);
        EXPECT_EQ(out.pixelColor(100, 11), QColor(Qt::red));     // the red square moved up
        EXPECT_EQ(out.pixelColor(100, 60), QColor(0, 0, 200));   // chart everywhere else

        // A graticule about the pole: parallel 60N crosses the view; grid type 0 draws none.
        auto* warped = static_cast<IF_PolarDisplay*>(warp.current);
        auto greens = [](const QImage& img) {
            int n = 0;
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x) n += img.pixelColor(x, y) == QColor(0, 255, 0);
            return n;
        };
        warped->grid = GridOptions{1, 10.0f, 10.0f};
        const QImage withGrid = Render(warp, 200, 100);
        EXPECT_GT(greens(withGrid), 100);
        int gx, gy;
        warp.IF_pos_to_win(position(60 * 360000, 20 * 360000), &gx, &gy);
        EXPECT_EQ(withGrid.pixelColor(gx, gy), QColor(0, 255, 0));
        warped->grid.gridType = 0;
        EXPECT_EQ(greens(Render(warp, 200, 100)), 0);
    }
    std::filesystem::current_path(cwd);
}

TEST_F(IF_DisplayTest, GeoreferencingWindowCollectsClickedPointsAndCloses) {
    NoticeRecorder notices;
    IF_Display d;
    d.IF_SetHWND(&notices);
    ASSERT_EQ(d.IF_LoadFile(m_image), 1);
    auto* unref = static_cast<IF_UnreferencedDisplay*>(d.current);
    ASSERT_NE(unref->window, nullptr);
    EXPECT_TRUE(unref->window->isVisible());
    EXPECT_EQ(m_ui.TakeTexts(), std::vector<std::string>{
        "This image needs to be georeferenced.\nDo this by clicking on a point on the chart and "
        "identifying it with a Lat/Lon.\nRepeat this process up to 3 times."});
    EXPECT_EQ(notices.codes, std::vector<int>{0});

    GeoRefWindow* window = unref->window;
    int64_t now = window->nowMs();
    window->nowMs = [&] { return now; };
    int projectionAsked = 0;
    window->askProjection = [&] { return ++projectionAsked == 1 ? 0 : int(IF_MERCATOR); };
    const std::pair<double, double> answers[] = {{59.0, 22.0}, {60.0, 24.0}};
    int asked = 0;
    window->askPoint = [&](double& lat, double& lon) {
        lat = answers[asked].first;
        lon = answers[asked].second;
        ++asked;
        return true;
    };
    // In its first two seconds the window takes neither the movement nor the click that opened
    // it.
    window->MoveAt(QPoint(50, 50));
    window->ClickAt(QPoint(50, kImageH - 40));
    EXPECT_EQ(projectionAsked, 0);
    now += 2000;
    // A click before the projection is chosen adds no point and asks nothing.
    window->ClickAt(QPoint(50, kImageH - 40));
    EXPECT_EQ(projectionAsked, 0);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(unref->pointCount, 0);
    // The projection is asked as the mouse moves, again after a question left without a choice.
    window->MoveAt(QPoint(60, 60));
    EXPECT_EQ(projectionAsked, 1);
    EXPECT_EQ(unref->targetType, 0);
    window->MoveAt(QPoint(61, 60));
    EXPECT_EQ(projectionAsked, 2);
    EXPECT_EQ(unref->targetType, IF_MERCATOR);
    window->MoveAt(QPoint(62, 60));
    EXPECT_EQ(projectionAsked, 2) << "asked until chosen, then no more";
    window->ClickAt(QPoint(50, kImageH - 40));
    EXPECT_EQ(unref->pointCount, 1);
    EXPECT_EQ(window->windowTitle(), "Georeferencing. 1 points remaining.");
    window->ClickAt(QPoint(350, kImageH - 160));
    EXPECT_EQ(m_ui.TakeTexts(), std::vector<std::string>{"Georeferencing Complete"});
    EXPECT_EQ(d.current->type, IF_MERCATOR);  // complete: the window closed itself
    EXPECT_EQ(unref->window, nullptr);
    EXPECT_EQ(unref->abandoned, 0);
    position p;
    ASSERT_EQ(d.IF_win_to_pos(&p, 50, kImageH - 40), 1);
    EXPECT_NEAR(p.Lon(), 22 * 360000, 1);
    EXPECT_EQ(notices.codes, (std::vector<int>{0, 0})) << "opened, then complete: redraw";
}

TEST_F(IF_DisplayTest, ClosingTheGeoreferencingWindowEarlyAbandonsIt) {
    NoticeRecorder notices;
    IF_Display d;
    d.IF_SetHWND(&notices);
    ASSERT_EQ(d.IF_LoadFile(m_image), 1);
    m_ui.TakeTexts();
    auto* unref = static_cast<IF_UnreferencedDisplay*>(d.current);
    unref->window->close();
    EXPECT_EQ(unref->abandoned, 1);
    EXPECT_EQ(unref->window, nullptr);
    EXPECT_EQ(notices.codes, (std::vector<int>{0, 3}));
}

// The image's window made ready for points: its first two seconds over and the equidistant
// projection chosen.
void ReadyForPoints(GeoRefWindow* window) {
    window->nowMs = [t = window->nowMs() + 2000] { return t; };
    window->askProjection = [] { return int(IF_EQUIDISTANT); };
    window->MoveAt(QPoint(60, 60));
}

// Point i of kEq clicked and identified.
void EnterPoint(GeoRefWindow* window, int i) {
    window->askPoint = [i](double& lat, double& lon) {
        lat = kEq[i].pos.Lat() / 360000.0;
        lon = kEq[i].pos.Lon() / 360000.0;
        return true;
    };
    window->ClickAt(QPoint(kEq[i].x, kImageH - kEq[i].y));
}

// The window's close box: the window system asks the window to close.
void PressCloseBox(QWidget* window) {
    QCloseEvent e;
    QCoreApplication::sendEvent(window->windowHandle(), &e);
}

// An image without its ".geo" file opened on a display that sends its notices to `notices`:
// its window open and ready for points, the window's opening message taken.
struct ImageBeingReferenced {
    ImageBeingReferenced(const std::string& image, RecordingUi& ui) {
        display->IF_SetHWND(&notices);
        if (display->IF_LoadFile(image) != 1) return;
        unref = static_cast<IF_UnreferencedDisplay*>(display->current);
        window = unref->window;
        ReadyForPoints(window);
        ui.TakeTexts();
    }
    NoticeRecorder notices;
    std::unique_ptr<IF_Display> display = std::make_unique<IF_Display>();
    IF_UnreferencedDisplay* unref = nullptr;
    QPointer<GeoRefWindow> window;
};

// Runs f the way a modal box's own loop runs the program's work while the box is open (a timer,
// a posted message), then what f left posted, as that loop goes on until the box is answered.
void WhileABoxIsOpen(const std::function<void()>& f) {
    QEventLoop loop;
    QMetaObject::invokeMethod(
        &loop,
        [&] {
            f();
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
    loop.exec();
}

const char kNotComplete[] = "Georeferencing is not complete. Are you sure?";

// A navigator who closes the window by its close box part-way through is asked first: No keeps
// the window with the points entered, Yes abandons the georeferencing and tells the host.
TEST_F(IF_DisplayTest, ClosingTheWindowBeforeItsPointsAreCompleteAsksFirst) {
    ImageBeingReferenced image(m_image, m_ui);
    ASSERT_FALSE(image.window.isNull());
    IF_UnreferencedDisplay* unref = image.unref;
    QPointer<GeoRefWindow>& window = image.window;
    const NoticeRecorder& notices = image.notices;
    EnterPoint(window, 0);
    ASSERT_EQ(unref->pointCount, 1);
    const auto expectAsked = [&] {
        const auto asked = m_ui.TakeMessages();
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].text, kNotComplete);
        EXPECT_EQ(asked[0].style, unsigned{MB_YESNO | MB_ICONQUESTION});
    };

    m_ui.ScriptAnswers({IDNO});
    PressCloseBox(window);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    expectAsked();
    ASSERT_FALSE(window.isNull());
    EXPECT_TRUE(window->isVisible()) << "No: the window stays open";
    EXPECT_EQ(unref->window, window.data());
    EXPECT_EQ(unref->pointCount, 1) << "with its point";
    EXPECT_EQ(unref->abandoned, 0);
    EXPECT_EQ(notices.codes, std::vector<int>{0});

    // It goes on taking points; after two of three the close box still asks.
    EnterPoint(window, 1);
    ASSERT_EQ(unref->pointCount, 2);
    m_ui.ScriptAnswers({IDYES});
    PressCloseBox(window);
    expectAsked();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(unref->abandoned, 1);
    EXPECT_EQ(unref->window, nullptr);
    EXPECT_EQ(notices.codes, (std::vector<int>{0, 3})) << "Yes: the host is told";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull()) << "the closed window is gone";
}

// Only the navigator's close box before the third point asks. The program's own close abandons
// and tells the host without a question; the close box once all three points are in (their file
// could not be written) closes at once; a display its host drops takes its window with it.
TEST_F(IF_DisplayTest, OnlyTheCloseBoxBeforeTheThirdPointAsks) {
    enum Close { kByTheProgram, kByTheCloseBox, kDisplayDropped };
    const struct {
        const char* name;
        int points;
        bool unwritable;  // the ".geo" file cannot be written
        Close close;
        std::vector<int> notices;
    } kCases[] = {
        {"the program closes it", 1, false, kByTheProgram, {0, 3}},
        {"close box with all points in, the file unwritable", 3, true, kByTheCloseBox, {0, 3}},
        {"the host drops the display", 1, false, kDisplayDropped, {0}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        ImageBeingReferenced image(m_image, m_ui);
        ASSERT_FALSE(image.window.isNull());
        const NoticeRecorder& notices = image.notices;
        std::unique_ptr<IF_Display>& d = image.display;
        IF_UnreferencedDisplay* unref = image.unref;
        QPointer<GeoRefWindow>& window = image.window;
        // A folder where the file goes: it cannot be written over.
        if (c.unwritable) std::filesystem::create_directory(m_geo);
        for (int i = 0; i < c.points; ++i) EnterPoint(window, i);
        ASSERT_EQ(unref->pointCount, c.points);
        ASSERT_EQ(d->current, unref);
        m_ui.TakeTexts();

        if (c.close == kByTheProgram) window->close();
        if (c.close == kByTheCloseBox) PressCloseBox(window);
        if (c.close == kDisplayDropped) d.reset();
        EXPECT_EQ(m_ui.TakeTexts(), std::vector<std::string>{}) << "nothing asked";
        EXPECT_EQ(notices.codes, c.notices);
        if (d) {
            EXPECT_EQ(unref->abandoned, 1);
            EXPECT_EQ(unref->window, nullptr);
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(window.isNull()) << "the window is gone";
        std::filesystem::remove(m_geo);
    }
}

// A UI whose boxes stay open while the program goes on: before it answers, the program's work
// runs (`meanwhile`, once) as in the box's own loop; it then notes whether `asker` lived
// through its box.
class UiBusyWhileAsking : public RecordingUi {
public:
    int MessageBox(const std::string& text, unsigned style, const std::string& caption) override {
        if (meanwhile) {
            WhileABoxIsOpen(std::exchange(meanwhile, nullptr));
            askerLived = !asker.isNull();
        }
        return RecordingUi::MessageBox(text, style, caption);
    }
    std::function<void()> meanwhile;
    QPointer<QObject> asker;
    bool askerLived = false;
};

// The host may drop its display while the window asks or tells the navigator something: the
// window lives until the box is answered, touches the display no more, and then goes.
TEST_F(IF_DisplayTest, DisplayDroppedWhileTheWindowAsksTakesTheWindowAfterwards) {
    enum Question { kClosing, kPoint, kComplete };
    const struct {
        const char* name;
        Question question;
    } kCases[] = {{"closing", kClosing},
                  {"a point's position", kPoint},
                  {"the message that the georeferencing is complete", kComplete}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        UiBusyWhileAsking ui;
        ImageBeingReferenced image(m_image, ui);
        ASSERT_FALSE(image.window.isNull());
        const NoticeRecorder& notices = image.notices;
        std::unique_ptr<IF_Display>& d = image.display;
        QPointer<GeoRefWindow>& window = image.window;
        EnterPoint(window, 0);
        ui.asker = window;
        const auto drop = [&] { d.reset(); };
        if (c.question == kClosing) {
            ui.meanwhile = drop;
            ui.ScriptAnswers({IDNO});
            PressCloseBox(window);
            EXPECT_EQ(ui.TakeTexts(), std::vector<std::string>{kNotComplete});
        } else if (c.question == kComplete) {
            EnterPoint(window, 1);
            ui.meanwhile = drop;
            EnterPoint(window, 2);
            EXPECT_EQ(ui.TakeTexts(), std::vector<std::string>{"Georeferencing Complete"});
        } else {
            window->askPoint = [&](double& lat, double& lon) {
                WhileABoxIsOpen(drop);
                ui.askerLived = !window.isNull();
                lat = 59.0;
                lon = 22.0;
                return true;
            };
            window->ClickAt(QPoint(kEq[1].x, kImageH - kEq[1].y));
        }
        EXPECT_FALSE(d);
        EXPECT_TRUE(ui.askerLived) << "the window lived through its question";
        EXPECT_EQ(notices.codes, std::vector<int>{0}) << "nothing is told of a dropped display";
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(window.isNull()) << "then it went";
    }
}

// The projection question opens on Equidistant, so OK at once chooses it.
TEST_F(IF_DisplayTest, ProjectionQuestionOpensOnEquidistant) {
    IF_Display d;
    ASSERT_EQ(d.IF_LoadFile(m_image), 1);
    auto* unref = static_cast<IF_UnreferencedDisplay*>(d.current);
    GeoRefWindow* window = unref->window;
    window->nowMs = [t = window->nowMs() + 2000] { return t; };
    m_ui.TakeTexts();
    std::string title;
    std::vector<std::string> buttons, checked;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) return;
        title = dialog->windowTitle().toStdString();
        for (auto* b : dialog->findChildren<QRadioButton*>()) {
            buttons.push_back(b->text().toStdString());
            if (b->isChecked()) checked.push_back(b->text().toStdString());
        }
        auto* box = dialog->findChild<QDialogButtonBox*>();
        if (box != nullptr && box->button(QDialogButtonBox::Ok) != nullptr)
            box->button(QDialogButtonBox::Ok)->click();
        if (dialog->isVisible()) dialog->reject();  // OK refused: the question comes back
    });
    window->MoveAt(QPoint(60, 60));  // the movement asks the projection
    EXPECT_EQ(title, "Which projection?");
    EXPECT_EQ(buttons,
              (std::vector<std::string>{"Equidistant", "Mercator", "Polar Stereographic"}));
    EXPECT_EQ(checked, std::vector<std::string>{"Equidistant"});
    EXPECT_EQ(unref->targetType, IF_EQUIDISTANT) << "OK at once chooses equidistant";
}

TEST(GeoRefAngle, TextsReadAsDegreesAndMinutes) {
    EXPECT_NEAR(ParseGeoRefAngle("5930.00N", false).value(), 59.5, 1e-9);
    EXPECT_NEAR(ParseGeoRefAngle("5930.00S", false).value(), -59.5, 1e-9);
    EXPECT_NEAR(ParseGeoRefAngle("-5930.00", false).value(), -59.5, 1e-9);
    EXPECT_NEAR(ParseGeoRefAngle("02315.00E", true).value(), 23.25, 1e-9);
    EXPECT_NEAR(ParseGeoRefAngle("02315.00W", true).value(), -23.25, 1e-9);
}

// A georeference typed in another way is read as meant or not at all: never a point elsewhere.
TEST(GeoRefAngle, OtherFormsReadAsMeantOrNotAtAll) {
    EXPECT_NEAR(ParseGeoRefAngle("59 30S", false).value(), -59.5, 1e-9);
    EXPECT_NEAR(ParseGeoRefAngle("18000.00W", true).value(), -180.0, 1e-9);
    for (const char* refused : {"59.5", "5930.00E", "9100.00N", "5960.00N", "N5930.00S"})
        EXPECT_EQ(ParseGeoRefAngle(refused, false), std::nullopt) << refused;
}

// Runs each act, in order, on the modal dialog open when its turn comes: the first as the dialog
// opens, each later one when a dialog shows again (a refused OK brings the same one back).
void ActOnModals(std::vector<std::function<void(QDialog&)>> acts, std::size_t next = 0,
                 int tries = 0) {
    if (next >= acts.size() || tries > 1000) return;
    QTimer::singleShot(0, [acts = std::move(acts), next, tries]() mutable {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || !dialog->isVisible()) {
            ActOnModals(std::move(acts), next, tries + 1);
            return;
        }
        const auto act = acts[next];
        ActOnModals(acts, next + 1);  // before act, which ends this dialog's loop
        act(*dialog);
    });
}

// Types text into a dialog's box found by its name, in place of what it showed.
void TypeInto(QDialog& dialog, const char* box, const char* text) {
    auto* edit = dialog.findChild<QLineEdit*>(box);
    ASSERT_NE(edit, nullptr) << box;
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

void PressOk(QDialog& dialog) {
    dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
}

// Every box of the georeferencing window's dialogs where a navigator types a decimal number,
// typed as on a desktop that writes a decimal comma: read as meant, or refused with the box's
// message, the dialog back to mend it, and nothing changed when it is then cancelled.
TEST_F(IF_DisplayTest, ACommaIsReadAsMeantAndNothingElseChangesAField) {
    IF_RotationPointDisplay chooser;
    chooser.grid = GridOptions{2, 10.0f, 10.0f};
    // The grid options of the rotation point's window, one spacing typed.
    auto gridSpacing = [&](const char* box, const char* text, bool refused) {
        GeoRefWindow window(&chooser, IF_ROTATION_POINT);
        QAction* options = nullptr;
        for (QAction* a : window.findChildren<QAction*>())
            if (a->text() == "Set grid options...") options = a;
        const float GridOptions::*spacing = std::string(box) == "meridians"
                                                ? &GridOptions::meridianSpacing
                                                : &GridOptions::parallelSpacing;
        const double before = chooser.grid.*spacing;
        std::vector<std::function<void(QDialog&)>> acts{[&](QDialog& d) {
            TypeInto(d, box, text);
            PressOk(d);
        }};
        if (refused) acts.push_back([](QDialog& d) { d.reject(); });  // the dialog back: cancel
        ActOnModals(acts);
        if (options != nullptr) options->trigger();
        return std::make_pair(before, double(chooser.grid.*spacing));
    };
    // A point of an image's window identified: the latitude typed, the longitude as shown.
    auto pointLatitude = [&](const char* text, bool refused) {
        IF_Display d;
        EXPECT_EQ(d.IF_LoadFile(m_image), 1);
        m_ui.TakeTexts();  // the window's opening notice
        GeoRefWindow* window = static_cast<IF_UnreferencedDisplay*>(d.current)->window;
        ReadyForPoints(window);
        double lat = -1.0;
        auto dialog = window->askPoint;
        window->askPoint = [&](double& latDeg, double& lonDeg) {
            const bool taken = dialog(latDeg, lonDeg);
            if (taken) lat = latDeg;
            return taken;
        };
        std::vector<std::function<void(QDialog&)>> acts{[&](QDialog& dlg) {
            TypeInto(dlg, "latitude", text);
            PressOk(dlg);
        }};
        if (refused) acts.push_back([](QDialog& dlg) { dlg.reject(); });
        ActOnModals(acts);
        window->ClickAt(QPoint(kEq[0].x, kImageH - kEq[0].y));
        return std::make_pair(-1.0, lat);
    };
    struct Box {
        const char* name;
        const char* typed;
        double want;
        const char* refused;
        std::vector<std::string> refusal;
        std::function<std::pair<double, double>(const char*, bool refused)> type;
    };
    const Box kBoxes[] = {
        {"Grid options: meridian spacing", "7,5", 7.5, "1,000.5",
         {"Please enter a number between 0.1 and 90."},
         [&](const char* t, bool r) { return gridSpacing("meridians", t, r); }},
        {"Grid options: parallel spacing", "2,5", 2.5, "1,000.5",
         {"Please enter a number between 0.1 and 90."},
         [&](const char* t, bool r) { return gridSpacing("parallels", t, r); }},
        {"Georeference: point latitude", "5930,5N", 59 + 30.5 / 60, "5930,5.1N",
         {TypedAngleRefusal("5930,5.1N", false)},
         [&](const char* t, bool r) { return pointLatitude(t, r); }},
    };
    for (const Box& b : kBoxes) {
        const auto typed = b.type(b.typed, false);
        EXPECT_NEAR(typed.second, b.want, 1e-5) << b.name << ": " << b.typed;
        EXPECT_TRUE(m_ui.TakeTexts().empty()) << b.name;
        const auto refused = b.type(b.refused, true);
        EXPECT_EQ(refused.second, refused.first) << b.name << ": " << b.refused;
        EXPECT_EQ(m_ui.TakeTexts(), b.refusal) << b.name << ": " << b.refused;
    }
}

}  // namespace
