#pragma once
// The quick route editor on the chart: each click adds a mark, a rubber-band line with a label
// follows the cursor with the leg's range and magnetic bearing and the running total, marks of
// the chart can be picked up, marks of the route dragged, and a mark dropped onto its neighbour
// is removed. In its second form it drags the active waypoint to a new position.
//
// Everything is drawn into the view's back buffer through the painter given: legs in inverting
// mode (drawn twice they vanish), marks over their saved backgrounds.

#include <QImage>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ChartRect.h"
#include "HandlerChain.h"
#include "Position.h"
#include "QuickRouteGeometry.h"
#include "QuickRouteFiles.h"

class ChartPlot;
class QPainter;
class QuickRoute;

/// What the route points' handlers are offered.
struct QuickRouteEvent {
    QPainter* dc;
    QuickRoute* route;
    int x;
    int y;
};

/// A mark of the route.
class RoutePoint {
public:
    RoutePoint(QuickRoute& owner, QPainter* dc, int sequence, int x, int y, const position& at,
               const char* area, int routeStep, int rounding, int waypointIndex);
    virtual ~RoutePoint() = default;
    virtual void Draw(QPainter* dc);
    virtual int OnButtonDown(QuickRouteEvent& e);
    virtual int OnButtonUp(QuickRouteEvent& e);
    virtual int OnMouseMove(QuickRouteEvent& e);
    /// Re-projects the mark after a projection change; always declines.
    int Refit(ChartPlot& plot);

    bool Hit(int px, int py) const { return std::abs(px - x) < 10 && std::abs(py - y) < 10; }
    /// Highlights the mark when the cursor comes onto it (then entered runs) and puts it back
    /// when the cursor leaves; non-zero while the cursor is on it.
    int Hover(QuickRouteEvent& e, bool hit, const std::function<void()>& entered);
    void SaveBackground(QPainter* dc);
    void RestoreBackground(QPainter* dc);

    QuickRoute& owner;
    position pos;
    std::string area;
    int x = 0, y = 0;
    int sequence = 0;
    int routeStep = -1;
    int waypointIndex = -1;
    int rounding = 0;
    QImage background;
    bool dragging = false;
    bool highlighted = false;
    bool quickMark = true;
};

/// A mark of the chart the user can pick into the route.
class MarkPoint : public RoutePoint {
public:
    using RoutePoint::RoutePoint;
    void Draw(QPainter* dc) override;
    int OnButtonDown(QuickRouteEvent& e) override;
    int OnButtonUp(QuickRouteEvent& e) override;
    int OnMouseMove(QuickRouteEvent& e) override;
};

class QuickRoute {
public:
    /// The "Quick Route" dialog: shown centred on (x, y) with "save as marks" disabled when
    /// asked; returns -1 when cancelled, else the choice (0 repeat, 1 save as marks, 2 save as
    /// route).
    using SaveDialog = std::function<int(bool marksDisabled, int x, int y)>;

    /// dragMode 1: drag the active waypoint; 0: build a quick route. Chart marks are offered
    /// when withChartMarks (the "other marks" layer is visible).
    QuickRoute(ChartPlot& plot, ChartRect client, int dragMode, bool withChartMarks);
    ~QuickRoute();
    QuickRoute(const QuickRoute&) = delete;
    QuickRoute& operator=(const QuickRoute&) = delete;

    void OnLButtonDown(QPainter* dc, int x, int y, RoutePoint* point = nullptr);
    void OnLButtonUp(QPainter* dc, int x, int y);
    void OnMouseMove(QPainter* dc, int x, int y);
    void EraseRubberBand(QPainter* dc);
    /// 0 nothing stored, 1 stored, 2 start again.
    int Finish(QPainter* dc, const SaveDialog& dialog);
    void Draw(QPainter* dc);
    void Erase(QPainter* dc);
    int OnChartFitted(ChartPlot& plot);

    // used by the points
    void OnPointReleased(QPainter* dc, RoutePoint* p);
    void AddMarkPoint(QPainter* dc, RoutePoint* mark);
    void SnapToMark(QPainter* dc, RoutePoint* mark);
    void SetCurrent(RoutePoint* p) { insertAfter = p; }
    void RebuildLegsAround(RoutePoint* p);
    void UpdateRoundings(RoutePoint* p);
    bool CursorPosition(int x, int y, position* out);

    ChartPlot& Plot() { return plot; }
    int DragMode() const { return dragMode; }
    int PointCount() const { return pointCount; }
    float TotalDistance() const { return totalDistance; }
    const std::vector<std::unique_ptr<RoutePoint>>& Points() const { return points; }
    const std::vector<std::vector<WinPoint>>& Legs() const { return legs; }
    std::size_t RouteMarkCount() const { return routeMarks.size(); }
    std::size_t ChartMarkCount() const { return chartMarks.size(); }
    /// The label's two lines as last drawn.
    const std::string& LabelText() const { return labelText; }
    /// The route as the saving code takes it.
    std::vector<QuickRouteStep> Steps() const;
    /// Drag form: the active waypoint takes its mark's new position and is stored.
    void SaveMarks();

private:
    void AddHandlers(RoutePoint* p, bool mark);
    void RemoveHandlers(RoutePoint* p);
    void AdoptRoute();
    void DrawBand(QPainter* dc, int x, int y);
    /// The band to the cursor (x, y) with its label; withLeg first builds the leg's polyline
    /// from the last point, else the band has no leg line.
    void MoveBand(QPainter* dc, int x, int y, bool withLeg);
    int IndexOf(const RoutePoint* p) const;

    ChartPlot& plot;
    int dragMode;
    ChartRect client;
    position lastPosition;
    position cursorPosition;
    RoutePoint* insertAfter = nullptr;
    std::vector<std::unique_ptr<RoutePoint>> points;
    std::vector<std::unique_ptr<RoutePoint>> routeMarks;
    std::vector<std::unique_ptr<RoutePoint>> chartMarks;
    std::vector<std::vector<WinPoint>> legs;
    std::unique_ptr<std::vector<WinPoint>> pendingLeg;
    std::unique_ptr<std::vector<WinPoint>> spareLeg;
    float totalDistance = 0.0f;
    float variation = 0.0f;
    int pointCount = 0;
    int lastMouseX = -999, lastMouseY = -999;
    bool labelVisible = false;
    std::string labelText;
    // The rubber band as drawn: its line (inverted) and the label over its saved background.
    std::vector<WinPoint> bandLine;
    bool bandShown = false;
    QImage bandBackground;
    int bandX = 0, bandY = 0;

    HandlerChain routeFit, markFit, routeDown, routeUp, routeMove, markDown, markUp, markMove;
};

/// The drag form's mode byte, read by the route points.
extern int g_quickRouteDragMode;
