// The chart view's route and view commands in the running program: a quick route laid,
// dragged and merged by mouse and saved, the active waypoint dragged, the view, zoom and layer
// commands, the laser range and bearing, and the competitors.
#include "ChartViewProgram.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include "CLstRoute.h"
#include "CompetitorInfoDialog.h"
#include "CompetitorListDialog.h"
#include "FloatValue.h"
#include "LaserInput.h"
#include "LayerTable.h"
#include "LineEndDialog.h"
#include "ModalHelper.h"
#include "NavPositions.h"
#include "QuickRoute.h"
#include "QuickRouteDialog.h"
#include "RaceGlobals.h"
#include "Waypoint.h"
#include "WaypointStore.h"

namespace {

// Maps a position to a window pixel through the plot's present projection, so its result changes
// after any zoom, pan or view command. Callers also pass a Waypoint or g_navWaypoint, which are
// taken as a position here.
QPoint Pixel(const position& p) {
    int x = 0, y = 0;
    g_chartPlot->PosToWin(p, &x, &y);
    return {x, y};
}

// A window point at least 25 pixels from every mark of the store.
bool ClearOfMarks(QPoint p) {
    // Compares against every mark in the store by Manhattan distance. Example: a mark drawn at
    // (100,100) and p at (110,112) give 10 + 12 = 22, which is under 25, so p is not clear.
    for (int i = 0; i < g_waypointStore.WaypointCount(); ++i) {
        Waypoint w;
        g_waypointStore.GetWaypoint(i, w);
        if ((Pixel(w) - p).manhattanLength() < 25) return false;
    }
    return true;
}

// The move comes first so that the view has seen the pointer at p before the press arrives.
void Click(QWidget* view, QPoint p) {
    QTest::mouseMove(view, p);
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, p);
}

class ChartViewRoutes : public ChartViewProgram {
protected:
    // The base TearDown runs first and ends the program. Only after that are the global waypoint
    // store closed and the navigation waypoint reset.
    void TearDown() override {
        ChartViewProgram::TearDown();
        g_waypointStore.Close();
        ResetNavWaypoint();
    }
    // Four points clear of the marks, around the middle of the window.
    std::vector<QPoint> FreePoints() {
        // Scans a grid around the centre row by row: dx runs from -200 to 200 in steps of 100
        // (five columns) and dy from -150 to 150 in steps of 30 (eleven rows). It keeps a point
        // only if it is clear of the marks and more than 60 Manhattan pixels from each point
        // already kept. It stops at four but can return fewer, which is why callers check the
        // size.
        std::vector<QPoint> out;
        const QPoint c = view->rect().center();
        for (int dy = -150; dy <= 150 && out.size() < 4; dy += 30)
            for (int dx = -200; dx <= 200 && out.size() < 4; dx += 100) {
                const QPoint p = c + QPoint(dx, dy);
                bool apart = true;
                // Example: c+(-200,-150) and c+(-100,-150) are 100 apart, so both can be kept if
                // they are also clear of marks.
                for (const QPoint& q : out) apart = apart && (q - p).manhattanLength() > 60;
                if (apart && ClearOfMarks(p)) out.push_back(p);
            }
        return out;
    }
};

