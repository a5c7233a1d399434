// The first start on the sample data folder as it ships: the simulator feeds the data bar, and
// the sample window layout opens the navigation window and the show-data window side by side.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLine>
#include <QListWidget>
#include <QMdiArea>
#include <QMenu>
#include <QToolButton>
#include <QTreeWidget>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CMainFrame.h"
#include "CVeltraneApp.h"
#include "ChartPlot.h"
#include "ChildFrame.h"
#include "DesktopLook.h"
#include "InstrumentSystem.h"
#include "NavPositions.h"
#include "PortSettingsDialog.h"
#include "Profile.h"
#include "ProgramRun.h"
#include "SeaChartLibrary.h"
#include "TestSupport.h"
#include "TextGeometry.h"
#include "VDataBar.h"
#include "VNavFrm.h"
#include "VZeloMainFrame.h"
#include "VZeloViews.h"
#include "Waypoint.h"
#include "WaypointStore.h"
#include "WindowLayout.h"

namespace {

std::vector<std::string> BarTexts(const VDataBar& bar) {
    std::vector<std::string> texts;
    for (int i = 0; i < bar.CellCount(); ++i) texts.push_back(bar.Cell(i)->ValueText());
    return texts;
}

QRect StoredRect(const WindowLayout& layout, int key) {
    const auto p = layout.LoadWindowPlacement(key);
    if (!p) return {};
    const PlacementRect& r = p->normalPosition;
    return QRect(QPoint(r.left, r.top), QSize(r.right - r.left, r.bottom - r.top));
}

}  // namespace

TEST(FirstStart, SampleDataStartsTheSimulatorWithNavigationAndShowDataWindows) {
    TempDataFolder data;
    CopySampleDataFolder(data);
    ASSERT_TRUE(std::filesystem::exists(data.Path() / "navig1.wsp")) << "the sample layout ships";
    EXPECT_EQ(ReadInstrumentSystemType(), kSimulation) << "the sample instruments are simulated";

    const WindowLayout sample(SampleDataDir() / "navig1.wsp");
    EXPECT_TRUE(sample.WasWindowOpen(kKeyNavigation));
    EXPECT_TRUE(sample.WasWindowOpen(kKeyShowData));

    RecordingUi ui;
    ASSERT_TRUE(StartWithShell("VeltraneFirstStart"));
    Settle();
    CMainFrame* main = theApp.MainFrame();

    ChildFrame* nav = ProgramRun::FrameOf(theApp.m_navDoc);
    ChildFrame* show = ProgramRun::FrameOf(theApp.m_showDataDoc);
    ASSERT_NE(nav, nullptr);
    ASSERT_NE(show, nullptr) << "the show-data window opens at the first start";
    EXPECT_EQ(main->ChildFrames().size(), 2u);
    EXPECT_TRUE(nav->isVisible());
    EXPECT_TRUE(show->isVisible());
    EXPECT_EQ(nav->geometry(), StoredRect(sample, kKeyNavigation));
    EXPECT_EQ(show->geometry(), StoredRect(sample, kKeyShowData));
    EXPECT_FALSE(nav->geometry().intersects(show->geometry())) << "side by side";
    const QRect area(QPoint(0, 0), main->MdiArea()->viewport()->size());
    EXPECT_TRUE(area.contains(nav->geometry())) << "inside the main window at its first size";
    EXPECT_TRUE(area.contains(show->geometry()));

    // The data bar follows the simulator: its values change while the program runs.
    VDataBar* bar = main->DataBar();
    ASSERT_GT(bar->CellCount(), 0);
    theApp.OnTick();
    const std::vector<std::string> first = BarTexts(*bar);
    EXPECT_FALSE(first.front().empty());
    bool changed = false;
    QElapsedTimer t;
    t.start();
    while (!changed && t.elapsed() < 10000) {
        QApplication::processEvents(QEventLoop::AllEvents, 100);
        theApp.OnTick();
        changed = BarTexts(*bar) != first;
    }
    EXPECT_TRUE(changed) << "live simulator values";

    main->close();
    Settle();
    delete theApp.MainFrame();
    theApp.m_pMainWnd = nullptr;
    theApp.ExitInstance();
    ui.TakeMessages();  // start-up may report sample files it does not find
    const WindowLayout stored(data.Path() / "navig1.wsp");
    EXPECT_TRUE(stored.WasWindowOpen(kKeyShowData)) << "still open for the next start";
}

