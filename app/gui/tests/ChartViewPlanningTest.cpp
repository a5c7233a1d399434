// The planning commands in the running program over the sample chart off Hanko: a GRIB file in
// the GRIB view, a plan set up in its dialog, the isochrones from the boat to the first mark,
// the route text saved, the animation, and the mailed GRIB request.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTreeWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolBar>

#include <cerrno>
#include <cstring>
#include <functional>

#include "AtomicFile.h"
#include "ChartViewProgram.h"
#include "DesktopLook.h"
#include "FileChooserProbe.h"
#include "GribBitmapEdit.h"
#include "GribDecoder.h"
#include "GribFixtures.h"
#include "GribEditor.h"
#include "GribRequest.h"
#include "GribRequestDialog.h"
#include "GribViewLayer.h"
#include "IsochroneLayer.h"
#include "MailSender.h"
#include "PlanFile.h"
#include "PlanningDialogs.h"
#include "Profile.h"
#include "TextGeometry.h"
#include "VNavFrm.h"
#include "Waypoint.h"
#include "WaypointStore.h"
#include "WorkerThreads.h"

namespace {

template <typename W>
W* Bar(CVeltraneView* view, int id) {
    auto* frame = dynamic_cast<VNavFrm*>(view->GetParentFrame());
    return frame != nullptr ? frame->GribBar()->findChild<W*>(QString::number(id)) : nullptr;
}

struct RecordingSender : MailSender {
    bool Available() const override { return true; }
    Result Send(const MailMessage& m) override {
        sent.push_back(m);
        return answer;
    }
    std::vector<MailMessage> sent;
    Result answer = kSuccess;
};

}  // namespace

class ChartViewPlanning : public ChartViewProgram {
protected:
    void PrepareData() override {
        grib = data.Path() / "weather" / "hanko.grb";
        std::filesystem::create_directories(grib.parent_path());
        std::filesystem::copy_file(std::filesystem::path(WEATHER_TEST_DATA) / "hanko.grb", grib);
    }
    /// "&Find file..." answered with path; gives the folder the chooser started in.
    std::string FindFile(const std::filesystem::path& path) {
        std::string started = "-";
        view->m_chooseGribFile = [&](const std::string& folder) {
            started = folder;
            return std::optional<std::string>(path.string());
        };
        view->OnCmdMsg(34221, nullptr);
        QApplication::processEvents();
        return started;
    }
    GribViewLayer* Layer() { return dynamic_cast<GribViewLayer*>(g_chartPlot->GribLayer()); }
    IsochroneLayer* Isochrones() { return dynamic_cast<IsochroneLayer*>(g_chartPlot->IsochroneLayer()); }
    /// The whole sample chart zoomed out to see the grid's rows, the route from the boat to the
    /// first mark on the file's wind, and the GRIB forecast editor open on it.
    VGRIBEditFrm* RouteWithTheGribEditor(bool toFinish = false) {
        // The boat and its laylines do not move between the pictures compared.
        StandStill();
        g_waypointStore.GetRouteStep(1, g_navWaypoint);
        const std::string windFile = CutFileName(CutFileBase(grib), 'w').string();
        EXPECT_GT(ProcessGRIB(grib, nullptr, 2), 0);
        data.Write("plan3.d", "0\n1240615 1200 10 18\n200 05 10\n\n1\n1200 10 0\n\n0 0\nwindfile=" +
                                  windFile + (toFinish ? "\nroutetofinish=1\n" : "\n"));
        view->OnCmdMsg(32835, nullptr);
        Zoom(32805);
        view->OnCmdMsg(32783, nullptr);  // do isochrones
        if (!g_chartPlot->IsochronesActive()) return nullptr;
        // An edited grid is not saved when the program ends.
        view->m_gribEditorHost = [](GribEditorHost& host) {
            host.chooseSavePath = [] { return std::optional<std::string>(); };
        };
        view->OnCmdMsg(32893, nullptr);  // edit GRIBs
        Settle();
        return view->GribEditor();
    }
    /// The view zoomed out (32805) or in (32803) around its centre, as the user drags a box.
    void Zoom(int command) {
        view->OnCmdMsg(command, nullptr);
        const QPoint centre(view->width() / 2, view->height() / 2);
        Drag(view, centre - QPoint(view->width() / 6, view->height() / 6), centre + QPoint(view->width() / 6, view->height() / 6));
        view->OnCmdMsg(command, nullptr);
        Settle();
    }
    /// Clicks the editor's "Overlay" box and lets its messages reach the view.
    void ClickOverlay(VGRIBEditFrm* editor) {
        editor->findChild<QCheckBox*>(QString::number(VGRIBEditFrm::kOverlay))->click();
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
    }
    /// Every time's wind of the editor's grid doubled: "scale %" 100 with "Link".
    static void DoubleTheWind(VGRIBEditFrm* editor) {
        editor->findChild<QCheckBox*>(QString::number(VGRIBEditFrm::kLinkTurnScale))
            ->setChecked(true);
        auto* scale = editor->findChild<QLineEdit*>(QString::number(VGRIBEditFrm::kScale));
        scale->selectAll();
        QTest::keyClicks(scale, "100");
        QTest::keyClick(scale, Qt::Key_Return);
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
    }
    /// What drawing the router's lines does to a picture while GRIB editing is on: each line
    /// not-xor drawn, so that a pixel p becomes p ^ mask (a second drawing takes them off).
    QImage RouterLinesMask() {
        QImage drawn = DrawnAlone(*view, [this] { Isochrones()->Redraw(); });
        drawn.invertPixels();  // not-xor on white leaves the lines' own colours
        return drawn;
    }
    static QImage Xor(QImage picture, const QImage& mask) {
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                picture.setPixel(x, y, 0xff000000u | ((picture.pixel(x, y) ^ mask.pixel(x, y)) & 0xffffffu));
        return picture;
    }
    std::filesystem::path grib;
};