TEST_F(ChartViewRoutes, QuickRouteDrawnDraggedAndMergedIsSavedAsTheRoute) {
    const std::string before = data.Read("j_way01.d");
    view->OnCmdMsg(32836, nullptr);
    view->OnUpdate(nullptr, 1, nullptr);  // the armed mode takes over
    ASSERT_TRUE(view->Modes().Is(kModeQuickRoute));
    const auto pts = FreePoints();
    ASSERT_EQ(pts.size(), 4u);

    // The move near pts[0] lets the view create its current quick route. The clean picture is
    // taken before any point is placed.
    QTest::mouseMove(view, pts[0] + QPoint(3, 3));
    ASSERT_NE(view->CurrentQuickRoute(), nullptr);
    const QImage clean = view->BackBuffer();
    Click(view, pts[0]);
    Click(view, pts[1]);
    // qr is read again after the drags and the merge, so the same route object has to live on
    // until the save ends the mode.
    QuickRoute* qr = view->CurrentQuickRoute();
    EXPECT_EQ(qr->RouteMarkCount(), 0u) << "the first click off the route drops its marks";
    QTest::mouseMove(view, pts[2]);
    EXPECT_NE(view->BackBuffer(), clean) << "legs, marks and the rubber band are drawn";
    EXPECT_NE(qr->LabelText().find("Total"), std::string::npos);
    Click(view, pts[2]);
    Click(view, pts[3]);
    ASSERT_EQ(qr->Points().size(), 4u);

    // A press within 9 pixels of the second point drags it.
    const QPoint moved = pts[1] + QPoint(20, 12);
    // The press at (6,-5) from the point lies about 7.8 pixels away in a straight line, inside the
    // drag reach. The move first gives the view the pointer position before the press.
    QTest::mouseMove(view, pts[1] + QPoint(6, -5));
    Drag(view, pts[1] + QPoint(6, -5), moved);
    ASSERT_EQ(qr->Points().size(), 4u);
    // The point lands exactly on the release pixel. Where it was grabbed within the reach adds no
    // offset.
    EXPECT_EQ(QPoint(qr->Points()[1]->x, qr->Points()[1]->y), moved);

    // The last point dropped onto the one before it merges into it.
    QTest::mouseMove(view, pts[3]);
    // Releasing at pts[2]+(4,4) lands within reach of the third point, so the two points become
    // one: three points and two legs.
    Drag(view, pts[3], pts[2] + QPoint(4, 4));
    ASSERT_EQ(qr->Points().size(), 3u);
    EXPECT_EQ(qr->Legs().size(), 2u);

    // These positions are read while the plot still shows this view, before the save ends the
    // mode. q2 comes from the dragged place. q4 is the ground of the point that merged away and is
    // used only for the turn side at q3.
    const position q1 = Under(pts[0]), q2 = Under(moved), q3 = Under(pts[2]), q4 = Under(pts[3]);
    // The view calls this function instead of showing the quick route dialog. Its return value
    // picks the action.
    view->m_quickRouteDialog = [](bool marksDisabled, QPoint) {
        EXPECT_FALSE(marksDisabled);
        return 2;  // save as route
    };
    view->OnLButtonDblClk(pts[2]);
    EXPECT_EQ(view->CurrentQuickRoute(), nullptr);
    EXPECT_TRUE(view->Modes().Is(kModeNone));

    // The old marks keep their order; the new ones follow under "qkroute".
    const std::string marks = data.Read("j_way01.d");
    // The expected mark lines are built with the same LatitudeText and LongitudeText formatting,
    // so rounding matches the file exactly.
    position t1(q1), t2(q2), t3(q3);
    std::string expected = "Hanko\n";
    expected += "   1 Start      STA 5951.0000N 02324.0000E\n";
    expected += "   2 Committee  CB  5951.0500N 02323.9000E\n";
    expected += "   3 Pin        PN  5951.0500N 02324.1500E\n\nCourse\n";
    expected += "   4 Windward   WW  5949.5000N 02321.4500E\n";
    expected += "   5 Leeward    LW  5950.4000N 02324.3000E\n\nqkroute\n";
    expected += std::string("   6 q1         q1  ") + t1.LatitudeText() + " " + t1.LongitudeText() + "\n";
    expected += std::string("   7 q2         q2  ") + t2.LatitudeText() + " " + t2.LongitudeText() + "\n";
    expected += std::string("   8 q3         q3  ") + t3.LatitudeText() + " " + t3.LongitudeText() + "\n";
    expected += "\n===========\nIMPORTANT: do NOT remove the line above (=====)!\n";
    EXPECT_EQ(marks, expected);
    // A mark is rounded on the side the route turned to there when it was last a middle mark:
    // the third before the fourth merged into it.
    const auto side = [](const position& a, const position& b, const position& c) {
        // std::remainder brings the change of bearing into -180..180. Example: a leg on 350
        // followed by a leg on 10 gives 10 - 350 = -340, which becomes 20. That is non-negative,
        // so the result is "1".
        return std::remainder((c - b).Bearing() - (b - a).Bearing(), 360.0f) >= 0.0f ? "1" : "0";
    };
    // The first mark's side is fixed at "0". Each later row takes the side of the turn made at
    // that mark.
    EXPECT_EQ(data.Read("selseq.d"), std::string("0    5     qkroute         q1\n") +
                                         side(q1, q2, q3) + "    6     qkroute         q2\n" +
                                         side(q2, q3, q4) + "    7     qkroute         q3\n");
    // The store compiled both.
    EXPECT_EQ(g_waypointStore.WaypointCount(), 8);
    // 5 old marks plus 3 new ones make 8 waypoints. The route is made of the three new ones.
    EXPECT_EQ(g_waypointStore.RouteStepCount(), 3);
    (void)before;
}