TEST(FirstStart, MissingDataFolderIsToldOnceThenMadeAndUsed) {
    TempDataFolder data;
    const std::filesystem::path folder = data.Root() / "no such folder";
    WriteProfileString("data files", "path", folder.string());
    RecordingUi ui;
    ASSERT_TRUE(StartWithShell("VeltraneNoDataFolder"));
    Settle();
    auto texts = ui.TakeTexts();
    // One message, not one a file, and none after it: a data folder made just now holds no
    // charts either, which the same message tells.
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find("Error: cannot find nxworld.b chart"), std::string::npos) << texts[0];
    EXPECT_NE(texts[0].find(folder.string()), std::string::npos) << texts[0];
    for (const char* file : {"j_vars06.d", "navpol.d", "perfpol.d", "startpol.d"})
        EXPECT_NE(texts[0].find(file), std::string::npos) << file << " in " << texts[0];
    EXPECT_EQ(texts[0].find("j_vars06.d"), texts[0].rfind("j_vars06.d")) << "each file once";
    EXPECT_TRUE(std::filesystem::is_directory(folder));

    ExitProgram();
    ui.TakeMessages();
    const WindowLayout stored(folder / "navig1.wsp");
    EXPECT_TRUE(stored.LoadWindowPlacement(kKeyMainFrame).has_value()) << "the layout is saved";
    EXPECT_TRUE(stored.WasWindowOpen(kKeyNavigation));
}

namespace {

struct ColourCount {
    QRgb colour;
    int count;
};

// The colours of an image, most frequent first.
std::vector<ColourCount> Colours(const QImage& image) {
    std::map<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) ++counts[image.pixel(x, y) & 0xFFFFFF];
    std::vector<ColourCount> out;
    for (const auto& [colour, count] : counts) out.push_back({colour, count});
    std::sort(out.begin(), out.end(), [](auto& a, auto& b) { return a.count > b.count; });
    return out;
}

// The share of the edges of the land fill (land pixels beside sea) that have a pixel of the
// coastline's colour within `reach` pixels: where fill and outline agree, every edge of the fill
// has its coastline on it.
double FillEdgesOnTheCoastline(const QImage& image, QRgb edge, QRgb land, QRgb sea, int reach) {
    auto at = [&](int x, int y) { return image.pixel(x, y) & 0xFFFFFF; };
    int edges = 0, outlined = 0;
    for (int y = reach; y < image.height() - reach; ++y)
        for (int x = reach; x < image.width() - reach; ++x) {
            if (at(x, y) != land) continue;
            if (at(x + 1, y) != sea && at(x - 1, y) != sea && at(x, y + 1) != sea &&
                at(x, y - 1) != sea)
                continue;
            ++edges;
            bool found = false;
            for (int dy = -reach; dy <= reach && !found; ++dy)
                for (int dx = -reach; dx <= reach && !found; ++dx) found = at(x + dx, y + dy) == edge;
            outlined += found;
        }
    return edges == 0 ? 1.0 : double(outlined) / edges;
}

}  // namespace

