/*
 * Runs the quick route editor. Each mark is a RoutePoint whose handlers sit in HandlerChains, and
 * QuickRoute offers every mouse event first to the loaded route's marks, then to chart marks, and
 * only then moves the rubber band or adds a point. The points and legs vectors run in parallel,
 * with legs holding the polyline between neighbouring points. Legs and the band line are drawn by
 * inversion, so each drawing must be undone by the matching erase before anything under it moves.
 * The constructor sets the global drag mode that the points consult.
 */
#include "QuickRoute.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>
#include <algorithm>
#include <cstdlib>

#include "ChartPlot.h"
#include "FloatValue.h"
#include "MagneticModel.h"
#include "NavPositions.h"
#include "UiServices.h"
#include "Waypoint.h"
#include "WaypointStore.h"

int g_quickRouteDragMode = 0;

namespace {

constexpr const char* kQuickArea = "qkroute";

// Null unless the painter draws into a QImage; without one, no background is saved and restoring
// is skipped.
QImage* Target(QPainter* dc) {
    return dc != nullptr ? dynamic_cast<QImage*>(dc->device()) : nullptr;
}

// The raster op inverts the pixels, so a second identical call puts the original pixels back.
void DrawInverted(QPainter* dc, const std::vector<WinPoint>& line) {
    if (dc == nullptr || line.size() < 2) return;
    QPolygon poly;
    for (const auto& p : line) poly << QPoint(p.x, p.y);
    dc->save();
    dc->setCompositionMode(QPainter::RasterOp_NotDestination);
    dc->setPen(QPen(Qt::black, 0));
    dc->drawPolyline(poly);
    dc->restore();
}

void DrawCross(QPainter* dc, int x, int y, int a, int b) {
    dc->save();
    dc->setPen(QPen(Qt::black, 0));
    dc->drawLine(x, y - a, x, y + b);
    dc->drawLine(x - a, y, x + b, y);
    dc->restore();
}

bool IsDragMode() { return g_quickRouteDragMode == 1; }

// The variation the label's bearings use at p: the model's where it gives one, else the
// program's.
float VariationAt(const position& p) {
    float v = 0.0f;
    // A return of 0 from the model means v holds its variation.
    if (MagneticModel::VariationAt(p.Lat(), p.Lon(), &v) == 0) return v;
    return g_magVariation.load();
}

}  // namespace

// ---------------------------------------------------------------- route points

RoutePoint::RoutePoint(QuickRoute& o, QPainter* dc, int seq, int px, int py, const position& at,
                       const char* areaName, int step, int round, int index)
    : owner(o), pos(at), x(px), y(py), sequence(seq), routeStep(step), waypointIndex(index),
      rounding(round) {
    // A negative coordinate means the caller has only the position, so it is projected to the
    // window.
    if (x < 0 || y < 0) owner.Plot().PosToWin(pos, &x, &y);
    if (areaName != nullptr) {
        area = areaName;
        // Points created without an area keep the default true, so the marks that clicks add are
        // stored as quick marks.
        quickMark = area == kQuickArea;
    }
    SaveBackground(dc);
}

void RoutePoint::SaveBackground(QPainter* dc) {
    // The 11 by 11 patch centred on the mark covers both the 8 by 8 highlight square and the
    // crosses.
    if (QImage* image = Target(dc)) background = image->copy(x - 5, y - 5, 11, 11);
}

void RoutePoint::RestoreBackground(QPainter* dc) {
    if (dc == nullptr || background.isNull()) return;
    dc->save();
    // Source mode copies the patch over the pixels instead of blending it.
    dc->setCompositionMode(QPainter::CompositionMode_Source);
    dc->drawImage(x - 5, y - 5, background);
    dc->restore();
}

void RoutePoint::Draw(QPainter* dc) {
    if (dc == nullptr) return;
    dc->save();
    dc->setPen(QPen(Qt::black, 0));
    if (highlighted) {
        dc->fillRect(QRect(x - 4, y - 4, 8, 8), QColor(255, 0, 0));
    } else {
        dc->fillRect(QRect(x - 3, y - 3, 6, 6), QColor(255, 255, 0));
        dc->setBrush(Qt::NoBrush);
        dc->drawRect(QRect(x - 3, y - 3, 6, 6));
    }
    dc->restore();
}