// Mouse events as the window system gives them to the program: a press, a release and the
// double click the application makes of two quick presses, with the times they carry, spaced in
// real time as a user's hand spaces them.
class UserHand {
public:
    // Events go in through qt_handleMouseEvent on the top-level window, so Qt forms the double
    // click itself from the timestamps. This differs from QTest calls made on the view directly.
    explicit UserHand(QWidget* view) : m_view(view) {}
    void Move(QPoint p) { Send(p, Qt::NoButton, Qt::NoButton, QEvent::MouseMove, 0); }
    void Click(QPoint p, int holdMs = 70) {
        Send(p, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress, 0);
        Send(p, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease, holdMs);
    }
    // Sends no event, but waits and advances the event clock like any other step.
    void Wait(int ms) { Send({}, Qt::NoButton, Qt::NoButton, QEvent::None, ms); }

private:
    void Send(QPoint p, Qt::MouseButtons state, Qt::MouseButton button, QEvent::Type type,
              int afterMs) {
        // A real wait lets the program's timers and queued work run between events, as they would
        // between a user's actions.
        if (afterMs > 0) QTest::qWait(afterMs);
        // Each event is stamped at least 1 ms after the one before it. Example: Click(p, 70)
        // stamps the press at t+1 and the release at t+71.
        m_time += static_cast<ulong>(std::max(afterMs, 1));
        if (type == QEvent::None) return;
        QWidget* top = m_view->window();
        // The point is converted from view coordinates to the top window's coordinates, and then
        // to global coordinates for the event.
        const QPoint local = m_view->mapTo(top, p);
        qt_handleMouseEvent(top->windowHandle(), local, top->mapToGlobal(local), state, button,
                            type, Qt::NoModifier, static_cast<int>(m_time));
        QApplication::processEvents();
    }
    QWidget* m_view;
    ulong m_time = 1'000'000;
};

