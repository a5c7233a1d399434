// The navigation window with chart source 3 on the sample data: the sea chart cell off Hanko is
// drawn through seachart, and the chart commands of the source work on it: chart settings,
// MapTech charts, an image as the chart and the warp of the chart on screen.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <filesystem>
#include <string>

#include "CMainFrame.h"
#include "CVeltraneApp.h"
#include "CVeltraneView.h"
#include "ChartPlot.h"
#include "CmdTarget.h"
#include "DesktopLook.h"
#include "Document.h"
#include "PhotoChartLayer.h"
#include "PhotoTestSupport.h"
#include "ProgramRun.h"
#include "Profile.h"
#include "SeaChartLayer.h"
#include "SeaChartLibrary.h"
#include "TestSupport.h"
#include "TextGeometry.h"
#include "Waypoint.h"
#include "WaypointStore.h"

namespace {

int CountColour(const QImage& image, QRgb colour) {
    int n = 0;
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4) n += (image.pixel(x, y) & 0xFFFFFF) == colour;
    return n;
}
constexpr QRgb kLand = 0xE8D9A8;  // the sea chart's land and sea
constexpr QRgb kSea = 0xD4EAF7;

class SeaChartView : public ::testing::Test {
protected:
    void SetUp() override {
        CopySampleDataFolder(m_data);
        // The chart notice of the source is confirmed.
        QObject::connect(&m_confirm, &QTimer::timeout, [] {
            if (auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dlg->accept();
        });
        Start();
    }
    void TearDown() override { Stop(); }
    /// Ends the program and starts it again as a new user does, from a data folder of its own
    /// with a fresh profile and the sample data as it ships: its windows open at their first
    /// size, with the desktop's font of the moment.
    void StartAfresh() {
        Stop();
        m_freshData.reset();  // the folder before gives back the profile it took over
        m_freshData = std::make_unique<TempDataFolder>();
        CopySampleDataFolder(*m_freshData);
        Start();
    }
    /// The data folder of the running program.
    const TempDataFolder& Data() const { return m_freshData ? *m_freshData : m_data; }
    void Start() {
        m_view = nullptr;
        m_layer = nullptr;
        WriteProfileInt("charts", "source", 3);
        SetSeaChartLibrary(SEACHART_LIBRARY);
        m_confirm.start(20);
        m_run = std::make_unique<ProgramRun>();
        m_confirm.stop();
        ASSERT_TRUE(m_run->Started());
        ASSERT_NE(theApp.m_navDoc, nullptr);
        m_view = dynamic_cast<CVeltraneView*>(theApp.m_navDoc->FirstView());
        ASSERT_NE(m_view, nullptr);
        ASSERT_NE(g_chartPlot, nullptr);
        m_layer = dynamic_cast<SeaChartLayer*>(g_chartPlot->GetChartLayer());
        ASSERT_NE(m_layer, nullptr);
    }
    void Stop() {
        m_run.reset();
        g_waypointStore.Close();  // the sample route stays with this test
        ResetNavWaypoint();
        m_ui.TakeMessages();  // start-up may report sample files it does not find
        std::error_code ec;
        std::filesystem::current_path(m_cwd, ec);  // seachart moves to its chart folder
    }
    void ShowHanko() { ShowSampleWaters(*m_view); }
    // Chooses a plain dark red picture of the given size, without a ".geo" file, as the chart
    // ("use image as chart"); the window that asks for its reference points opens.
    void UseNewImageAsChart(QSize size) {
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(QColor(120, 20, 20));
        const std::string image = (Data().Path() / "harbour.png").string();
        ASSERT_TRUE(picture.save(QString::fromStdString(image)));
        PhotoChartLayer::SetImageChooser([image] { return std::optional<std::string>(image); });
        m_view->OnCmdMsg(1325, nullptr);
        PhotoChartLayer::SetImageChooser({});
        Settle();
        m_ui.TakeTexts();  // the unreferenced image asks for its reference points
    }
    bool Enabled(int id) {
        CmdUI ui(id);
        m_view->OnCmdMsg(id, &ui);
        return ui.Enabled();
    }
    std::optional<bool> Checked(int id) {
        CmdUI ui(id);
        m_view->OnCmdMsg(id, &ui);
        return ui.Checked();
    }

    std::filesystem::path m_cwd = std::filesystem::current_path();
    TempDataFolder m_data;
    RecordingUi m_ui;
    QTimer m_confirm;
    std::unique_ptr<ProgramRun> m_run;
    CVeltraneView* m_view = nullptr;
    SeaChartLayer* m_layer = nullptr;

private:
    std::unique_ptr<TempDataFolder> m_freshData;
};

TEST_F(SeaChartView, TheNavigationWindowShowsTheSampleCellOffHanko) {
    ASSERT_NE(m_layer->Display(), nullptr) << "seachart loaded and started";
    EXPECT_TRUE(g_chartPlot->ChartShown());
    // As first started (here without a route, on the view ends at 0N 0E: open sea).
    Settle();
    const QImage& first = m_view->BackBuffer();
    const int firstSamples = (first.height() / 4) * (first.width() / 4);
    EXPECT_GT(CountColour(first, kSea), firstSamples / 2) << "the chart is drawn from the start";
    ShowHanko();
    const QImage& shown = m_view->BackBuffer();
    const int samples = (shown.height() / 4) * (shown.width() / 4);
    EXPECT_GT(CountColour(shown, kSea), samples / 5);
    EXPECT_GT(CountColour(shown, kLand), samples / 50);
    // The chart's own projection places the boat's waters in the window.
    int x = -1, y = -1;
    EXPECT_EQ(g_chartPlot->PosToWin(position(59 * kDeg + 51 * 6000, 23 * kDeg + 24 * 6000), &x, &y), 1);
    EXPECT_TRUE(x > 0 && x < shown.width() && y > 0 && y < shown.height()) << x << " " << y;
}

TEST_F(SeaChartView, ChartCommandsOfTheSeaChart) {
    ShowHanko();
    EXPECT_TRUE(Enabled(32923)) << "chart settings";
    EXPECT_TRUE(Enabled(32992)) << "use MapTech charts";
    EXPECT_EQ(Checked(32992), std::optional<bool>(false));
    EXPECT_FALSE(Enabled(32833)) << "folio update waits for MapTech charts";
    EXPECT_EQ(Checked(1325), std::optional<bool>(false));
    EXPECT_TRUE(Enabled(1326));

    // MapTech charts switched on in their dialog: the sample folio's chart takes the view.
    QTimer ok;
    QObject::connect(&ok, &QTimer::timeout, [] {
        QDialog* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dlg == nullptr) return;
        if (auto* use = dlg->findChild<QAbstractButton*>("1166")) use->setChecked(true);
        dlg->accept();
    });
    ok.start(20);
    m_view->OnCmdMsg(32992, nullptr);
    ok.stop();
    Settle();
    EXPECT_EQ(g_chartPlot->UsesMapTech(), 1);
    EXPECT_TRUE(Enabled(32833));
    ShowHanko();
    EXPECT_EQ(m_layer->MapTechShown(), 1);
    EXPECT_FALSE(Enabled(32923)) << "no chart settings over a raster chart";
}