int RoutePoint::OnButtonDown(QuickRouteEvent& e) {
    // In the drag form, only the mark whose route step is the active waypoint's responds.
    if (IsDragMode() && routeStep != g_navWaypoint.GetRouteIndex()) return 0;
    if (!Hit(e.x, e.y)) return 0;
    dragging = true;
    return 1;
}

int RoutePoint::OnButtonUp(QuickRouteEvent& e) {
    if (!dragging) return 0;
    dragging = false;
    owner.OnPointReleased(e.dc, this);  // may delete this point
    // Only a constant is returned after the call, so no member is touched once the point may be
    // gone.
    return 1;
}

int RoutePoint::OnMouseMove(QuickRouteEvent& e) {
    if (IsDragMode() && routeStep != g_navWaypoint.GetRouteIndex()) return 0;
    const bool hit = Hit(e.x, e.y);
    if (dragging) {
        if (!IsDragMode()) quickMark = true;  // a moved mark is saved as a new mark
        position at;
        if (owner.CursorPosition(e.x, e.y, &at)) pos = at;
        // The whole route is erased before x and y change, so each patch is restored where it was
        // taken and the new background is saved without legs over it.
        owner.Erase(e.dc);
        x = e.x;
        y = e.y;
        SaveBackground(e.dc);
        // Only the two legs touching this point change.
        owner.RebuildLegsAround(this);
        owner.Draw(e.dc);
        owner.SetCurrent(this);
        return 1;
    }
    return Hover(e, hit, [this] { owner.SetCurrent(this); });
}

int RoutePoint::Hover(QuickRouteEvent& e, bool hit, const std::function<void()>& entered) {
    // Entering highlights the mark and runs entered; staying on it claims the event again; leaving
    // restores the patch and redraws the plain mark.
    if (hit && !highlighted) {
        highlighted = true;
        Draw(e.dc);
        entered();
        return 1;
    }
    if (hit) return 1;
    if (highlighted) {
        highlighted = false;
        RestoreBackground(e.dc);
        Draw(e.dc);
    }
    return 0;
}

int RoutePoint::Refit(ChartPlot& plot) {
    // Reset before projecting, so no old window position is kept.
    x = y = -1;
    plot.PosToWin(pos, &x, &y);
    return 0;
}

void MarkPoint::Draw(QPainter* dc) {
    if (dc == nullptr) return;
    if (highlighted) {
        dc->fillRect(QRect(x - 4, y - 4, 8, 8), QColor(255, 0, 0));
        // The highlighted mark gets the red square plus a cross one unit larger than the plain
        // one.
        DrawCross(dc, x, y, 3, 4);
    } else {
        DrawCross(dc, x, y, 2, 3);
    }
}

int MarkPoint::OnButtonDown(QuickRouteEvent& e) {
    if (!Hit(e.x, e.y)) return 0;
    // A press on a chart mark adds a route point at the mark's position.
    owner.AddMarkPoint(e.dc, this);
    return 1;
}

int MarkPoint::OnButtonUp(QuickRouteEvent&) { return 0; }

int MarkPoint::OnMouseMove(QuickRouteEvent& e) {
    return Hover(e, Hit(e.x, e.y), [this, &e] { owner.SnapToMark(e.dc, this); });
}

// ---------------------------------------------------------------- the editor

QuickRoute::QuickRoute(ChartPlot& p, ChartRect c, int mode, bool withChartMarks)
    : plot(p), dragMode(mode), client(c) {
    const fineposition* boat = g_currentPosition.load();
    // The band's first leg starts at the active waypoint in the drag form, else at the boat, else
    // at a default position.
    lastPosition = mode == 1 ? position(g_navWaypoint) : boat != nullptr ? position(*boat)
                                                                          : position();
    // Used in the label's bearing.
    variation = VariationAt(lastPosition);
    for (int s = 0; s < g_waypointStore.RouteStepCount(); ++s) {
        Waypoint w;
        // Loading stops at the first step that cannot be read.
        if (!g_waypointStore.GetRouteStep(s, w)) break;
        // With no painter no background is saved, and x, y of -1 make the constructor project the
        // position.
        auto point = std::make_unique<RoutePoint>(*this, nullptr, 0, -1, -1, w, w.Area(), s,
                                                  g_waypointStore.GetRounding(), -1);
        AddHandlers(point.get(), false);
        routeMarks.push_back(std::move(point));
    }
    if (mode == 0 && withChartMarks) {
        for (int i = 0; i < g_waypointStore.WaypointCount(); ++i) {
            Waypoint w;
            // Stored quick marks are not offered as chart marks.
            if (!g_waypointStore.GetWaypoint(i, w) || std::string(w.Area()) == kQuickArea) continue;
            auto mark = std::make_unique<MarkPoint>(*this, nullptr, 0, -1, -1, w, w.Area(), -1,
                                                    0, i);
            AddHandlers(mark.get(), true);
            chartMarks.push_back(std::move(mark));
        }
    }
    g_quickRouteDragMode = mode;
    plot.AddHandler(this, [this](ChartPlot& fitted) { OnChartFitted(fitted); });
}