// A quick route ended by a double click on its last point is saved, however the user spaces the
// two clicks: the second press is no new point and starts no drag, and the dialog comes once
// the button is up, so it stays until it is answered.
TEST_F(ChartViewRoutes, QuickRouteEndedByADoubleClickOnItsLastPointIsSavedEveryTime) {
    view->window()->show();
    Settle();
    UserHand hand(view);
    // Each round starts the mode afresh, so a round depends on the previous one's save having
    // ended the mode.
    for (int gapMs : {60, 90, 120, 150}) {
        view->OnCmdMsg(32836, nullptr);
        view->OnUpdate(nullptr, 1, nullptr);
        ASSERT_TRUE(view->Modes().Is(kModeQuickRoute)) << gapMs;
        // Recomputed in every round because each save adds marks to the store, and the points have
        // to stay clear of them.
        const auto pts = FreePoints();
        ASSERT_GE(pts.size(), 3u);
        for (int i = 0; i < 3; ++i) {
            // Approaching from an offset sends a real move event. The long waits keep the clicks
            // on different points from pairing into double clicks.
            hand.Move(pts[i] + QPoint(5, 5));
            hand.Move(pts[i]);
            hand.Wait(200);
            hand.Click(pts[i]);
            hand.Wait(350);
        }
        ASSERT_NE(view->CurrentQuickRoute(), nullptr) << gapMs;
        EXPECT_EQ(view->CurrentQuickRoute()->Points().size(), 3u) << gapMs;

        // The dialog is answered as a user answers it, once it is up and has stayed up a while.
        bool asked = false;
        // The dialog appears from inside the sent events, so a 10 ms poll looks for it while it is
        // modal.
        QTimer watch;
        watch.setInterval(10);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto* dlg = dynamic_cast<QuickRouteDialog*>(QApplication::activeModalWidget());
            if (dlg == nullptr || asked) return;
            asked = true;
            watch.stop();
            EXPECT_EQ(QGuiApplication::mouseButtons(), Qt::NoButton)
                << gapMs << " ms: the dialog comes once the button is up";
            QTest::qWait(150);
            EXPECT_TRUE(dlg->isVisible()) << gapMs << " ms: the dialog closed by itself";
            // The third radio button matches the choice returned as 2 by the hook in the first
            // test.
            dlg->findChildren<QRadioButton*>()[2]->setChecked(true);  // save as route
            dlg->accept();
        });
        watch.start();
        // Example for 60: a 40 ms hold, then a 20 ms wait, puts the second press about 61 stamped
        // ms after the first.
        hand.Click(pts[2], 40);  // the two presses gapMs apart
        hand.Wait(gapMs - 40);
        hand.Click(pts[2], 40);
        hand.Wait(300);
        watch.stop();
        EXPECT_TRUE(asked) << gapMs;
        EXPECT_EQ(view->CurrentQuickRoute(), nullptr) << gapMs;
        EXPECT_TRUE(view->Modes().Is(kModeNone)) << gapMs;
        const std::string marks = data.Read("j_way01.d");
        const auto q = marks.find("qkroute\n");
        ASSERT_NE(q, std::string::npos) << gapMs;
        EXPECT_NE(marks.find(" q3 ", q), std::string::npos) << gapMs << ": three new marks\n" << marks;
        EXPECT_EQ(marks.find(" q4 ", q), std::string::npos) << gapMs << ": no fourth\n" << marks;
        // Three steps after every round: the count is not added up over the rounds.
        EXPECT_EQ(g_waypointStore.RouteStepCount(), 3) << gapMs;
    }
}

TEST_F(ChartViewRoutes, QuickRouteOfOnePointStartsAgainAndCancelStoresNothing) {
    const std::string marks = data.Read("j_way01.d");
    view->OnCmdMsg(32836, nullptr);
    view->OnUpdate(nullptr, 1, nullptr);
    const auto pts = FreePoints();
    QTest::mouseMove(view, pts[0]);
    Click(view, pts[0]);
    // A double click with one point keeps the mode.
    view->OnLButtonDblClk(pts[0]);
    EXPECT_TRUE(view->Modes().Is(kModeQuickRoute)) << "fewer than 2 points: start again";
    QTest::mouseMove(view, pts[1]);
    Click(view, pts[1]);
    Click(view, pts[2]);
    // Returning -1 answers the dialog as a cancel. The check that follows shows the mark file
    // unchanged.
    view->m_quickRouteDialog = [](bool, QPoint) { return -1; };
    view->OnLButtonDblClk(pts[2]);
    EXPECT_TRUE(view->Modes().Is(kModeNone));
    EXPECT_EQ(data.Read("j_way01.d"), marks);
    // Chosen twice, the command ends the mode.
    view->OnCmdMsg(32836, nullptr);
    view->OnUpdate(nullptr, 1, nullptr);
    view->OnCmdMsg(32836, nullptr);
    EXPECT_TRUE(view->Modes().Is(kModeNone));
}

TEST_F(ChartViewRoutes, DragModeMovesTheActiveWaypointAfterYes) {
    g_waypointStore.GetRouteStep(1, g_navWaypoint);  // Windward
    view->OnCmdMsg(32825, nullptr);                  // the whole route in view
    view->OnCmdMsg(34206, nullptr);
    view->OnUpdate(nullptr, 1, nullptr);
    ASSERT_TRUE(view->Modes().Is(kModeDragWaypoint));
    // Read after the whole-route command, so the pixel matches the projection the drag will use.
    const QPoint at = Pixel(g_navWaypoint);
    ASSERT_TRUE(view->rect().contains(at + QPoint(30, 20)));
    const QPoint to = at + QPoint(30, 20);
    QTest::mouseMove(view, at + QPoint(15, 15));
    QTest::mouseMove(view, at);
    // The Yes answer is scripted before the drag because the confirmation is asked during the
    // release.
    ui.ScriptAnswers({IDYES});
    Drag(view, at, to);
    EXPECT_EQ(ui.TakeTexts(), (std::vector<std::string>{"Confirm position change to Windward?"}));
    EXPECT_TRUE(view->Modes().Is(kModeNone));
    Waypoint stored;
    // Windward is the fourth mark in the file (Start, Committee, Pin, Windward), which is index 3
    // from zero.
    g_waypointStore.GetWaypoint(3, stored);
    // Range times Scale is compared against pixel tolerances, so the stored mark lies within 1.5
    // pixels of the release point.
    EXPECT_LT((position(stored) - Under(to)).Range() * g_chartPlot->Scale(), 1.5f)
        << Pixel(stored).x() << "," << Pixel(stored).y() << " at " << at.x() << "," << at.y();
    EXPECT_EQ(position(g_navWaypoint), position(stored));
    EXPECT_NE(data.Read("j_way01.d").find("Windward"), std::string::npos);
}