// What a new user sees at the first start on each chart source: a fresh profile, the sample
// data folder, nothing moved by the test. The chart view opens a few miles across around the
// boat, with land and sea both in it; on the sample Nordlyx charts the coastline lies on the
// edge of the land fill, at the first view and at the finest zoom; a COM number the user mapped
// by hand is offered in the Communications dialog.
TEST(FirstStart, EachChartSourceOpensOnLandAndSeaAroundTheBoat) {
    const std::filesystem::path cwd = std::filesystem::current_path();
    for (int source : {0, 2, 3}) {
        SCOPED_TRACE(source);
        TempDataFolder data;
        CopySampleDataFolder(data);
        WriteProfileInt("charts", "source", source);
        WriteProfileString("serial devices", "COM12", "/dev/pts/42");
        if (source == 3) SetSeaChartLibrary(SEACHART_LIBRARY);
        RecordingUi ui;
        QTimer accept;  // the chart notice of the source is confirmed
        QObject::connect(&accept, &QTimer::timeout, [] {
            if (auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dlg->accept();
        });
        accept.start(20);
        ASSERT_TRUE(StartWithShell("VeltraneFirstView" + std::to_string(source)));
        accept.stop();
        Settle();
        ChildFrame* nav = ProgramRun::FrameOf(theApp.m_navDoc);
        ASSERT_NE(nav, nullptr);
        auto* view = dynamic_cast<CVeltraneView*>(theApp.m_navDoc->FirstView());
        ASSERT_NE(view, nullptr);
        ASSERT_NE(g_chartPlot, nullptr);
        // The chart is drawn once the window has settled: looked at until it shows two colours
        // (land and sea), for as long as a busy machine may take.
        const auto grabView = [&] {
            return nav->grab(QRect(view->mapTo(nav, QPoint(0, 0)), view->size())).toImage();
        };
        QTest::qWait(300);
        QImage shot = grabView();
        QElapsedTimer drawing;
        drawing.start();
        while (drawing.elapsed() < 20000) {
            const auto seen = Colours(shot);
            const int part = shot.width() * shot.height() / 10;
            if (seen.size() >= 2 && seen[0].count > part && seen[1].count > part) break;
            QTest::qWait(50);
            shot = grabView();
        }

        // The boat is in the middle of a view a few miles across, and land and sea both take a
        // good part of it.
        const fineposition* boat = g_currentPosition.load();
        ASSERT_NE(boat, nullptr);
        int bx = -1, by = -1;
        g_chartPlot->PosToWin(position(*boat), &bx, &by);
        EXPECT_LE((QPoint(bx, by) - view->rect().center()).manhattanLength(), 4) << bx << "," << by;
        const QPoint mid = view->rect().center();
        const QLine sides[] = {{0, mid.y(), view->width() - 1, mid.y()},
                               {mid.x(), 0, mid.x(), view->height() - 1}};
        for (const QLine& side : sides) {
            position from, to;
            g_chartPlot->WinToPos(&from, side.x1(), side.y1());
            g_chartPlot->WinToPos(&to, side.x2(), side.y2());
            EXPECT_GT((to - from).Range(), 2.0f) << "NM across, " << side.dx() << " px wide";
            EXPECT_LT((to - from).Range(), 12.0f) << "NM across, " << side.dx() << " px wide";
        }
        const auto colours = Colours(shot);
        ASSERT_GE(colours.size(), 2u);
        const int area = shot.width() * shot.height();
        EXPECT_GT(colours[0].count, area / 10) << std::hex << colours[0].colour;
        EXPECT_GT(colours[1].count, area / 10) << std::hex << colours[1].colour;
        if (source == 0) {
            // The sample chart's land fill has its coastline on its edge, at the first view and
            // zoomed in as far as the chart engine goes around the boat.
            const QRgb sea = colours[0].colour, land = colours[1].colour, coast = 0x000000;
            EXPECT_GT(FillEdgesOnTheCoastline(shot, coast, land, sea, 1), 0.97);
            constexpr int32_t kCable = 600;  // a tenth of a minute
            const position p(*boat);
            g_chartPlot->SetViewEnds(position(p.Lat() + kCable, p.Lon() + kCable),
                                     position(p.Lat() - kCable, p.Lon() - kCable), ViewFixedArea);
            g_chartPlot->FitToClient(ChartRect{0, 0, view->width(), view->height()});
            view->OnUpdate(nullptr, 0, nullptr);
            Settle();
            const QImage close =
                nav->grab(QRect(view->mapTo(nav, QPoint(0, 0)), view->size())).toImage();
            EXPECT_GT(FillEdgesOnTheCoastline(close, coast, land, sea, 1), 0.97);
        }

        // A device mapped by hand is offered under its number.
        PortSettingsDialog dlg;
        dlg.m_devices.clear();
        dlg.show();
        auto* list = dlg.findChild<QListWidget*>("connection");
        ASSERT_NE(list, nullptr);
        ASSERT_GT(list->count(), 10);
        EXPECT_EQ(list->item(10)->text(), "COM12  /dev/pts/42");
        dlg.close();

        ExitProgram();
        ui.TakeMessages();
        g_waypointStore.Close();
        ResetNavWaypoint();
        std::error_code ec;
        std::filesystem::current_path(cwd, ec);  // seachart moves to its chart folder
    }
}

// The navigation window at its first size shows its bars' texts whole, the GRIB bar's too, at the
// fallback font and at a large desktop font; after Window > Tile no window covers another.
TEST(FirstStart, NavigationWindowShowsItsBarsWholeAndTileLaysNoWindowOverAnother) {
    AtEachDesktopFontSize([](int) {
        TempDataFolder data;
        CopySampleDataFolder(data);
        RecordingUi ui;
        ASSERT_TRUE(StartWithShell("VeltraneFirstTile"));
        Settle();
        CMainFrame* main = theApp.MainFrame();
        auto* nav = dynamic_cast<VNavFrm*>(ProgramRun::FrameOf(theApp.m_navDoc));
        ASSERT_NE(nav, nullptr);
        nav->ShowGribBar(true);
        Settle();
        std::string all;
        for (const auto& f : TextGeometryFaults(*nav)) all += f + "\n";
        EXPECT_EQ(all, "");

        main->MDITile();
        Settle();
        const auto frames = main->ChildFrames();
        ASSERT_GE(frames.size(), 2u);
        for (std::size_t i = 0; i < frames.size(); ++i)
            for (std::size_t j = i + 1; j < frames.size(); ++j)
                EXPECT_FALSE(frames[i]->geometry().intersects(frames[j]->geometry()))
                    << frames[i]->windowTitle().toStdString() << " over "
                    << frames[j]->windowTitle().toStdString();
        ExitProgram();
        ui.TakeMessages();
        g_waypointStore.Close();
        ResetNavWaypoint();
    });
}

// The weather-file service window at the first start opens on the sample catalogue: its tree of
// products of each kind, every text whole at its first size at the fallback font and at a large
// desktop font, its bar named in its tool-bar menu, and no error. Its Help says in one message
// that no help is installed.
TEST(FirstStart, WeatherFileServiceWindowOpensOnTheSampleCatalogue) {
    AtEachDesktopFontSize([](int) {
        TempDataFolder data;
        CopySampleDataFolder(data);
        RecordingUi ui;
        ASSERT_TRUE(StartWithShell("VeltraneFirstService"));
        Settle();
        ui.TakeMessages();  // start-up may report sample files it does not find
        ASSERT_TRUE(theApp.RouteCommand(34220));
        Settle();
        ASSERT_NE(theApp.m_weatherDoc, nullptr);
        auto* frame = dynamic_cast<VZeloMainFrame*>(ProgramRun::FrameOf(theApp.m_weatherDoc));
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(ui.TakeTexts(), std::vector<std::string>{}) << "no configuration error";
        QTreeWidget* tree = frame->TreeView()->Tree();
        QStringList kinds;
        for (int i = 0; i < tree->topLevelItemCount(); ++i) kinds << tree->topLevelItem(i)->text(0);
        EXPECT_EQ(kinds, QStringList({"Weather Charts", "GRIB Files", "Buoy Reports",
                                      "Text Forecasts"}));
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            int products = 0;
            std::vector<QTreeWidgetItem*> open{tree->topLevelItem(i)};
            while (!open.empty()) {
                QTreeWidgetItem* item = open.back();
                open.pop_back();
                if (item->childCount() == 0) ++products;
                for (int c = 0; c < item->childCount(); ++c) open.push_back(item->child(c));
            }
            EXPECT_GE(products, 2) << kinds[i].toStdString();
        }
        EXPECT_EQ(frame->ListView()->List()->topLevelItemCount(), 0) << "nothing chosen yet";

        std::string all;
        for (const auto& f : TextGeometryFaults(*frame)) all += f + "\n";
        EXPECT_EQ(all, "");

        QStringList barNames;
        if (std::unique_ptr<QMenu> bars{frame->Inner()->createPopupMenu()})
            for (QAction* a : bars->actions())
                if (!a->isSeparator()) barNames << a->text();
        EXPECT_EQ(barNames, QStringList({"action bar"}));

        frame->findChild<QToolButton*>("2217")->click();
        EXPECT_EQ(ui.TakeTexts(),
                  std::vector<std::string>{
                      "No help is installed: the help file Veltrane.chm was not found."});
        ExitProgram();
        ui.TakeMessages();
        g_waypointStore.Close();
        ResetNavWaypoint();
    });
}
