#pragma once
// The geometry of a time-series plot: one horizontal band per series, time running from the
// left (older) to the right edge (now), the labels in a column at the right and the span below.
// Pure arithmetic in window pixels (y down); the drawing lives in StripChart.
//
// A band whose upper limit lies below its lower one is an angle band that crosses 0: its top is
// upper + 360, and values below the middle of the two limits are lifted by 360 (upper 20, lower
// 300: 10 plots as 370, 310 as 310).

#include <optional>

#include "WinRect.h"

/// Font metrics the layout needs, in pixels.
struct StripMetrics {
    int charWidth = 8;   ///< average character width of the view's font
    int lineHeight = 16; ///< its height plus external leading
    int smallCharWidth = 6;  ///< the same two of display font 0
    int smallHeight = 13;
};

class StripTrace {
public:
    static constexpr int kAbsolute = 1;  ///< plot |value|
    static constexpr int kRestart = 2;   ///< the next point starts a new line

    StripTrace(int series, float upper, float lower, bool absolute);

    /// Places the trace in the band from top to bottom, its labels at label column x.
    void Layout(int top, int bottom, int labelX, const StripMetrics& m);
    /// Upper limit as plotted: + 360 for a band that crosses 0.
    float PlotUpper() const { return m_upper >= m_lower ? m_upper : m_upper + 360.0f; }
    /// Units per pixel.
    float Scale() const { return m_scale; }
    void Rescale();

    /// The y of a value, held within the band (top to bottom - 2).
    int ValueToY(float v) const;
    /// The value at a mouse y strictly inside the band, else nullopt; angles come back in
    /// [0, 360) for a band that crosses 0.
    std::optional<float> ValueAtCursor(int y) const;

    /// A new limit from the user: taken (true) when it keeps the limits apart. For a magnetic
    /// bearing (variable type 2) they must differ by more than 1 either way; otherwise the upper
    /// limit must lie more than 0.4 above the lower one.
    bool TakeUpperLimit(float v, bool magneticBearing);
    bool TakeLowerLimit(float v, bool magneticBearing);

    int Series() const { return m_series; }
    void SetSeries(int series, float upper, float lower, bool absolute);
    float Upper() const { return m_upper; }
    float Lower() const { return m_lower; }
    bool Absolute() const { return (flags & kAbsolute) != 0; }

    int top = 0, bottom = 0, mid = 0;
    int upperLabelY = 0, lowerLabelY = 0, nameY = 0, valueY = 0;
    POINT live;    ///< last live point
    POINT replay;  ///< last replay point
    int flags = kRestart;
    CRect boxA, boxB, boxC;  ///< upper limit, lower limit, name: where clicks edit them
    bool replayNeeded = false;

private:
    int m_series;
    float m_upper;
    float m_lower;
    float m_scale = 1.0f;
};

/// The plot area and the label column of a client area of width x height pixels.
struct StripLayout {
    int plotWidth = 0;   ///< W
    int plotHeight = 0;  ///< H, a whole number of bands
    int bandHeight = 0;
    int labelX = 0;      ///< X
    float secondsPerPixel = 1.0f;
    CRect spanBox;
    POINT spanLabel;

    /// Lays out n bands (n >= 1) for a span in seconds.
    static StripLayout Make(int width, int height, int n, int span, const StripMetrics& m);
    /// Top and bottom of band i (from the top).
    int BandTop(int i) const { return i * bandHeight + 1; }
    int BandBottom(int i) const { return (i + 1) * bandHeight - 1; }
    /// The x of a sample ageSeconds old: the right edge for now, 1 for the span and beyond.
    int TimeToX(double ageSeconds) const;
};

/// The span prompt's answer in minutes, held within 1 to 5,940 (99 hours); nullopt when no
/// whole number can be read from it.
std::optional<int> SpanMinutesFrom(const char* text);