TEST_F(ChartViewRoutes, ViewAndZoomCommandsChangeThePlot) {
    view->OnCmdMsg(32774, nullptr);
    EXPECT_EQ(g_chartPlot->ViewMode(), ViewThisLeg);
    // Passing a CmdUI asks for the command's state instead of running it. Checked and Enabled read
    // the answer.
    CmdUI tick(32774);
    view->OnCmdMsg(32774, &tick);
    EXPECT_EQ(tick.Checked(), std::optional<bool>(true));
    view->OnCmdMsg(32775, nullptr);
    EXPECT_EQ(g_chartPlot->ViewMode(), ViewBoatToMark);
    const float scale = g_chartPlot->Scale();
    view->OnCmdMsg(32825, nullptr);  // whole route
    EXPECT_EQ(g_chartPlot->ViewMode(), ViewFixedArea);
    EXPECT_NE(g_chartPlot->Scale(), scale);
    CmdUI back(34198);
    view->OnCmdMsg(34198, &back);
    // Going back is tried only when the command reports itself enabled.
    if (back.Enabled()) {
        view->OnCmdMsg(34198, nullptr);
        EXPECT_NE(g_chartPlot->Scale(), 0.0f);
    }
    view->OnCmdMsg(32802, nullptr);
    EXPECT_EQ(g_chartPlot->NorthUp(), 0);
    CmdUI whole(32825);
    view->OnCmdMsg(32825, &whole);
    // Switching north up off, as shown by the check above, greys the whole-route command. The
    // second switch restores it.
    EXPECT_FALSE(whole.Enabled()) << "whole route needs north up";
    view->OnCmdMsg(32802, nullptr);
    EXPECT_EQ(g_chartPlot->NorthUp(), 1);

    // Zoom in chosen twice ends the mode; pan while zooming replaces it.
    view->OnCmdMsg(32803, nullptr);
    view->OnCmdMsg(32803, nullptr);
    EXPECT_TRUE(view->Modes().Is(kModeNone));
    EXPECT_EQ(view->Hold().Count(), 0);
    view->OnCmdMsg(32803, nullptr);
    view->OnCmdMsg(32834, nullptr);
    EXPECT_TRUE(view->Modes().Is(kModePan));
    EXPECT_EQ(view->Modes().TopIndex(), 0);
}

TEST_F(ChartViewRoutes, GotoAndSetWaypointCommands) {
    g_waypointStore.GetRouteStep(3, g_navWaypoint);  // the last step
    // Step 3 is the last of the four-step sample route.
    view->OnCmdMsg(32777, nullptr);
    EXPECT_EQ(g_navWaypoint.GetRouteIndex(), 0) << "next wraps to the first step";
    EXPECT_STREQ(g_navWaypoint.Name(), "Start");
    view->OnCmdMsg(32778, nullptr);
    EXPECT_EQ(g_navWaypoint.GetRouteIndex(), 3);
    // The active waypoint and its stored mark both move to the boat, within 0.01 in Range.
    view->OnCmdMsg(32793, nullptr);  // to boat
    Waypoint w;
    g_waypointStore.GetWaypoint(g_navWaypoint.GetWaypointIndex(), w);
    EXPECT_EQ(position(w), position(g_navWaypoint));
    EXPECT_LT((position(w) - position(*g_currentPosition.load())).Range(), 0.01f);
}