// The chart menu of source 3 keeps only its own entries.
TEST_F(SeaChartView, TheMenusDropTheOtherSourcesEntries) {
    QMenu menu;
    const int ids[] = {32810, 32812, 32833, 32923, 32989, 32924, 32992, 1325, 1326};
    for (int id : ids) menu.addAction(QString::number(id))->setData(id);
    for (int i = 0; i < menu.actions().size(); ++i) {
        QAction* a = menu.actions()[i];
        CmdUI ui(a->data().toInt());
        ui.m_menu = &menu;
        ui.m_index = i;
        ui.m_action = a;
        m_view->OnCmdMsg(ui.Id(), &ui);
        i = ui.m_index;
    }
    std::vector<int> kept;
    for (QAction* a : menu.actions()) kept.push_back(a->data().toInt());
    EXPECT_EQ(kept, (std::vector<int>{32833, 32923, 32992, 1325, 1326}));
}

TEST_F(SeaChartView, AnImageAsTheChartAndTheWarpOfTheChartOnScreen) {
    ShowHanko();
    // An image chosen as the chart is shown whole.
    UseNewImageAsChart(QSize(200, 120));
    EXPECT_EQ(g_chartPlot->ImageShown(), 1);
    EXPECT_EQ(Checked(1325), std::optional<bool>(true));
    CloseChooserWindows();

    // Back to the sea chart, then its warp: the view is captured, the centre and the point below
    // it are chosen, and the warped chart becomes the image shown.
    g_chartPlot->StartWarp();
    ShowHanko();
    ASSERT_EQ(g_chartPlot->ImageShown(), 0);
    m_view->OnCmdMsg(1326, nullptr);
    Settle();
    EXPECT_EQ(m_view->WarpBusy(), 1);
    EXPECT_FALSE(Enabled(1326));
    ChooseWarpPoints(QPoint(m_view->width() / 2, m_view->height() / 2),
                     QPoint(m_view->width() / 2, m_view->height() / 2 + 60));
    Settle();
    Settle();
    EXPECT_EQ(g_chartPlot->WarpShown(), 2);
    EXPECT_EQ(g_chartPlot->ImageShown(), 1);
    EXPECT_EQ(m_view->WarpBusy(), 0);
    EXPECT_EQ(Checked(1326), std::optional<bool>(true));
    const QImage& shown = m_view->BackBuffer();
    EXPECT_GT(CountColour(shown, kSea), (shown.height() / 4) * (shown.width() / 4) / 10)
        << "the warped chart is drawn";
}

}  // namespace