TEST_F(ChartViewPlanning, GribFileInTheGribViewThenARouteFromTheBoatToTheFirstMarkIsDrawnAndSaved) {
    g_waypointStore.GetRouteStep(1, g_navWaypoint);  // the first mark after the start
    view->OnCmdMsg(32835, nullptr);  // the whole sample chart, then out to see the grid's rows
    view->OnCmdMsg(32805, nullptr);
    const QPoint centre(view->width() / 2, view->height() / 2);
    Drag(view, centre - QPoint(view->width() / 6, view->height() / 6), centre + QPoint(view->width() / 6, view->height() / 6));
    view->OnCmdMsg(32805, nullptr);
    auto* frame = dynamic_cast<VNavFrm*>(view->GetParentFrame());
    // "&GRIB View" switches the layer and its bar off and on (the sample settings show it).
    if (g_chartPlot->GribLayerShown()) {
        view->OnCmdMsg(34003, nullptr);
        EXPECT_TRUE(frame->GribBar()->parentWidget()->isHidden());
    }
    view->OnCmdMsg(34003, nullptr);
    ASSERT_TRUE(g_chartPlot->GribLayerShown());
    EXPECT_FALSE(frame->GribBar()->parentWidget()->isHidden());
    const QImage chartOnly = view->BackBuffer().copy();

    EXPECT_EQ(FindFile(grib), data.Path().string()) << "Find file starts in the data folder";
    ASSERT_TRUE(Layer()->HasGridData());
    EXPECT_EQ(Bar<QPushButton>(view, VNavFrm::kGribFileButton)->text().toStdString(), ShortenPath(grib.string()));
    EXPECT_EQ(Bar<QComboBox>(view, VNavFrm::kGribTimes)->count(), 17);  // every 3 hours for 48
    // Wind, pressure and temperature decoded: only the wind is switched on.
    EXPECT_TRUE(Bar<QCheckBox>(view, VNavFrm::kGribWind)->isChecked());
    EXPECT_TRUE(Bar<QCheckBox>(view, VNavFrm::kGribPressure)->isEnabled());
    EXPECT_FALSE(Bar<QCheckBox>(view, VNavFrm::kGribPressure)->isChecked());
    EXPECT_FALSE(Bar<QCheckBox>(view, VNavFrm::kGribCurrent)->isEnabled());
    EXPECT_EQ((*Layer()->Data().FieldFlags())[2], 0);
    EXPECT_GT(DifferentPixels(chartOnly, view->BackBuffer()), 200) << "wind vectors drawn";

    // "Options...": isobars every 2 hPa, written to GribView.d whatever closes the dialog.
    view->m_gribOptionsDialog = [](GribViewPropertiesDialog& d) {
        d.show();
        d.findChild<QLineEdit*>(QString::number(GribViewPropertiesDialog::kPressureSpacing))->setText("2");
        d.accept();
    };
    Bar<QPushButton>(view, VNavFrm::kGribOptions)->click();
    EXPECT_EQ(ParseGribViewSettings(ReadFile(data.Path() / "GribView.d")).pressureSpacing, 2);
    // Isobars on through their box: more is drawn over the same chart.
    const QImage windOnly = view->BackBuffer().copy();
    Bar<QCheckBox>(view, VNavFrm::kGribPressure)->click();
    EXPECT_EQ((*Layer()->Data().FieldFlags())[2], 1);
    EXPECT_GT(DifferentPixels(windOnly, view->BackBuffer()), 50) << "isobars drawn";

    // The plan: the leg to the mark on the wind of the decoded file, chosen in its dialog.
    data.Write("plan3.d", "0\n1240615 1200 10 18\n200 05 10\n\n1\n1200 10 0\n\n0 0\n");
    const std::string windFile = CutFileName(CutFileBase(grib), 'w').string();
    view->m_planningSetupDialog = [&] {
        PlanningSetupDialog d(view);
        d.m_chooseFile = [&](const std::string&) { return std::optional<std::string>(windFile); };
        d.findChild<QRadioButton*>(QString::number(PlanningSetupDialog::kWindGrib))->click();
        d.findChild<QPushButton*>(QString::number(PlanningSetupDialog::kWindFile))->click();
        d.accept();
    };
    view->OnCmdMsg(32869, nullptr);
    EXPECT_EQ(ParsePlanFile(ReadFile(data.Path() / "plan3.d")).windFile.value_or(""), windFile);

    view->OnCmdMsg(32775, nullptr);  // the view from the boat to the mark
    const QImage beforeRoute = view->BackBuffer().copy();
    view->OnCmdMsg(32783, nullptr);  // do isochrones
    ASSERT_TRUE(g_chartPlot->IsochronesActive());
    auto* layer = dynamic_cast<IsochroneLayer*>(g_chartPlot->IsochroneLayer());
    ASSERT_NE(layer, nullptr);
    IsochroneRouter* router = layer->Router();
    ASSERT_NE(router, nullptr);
    EXPECT_NE(g_chartPlot->UsesWindGrid(), 0);
    ASSERT_TRUE(router->RouteDrawn()) << "the mark is reached within the plan's steps";
    EXPECT_GT(router->CountRoutePoints(), 1);
    EXPECT_GT(DifferentPixels(beforeRoute, view->BackBuffer()), 100) << "isochrones and route drawn";
    EXPECT_TRUE(view->Snapshot().Valid());
    EXPECT_EQ(frame->MainToolBar()->actions().size(), 24) << "planning buttons shown";

    // "op&timum details ...": the route as a table, saved as text.
    const auto saved = data.Path() / "route.txt";
    int listed = -1;
    IsochroneLayer::s_optimumRouteDialog = [&](IsochroneRouter& r) {
        OptimumRouteDialog d(r, view);
        listed = d.List()->topLevelItemCount();
        d.m_chooseSavePath = [&] { return std::optional<std::string>(saved.string()); };
        d.OnSave();
    };
    view->OnCmdMsg(32784, nullptr);
    EXPECT_EQ(listed, static_cast<int>(router->RouteLines().size()));
    const std::string text = ReadFile(saved);
    EXPECT_EQ(text.rfind("   time\tCD\tCR\tTWD\tTWS\tTWA\tTGA\tCse\tTrk\tVS\n", 0), 0u);
    EXPECT_EQ(text, router->RouteText());
}