TEST_F(ChartViewRoutes, VectorChartLayerEntriesEndTheModeAndLeaveMenusOfOutsideCharts) {
    // The layer dialogs end a zoom mode first.
    view->OnCmdMsg(32803, nullptr);
    ASSERT_TRUE(view->Modes().Is(kModeZoomIn));
    // The timer fires once the dialog is modal and rejects whichever dialog is showing. The zoom
    // mode still ends even though nothing is chosen.
    QTimer::singleShot(0, [] {
        if (auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dlg->reject();
    });
    view->OnCmdMsg(32812, nullptr);
    EXPECT_TRUE(view->Modes().Is(kModeNone));

    QMenu menu;
    // Binds a CmdUI to the newest menu action so that the update handler can remove it. After
    // removal, m_index reads -1.
    const auto entry = [&menu](int id) {
        QAction* a = menu.addAction("entry");
        a->setData(id);
        CmdUI ui(id);
        ui.m_menu = &menu;
        ui.m_action = a;
        ui.m_index = static_cast<int>(menu.actions().size()) - 1;
        return ui;
    };
    for (int id : {32810, 32812}) {
        CmdUI kept = entry(id);
        view->OnCmdMsg(id, &kept);
        EXPECT_EQ(menu.actions().size(), 1) << id << " stays with the vector charts";
        menu.clear();
        const int source = g_chartSource;
        // With g_chartSource at 2, both ids leave menus and are greyed elsewhere. The old value is
        // put back at the end of each pass.
        g_chartSource = 2;
        CmdUI removed = entry(id);
        view->OnCmdMsg(id, &removed);
        EXPECT_TRUE(menu.actions().isEmpty()) << id << " leaves with an outside chart";
        EXPECT_EQ(removed.m_index, -1);
        CmdUI button(id);
        view->OnCmdMsg(id, &button);
        EXPECT_FALSE(button.Enabled()) << id << " greyed outside a menu";
        g_chartSource = source;
    }
}

TEST_F(ChartViewRoutes, LaserRangeAndBearingSetsTheActiveWaypointFromAShot) {
    g_waypointStore.GetRouteStep(1, g_navWaypoint);  // Windward
    const position before(g_navWaypoint);
    // Zero variation makes the bearing of 90 a true east.
    g_magVariation = 0.0f;
    g_laserToBow = 36.0f;
    LaserShot shot;
    shot.boat = position(*g_currentPosition.load());
    // At 0.3048 m per foot, 3280.84 feet make 1000 m.
    shot.distance = 3280.84f;  // 1000 m
    shot.bearing = 90.0f;
    shot.heading = 0.0f;

    // Cancelled: nothing moves.
    QString title;
    // Records the dialog's title and cancels it, so the mark must stay where it was.
    QTimer::singleShot(0, [&title] {
        if (auto* dlg = dynamic_cast<LineEndDialog*>(QApplication::activeModalWidget())) {
            title = dlg->windowTitle();
            dlg->reject();
        }
    });
    view->OnCmdMsg(32913, nullptr);
    EXPECT_EQ(title, "set mark using laser");
    EXPECT_EQ(position(g_navWaypoint), before);

    // A shot arrives while the dialog waits; SET takes it.
    QString shown;
    QTimer::singleShot(0, [&shot, &shown] {
        auto* dlg = dynamic_cast<LineEndDialog*>(QApplication::activeModalWidget());
        if (dlg == nullptr) return;
        // processEvents lets the dialog take the shot and show its distance before SET is clicked.
        g_laserInput.Deliver(shot);
        QApplication::processEvents();
        shown = dlg->findChild<QLabel*>("1143")->text();
        QTest::mouseClick(dlg->findChild<QPushButton*>("1"), Qt::LeftButton);
    });
    view->OnCmdMsg(32913, nullptr);
    EXPECT_EQ(shown, "  1000");
    // The 36 feet from laser to bow, over 6076 feet per nautical mile, go astern of heading 0
    // (about 0.0059 nm). Then 1000 m over 1852 m per mile (about 0.54 nm) go east.
    const position expected = shot.boat + vec(36.0f / 6076.0f, 180.0f) + vec(1000.0f / 1852.0f, 90.0f);
    EXPECT_NEAR(g_navWaypoint.Lat(), expected.Lat(), 1);
    EXPECT_NEAR(g_navWaypoint.Lon(), expected.Lon(), 1);
    Waypoint stored;
    g_waypointStore.GetWaypoint(g_navWaypoint.GetWaypointIndex(), stored);
    EXPECT_EQ(position(stored), position(g_navWaypoint));
    EXPECT_EQ(g_laserInput.ListenerCount(), 1) << "only the laser plot data listen again";
    // Clears the shot so it does not stay with the laser input after this test.
    g_laserInput.ResetShots();
}

TEST_F(ChartViewRoutes, CompetitorsWithoutAListMakesOneFirst) {
    ASSERT_FALSE(std::filesystem::exists(data.Path() / "competitors.txt"));
    // Drops start-up messages so that only the command's own texts are compared.
    ui.TakeTexts();  // what start-up said
    int infos = 0;
    // The view calls this counter instead of opening the information dialog.
    view->m_competitorInfoDialog = [&infos] { ++infos; };
    // The list dialog cancelled: the command ends there.
    QTimer::singleShot(0, [] {
        if (auto* dlg = dynamic_cast<CompetitorListDialog*>(QApplication::activeModalWidget()))
            dlg->reject();
    });
    view->OnCmdMsg(34002, nullptr);
    EXPECT_EQ(ui.TakeTexts(),
              (std::vector<std::string>{"Competitors file not found - click OK to create file"}));
    EXPECT_EQ(infos, 0);

    QTimer::singleShot(0, [] {
        auto* dlg = dynamic_cast<CompetitorListDialog*>(QApplication::activeModalWidget());
        if (dlg == nullptr) return;
        // Adds a row and names it, so OK writes a file with one boat.
        dlg->OnNew();
        dlg->findChild<QTableWidget*>("1404")->setItem(0, 0, new QTableWidgetItem("Kestrel"));
        dlg->accept();
    });
    view->OnCmdMsg(34002, nullptr);
    // The not-found message comes again because the file does not exist until this list is saved.
    EXPECT_EQ(ui.TakeTexts().size(), 1u);
    EXPECT_EQ(infos, 1);
    EXPECT_EQ(data.Read("competitors.txt").substr(0, 38), "  1 Kestrel boat1.dat   1 0  5 0 0 0 \n");

    // With the list there the information comes at once.
    view->OnCmdMsg(34002, nullptr);
    EXPECT_TRUE(ui.TakeTexts().empty());
    EXPECT_EQ(infos, 2);

    // The program's own: the boats of the list, the active waypoint as the mark.
    view->m_competitorInfoDialog = nullptr;
    int rows = -1;
    QString mark;
    QTimer::singleShot(0, [&rows, &mark] {
        auto* dlg = dynamic_cast<CompetitorInfoDialog*>(QApplication::activeModalWidget());
        if (dlg == nullptr) return;
        rows = dlg->Grid()->rowCount();
        mark = dlg->findChild<QLineEdit*>("1402")->text();
        dlg->accept();
    });
    view->OnCmdMsg(34002, nullptr);
    EXPECT_EQ(rows, 1);
    position active(g_navWaypoint);
    EXPECT_EQ(mark.toStdString(), std::string(active.LatitudeText()));
}

TEST_F(ChartViewRoutes, RouteListShowsTheRouteAndClosesWhenItLosesTheFocus) {
    theApp.RouteCommand(32806);
    Settle();
    ASSERT_NE(theApp.m_listRouteDoc, nullptr);
    auto* list = dynamic_cast<CLstRoute*>(theApp.m_listRouteDoc->FirstView());
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->Lines().size(), 4u);  // the sample route
    EXPECT_STREQ(list->Lines()[1].waypoint->Name(), "Windward");
    EXPECT_EQ(list->Lines()[1].waypoint, list->Lines()[3].waypoint);
    list->repaint();
    ASSERT_TRUE(list->Drawn());
    // After the focus-out and a Settle, the list's document is gone.
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(list, &out);
    Settle();
    EXPECT_EQ(theApp.m_listRouteDoc, nullptr);
}

}  // namespace
