/*
 * Draws the race marks and the distance grid into the current painter. The mark layers read their
 * waypoints and route steps through ChartMarkSource, place each one with SetPosition, project it
 * through the owning plot, and skip it when it fails to load or is off the view. The grid layer
 * asks PrepareGrid for a plan from the view, the boat and the active waypoint. It keeps the plan
 * for Plan(), and the label it draws before the lines is put back over them afterwards.
 */
#include "MarkLayers.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>

#include "ChartPlot.h"
#include "DisplayFonts.h"
#include "DrawContext.h"
#include "LayerSupport.h"
#include "MarkSource.h"

namespace {

/// The mark's code written left of the mark and below it.
void MarkCode(QPainter& dc, int x, int y, const Waypoint& w) {
    FontTextOut(dc, TA_RIGHT, x - 2, y + 2, w.Code(), 0);
}

}  // namespace

void OtherMarksLayer::Draw() {
    if (g_currentDC == nullptr) return;
    QPainter& dc = *g_currentDC;
    // A transparent background keeps the mark codes from painting a filled box over the chart; the
    // caller's mode is put back at the end.
    const Qt::BGMode oldMode = dc.backgroundMode();
    dc.setBackgroundMode(Qt::TransparentMode);
    MarkSource& marks = ChartMarkSource();
    const int count = marks.WaypointCount();
    for (int i = 0; i < count; ++i) {
        // A waypoint that fails to load, or that ProjectIfVisible reports as off the view, is
        // skipped, so indexes in the store may be missing from the picture.
        if (!marks.LoadWaypoint(i, m_mark)) continue;
        SetPosition(m_mark);
        if (owner->ProjectIfVisible(*this) == 0) continue;
        // A small cross centred on the mark's window point, from 2 pixels before it to 3 after it
        // on each axis.
        DrawLineBlack(0, 0, dc, screenX, screenY - 2, screenX, screenY + 3);
        DrawLineBlack(0, 0, dc, screenX - 2, screenY, screenX + 3, screenY);
        MarkCode(dc, screenX, screenY, m_mark);
    }
    dc.setBackgroundMode(oldMode);
}

std::vector<int> CourseMarkOrder(int activeStep, int stepCount) {
    std::vector<int> order;
    if (stepCount <= 0) return order;
    // Starts one step past the active step. The double modulo also maps a negative active step
    // into range. For example, active 2 of 5 steps gives 3, 4, 0, 1, 2; active -1 of 5 gives 0, 1,
    // 2, 3, 4.
    int k = ((activeStep + 1) % stepCount + stepCount) % stepCount;
    for (int i = 0; i < stepCount; ++i) {
        order.push_back(k);
        k = (k + 1) % stepCount;
    }
    return order;
}

void CourseMarksLayer::Draw() {
    if (g_currentDC == nullptr) return;
    QPainter& dc = *g_currentDC;
    const Qt::BGMode oldMode = dc.backgroundMode();
    dc.setBackgroundMode(Qt::TransparentMode);
    MarkSource& marks = ChartMarkSource();
    // The active step comes last in the order, so its square and code are painted over any
    // neighbour they overlap.
    for (int step : CourseMarkOrder(g_navWaypoint.GetRouteIndex(), marks.RouteStepCount())) {
        if (!marks.LoadRouteStep(step, m_mark)) continue;
        SetPosition(m_mark);
        if (owner->ProjectIfVisible(*this) == 0) continue;
        // A 6-by-6 pixel square about the mark's window point.
        dc.drawRect(QRect(QPoint(screenX - 3, screenY - 3), QPoint(screenX + 2, screenY + 2)));
        MarkCode(dc, screenX, screenY, m_mark);
    }
    dc.setBackgroundMode(oldMode);
}

