// The navigation window with chart source 2: the Euronav library's chart window behind the view
// shows the sample S-57 chart off Hanko under the overlays, and the view's Euronav commands
// reach the library.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QTimer>
#include <filesystem>
#include <set>

#include "CMainFrame.h"
#include "CVeltraneApp.h"
#include "CVeltraneView.h"
#include "ChartPlot.h"
#include "Document.h"
#include "EncDraw.h"
#include "EuronavLayer.h"
#include "EuronavStandIn.h"
#include "MenuTable.h"
#include "ProgramResources.h"
#include "ProgramRun.h"
#include "Profile.h"
#include "TestSupport.h"
#include "VNavFrm.h"

namespace fs = std::filesystem;

namespace {

// Gives the library the user's answers: it installs whatever cell the test sets, picks no chart
// and declines any display edit.
class InstallChoices : public ec::UserChoices {
public:
    std::optional<std::string> CellToInstall() override { return cell; }
    std::optional<int> PickChart(const std::string&, const std::vector<std::string>&) override {
        return std::nullopt;
    }
    bool EditDisplay(const std::vector<std::string>&, std::vector<bool>&) override { return false; }
    std::optional<std::string> cell;
};

// Starts the program on a chart source (2 unless told), acknowledging the chart notice.
class EuronavProgram {
public:
    // The source is written to the profile before the run is built, so start-up reads it. While
    // ProgramRun is being constructed, the timer accepts any modal dialog every 20 ms, which
    // acknowledges the chart notice; the timer stops once start-up returns.
    explicit EuronavProgram(int source = 2) {
        AppProfile().WriteInt("charts", "source", source);
        QObject::connect(&m_accept, &QTimer::timeout, [] {
            if (auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dlg->accept();
        });
        m_accept.start(20);
        m_run = std::make_unique<ProgramRun>();
        m_accept.stop();
    }
    ProgramRun& Run() { return *m_run; }

private:
    QTimer m_accept;
    // Owned here, so the run lives only as long as this object's scope.
    std::unique_ptr<ProgramRun> m_run;
};

TEST(EuronavChartView, TheNavigationWindowShowsTheSampleCellThroughTheChartWindow) {
    TempDataFolder data;
    RecordingUi ui;
    CopySampleDataFolder(data);
    InstallChoices choices;
    EcSetUserChoices(&choices);
    {
        EuronavProgram program;
        ASSERT_TRUE(program.Run().Started());
        auto* view = dynamic_cast<CVeltraneView*>(theApp.m_navDoc->FirstView());
        ASSERT_NE(view, nullptr);
        auto* layer = dynamic_cast<EuronavLayer*>(g_chartPlot->GetChartLayer());
        ASSERT_NE(layer, nullptr);
        ASSERT_TRUE(layer->HasDisplay());
        EXPECT_TRUE(g_chartPlot->ChartShown());
        auto* frame = dynamic_cast<VNavFrm*>(view->GetParentFrame());
        ASSERT_NE(frame, nullptr);
        QWidget* window = EcChartWindowWidget(g_chartPlot->ChartWindow());
        ASSERT_NE(window, nullptr);
        // The library's chart window sits inside the frame's chart host, beneath the view.
        EXPECT_EQ(frame->ChartHost(), window->parentWidget());
        EXPECT_EQ(window, frame->m_outsideChartWindow);

        ShowSampleWaters(*view);
        const int32_t deg = 360000;
        const QImage& shown = view->BackBuffer();
        int sea = 0, land = 0;
        // Every fourth pixel in each direction is sampled. More than a fifth must be sea colour
        // and more than a fiftieth land colour, which shows the chart appears beneath the
        // overlays.
        for (int y = 0; y < shown.height(); y += 4)
            for (int x = 0; x < shown.width(); x += 4) {
                sea += shown.pixel(x, y) == enc::ChartColours::Sea().rgb();
                land += shown.pixel(x, y) == enc::ChartColours::Land().rgb();
            }
        const int samples = (shown.height() / 4) * (shown.width() / 4);
        EXPECT_GT(sea, samples / 5);
        EXPECT_GT(land, samples / 50);
        // The view, with the overlays, lies over the chart window.
        const QPoint middle(view->width() / 2, view->height() / 2);
        // The widget that the frame finds at the view's middle is the view itself, so the view
        // lies on top of the chart window.
        EXPECT_EQ(view, frame->childAt(frame->mapFromGlobal(view->mapToGlobal(middle))));

        // "install c&hart ..." hands the chosen cell to the library.
        const fs::path cell = data.Root() / "FI9COPY.000";
        // The copy sits at the folder's root under a new name, so finding it in the charts
        // directory afterwards shows that the install put it there.
        fs::copy_file(data.Path() / "charts" / "VT3HANKO.000", cell);
        choices.cell = cell.string();
        view->OnCmdMsg(32926, nullptr);
        EXPECT_TRUE(fs::exists(data.Path() / "charts" / "FI9COPY.000"));

        // Chart interaction: the user works in the chart window; switching back reads its
        // area into the plot.
        view->OnCmdMsg(32924, nullptr);
        // The first 32924 hands input to the chart window: the view hides and the chart host is
        // enabled. The second 32924 at 681 reverses both.
        EXPECT_EQ(1, view->ChartInteraction());
        EXPECT_EQ(1, frame->m_chartInteraction);
        EXPECT_FALSE(view->isVisible());
        EXPECT_TRUE(frame->ChartHost()->isEnabled());
        // The library is centred on longitude 24 degrees while the user works there; after
        // switching back, the plot's centre must read that longitude within a hundredth of a
        // degree.
        ASSERT_EQ(1, EC_CenterChartAt(EuronavLayer::ToLibrary(24 * deg), EuronavLayer::ToLibrary(60 * deg),
                                      g_chartPlot->ChartWindow(), 1, 0));
        view->OnCmdMsg(32924, nullptr);
        Settle();
        EXPECT_EQ(0, view->ChartInteraction());
        EXPECT_TRUE(view->isVisible());
        EXPECT_FALSE(frame->ChartHost()->isEnabled());
        position centre;
        ASSERT_EQ(1, g_chartPlot->WinToPos(&centre, view->width() / 2, view->height() / 2));
        EXPECT_NEAR(24 * deg, centre.Lon(), 0.01 * deg);
        program.Run().Exit();
    }
    // The choices are cleared only after the program's scope has ended, so the library no longer
    // holds the local object once it is gone.
    EcSetUserChoices(nullptr);
    EXPECT_FALSE(ec::System().Started()) << "closed at the program's exit";
    ui.TakeMessages();  // start-up may report sample files it does not find
}

// The menu that holds the command, searched through the menu bar's menus.
QMenu* MenuWith(QMenu* menu, int id) {
    // The search is depth first: a menu that holds the id directly is returned before its submenus
    // are searched, and nullptr means no menu holds it.
    for (QAction* a : menu->actions()) {
        if (a->data().toInt() == id) return menu;
        if (a->menu() != nullptr)
            if (QMenu* found = MenuWith(a->menu(), id)) return found;
    }
    return nullptr;
}

TEST(EuronavChartView, TheEuronavEntriesStayInTheChartMenuOnlyWithChartSourceTwo) {
    TempDataFolder data;
    RecordingUi ui;
    const int euronavOnly[] = {32926, 32927, 32989, 32924};
    // Source 2 runs first, then source 1, each in a freshly started program on the same data
    // folder.
    for (int source : {2, 1}) {
        EuronavProgram program(source);
        ASSERT_TRUE(program.Run().Started());
        ChildFrame* nav = ProgramRun::FrameOf(theApp.m_navDoc);
        ASSERT_NE(nav, nullptr);
        program.Run().Main()->MDIActivate(nav);
        Settle();
        ASSERT_EQ(nav, program.Run().Main()->MDIGetActive());
        // The navigation window's pop-up menu.
        CMainFrame* main = program.Run().Main();
        std::unique_ptr<QMenu> popup(LoadPopup(kMenuChart, 0, main, [main](int id, const std::string& text) {
            return main->CommandAction(id, text);
        }));
        ASSERT_NE(popup, nullptr);
        // The chart menu is found by an id the loaded popup holds for both sources; UpdateMenu
        // then keeps the Euronav entries only for source 2, and the chart system's help, 32925,
        // only for source 1.
        QMenu* chart = MenuWith(popup.get(), 32926);
        ASSERT_NE(chart, nullptr) << source;
        program.Run().Main()->UpdateMenu(chart);
        std::set<int> shown;
        for (QAction* a : chart->actions()) shown.insert(a->data().toInt());
        for (int id : euronavOnly) EXPECT_EQ(source == 2, shown.count(id) == 1) << source << " " << id;
        EXPECT_EQ(source == 1, shown.count(32925) == 1) << source;  // the chart system's help
        popup.reset();  // before its parent, the main window, goes
        program.Run().Exit();
    }
    ui.TakeMessages();
}

}  // namespace