// The GRIB bar's time list once kept the width it had empty and cut every time ("1 26/12/...");
// at a large desktop font it was squeezed again, and "Temperature:" with it. Once a file is
// loaded and the mouse points into its grid, the time list and the four readouts, names and
// values, show whole and in sight at the navigation window's first size, at the fallback font
// and at a large desktop font.
TEST_F(ChartViewPlanning, GribBarShowsItsTimesWholeOnceAFileIsLoaded) {
    AtEachDesktopFontSize([&](int) {
        ASSERT_NO_FATAL_FAILURE(StartAfresh());
        view->OnCmdMsg(32835, nullptr);  // the whole sample chart: 59.5 to 60.2 N, 22.5 to 25.4 E
        if (!g_chartPlot->GribLayerShown()) view->OnCmdMsg(34003, nullptr);
        FindFile(grib);
        Settle();
        auto* times = Bar<QComboBox>(view, VNavFrm::kGribTimes);
        ASSERT_EQ(times->count(), 17);
        EXPECT_EQ(times->currentText().toStdString(), " 1 24/06/15 00:00:00");
        const QPoint node = Projected(position(60 * kDeg, 23 * kDeg));
        ASSERT_TRUE(view->rect().contains(node));
        QTest::mouseMove(view, node);
        Settle();

        QWidget* frame = view->GetParentFrame();
        const char* names[] = {"Wind:", "Current:", "Pressure:", "Temperature:"};
        // The file holds wind, pressure and temperature, no current.
        const bool valued[] = {true, false, true, true};
        std::vector<QWidget*> shown{times};
        for (int i = 0; i < 4; ++i) {
            auto* value = Bar<QLabel>(view, 1429 + i);
            ASSERT_NE(value, nullptr) << names[i];
            EXPECT_EQ(!value->text().isEmpty(), valued[i]) << names[i] << " '"
                                                           << value->text().toStdString() << "'";
            shown.push_back(value);
            for (auto* l : value->parentWidget()->findChildren<QLabel*>())
                if (l->text() == names[i]) shown.push_back(l);
        }
        ASSERT_EQ(shown.size(), 9u) << "the time list, four names and four values";
        for (QWidget* w : shown) {
            const QRect inFrame(w->mapTo(frame, QPoint(0, 0)), w->size());
            EXPECT_TRUE(w->isVisible() && frame->rect().contains(inFrame) &&
                        w->visibleRegion().boundingRect() == w->rect())
                << "in sight: " << w->objectName().toStdString() << " at "
                << inFrame.x() << "," << inFrame.y() << " " << inFrame.width() << "x"
                << inFrame.height();
        }
        std::string faults;
        for (const auto& f : TextGeometryFaults(*frame)) faults += f + "\n";
        EXPECT_EQ(faults, "");
    });
}

TEST_F(ChartViewPlanning, AnimationFramesReachTheViewUntilItIsSwitchedOff) {
    g_waypointStore.GetRouteStep(1, g_navWaypoint);
    const std::string windFile = CutFileName(CutFileBase(grib), 'w').string();
    ASSERT_GT(ProcessGRIB(grib, nullptr, 2), 0);
    data.Write("plan3.d", "0\n1240615 1200 10 18\n200 05 10\n\n1\n1200 10 0\n\n0 0\nwindfile=" + windFile + "\n");
    view->OnCmdMsg(32783, nullptr);
    ASSERT_TRUE(g_chartPlot->IsochronesActive());
    view->OnCmdMsg(32885, nullptr);  // show animation
    auto* frame = dynamic_cast<VNavFrm*>(view->GetParentFrame());
    EXPECT_FALSE(frame->TimeBar()->isHidden());
    view->OnCmdMsg(32882, nullptr);  // play
    QElapsedTimer t;
    t.start();
    while (view->AnimationFrames() < 3 && t.elapsed() < 20000) QTest::qWait(50);
    EXPECT_GE(view->AnimationFrames(), 3);
    EXPECT_FALSE(frame->TimeText()->text().isEmpty());
    view->OnCmdMsg(32885, nullptr);  // off: the thread stops
    QTest::qWait(300);
    const int stopped = view->AnimationFrames();
    QTest::qWait(600);
    EXPECT_EQ(view->AnimationFrames(), stopped);
    EXPECT_TRUE(frame->TimeBar()->isHidden());
}

// The animation's time bar gave the frame's time 140 px, too few at a large desktop font: the
// time shows whole, at the fallback font and at a large desktop font.
TEST_F(ChartViewPlanning, TheTimeBarShowsTheFramesTimeWhole) {
    AtEachDesktopFontSize([&](int) {
        ASSERT_NO_FATAL_FAILURE(StartAfresh());
        g_waypointStore.GetRouteStep(1, g_navWaypoint);
        const std::string windFile = CutFileName(CutFileBase(grib), 'w').string();
        ASSERT_GT(ProcessGRIB(grib, nullptr, 2), 0);
        RunningData().Write("plan3.d", "0\n1240615 1200 10 18\n200 05 10\n\n1\n1200 10 0\n\n0 0\n"
                                       "windfile=" + windFile + "\n");
        view->OnCmdMsg(32783, nullptr);
        ASSERT_TRUE(g_chartPlot->IsochronesActive());
        view->OnCmdMsg(32885, nullptr);  // show animation
        auto* frame = dynamic_cast<VNavFrm*>(view->GetParentFrame());
        QElapsedTimer t;
        t.start();
        while (view->AnimationFrames() < 1 && t.elapsed() < 20000) QTest::qWait(50);
        ASSERT_GE(view->AnimationFrames(), 1);
        EXPECT_EQ(frame->TimeText()->text().toStdString(), "24/06/15 12:00:00");
        std::string faults;
        for (const auto& f : TextGeometryFaults(*frame)) faults += f + "\n";
        EXPECT_EQ(faults, "");
        view->OnCmdMsg(32885, nullptr);  // off
    });
}