QuickRoute::~QuickRoute() { plot.RemoveHandler(this); }

void QuickRoute::AddHandlers(RoutePoint* p, bool mark) {
    HandlerChain& down = mark ? markDown : routeDown;
    HandlerChain& up = mark ? markUp : routeUp;
    HandlerChain& move = mark ? markMove : routeMove;
    HandlerChain& fit = mark ? markFit : routeFit;
    // The chains pass events as void*, so each lambda casts back to the type its chain is
    // dispatched with.
    down.Add(p, [p](void* e) { return p->OnButtonDown(*static_cast<QuickRouteEvent*>(e)); });
    up.Add(p, [p](void* e) { return p->OnButtonUp(*static_cast<QuickRouteEvent*>(e)); });
    move.Add(p, [p](void* e) { return p->OnMouseMove(*static_cast<QuickRouteEvent*>(e)); });
    fit.Add(p, [p](void* e) { return p->Refit(*static_cast<ChartPlot*>(e)); });
}

void QuickRoute::RemoveHandlers(RoutePoint* p) {
    // Only the route chains are cleared, since the points that OnPointReleased removes were
    // registered there.
    routeDown.RemoveFor(p);
    routeUp.RemoveFor(p);
    routeMove.RemoveFor(p);
    routeFit.RemoveFor(p);
}

int QuickRoute::IndexOf(const RoutePoint* p) const {
    for (std::size_t i = 0; i < points.size(); ++i)
        if (points[i].get() == p) return static_cast<int>(i);
    return -1;
}

bool QuickRoute::CursorPosition(int x, int y, position* out) {
    return plot.WinToPos(out, x, y) != 0;
}

void QuickRoute::OnLButtonDown(QPainter* dc, int x, int y, RoutePoint* point) {
    if (point == nullptr) {
        QuickRouteEvent e{dc, this, x, y};
        // A press on a loaded route mark is the mark's own, and in the drag form nothing else
        // happens.
        if (routeDown.Dispatch(&e) != 0) return;
        if (dragMode != 0) return;
        // A press elsewhere in the build form starts a new route, so the loaded route marks and
        // their handlers are dropped.
        if (!routeMarks.empty()) {
            routeDown.Clear();
            routeUp.Clear();
            routeMove.Clear();
            routeFit.Clear();
            routeMarks.clear();
        }
        // Picking a chart mark re-enters this method through AddMarkPoint with a point, which
        // skips this dispatch.
        if (markDown.Dispatch(&e) != 0) return;
    }
    if (pointCount > 0) {
        // The range of each leg after the first point is added to the running total.
        totalDistance += (cursorPosition - lastPosition).Range();
    }
    labelVisible = true;
    EraseRubberBand(dc);
    std::unique_ptr<RoutePoint> owned(point);
    if (!owned)
        owned = std::make_unique<RoutePoint>(*this, dc, ++pointCount, lastMouseX, lastMouseY,
                                             cursorPosition, nullptr, -1, 0, -1);
    RoutePoint* added = owned.get();
    AddHandlers(added, false);
    if (points.empty()) {
        added->Draw(dc);
        points.push_back(std::move(owned));
        pointCount = std::max(pointCount, 1);
    } else {
        Erase(dc);
        // Example: points A, B, C and insertAfter B give after 1 and where 2, so N goes between B
        // and C and its leg is inserted at index 1. RebuildLegsAround then rewrites legs 1 and 2
        // as B to N and N to C.
        int after = IndexOf(insertAfter);
        // A point merged away leaves no place to insert after: the new point goes at the end.
        if (after < 0) after = static_cast<int>(points.size()) - 1;
        const auto where = static_cast<std::size_t>(after + 1);
        points.insert(points.begin() + static_cast<long>(where), std::move(owned));
        // pendingLeg may be null, and then an empty leg holds the slot until it is rebuilt.
        std::vector<WinPoint> leg = pendingLeg ? *pendingLeg : std::vector<WinPoint>{};
        legs.insert(legs.begin() + static_cast<long>(std::min(where - 1, legs.size())),
                    std::move(leg));
        // Legs must pair with points: one fewer than the points.
        while (legs.size() + 1 > points.size()) legs.pop_back();
        while (legs.size() + 1 < points.size()) legs.emplace_back();
        RebuildLegsAround(added);
        Draw(dc);
    }
    UpdateRoundings(added);
    insertAfter = added;
    // Both leg buffers are dropped so the next click cannot reuse a leg built from the old last
    // position.
    pendingLeg.reset();
    spareLeg.reset();
    lastPosition = cursorPosition;
    variation = VariationAt(lastPosition);
}

