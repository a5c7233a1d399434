#pragma once
// The picture of the wind plot: the corrected true wind direction (variable 7) on the left and
// speed (variable 9) on the right, each a vertical strip chart with the newest point at the top,
// centred on its mean over the span, drawn from the wind averages' 12-second samples and moved
// by block copies as time passes. A bar left of the direction half marks the times the wind was
// on the positive side (variable 8 above 0). The grid is drawn in the not-xor mode at the start
// and the end of every update, so that it is never moved with the picture.

#include <QImage>
#include <QRect>

#include <cstdint>

#include "WindAxis.h"

class QPainter;
class VariableTable;
class WindAverages;

/// Font metrics of display fonts 1 and 2 that the layout needs, in pixels.
struct WindPlotMetrics {
    int font1Width = 9, font1Height = 22;
    int font2Width = 13, font2Height = 31;
};

class WindPlot {
public:
    static constexpr int kDirectionVariable = 7;
    static constexpr int kAngleVariable = 8;
    static constexpr int kSpeedVariable = 9;

    WindPlot(WindAverages* averages, VariableTable& table);

    /// Lays out a client area (l, t, r, b): the plot, the axes and where the three buttons go.
    void Layout(const QRect& client, const WindPlotMetrics& m);
    /// A new image for the laid-out client area (client width + 1 by plot bottom - top + 1).
    void MakeImage();
    /// Recounts the averages over the span, then draws both halves from the samples.
    void FullRedraw();
    /// The once-a-second step at now (seconds since 1970).
    void UpdateCycle(int64_t now);

    void SetDirectionRange(float range);
    void SetSpeedRange(float range);
    void SetSpan(int seconds);
    float DirectionRange() const { return m_directionRange; }
    float SpeedRange() const { return m_speedRange; }
    int Span() const { return m_span; }

    /// Where the buttons 210 (direction range), 211 (span) and 212 (speed range) go.
    QRect ButtonRect(int id) const;
    QRect Client() const { return m_client; }
    int PlotBottom() const { return m_plotBottom; }
    int PlotTop() const { return m_plotTop; }
    float SecondsPerPixel() const { return m_secondsPerPixel; }
    const QImage& Image() const { return m_image; }
    const WindAxis& Direction() const { return m_direction; }
    const WindAxis& Speed() const { return m_speed; }
    bool First() const { return m_first; }

private:
    void Recount();
    void Replay(QPainter& dc, WindAxis& axis, bool direction, int from);
    void DrawGrid(QPainter& dc);
    void AddPoint(QPainter& dc, WindAxis& axis, bool direction, double pixels, int shift);
    void DrawNames(QPainter& dc);
    float Latest(bool direction) const;
    float Mean(bool direction) const;
    float Sample(bool direction, int i) const;
    float Present(int variable) const;

    WindAverages* m_averages;
    VariableTable& m_table;
    DirectionAxis m_direction;
    SpeedAxis m_speed;
    WindPlotMetrics m_metrics;
    QRect m_client;
    QImage m_image;
    float m_directionRange = 40.0f;
    float m_speedRange = 8.0f;
    int m_span = 600;
    int m_windowCount = 0;
    int m_lastSampleIndex = 0;
    bool m_first = true;
    int64_t m_lastUpdate = 0;
    float m_secondsPerPixel = 1.0f;
    int m_plotLeft = 0, m_plotTop = 0, m_plotRight = 0, m_plotBottom = 0;
    int m_centreX = 0;
};