TEST_F(ChartViewPlanning, GridFileLoadsAloneAndADownloadStartsInTheDownloadFolder) {
    ASSERT_GT(ProcessGRIB(grib, nullptr, 2), 0);
    const auto pressure = CutFileName(CutFileBase(grib), 'p');
    if (!g_chartPlot->GribLayerShown()) view->OnCmdMsg(34003, nullptr);
    FindFile(pressure);
    ASSERT_TRUE(Layer()->HasGridData());
    EXPECT_EQ(Layer()->Data().LoadedBits(), 1 << 2) << "the one .cgf file, not the four cut files";
    EXPECT_FALSE(Bar<QCheckBox>(view, VNavFrm::kGribWind)->isEnabled());
    EXPECT_TRUE(Bar<QCheckBox>(view, VNavFrm::kGribPressure)->isChecked());

    // The weather-file window's message: Find file starts in the download folder, once.
    WriteProfileString("data files", "zelor", grib.parent_path().string());
    std::string started;
    view->m_chooseGribFile = [&](const std::string& folder) {
        started = folder;
        return std::optional<std::string>(grib.string());
    };
    EXPECT_EQ(view->OnDownloadFinished(), 1);
    EXPECT_EQ(started, grib.parent_path().string());
    EXPECT_TRUE(Bar<QCheckBox>(view, VNavFrm::kGribWind)->isChecked());
    EXPECT_EQ(FindFile(grib), data.Path().string()) << "then in the data folder again";
}

// A GRIB file whose wind at 12:00 marks more points present in its bit maps than its data holds
// values: Find file leaves those two messages out and says so once, naming both in one box; the
// wind at 18:00 and the pressure load as from the unbroken file, which is told nothing.
TEST_F(ChartViewPlanning, FindFileTellsOnceOfMessagesLeftOutForTheirBitMaps) {
    const auto good = grib.parent_path() / "windhole.grb";
    const auto damaged = grib.parent_path() / "damaged.grb";
    std::filesystem::copy_file(std::filesystem::path(WEATHER_TEST_DATA) / "windhole.grb", good);
    std::filesystem::copy_file(good, damaged);
    ASSERT_EQ(MarkEveryPointPresent(damaged), 2);
    if (!g_chartPlot->GribLayerShown()) view->OnCmdMsg(34003, nullptr);

    FindFile(good);
    EXPECT_EQ(ui.TakeTexts(), std::vector<std::string>{}) << "the unbroken file tells nothing";
    ASSERT_EQ(Layer()->Data().LoadedBits(), (1 << 0) | (1 << 2));
    ASSERT_EQ(Bar<QComboBox>(view, VNavFrm::kGribTimes)->count(), 2);

    FindFile(damaged);
    const auto told = ui.TakeMessages();
    ASSERT_EQ(told.size(), 1u) << "one box for the file";
    EXPECT_EQ(told[0].text,
              "message 2 of damaged.grb: its bit map marks 12 points present but its data holds "
              "11 values; the message is left out\n"
              "message 3 of damaged.grb: its bit map marks 12 points present but its data holds "
              "11 values; the message is left out");
    EXPECT_EQ(told[0].style, static_cast<unsigned>(MB_OK | MB_ICONWARNING));
    EXPECT_FALSE(told[0].posted);
    // What the file still holds is shown: the 18:00 wind, on, and the pressure.
    EXPECT_EQ(Layer()->Data().LoadedBits(), (1 << 0) | (1 << 2));
    auto* times = Bar<QComboBox>(view, VNavFrm::kGribTimes);
    ASSERT_EQ(times->count(), 1);
    EXPECT_EQ(times->itemText(0).toStdString(), " 1 24/06/15 18:00:00");
    EXPECT_TRUE(Bar<QCheckBox>(view, VNavFrm::kGribWind)->isChecked());
    EXPECT_TRUE(Bar<QCheckBox>(view, VNavFrm::kGribPressure)->isEnabled());

    // Drawing the view again, with the pressure on, tells nothing more.
    Bar<QCheckBox>(view, VNavFrm::kGribPressure)->click();
    EXPECT_EQ((*Layer()->Data().FieldFlags())[2], 1);
    Settle();
    EXPECT_EQ(ui.TakeTexts(), std::vector<std::string>{});
}

// A GRIB file whose pressure grid could not be written beside it opened without the pressure,
// and nothing said why.
TEST_F(ChartViewPlanning, FindFileTellsOfACutFileThatCannotBeWritten) {
    const auto pressure = CutFileName(CutFileBase(grib), 'p');
    std::filesystem::create_directories(pressure / "kept");
    if (!g_chartPlot->GribLayerShown()) view->OnCmdMsg(34003, nullptr);
    FindFile(grib);
    const auto told = ui.TakeMessages();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].text, CannotWriteMessage(pressure, std::strerror(EISDIR)));
    EXPECT_EQ(told[0].style, static_cast<unsigned>(MB_OK | MB_ICONERROR));
    EXPECT_EQ(Layer()->Data().LoadedBits(), (1 << 0) | (1 << 3)) << "the wind and temperature";
    EXPECT_FALSE(Bar<QCheckBox>(view, VNavFrm::kGribPressure)->isEnabled());
    EXPECT_TRUE(std::filesystem::is_directory(pressure / "kept"));
}