void QuickRoute::OnLButtonUp(QPainter* dc, int x, int y) {
    QuickRouteEvent e{dc, this, x, y};
    if (routeUp.Dispatch(&e) != 0) return;
    // After the first release the drag form falls to -1, which keeps later moves from drawing a
    // leg and makes Finish store nothing.
    if (dragMode == 1) dragMode = -1;
    else markUp.Dispatch(&e);
}

void QuickRoute::AdoptRoute() {
    // A hovered or dragged loaded mark turns the loaded route into the edited one, with legs
    // rebuilt from the positions.
    points = std::move(routeMarks);
    routeMarks.clear();
    legs.clear();
    for (std::size_t i = 1; i < points.size(); ++i)
        legs.push_back(BuildLegPolyline(plot, points[i - 1]->pos, points[i]->pos));
    pointCount = static_cast<int>(points.size());
}

void QuickRoute::OnMouseMove(QPainter* dc, int x, int y) {
    QuickRouteEvent e{dc, this, x, y};
    if (routeMove.Dispatch(&e) != 0) {
        EraseRubberBand(dc);
        if (!routeMarks.empty()) AdoptRoute();
        return;
    }
    if (markMove.Dispatch(&e) != 0) return;
    // A cursor off the chart leaves the band where it was.
    if (!CursorPosition(x, y, &cursorPosition)) return;
    MoveBand(dc, x, y, pointCount > 0 && dragMode == 0);
}

void QuickRoute::MoveBand(QPainter* dc, int x, int y, bool withLeg) {
    if (withLeg)
        spareLeg = std::make_unique<std::vector<WinPoint>>(
            BuildLegPolyline(plot, lastPosition, cursorPosition));
    DrawBand(dc, x, y);
    lastMouseX = x;
    lastMouseY = y;
    // The leg last drawn becomes the one the next click inserts; without withLeg spareLeg is
    // already empty, so the band has no line.
    pendingLeg = std::move(spareLeg);
}

void QuickRoute::SnapToMark(QPainter* dc, RoutePoint* mark) {
    int x = 0, y = 0;
    plot.PosToWin(mark->pos, &x, &y);
    // The cursor takes the mark's exact position, so a click now adds that position.
    cursorPosition = mark->pos;
    MoveBand(dc, x, y, pointCount > 0);
}

void QuickRoute::AddMarkPoint(QPainter* dc, RoutePoint* mark) {
    // The new point copies the mark's area and waypoint index, and OnLButtonDown takes ownership
    // of it.
    auto* point = new RoutePoint(*this, dc, ++pointCount, -1, -1, mark->pos, mark->area.c_str(),
                                 -1, 0, mark->waypointIndex);
    cursorPosition = mark->pos;
    OnLButtonDown(dc, -1, -1, point);
}

