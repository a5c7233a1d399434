#pragma once
// The race course and the distance grid on the chart: every waypoint with its code (other
// marks), every route mark with its code (course marks, the active one drawn last, on top), the
// route's legs (join waypoints) and the grid of lines a fixed distance apart, its rungs across
// the bearing from the boat to the active waypoint.
#include <QImage>
#include <QRect>

#include "GridGeometry.h"
#include "PlotLayer.h"
#include "Waypoint.h"

class OtherMarksLayer : public PlotLayer {
public:
    using PlotLayer::PlotLayer;
    void Draw() override;

private:
    Waypoint m_mark;
};

class CourseMarksLayer : public PlotLayer {
public:
    using PlotLayer::PlotLayer;
    void Draw() override;

private:
    Waypoint m_mark;
};

/// The order the course marks are drawn in: from the step after the active one round to the
/// active one; empty for a route without steps.
std::vector<int> CourseMarkOrder(int activeStep, int stepCount);

class JoinWaypointsLayer : public PlotLayer {
public:
    using PlotLayer::PlotLayer;
    void Draw() override;

private:
    Waypoint m_mark;
};

class GridLayer : public PlotLayer {
public:
    using PlotLayer::PlotLayer;
    void Draw() override;

    const GridPlan& Plan() const { return m_plan; }
    const QRect& LabelRect() const { return m_labelRect; }

private:
    void DrawLabel(QPainter& dc);
    void RestoreLabel(QPainter& dc);

    GridPlan m_plan;
    QImage m_label;
    QRect m_labelRect;
};