// The mouse pointed at 60 N 23 E, a grid point of staggered.grb (wind at 00, 06, 12 and 18 UTC,
// pressure at 00, 12 and 18, current at 06, temperature at 12 and 18), then went on to the GRIB
// bar, leaving the view, to choose a time or a file. The bar used to keep the last time's values,
// or the last file's, until the mouse moved over the chart again: "Wind: 205° 10.3" and
// "Pressure: 1009" of 00:00 after choosing 12:00, where the file says 253° 13.9 and 1003. It now
// shows the values at that place for the new time or file at once, as ecCodes reads the file,
// and nothing for a field without a value there.
TEST_F(ChartViewPlanning, GribBarKeptTheLastTimesValuesUntilTheMouseMoved) {
    const auto staggered = CopyGribFixture(grib.parent_path(), "staggered.grb");
    if (EccodesPoints(staggered, 1).empty()) GTEST_SKIP() << "ecCodes' grib_get_data is not installed";
    view->OnCmdMsg(32835, nullptr);  // the whole sample chart: 59.5 to 60.2 N, 22.5 to 25.4 E
    if (!g_chartPlot->GribLayerShown()) view->OnCmdMsg(34003, nullptr);
    const QPoint node = Projected(position(60 * kDeg, 23 * kDeg));
    ASSERT_TRUE(view->rect().contains(node));
    const auto bar = [&] {
        std::array<std::optional<std::string>, 4> texts;
        for (int i = 0; i < 4; ++i) {
            auto* label = Bar<QLabel>(view, 1429 + i);
            if (label != nullptr && !label->text().isEmpty()) texts[static_cast<std::size_t>(i)] = label->text().toStdString();
        }
        return texts;
    };
    const auto ecCodes = [&](const std::filesystem::path& file, const GribViewMessages& m) {
        return EccodesReadouts(file, m, 60, 23);
    };
    const auto leave = [&] {
        QEvent e(QEvent::Leave);
        QApplication::sendEvent(view, &e);
    };
    const std::array<std::optional<std::string>, 4> nothing{};
    FindFile(staggered);
    EXPECT_EQ(bar(), nothing) << "before the mouse has pointed anywhere";
    QTest::mouseMove(view, node);
    ASSERT_EQ(bar(), ecCodes(staggered, {1, 0, 3, 0})) << "00:00 under the mouse";
    leave();
    auto* times = Bar<QComboBox>(view, VNavFrm::kGribTimes);
    ASSERT_EQ(times->count(), 4);
    const GribViewMessages entries[] = {{1, 0, 3, 0}, {4, 6, 0, 0}, {8, 0, 10, 11}, {12, 0, 14, 15}};
    for (int i : {2, 1, 3, 0}) {
        times->setCurrentIndex(i);
        emit times->activated(i);
        EXPECT_EQ(bar(), ecCodes(staggered, entries[i])) << "entry " << i + 1;
    }
    // Another file: its first time at once; then a file that loads nothing: nothing.
    FindFile(grib);
    EXPECT_EQ(bar(), ecCodes(grib, {1, 0, 3, 4})) << "hanko.grb";
    FindFile(data.Write("weather/notes.grb", "no GRIB here"));
    EXPECT_EQ(bar(), nothing) << "a file that loads nothing";
}

TEST_F(ChartViewPlanning, DraggedAreaMailsTheGribRequest) {
    auto* sender = new RecordingSender;
    auto previous = SetMailSender(std::unique_ptr<MailSender>(sender));
    std::vector<int> area;
    CVeltraneView::s_gribRequestDialog = [&](int w, int n, int e, int s, std::string* text) {
        area = {w, n, e, s};
        *text = "send gfs:" + std::to_string(n) + "N," + std::to_string(s) + "N";
        return true;
    };
    struct Case {
        QPoint from, to;
        MailSender::Result answer;
        size_t mails;
        std::vector<std::string> messages;
    } cases[] = {
        {{100, 100}, {104, 160}, MailSender::kSuccess, 0, {}},  // 5 pixels wide: nothing sent
        {{100, 100}, {200, 160}, MailSender::kSuccess, 1, {}},
        {{100, 100}, {200, 160}, MailSender::kUserAbort, 1, {}},
        {{100, 100}, {200, 160}, MailSender::kFailure, 1, {"Send Mail failed to send message."}},
    };
    for (const auto& c : cases) {
        sender->sent.clear();
        sender->answer = c.answer;
        view->OnCmdMsg(34223, nullptr);
        ASSERT_EQ(view->Modes().Current(), kModeGribArea);
        Drag(view, c.from, c.to);
        EXPECT_EQ(view->Modes().Current(), kModeNone) << "the mode ends either way";
        ASSERT_EQ(sender->sent.size(), c.mails);
        EXPECT_EQ(ui.TakeTexts(), c.messages);
        if (c.mails == 0) continue;
        const position nw = Under(c.from), se = Under(c.to);
        EXPECT_EQ(area, (std::vector<int>{static_cast<int>(std::floor(nw.Lon() / 360000.0)),
                                          static_cast<int>(std::floor(nw.Lat() / 360000.0)) + 1,
                                          static_cast<int>(std::floor(se.Lon() / 360000.0)) + 1,
                                          static_cast<int>(std::floor(se.Lat() / 360000.0))}));
        EXPECT_EQ(sender->sent[0].subject, "grib request");
        EXPECT_EQ(sender->sent[0].to, "query@saildocs.com");
        EXPECT_EQ(sender->sent[0].body.rfind("send gfs:", 0), 0u);
    }
    CVeltraneView::s_gribRequestDialog = nullptr;
    SetMailSender(std::move(previous));
}

// An address setting with parameters of its own once went to the mail program as
// "mailto:query@saildocs.com?attach=...": now the user is told and nothing is sent.
TEST_F(ChartViewPlanning, HostileGribRequestAddressIsToldAndNothingIsMailed) {
    auto* sender = new RecordingSender;
    auto previous = SetMailSender(std::unique_ptr<MailSender>(sender));
    CVeltraneView::s_gribRequestDialog = [](int, int, int, int, std::string* text) {
        *text = "send gfs:60N,59N";
        return true;
    };
    WriteProfileString("mail", "grib request address",
                       "query@saildocs.com?attach=/home/nav/.ssh/id_rsa");
    view->OnCmdMsg(34223, nullptr);
    Drag(view, {100, 100}, {200, 160});
    EXPECT_TRUE(sender->sent.empty());
    EXPECT_EQ(ui.TakeTexts(),
              std::vector<std::string>{"Cannot send the GRIB request: \"query@saildocs.com?attach="
                                       "/home/nav/.ssh/id_rsa\" is not one plain mail address "
                                       "(profile section \"mail\", key \"grib request address\")"});
    CVeltraneView::s_gribRequestDialog = nullptr;
    SetMailSender(std::move(previous));
}