void QuickRoute::DrawBand(QPainter* dc, int x, int y) {
    EraseRubberBand(dc);
    if (dc == nullptr) return;
    bandLine = spareLeg ? *spareLeg : std::vector<WinPoint>{};
    DrawInverted(dc, bandLine);
    // The label: leg range and magnetic bearing, and the total with it.
    const vec leg = cursorPosition - lastPosition;
    const float d = leg.Range();
    const std::string first = LegLabelFirstLine(d, LabelBearing(leg.Bearing(), variation));
    // Before the first click the total line shows 0.
    const std::string total = LegLabelTotalLine(labelVisible ? d + totalDistance : 0.0f);
    labelText = first + "\n" + total;
    const QFontMetrics fm(dc->font());
    const int w = fm.averageCharWidth(), lh = fm.height() + fm.leading();
    // Example with an average char width of 7: the label is 84 pixels wide at (x + 20, y + 7), and
    // the text is right-aligned up to 7 * 23 / 2 = 80 pixels from its left.
    const QRect rect(x + 20, y + 7, 12 * w, 2 * lh + 3);
    // The patch is taken before the label is painted so EraseRubberBand can restore it.
    if (QImage* image = Target(dc)) bandBackground = image->copy(rect);
    bandX = rect.x();
    bandY = rect.y();
    dc->save();
    dc->fillRect(rect, QColor(255, 255, 0));
    dc->setPen(QPen(Qt::black, 0));
    dc->drawRect(rect.adjusted(0, 0, -1, -1));
    const int right = rect.left() + w * 23 / 2;
    dc->drawText(QRect(rect.left(), rect.top() + 1, right - rect.left(), lh),
                 Qt::AlignRight | Qt::AlignTop, QString::fromStdString(first));
    dc->drawText(QRect(rect.left(), rect.top() + 1 + lh, right - rect.left(), lh),
                 Qt::AlignRight | Qt::AlignTop, QString::fromStdString(total));
    dc->restore();
    bandShown = true;
}

void QuickRoute::EraseRubberBand(QPainter* dc) {
    // bandShown prevents a second inversion, which would draw the line back.
    if (!bandShown || dc == nullptr) return;
    DrawInverted(dc, bandLine);
    if (!bandBackground.isNull()) {
        dc->save();
        dc->setCompositionMode(QPainter::CompositionMode_Source);
        dc->drawImage(bandX, bandY, bandBackground);
        dc->restore();
    }
    bandShown = false;
}

void QuickRoute::OnPointReleased(QPainter* dc, RoutePoint* p) {
    if (points.size() < 2) return;
    const int i = IndexOf(p);
    if (i < 0) return;
    const int last = static_cast<int>(points.size()) - 1;
    RoutePoint* neighbour = nullptr;
    // A first or last point can merge only with its one neighbour; a middle point tries the
    // previous one before the next.
    if (i == 0) {
        if (points[1]->Hit(p->x, p->y)) neighbour = points[1].get();
    } else if (i == last) {
        if (points[static_cast<std::size_t>(i - 1)]->Hit(p->x, p->y))
            neighbour = points[static_cast<std::size_t>(i - 1)].get();
    } else if (points[static_cast<std::size_t>(i - 1)]->Hit(p->x, p->y)) {
        neighbour = points[static_cast<std::size_t>(i - 1)].get();
    } else if (points[static_cast<std::size_t>(i + 1)]->Hit(p->x, p->y)) {
        neighbour = points[static_cast<std::size_t>(i + 1)].get();
    }
    if (neighbour == nullptr) {
        // A drop that merges nothing only changes the roundings.
        UpdateRoundings(p);
        return;
    }
    // Erasing before removing clears the removed point and its leg from the buffer.
    Erase(dc);
    // The leg leaving the point before p goes (the first leg when p is first).
    legs.erase(legs.begin() + (i == 0 ? 0 : i - 1));
    std::unique_ptr<RoutePoint> removed = std::move(points[static_cast<std::size_t>(i)]);
    points.erase(points.begin() + i);
    if (i != 0 && i != last) RebuildLegsAround(points[static_cast<std::size_t>(i - 1)].get());
    // The next click goes after the point p merged into, not after p.
    if (insertAfter == p) insertAfter = neighbour;
    Draw(dc);
    if (i != 0 && i != last) UpdateRoundings(points[static_cast<std::size_t>(i - 1)].get());
    RemoveHandlers(p);  // p's own handler is running: the chain deletes it afterwards
    removed.reset();
}

