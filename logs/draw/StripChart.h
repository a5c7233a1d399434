#pragma once
// The picture of a time-series window: a strip chart of data-log series, one band each, drawn
// into an off-screen image that scrolls left as time passes. Each second only the strip of new
// time is drawn after a block copy of the rest; the grid is drawn in the not-xor mode so that
// drawing it again removes it; the log is replayed only on a full redraw (first layout, resize,
// span change) and for a band whose limits or series changed.
//
// A -999 value (no value in that sample, or none now) is not drawn: the line breaks there.
// The side bar (a thick line along a band's bottom while the wind is on the positive side)
// follows data-log series 9 in the replay and variable 8 live; a log with fewer than ten
// series has no side bar in the replay.

#include <QFont>
#include <QImage>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "StripTrace.h"

class DataLog;
class DataLogReader;
class LogSample;
class QPainter;
class VariableTable;

class StripChart {
public:
    static constexpr int kSideSeries = 9;
    static constexpr int kWindAngleVariable = 8;

    /// log: the data log replayed (null: no replay); table: the present values.
    StripChart(DataLog* log, VariableTable& table);
    ~StripChart();
    StripChart(const StripChart&) = delete;
    StripChart& operator=(const StripChart&) = delete;

    /// The bands: data-log series with their upper and lower limits, top band first; span in
    /// seconds across the plot.
    void SetTraces(const std::vector<int>& series, const std::vector<std::pair<float, float>>& limits,
                   int span);

    /// Lays out a client area of width x height with the view's font, on a new grey image (one
    /// pixel larger each way for the first layout), then draws labels and the whole plot from
    /// the log at time now.
    void Layout(int width, int height, const QFont& viewFont, bool first, int64_t now);
    /// The whole plot from the log (seconds since 1970).
    void FullRedraw(int64_t now);
    /// The once-a-second step: a pending full redraw, or the replays that are due, the scroll,
    /// the new live points, the labels and the span box.
    void UpdateCycle(int64_t now);
    /// The labels of every trace and the span box (mouse moves change their highlight).
    void DrawAllLabels();

    void SetSpan(int seconds);
    int Span() const { return m_span; }
    void RequestFullRedraw() { m_redrawPending = true; }
    bool RedrawPending() const { return m_redrawPending; }

    /// The mouse as the view last saw it ((-1, -1) at first), and whether a cursor is dragged
    /// (the labels then show the values at the cursor).
    void SetMouse(POINT p, bool dragging);

    /// Edits from the user, each marking its band for a replay. The log's series keeps the
    /// new limits for windows opened later in this run. False when not taken.
    bool EditUpperLimit(int trace, float v);
    bool EditLowerLimit(int trace, float v);
    bool ChangeSeries(int trace, int series);

    const QImage& Image() const { return m_image; }
    const StripLayout& Geometry() const { return m_layout; }
    const StripMetrics& Metrics() const { return m_metrics; }
    int TraceCount() const { return static_cast<int>(m_traces.size()); }
    StripTrace& Trace(int i) { return m_traces[static_cast<std::size_t>(i)]; }
    const StripTrace& Trace(int i) const { return m_traces[static_cast<std::size_t>(i)]; }
    int64_t LastUpdate() const { return m_lastUpdate; }
    /// The variable behind a series; -1 when the log has no such series.
    int VariableOf(int series) const;
    /// The short name of a series' variable ("" when it has none).
    std::string ShortName(int series) const;

private:
    void DrawGrid(QPainter& dc);
    void DrawSeparators(QPainter& dc, int fromX, int toX);
    void Scroll(QPainter& dc, int64_t now);
    void LivePoint(QPainter& dc, StripTrace& t);
    void DrawLabels(QPainter& dc, const StripTrace& t);
    void DrawSpanBox(QPainter& dc);
    /// Replays the traces listed (all when traces is empty) from the log at reference time T.
    void Replay(QPainter& dc, int64_t reference, const std::vector<int>& traces);
    float Present(int series) const;
    bool MagneticBearing(int series) const;
    bool AbsoluteOf(int series) const;

    DataLog* m_log;
    VariableTable& m_table;
    std::unique_ptr<DataLogReader> m_reader;
    std::unique_ptr<LogSample> m_sample;
    std::vector<StripTrace> m_traces;
    StripLayout m_layout;
    StripMetrics m_metrics;
    QFont m_font;
    QImage m_image;
    int m_span = 600;
    int64_t m_lastUpdate = 0;
    double m_pixelRemainder = 0;
    bool m_redrawPending = false;
    POINT m_mouse{-1, -1};
    bool m_dragging = false;
};