TEST_F(ChartViewPlanning, TheSaildocsDialogsRequestLineIsMailedAsItStands) {
    auto* sender = new RecordingSender;
    auto previous = SetMailSender(std::unique_ptr<MailSender>(sender));
    CVeltraneView::s_gribRequestDialog = nullptr;
    bool shown = false;
    QTimer::singleShot(0, [&] {
        auto* d = dynamic_cast<GribRequestDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        shown = true;
        auto* times = d->findChild<QListWidget*>(QString::number(GribRequestDialog::kTimes));
        for (int i = 0; i < times->count(); ++i) times->item(i)->setSelected(i == 0 || i == 4);
        d->findChild<QListWidget*>(QString::number(GribRequestDialog::kVariables))->item(1)->setSelected(true);
        d->findChild<QPushButton*>("1")->click();
    });
    view->OnCmdMsg(34223, nullptr);
    const QPoint from(100, 100), to(300, 260);
    Drag(view, from, to);
    EXPECT_TRUE(shown);
    ASSERT_EQ(sender->sent.size(), 1u);
    const position nw = Under(from), se = Under(to);
    const auto degrees = [](int32_t units) { return static_cast<long>(std::floor(units / 360000.0)); };
    const std::string line = "grib:" + GribAreaText(degrees(se.Lat()), false, 2) + "," +
                             GribAreaText(degrees(nw.Lat()) + 1, false, 2) + "," +
                             GribAreaText(degrees(nw.Lon()), true, 3) + "," +
                             GribAreaText(degrees(se.Lon()) + 1, true, 3) + "|2,2|0,48|WIND,PRMSL\n\n";
    EXPECT_EQ(sender->sent[0].body, line);
    EXPECT_EQ(sender->sent[0].subject, "grib request");
    EXPECT_EQ(sender->sent[0].to, "query@saildocs.com");
    EXPECT_EQ(data.Read("sdsetup.txt"), "resolution 2 2\ntimes 17 1 0 0 0 1 0 0 0 0 0 0 0 0 0 0 0 0\nfields 3 1 1 0\n");
    SetMailSender(std::move(previous));
}

TEST_F(ChartViewPlanning, EditGribsOpensTheForecastEditorWhoseEditsRecomputeTheRoute) {
    g_waypointStore.GetRouteStep(1, g_navWaypoint);
    const std::string windFile = CutFileName(CutFileBase(grib), 'w').string();
    ASSERT_GT(ProcessGRIB(grib, nullptr, 2), 0);
    data.Write("plan3.d", "0\n1240615 1200 10 18\n200 05 10\n\n1\n1200 10 0\n\n0 0\nwindfile=" + windFile + "\n");
    view->OnCmdMsg(32835, nullptr);  // the whole sample chart, then out to see the grid's rows
    view->OnCmdMsg(32805, nullptr);
    const QPoint centre(view->width() / 2, view->height() / 2);
    Drag(view, centre - QPoint(view->width() / 6, view->height() / 6), centre + QPoint(view->width() / 6, view->height() / 6));
    view->OnCmdMsg(32805, nullptr);
    view->OnCmdMsg(32783, nullptr);
    ASSERT_TRUE(g_chartPlot->IsochronesActive());
    IsochroneRouter* router = dynamic_cast<IsochroneLayer*>(g_chartPlot->IsochroneLayer())->Router();
    ASSERT_NE(router, nullptr);
    const auto before = router->RouteRows();
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(view->GribEditor(), nullptr);

    view->OnCmdMsg(32893, nullptr);  // edit GRIBs
    VGRIBEditFrm* editor = view->GribEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_NE(router->IsDisplayOptionOn(32893), 0);
    view->OnCmdMsg(32893, nullptr);  // again: the same editor comes forward
    EXPECT_EQ(view->GribEditor(), editor);

    // Every time turned by 90 degrees: the chart view recomputes the route on the new wind.
    editor->findChild<QCheckBox*>(QString::number(VGRIBEditFrm::kLinkTurnScale))->setChecked(true);
    auto* rotate = editor->findChild<QLineEdit*>(QString::number(VGRIBEditFrm::kRotate));
    rotate->selectAll();
    QTest::keyClicks(rotate, "90");
    QTest::keyClick(rotate, Qt::Key_Return);
    QApplication::processEvents();
    QApplication::processEvents();
    const auto after = router->RouteRows();
    ASSERT_FALSE(after.empty());
    EXPECT_NEAR(std::remainder(after[0].windDirection - before[0].windDirection - 90.0f, 360.0f), 0.0f, 1.0f);

    // The overlay draws the selected time's vectors over the chart.
    const QImage without = view->BackBuffer().copy();
    editor->findChild<QCheckBox*>(QString::number(VGRIBEditFrm::kOverlay))->click();
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(router->SelectedRecord(), 0);
    EXPECT_GT(DifferentPixels(without, view->BackBuffer()), 100) << "the overlay's vectors";

    // Closed without saving: the editing option and the overlay end.
    ui.ScriptAnswers({IDNO});
    editor->close();
    QApplication::processEvents();
    EXPECT_EQ(ui.TakeTexts(), std::vector<std::string>{"Save changes to GRIBs?"});
    EXPECT_EQ(view->GribEditor(), nullptr);
    EXPECT_EQ(router->IsDisplayOptionOn(32893), 0);
    EXPECT_EQ(router->SelectedRecord(), -1);
}