void QuickRoute::RebuildLegsAround(RoutePoint* p) {
    const int i = IndexOf(p);
    if (i < 0) return;
    const auto at = [this](int k) { return points[static_cast<std::size_t>(k)]->pos; };
    if (i > 0 && static_cast<std::size_t>(i - 1) < legs.size())
        legs[static_cast<std::size_t>(i - 1)] = BuildLegPolyline(plot, at(i - 1), at(i));
    if (i + 1 < static_cast<int>(points.size()) && static_cast<std::size_t>(i) < legs.size())
        legs[static_cast<std::size_t>(i)] = BuildLegPolyline(plot, at(i), at(i + 1));
}

void QuickRoute::UpdateRoundings(RoutePoint* p) {
    const int i = IndexOf(p);
    std::vector<position> at;
    std::vector<int> roundings;
    for (const auto& q : points) {
        at.push_back(q->pos);
        roundings.push_back(q->rounding);
    }
    ::UpdateRoundings(at, i, roundings);
    for (std::size_t k = 0; k < points.size(); ++k) points[k]->rounding = roundings[k];
}

void QuickRoute::Draw(QPainter* dc) {
    if (dc == nullptr) return;
    if (pointCount > 1)
        for (const auto& leg : legs) DrawInverted(dc, leg);
    if (pointCount > 0)
        for (const auto& p : points) p->Draw(dc);
}

void QuickRoute::Erase(QPainter* dc) {
    if (dc == nullptr) return;
    if (pointCount > 1)
        for (const auto& leg : legs) DrawInverted(dc, leg);
    if (pointCount > 0)
        for (const auto& p : points) p->RestoreBackground(dc);
}

int QuickRoute::OnChartFitted(ChartPlot& fitted) {
    // Window coordinates of every mark change with the projection, so all legs are rebuilt from
    // positions.
    routeFit.Dispatch(&fitted);
    markFit.Dispatch(&fitted);
    for (std::size_t i = 1; i < points.size() && i - 1 < legs.size(); ++i)
        legs[i - 1] = BuildLegPolyline(plot, points[i - 1]->pos, points[i]->pos);
    return 0;
}

std::vector<QuickRouteStep> QuickRoute::Steps() const {
    std::vector<QuickRouteStep> steps;
    for (const auto& p : points) {
        QuickRouteStep s;
        s.pos = p->pos;
        s.quickMark = p->quickMark ? 1 : 0;
        s.rounding = p->rounding;
        s.routeStep = p->routeStep;
        s.waypointIndex = p->waypointIndex;
        steps.push_back(s);
    }
    return steps;
}

void QuickRoute::SaveMarks() {
    for (const auto& p : points) {
        // Only the first point on the active waypoint's route step is stored.
        if (p->routeStep != g_navWaypoint.GetRouteIndex()) continue;
        g_navWaypoint.CopyLatLon(p->pos);
        g_waypointStore.UpdateWaypoint(g_navWaypoint);
        return;
    }
}

int QuickRoute::Finish(QPainter* dc, const SaveDialog& dialog) {
    EraseRubberBand(dc);
    // Fewer than two points make no route, and the editor starts again.
    if (points.size() < 2) {
        Erase(dc);
        return 2;
    }
    int result = 0;
    if (dragMode == 1) {
        const std::string text =
            std::string("Confirm position change to ") + g_navWaypoint.Name() + "?";
        if (Ui().MessageBox(text, MB_YESNO) == IDYES) {
            SaveMarks();
            result = 1;
        }
    } else if (dragMode == 0) {
        const bool marksDisabled = RouteUsesQuickMarks(g_waypointStore);
        // Without a dialog the choice counts as cancelled and nothing is stored.
        const int choice = dialog ? dialog(marksDisabled, lastMouseX, lastMouseY) : -1;
        if (choice == 0) {
            result = 2;
        } else if (choice > 0) {
            const auto steps = Steps();
            SavedMarks saved;
            if (SaveQuickMarks(g_waypointStore, steps, &saved)) {
                // Choice 1 renumbers the route file only while saving as marks is allowed;
                // otherwise, and for choice 2, the steps are saved as a route. Either result needs
                // the marks to save first.
                if (choice == 1 && !marksDisabled) RenumberRouteFile(g_waypointStore, saved);
                else SaveQuickRoute(g_waypointStore, steps, saved);
                result = 1;
            }
        }
    }
    // The route is erased on every path that reaches here.
    Erase(dc);
    return result;
}