void JoinWaypointsLayer::Draw() {
    if (g_currentDC == nullptr) return;
    MarkSource& marks = ChartMarkSource();
    const int count = marks.RouteStepCount();
    const GeoBox view = ViewGeoBox(*owner);
    PlotProjector projector(*owner);
    RopLineSink sink(*g_currentDC, 0, 0);
    position previous;
    int px = 0, py = 0;
    bool havePrevious = false;
    for (int i = 0; i < count; ++i) {
        if (!marks.LoadRouteStep(i, m_mark)) continue;
        const position here = m_mark;
        SetPosition(here);
        // Project rather than ProjectIfVisible: every step's window point is needed as the start
        // of the next leg, even when the step lies off the view.
        owner->Project(*this);
        if (havePrevious) {
            int x = 0, y = 0;
            // A leg joins each step to the last step that loaded, so a step that fails to load is
            // bridged by a single leg between its neighbours.
            DrawLeg(previous, px, py, here, {1.0, 50}, view, projector, sink, x, y);
        }
        previous = here;
        px = screenX;
        py = screenY;
        havePrevious = true;
    }
}

void GridLayer::Draw() {
    if (g_currentDC == nullptr) return;
    // PrepareGrid is given this variable, and whatever it holds afterwards is written back to the
    // plot even when no plan comes out.
    float spacing = owner->GridSpacing();
    const std::optional<GridPlan> plan =
        PrepareGrid(ViewGeoBox(*owner), spacing, owner->GridType(), owner->ChartShown(),
                    CurrentBoatPosition(), g_navWaypoint);
    owner->SetGridSpacing(spacing);
    if (!plan) return;
    m_plan = *plan;
    // The layer is marked visible only once a plan exists; with no plan the draw returns before
    // this.
    flags |= kLayerVisible;
    QPainter& dc = *g_currentDC;
    // The label is drawn and its pixels captured before the green lines, so that RestoreLabel can
    // paint it back over any line that crosses it.
    DrawLabel(dc);
    PlotProjector projector(*owner);
    RopLineSink sink(dc, 0, 0, QColor(0, 255, 0));
    const GeoBox view = ViewGeoBox(*owner);
    DrawGridLines(m_plan, 90, owner->GridType(), view, projector, sink);
    DrawGridLines(m_plan, 270, owner->GridType(), view, projector, sink);
    RestoreLabel(dc);
}

void GridLayer::DrawLabel(QPainter& dc) {
    int x = 0, y = 0;
    owner->PosToWin(GridLabelPoint(m_plan), &x, &y);
    const QPen oldPen = dc.pen();
    const QFont oldFont = dc.font();
    const Qt::BGMode oldMode = dc.backgroundMode();
    QFont font = QGuiApplication::font();
    const int dpiY = dc.device() ? dc.device()->logicalDpiY() : 96;
    // Eight points at the device's vertical resolution, at least one pixel: at 96 dpi this is 8 *
    // 96 / 72 = 10 pixels.
    font.setPixelSize(std::max(1, 8 * dpiY / 72));
    dc.setFont(font);
    dc.setPen(QColor(0, 255, 0));
    dc.setBackgroundMode(Qt::TransparentMode);
    const QString text = QString::number(static_cast<double>(m_plan.spacingNm), 'f', 0);
    const QFontMetrics metrics(font);
    const int cx = metrics.horizontalAdvance(text);
    const int cy = metrics.height();
    // Centres the text box on the label point; the extra pixel in each direction keeps the last
    // row and column inside the captured rectangle.
    m_labelRect = QRect(x - cx / 2, y - cy / 2, cx + 1, cy + 1);
    dc.drawText(m_labelRect, Qt::AlignLeft | Qt::AlignTop, text);
    dc.setBackgroundMode(oldMode);
    dc.setFont(oldFont);
    dc.setPen(oldPen);
    // The capture happens only when the painter draws onto an image; otherwise m_label stays null
    // and RestoreLabel does nothing.
    if (QImage* image = PainterImage(&dc)) m_label = image->copy(m_labelRect);
}

void GridLayer::RestoreLabel(QPainter& dc) {
    if (m_label.isNull()) return;
    PutPixels(dc, m_labelRect.x(), m_labelRect.y(), m_label);
    m_label = QImage();
}