// An edit in the GRIB forecast editor with "Overlay" on recomputed the route, but the overlay kept
// the forecast's vectors from before the edit, and taking the overlay off put back the picture
// saved before the edit: the old route and fronts, as if nothing had been recomputed. Now the
// picture under the vectors goes back first, the old fronts are wiped, the new ones drawn and the
// edited forecast's vectors drawn over them: the overlay shows the edited wind, and without it the
// chart shows the new computation.
TEST_F(ChartViewPlanning, AnEditWithTheOverlayOnKeptTheOldVectorsAndBroughtBackTheOldRoute) {
    VGRIBEditFrm* editor = RouteWithTheGribEditor();
    ASSERT_NE(editor, nullptr);
    IsochroneRouter* router = Isochrones()->Router();
    const QImage beforeOverlay = view->BackBuffer().copy();
    const QImage oldLines = RouterLinesMask();
    const auto before = router->RouteRows();
    ClickOverlay(editor);
    ASSERT_EQ(router->SelectedRecord(), 0);
    ASSERT_GT(DifferentPixels(beforeOverlay, view->BackBuffer()), 100) << "the forecast's vectors";

    DoubleTheWind(editor);
    const auto after = router->RouteRows();
    ASSERT_FALSE(after.empty());
    ASSERT_FALSE(before.empty());
    ASSERT_NEAR(after[0].windSpeed, 2 * before[0].windSpeed, 0.1f) << "the route recomputed in the doubled wind";
    const QImage edited = view->BackBuffer().copy();
    const QImage newLines = RouterLinesMask();

    // Without the overlay: the picture before it with the old lines wiped and the new drawn.
    ClickOverlay(editor);
    ASSERT_EQ(router->SelectedRecord(), -1);
    EXPECT_EQ(DifferentPixels(view->BackBuffer(), Xor(Xor(beforeOverlay, oldLines), newLines)), 0)
        << "the chart without the overlay is not that of the new computation";
    EXPECT_GT(DifferentPixels(view->BackBuffer(), beforeOverlay), 100) << "the old route is gone";
    // With it again: the edited forecast's vectors, as they were drawn after the edit.
    ClickOverlay(editor);
    EXPECT_EQ(DifferentPixels(view->BackBuffer(), edited), 0) << "the overlay after the edit";
}

// Routing to the finish, the fronts that sail on past the route's arrival at a mark make way for
// the next leg's. With the GRIB editor open the router's lines are not-xor drawn, and a front
// dropped without being drawn again stayed on the chart after a recomputation, where the next
// one could not wipe it. After an edit the chart is that before it with the old lines wiped and
// the new ones drawn.
TEST_F(ChartViewPlanning, ARouteToTheFinishRecomputedByAnEditLeftItsDroppedFrontsOnTheChart) {
    VGRIBEditFrm* editor = RouteWithTheGribEditor(true);
    ASSERT_NE(editor, nullptr);
    IsochroneRouter* router = Isochrones()->Router();
    ASSERT_TRUE(router->RoutesToFinish());
    ASSERT_EQ(router->Target().GetRouteIndex(), router->Finish().GetRouteIndex())
        << "the route passes every mark";
    const QImage beforeEdit = view->BackBuffer().copy();
    const QImage oldLines = RouterLinesMask();
    const auto before = router->RouteRows();

    DoubleTheWind(editor);
    const auto after = router->RouteRows();
    ASSERT_FALSE(after.empty());
    ASSERT_NE(after.size(), before.size()) << "the route recomputed in the doubled wind";
    EXPECT_EQ(
        DifferentPixels(view->BackBuffer(), Xor(Xor(beforeEdit, oldLines), RouterLinesMask())), 0)
        << "the chart after the edit is not that of the new computation";
}

// With the editor's "Overlay" on, a full redraw (a zoom, a pan, a display toggle) wiped the
// forecast's vectors, and the next overlay event (another forecast time) pasted the picture saved
// before that redraw over the view: the chart of the old zoom came back. Reopening the editor and
// ticking "Overlay" did the same with the previous session's picture. A full redraw now draws the
// vectors too and keeps the picture under them.
TEST_F(ChartViewPlanning, AZoomWithTheOverlayOnWipedTheVectorsAndTheNextTimeBroughtBackTheOldZoom) {
    VGRIBEditFrm* editor = RouteWithTheGribEditor();
    ASSERT_NE(editor, nullptr);
    IsochroneRouter* router = Isochrones()->Router();
    const QImage oldZoom = view->BackBuffer().copy();
    ClickOverlay(editor);
    ASSERT_EQ(router->SelectedRecord(), 0);

    view->OnCmdMsg(32835, nullptr);  // the whole chart
    Settle();
    const QImage zoomed = view->BackBuffer().copy();
    ASSERT_GT(DifferentPixels(oldZoom, zoomed), 1000) << "a new view";
    // The forecast's next time: the vectors change over the new view.
    auto* times = editor->findChild<QComboBox*>(QString::number(VGRIBEditFrm::kTimes));
    ASSERT_GT(times->count(), 1);
    times->setCurrentIndex(1);
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    EXPECT_EQ(router->SelectedRecord(), 1);
    ClickOverlay(editor);  // off: the picture under the vectors
    const QImage under = view->BackBuffer().copy();
    EXPECT_GT(DifferentPixels(under, oldZoom), 1000) << "the picture of the old zoom came back";
    // The zoom's own picture without the overlay: the vectors were drawn in it.
    view->OnUpdate(nullptr, 0, nullptr);
    const QImage plain = view->BackBuffer().copy();
    EXPECT_GT(DifferentPixels(zoomed, plain), 100) << "no vectors after the zoom";

    // The editor closed with "Overlay" on and opened again on another view: "Overlay" puts back
    // no picture of the first session, and taking it off leaves the chart as the editor found it.
    ClickOverlay(editor);
    ASSERT_EQ(router->SelectedRecord(), 1);
    ui.ScriptAnswers({IDNO});
    editor->close();
    Settle();
    ui.TakeTexts();
    ASSERT_EQ(view->GribEditor(), nullptr);
    Zoom(32803);
    view->OnCmdMsg(32893, nullptr);
    Settle();
    editor = view->GribEditor();
    ASSERT_NE(editor, nullptr);
    const QImage reopened = view->BackBuffer().copy();
    ClickOverlay(editor);
    EXPECT_GT(DifferentPixels(reopened, view->BackBuffer()), 100) << "the forecast's vectors";
    ClickOverlay(editor);
    EXPECT_EQ(DifferentPixels(reopened, view->BackBuffer()), 0) << "a picture of the first session";
}

