// The windows a navigator found cut at a larger desktop font, opened through the program as a
// new user opens them, at Qt's fallback 9 pt, at 12 and at 14 pt: the navigation window with a
// GRIB file in its GRIB bar (the time list and the four readouts at the cursor) and with the
// grid mesh editor's bar, Select Route on a marks file of the Solent, the weather-file service
// window on its catalogue with products chosen, the plots of the wind angle and wind speed
// tables, and the next-leg window with a distance of five figures typed at its keypad. Every
// text shows whole and no drawn text lies over another.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>
#include <optional>
#include <string>

#include "CNxtLgView.h"
#include "CVeltraneView.h"
#include "ChartPlot.h"
#include "DesktopLook.h"
#include "MeshEditing.h"
#include "PolarEditor.h"
#include "ProgramRun.h"
#include "SelectRouteDialog.h"
#include "SolentMarks.h"
#include "TestSupport.h"
#include "TextGeometry.h"
#include "VNavFrm.h"
#include "VZeloMainFrame.h"
#include "VZeloViews.h"
#include "Waypoint.h"
#include "WaypointStore.h"

namespace {

std::string Joined(const std::vector<std::string>& faults) {
    std::string all;
    for (const auto& f : faults) all += f + "\n";
    return all;
}

// Texts a plot draws itself, each to stay inside the pane and clear of the others.
std::string PlotFaults(VSpreadFrm& frame) {
    VSpreadplt* plot = frame.PlotPane();
    if (plot == nullptr) return "no plot pane\n";
    DrawnTexts labels{plot, {}};
    for (const auto& b : plot->TextBoxes()) labels.texts.push_back({b.text, b.ink, plot->rect()});
    if (labels.texts.empty()) return "the plot draws no text\n";
    return Joined(TextGeometryFaults(frame, {labels}));
}

}  // namespace

TEST(DesktopFont, TheWindowsFoundCutShowWholeAtTheFallbackAndALargeFont) {
    AtEachDesktopFontSize([&](int) {
        TempDataFolder data;
        CopySampleDataFolder(data);
        const auto grib = data.Path() / "weather" / "hanko.grb";
        std::filesystem::create_directories(grib.parent_path());
        std::filesystem::copy_file(std::filesystem::path(WEATHER_TEST_DATA) / "hanko.grb", grib);
        RecordingUi ui;
        ASSERT_TRUE(StartWithShell("VeltraneDesktopFont"));
        Settle();
        ui.TakeMessages();  // start-up may report sample files it does not find
        auto* view = dynamic_cast<CVeltraneView*>(theApp.m_navDoc->FirstView());
        ASSERT_NE(view, nullptr);
        auto* nav = dynamic_cast<VNavFrm*>(view->GetParentFrame());
        ASSERT_NE(nav, nullptr);

        // The GRIB file in the GRIB view, the cursor over the chart for the readouts.
        if (!g_chartPlot->GribLayerShown()) view->OnCmdMsg(34003, nullptr);
        view->m_chooseGribFile = [&](const std::string&) {
            return std::optional<std::string>(grib.string());
        };
        view->OnCmdMsg(34221, nullptr);
        Settle();
        auto* times = nav->GribBar()->findChild<QComboBox*>(QString::number(VNavFrm::kGribTimes));
        ASSERT_NE(times, nullptr);
        EXPECT_EQ(times->count(), 17);
        QTest::mouseMove(view, QPoint(view->width() / 2, view->height() / 2));
        Settle();
        for (int id = 1429; id <= 1432; ++id) {
            auto* readout = nav->GribBar()->findChild<QLabel*>(QString::number(id));
            ASSERT_NE(readout, nullptr) << id;
            EXPECT_TRUE(readout->isVisibleTo(nav)) << id;
        }
        EXPECT_FALSE(nav->GribBar()->findChild<QLabel*>("1429")->text().isEmpty())
            << "the wind at the cursor";
        EXPECT_EQ(Joined(TextGeometryFaults(*nav)), "") << "the navigation window";

        // The grid mesh editor ("&make Grid...", a current mesh) with its bar below the GRIB bar.
        MeshDialogs meshDialogs;
        meshDialogs.newMesh = [] { return 1; };
        view->m_meshDialogs = meshDialogs;
        view->OnCmdMsg(34004, nullptr);
        Settle();
        ASSERT_TRUE(nav->MeshBar()->isVisibleTo(nav));
        EXPECT_EQ(Joined(TextGeometryFaults(*nav)), "") << "the navigation window's mesh bar";

        // Select Route on the Solent marks, with a route to both of them.
        data.Write("j_way01.d", kSolentMarks);
        data.Write("selseq.d", "  1   2 Solent Bramble\n  0   3 Solent Calshot\n");
        std::string routeFaults = "no dialog";
        int routeRows = 0;
        view->m_selectRouteDialog = [&] {
            SelectRouteDialog dlg(data.Path());
            dlg.show();
            QApplication::processEvents();
            routeRows = dlg.Route()->count();
            routeFaults = Joined(TextGeometryFaults(dlg));
            return false;
        };
        view->OnMakeRoute();
        EXPECT_EQ(routeRows, 2);
        EXPECT_EQ(routeFaults, "") << "Select Route";

        // The weather-file service window on the sample catalogue, two of its products chosen.
        data.Write("ZelorList.txt", "1 101\n0 103\n");
        ASSERT_TRUE(theApp.RouteCommand(34220));
        Settle();
        auto* service = dynamic_cast<VZeloMainFrame*>(ProgramRun::FrameOf(theApp.m_weatherDoc));
        ASSERT_NE(service, nullptr);
        EXPECT_EQ(service->ListView()->List()->topLevelItemCount(), 2);
        EXPECT_EQ(Joined(TextGeometryFaults(*service)), "") << "the weather-file service window";

        // The wind angle and wind speed tables' windows, their plots beside the grids.
        for (const auto& [command, name] : {std::pair{32818, "wind angle"}, {32822, "wind speed"}}) {
            ASSERT_TRUE(theApp.RouteCommand(command)) << name;
            Settle();
            auto* frame = dynamic_cast<VSpreadFrm*>(theApp.MainFrame()->MDIGetActive());
            ASSERT_NE(frame, nullptr) << name;
            EXPECT_EQ(PlotFaults(*frame), "") << name;
        }

        // The next-leg window, a distance across an ocean typed at the keypad of its button.
        ASSERT_TRUE(theApp.RouteCommand(32799));
        Settle();
        auto* nextLeg = dynamic_cast<CNxtLgView*>(theApp.m_nextLegDoc->FirstView());
        ASSERT_NE(nextLeg, nullptr);
        ui.ScriptNumbers({std::string("10800")});
        QTest::mouseClick(nextLeg->Button(1), Qt::LeftButton);
        nextLeg->grab();  // drawn, with the buttons' texts
        EXPECT_EQ(nextLeg->Button(1)->text(), "10800");
        EXPECT_EQ(Joined(TextGeometryFaults(*ProgramRun::FrameOf(theApp.m_nextLegDoc))), "")
            << "the next-leg window";
        ExitProgram();
        ui.TakeMessages();
        g_waypointStore.Close();
        ResetNavWaypoint();
    });
}
