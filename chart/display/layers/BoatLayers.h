#pragma once
// The layers of the boat and what it leaves behind: the north arrow in the corner, the boat's
// outline at its position turned to its heading (to its course over ground while the heading
// has no value, bow up without either), the wind vane at the boat and along its
// recent path, and the dead-reckoned and position-fix tracks. The wind vane and the tracks
// also draw the replayed data log, newest sample first.
#include <QImage>
#include <QRect>

#include "OverlayFigures.h"
#include "PlotLayer.h"

class QPainter;

/// flags bit: the last point was off screen; the next point inside starts afresh.
constexpr int32_t kLastPointOffScreen = 0x4;
/// flags bit of the dead-reckoned track layer.
constexpr int32_t kDeadReckonedTrack = 0x2;

class NorthLayer : public PlotLayer {
public:
    using PlotLayer::PlotLayer;
    void Draw() override;
    const std::array<WindowPoint, 4>& Points() const { return m_points; }

private:
    std::array<WindowPoint, 4> m_points{};
};

class BoatLayer : public BoatLayerBase {
public:
    using BoatLayerBase::BoatLayerBase;
    void PrepareOutline() override;
    void ReleaseBackground() override;
    void EraseBoat() override;
    void Draw() override;
    void Update() override;

    const BoatOutlineShape& Outline() const { return m_outline; }
    /// The window square the outline was last drawn in, centred on the boat (null before).
    const QRect& MarkRect() const { return m_saved; }
    bool HasBackground() const { return !m_background.isNull(); }

private:
    /// Puts the saved background back through the pass's painter and drops it.
    void Restore(QPainter& dc);

    BoatOutlineShape m_outline;
    QImage m_background;     ///< the pixels under the drawn boat
    QRect m_saved;           ///< where they came from
};

/// A layer that follows the boat's path point by point, live and through the replay: it keeps
/// its live window point and flags across a replay and knows when the path left the view.
class TrailLayer : public PlotLayer {
public:
    using PlotLayer::PlotLayer;

protected:
    enum class Step { kOffScreen, kFirstInView, kInView };
    /// Projects p: kOffScreen (and remembers it) when p lies outside the view, kFirstInView for
    /// the first point inside after that, else kInView.
    Step StepTo(const position& p);
    void SaveLive();
    void RestoreLive();

private:
    int32_t m_savedX = 0, m_savedY = 0, m_savedFlags = 0;
};

class WindLayer : public TrailLayer {
public:
    /// lengthSeries, directionSeries: the data-log series the replay reads; the variables they
    /// log (taken now from the data log; without one, the ground wind speed and direction,
    /// variables 11 and 10) give the live values.
    WindLayer(ChartPlot* owner, const char* name, int index, int lengthSeries,
              int directionSeries, float divisor);
    void Draw() override;
    void ReplayBegin(ReplaySample* sample) override;
    void ReplayStep(ReplaySample* sample) override;
    void ReplayEnd() override;
    void Update() override;

    WindowPoint VaneBase() const { return m_base; }

private:
    void DrawVane(float length, float direction);
    void LiveVane();
    void KeepGap();

    float m_scale = 0.0f;
    float m_divisor;
    int m_lengthSeries;
    int m_directionSeries;
    int m_lengthVariable;
    int m_directionVariable;
    WindowPoint m_base;
};

class TrackLayer : public TrailLayer {
public:
    /// deadReckoned: 1 for the dead-reckoned track (dotted), 0 for the fix's (solid).
    TrackLayer(ChartPlot* owner, const char* name, int index, int deadReckoned);
    void Draw() override;
    void ReplayBegin(ReplaySample* sample) override;
    void ReplayStep(ReplaySample* sample) override;
    void ReplayEnd() override;
    void Update() override;

private:
    position LivePosition() const;
    void Segment(int x1, int y1, int x2, int y2);
};