// With the laylines, the marks and the route shown over a GRIB file while the boat sails on, OK
// in Grib View Properties drew the laylines twice, side by side, and lost the marks' labels
// until the next full redraw: it put back the layer's picture from before the boat and the
// laylines moved. The chart after the dialog is now the picture a full redraw gives.
TEST_F(ChartViewPlanning, GribViewPropertiesOkDrewTheLaylinesTwiceAndLostTheMarkLabels) {
    for (int layer : {kMarkLaylinesLayer, kBoatLaylinesLayer, kCourseMarksLayer, kJoinWaypointsLayer,
                      kGribViewLayer})
        ASSERT_NE(g_chartPlot->LayerFlag(layer), 0) << layer << " is shown at the first start";
    ASSERT_EQ(view->Hold().Count(), 0) << "the GRIB view without a grid holds nothing";
    view->OnCmdMsg(32835, nullptr);  // the whole sample chart, then out to see the grid's rows
    view->OnCmdMsg(32805, nullptr);
    const QPoint centre(view->width() / 2, view->height() / 2);
    const QPoint corner(view->width() / 6, view->height() / 6);
    Drag(view, centre - corner, centre + corner);
    view->OnCmdMsg(32805, nullptr);
    ASSERT_EQ(view->Hold().Count(), 0) << "the zoom mode ended: the periodic updates draw";
    const QImage chartOnly = view->BackBuffer().copy();
    ASSERT_NE(FindFile(grib), "-");
    ASSERT_TRUE(Layer()->HasGridData());
    ASSERT_GT(DifferentPixels(chartOnly, view->BackBuffer()), 200) << "wind vectors drawn";
    // The boat, its laylines and the wind move on in the periodic updates; then the instruments
    // stop, so that both pictures below are of the same moment.
    const int redraws = view->Redraws();
    Ticks(2500);
    StopWorkerThreads();
    Ticks(400);
    ASSERT_GT(view->Redraws(), redraws);
    ASSERT_TRUE(g_chartPlot->LaylinesValid()) << "the simulator gives the wind";
    const int fullDraws = view->FullDraws();

    view->m_gribOptionsDialog = [](GribViewPropertiesDialog& d) {
        d.show();
        d.findChild<QLineEdit*>(QString::number(GribViewPropertiesDialog::kThickness))->setText("2");
        d.accept();
    };
    Bar<QPushButton>(view, VNavFrm::kGribOptions)->click();
    EXPECT_EQ(Layer()->GetSettings().thickness, 2);
    const QImage afterOk = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
    view->OnUpdate(nullptr, 0, nullptr);  // a full redraw of the same view
    ASSERT_EQ(view->FullDraws(), fullDraws + 1);
    const QImage full = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(afterOk.size(), full.size());
    EXPECT_EQ(DifferentPixels(afterOk, full), 0);

    // The GRIB bar's time goes the same way.
    Bar<QComboBox>(view, VNavFrm::kGribTimes)->setCurrentIndex(4);
    view->OnGribTimeChanged(4);
    const QImage later = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_GT(DifferentPixels(later, full), 50) << "the wind of a later time";
    view->OnUpdate(nullptr, 0, nullptr);
    EXPECT_EQ(DifferentPixels(later, view->grab().toImage().convertToFormat(QImage::Format_RGB32)), 0);
}

// Planning Setup at its first size shows every text whole, its Help button among them; Help
// without an installed help file says so in one message.
TEST_F(ChartViewPlanning, PlanningSetupShowsItsTextsWholeAndItsHelpSaysWhenNoneIsInstalled) {
    AtEachDesktopFontSize([&](int) {
        std::vector<std::string> faults, told;
        QString helpText;
        view->m_planningSetupDialog = [&] {
            PlanningSetupDialog d(view);
            d.show();
            QApplication::processEvents();
            faults = TextGeometryFaults(d);
            auto* help = d.findChild<QPushButton*>(QString::number(PlanningSetupDialog::kHelp));
            ASSERT_NE(help, nullptr);
            helpText = help->text();
            help->click();
            told = ui.TakeTexts();
            EXPECT_TRUE(d.isVisible()) << "help leaves the dialog open";
            d.accept();
        };
        view->OnCmdMsg(32869, nullptr);
        std::string all;
        for (const auto& f : faults) all += f + "\n";
        EXPECT_EQ(all, "");
        EXPECT_EQ(helpText, "&Help");
        EXPECT_EQ(told, std::vector<std::string>{
                            "No help is installed: the help file Veltrane.chm was not found."});
    });
}

// The file choosers of the planning, GRIB and log windows opened in the program's folder; they
// start in the data folder.
TEST_F(ChartViewPlanning, FileChoosersStartedInTheProgramsFolder) {
    const std::string dataFolder =
        QDir(QString::fromStdString(data.Path().string())).absolutePath().toStdString();
    view->m_chooseGribFile = nullptr;
    EXPECT_EQ(FolderOfFileChooser([&] { view->OnCmdMsg(34221, nullptr); }), dataFolder) << "Find file";
    EXPECT_EQ(FolderOfFileChooser([] { theApp.RouteCommand(57601); }), dataFolder) << "File > Open";
    view->m_planningSetupDialog = [&] {
        PlanningSetupDialog d(view);
        d.findChild<QRadioButton*>(QString::number(PlanningSetupDialog::kWindGrib))->click();
        EXPECT_EQ(FolderOfFileChooser([&] {
                      d.findChild<QPushButton*>(QString::number(PlanningSetupDialog::kWindFile))->click();
                  }),
                  dataFolder)
            << "Planning Setup's wind file";
        d.accept();
    };
    view->OnCmdMsg(32869, nullptr);
}