namespace {

int CountRgb(const QImage& image, QRgb colour) {
    int n = 0;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2) n += (image.pixel(x, y) & 0xFFFFFF) == colour;
    return n;
}

// The georeferencing window's view (its child that is no tool bar).
QWidget* GeoRefView() {
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && top->windowTitle().startsWith("Veltrane Rvx - Georeference"))
            for (QWidget* child : top->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                if (qobject_cast<QToolBar*>(child) == nullptr) return child;
    return nullptr;
}

void Mouse(QWidget* w, QEvent::Type type, QPoint at) {
    QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)),
                  type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                  type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

}  // namespace

// An image used as the chart, georeferenced by clicks as a user makes them: a click before the
// projection is chosen adds no point; the projection is asked as the mouse moves; after each
// point, and once the image is georeferenced, the chart view stays drawn. At the fallback font
// and at a large desktop font, from a first start.
TEST_F(SeaChartView, GeoreferencingAnImageKeepsTheChartDrawnAfterEachPoint) {
    AtEachDesktopFontSize([&](int) {
        ASSERT_NO_FATAL_FAILURE(StartAfresh());
        ShowHanko();
        UseNewImageAsChart(QSize(300, 200));
        QWidget* geo = GeoRefView();
        ASSERT_NE(geo, nullptr);
        const QImage before = m_view->BackBuffer();
        const int drawn = (before.width() / 2) * (before.height() / 2) - CountRgb(before, 0xFFFFFF);
        ASSERT_GT(drawn, 100) << "the chart is drawn when the window opens";

        // The dialogs are answered as a user answers them: Mercator, and the points' positions.
        // Each shows its texts whole, the positions typed into it too.
        const char* positions[][2] = {{"5951.00N", "02324.00E"}, {"5953.00N", "02330.00E"}};
        int projectionAsked = 0, pointsAsked = 0;
        std::string faults;
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (dlg == nullptr) return;
            const auto checkTexts = [&] {
                for (const auto& f : TextGeometryFaults(*dlg))
                    faults += dlg->windowTitle().toStdString() + ": " + f + "\n";
            };
            if (dlg->windowTitle() == "Which projection?") {
                ++projectionAsked;
                for (auto* b : dlg->findChildren<QAbstractButton*>())
                    if (b->text() == "Mercator") b->setChecked(true);
                checkTexts();
            } else if (dlg->windowTitle() == "Georeference...") {
                const auto edits = dlg->findChildren<QLineEdit*>();
                if (edits.size() == 2 && pointsAsked < 2) {
                    edits[0]->setText(positions[pointsAsked][0]);
                    edits[1]->setText(positions[pointsAsked][1]);
                }
                checkTexts();
                ++pointsAsked;
            }
            dlg->accept();
        });
        answer.start(20);
        QTest::qWait(2100);  // the window's first two seconds take nothing
        Mouse(geo, QEvent::MouseButtonPress, {40, 40});
        Mouse(geo, QEvent::MouseButtonRelease, {40, 40});
        Settle();
        EXPECT_EQ(projectionAsked, 0);
        EXPECT_EQ(pointsAsked, 0) << "a click before the projection adds no point";
        Mouse(geo, QEvent::MouseMove, {60, 60});
        Settle();
        EXPECT_EQ(projectionAsked, 1) << "asked as the mouse moves";

        const QPoint clicks[] = {{60, 150}, {220, 60}};
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(i);
            Mouse(geo, QEvent::MouseButtonPress, clicks[i]);
            Mouse(geo, QEvent::MouseButtonRelease, clicks[i]);
            Settle();
            m_view->OnUpdate(nullptr, 0, nullptr);
            Settle();
            const QImage& now = m_view->BackBuffer();
            const int area = (now.width() / 2) * (now.height() / 2);
            EXPECT_LT(CountRgb(now, 0xFFFFFF), area * 9 / 10) << "the chart view is not left white";
        }
        answer.stop();
        EXPECT_EQ(pointsAsked, 2);
        EXPECT_EQ(faults, "");
        EXPECT_EQ(GeoRefView(), nullptr) << "complete: the window closed";
        EXPECT_EQ(g_chartPlot->ImageShown(), 1);
        const QImage& shown = m_view->BackBuffer();
        EXPECT_GT(CountRgb(shown, 0x781414), 100) << "the georeferenced image is drawn";
        m_ui.TakeTexts();
    });
}
