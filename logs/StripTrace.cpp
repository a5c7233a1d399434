/*
 * Maps a strip chart's values and times onto pixels and back. StripLayout::Make splits the window
 * into equal bands, one per trace, and fixes the time scale. Each StripTrace's Layout then takes
 * its band and places its labels. Rescale derives the value per pixel from the band and the
 * limits, so it runs again whenever either changes. An upper limit below the lower one marks a
 * range across 0/360, which ValueToY and ValueAtCursor both unwrap.
 */
#include "StripTrace.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "PlotNumbers.h"

namespace {

// The integer part of x, held within the int range (NaN gives 0).
}  // namespace

StripTrace::StripTrace(int series, float upper, float lower, bool absolute)
    : flags(kRestart | (absolute ? kAbsolute : 0)), m_series(series), m_upper(upper),
      m_lower(lower) {}

void StripTrace::SetSeries(int series, float upper, float lower, bool absolute) {
    m_series = series;
    m_upper = upper;
    m_lower = lower;
    flags = (flags & ~kAbsolute) | (absolute ? kAbsolute : 0);
    Rescale();
}

void StripTrace::Rescale() {
    // The scale spans bottom - top - 2 pixels. For example, a PlotUpper 50 above m_lower over a
    // band from 0 to 102 gives 0.5 per pixel.
    m_scale = (PlotUpper() - m_lower) / static_cast<float>(bottom - top - 2);
}

void StripTrace::Layout(int bandTop, int bandBottom, int labelX, const StripMetrics& m) {
    top = bandTop;
    bottom = bandBottom;
    Rescale();
    mid = (top + bottom) / 2;
    upperLabelY = top;
    lowerLabelY = bottom - m.smallHeight;
    nameY = mid - m.lineHeight;
    valueY = mid;
    // Only the absolute bit is kept and kRestart is set; every other flag bit is dropped.
    flags = kRestart | (flags & kAbsolute);
    live = {};
    replay = {};
    const int left = labelX - m.smallCharWidth / 2;
    boxA = CRect(left, top, left + 6 * m.smallCharWidth, top + m.smallHeight);
    boxB = CRect(left, bottom - m.smallHeight, left + 6 * m.smallCharWidth, bottom);
    const int nameLeft = labelX + 3 * m.charWidth / 2;
    boxC = CRect(nameLeft, mid - m.lineHeight + 1, nameLeft + 6 * m.charWidth, mid);
}

int StripTrace::ValueToY(float v) const {
    double x = v;
    // In a wrapped range, values below the midpoint of the limits move up by 360. With limits 350
    // and 10, a value of 5 is below 180 and plots as 365.
    if (m_upper < m_lower && (m_upper + m_lower) / 2.0f > v) x += 360.0;
    if (flags & kAbsolute) x = std::fabs(x);
    // The +0.5 rounds to the nearest pixel, and a value at m_lower lands on row bottom - 2.
    const int y = (bottom - 2) - IntegerPart((x - m_lower) / m_scale + 0.5);
    // Values beyond the limits are pinned to the band. The max keeps the clamp's range valid when
    // the band is under two pixels tall.
    return std::clamp(y, top, std::max(top, bottom - 2));
}

std::optional<float> StripTrace::ValueAtCursor(int y) const {
    // Only rows strictly inside the plotting area give a value.
    if (!(top < y && y < bottom - 1)) return std::nullopt;
    float v = m_lower + static_cast<float>(bottom - y - 2) * m_scale;
    // A wrapped range brings the result back into 0..360: 365 becomes 725, whose remainder is 5.
    if (m_upper < m_lower) {
        v += 360.0f;
        v = std::fmod(v, 360.0f);
        if (v < 0) v += 360.0f;
    }
    return v;
}

bool StripTrace::TakeUpperLimit(float v, bool magneticBearing) {
    // A magnetic bearing may sit on either side of the other limit, as wrapped ranges allow, and
    // needs only a gap over 1. Otherwise the upper limit must exceed the lower by more than 0.4.
    const bool ok = magneticBearing ? std::fabs(v - m_lower) > 1.0f : v - m_lower > 0.4f;
    if (!ok || !std::isfinite(v)) return false;
    m_upper = v;
    Rescale();
    return true;
}

bool StripTrace::TakeLowerLimit(float v, bool magneticBearing) {
    const bool ok = magneticBearing ? std::fabs(v - m_upper) > 1.0f : m_upper - v > 0.4f;
    if (!ok || !std::isfinite(v)) return false;
    m_lower = v;
    Rescale();
    return true;
}

StripLayout StripLayout::Make(int width, int height, int n, int span, const StripMetrics& m) {
    StripLayout l;
    n = std::max(n, 1);
    // Seven character widths are kept at the right for labels, and the plot is at least 2 pixels
    // wide.
    l.plotWidth = std::max(width - 7 * m.charWidth, 2);
    // Each band gets at least 5 pixels even in a short window. The remainder of the division stays
    // unused, so plotHeight is a multiple of bandHeight.
    const int h = std::max(height - m.lineHeight - 6, n * 5);
    l.bandHeight = h / n;
    l.plotHeight = n * l.bandHeight;
    // For example, a span of 600 over 300 pixels gives 2 seconds per pixel.
    l.secondsPerPixel = static_cast<float>(span) / static_cast<float>(l.plotWidth);
    l.labelX = width - 6 * m.charWidth - m.charWidth / 2;
    l.spanBox = CRect(m.charWidth / 2, l.plotHeight + 3, 6 * m.charWidth + m.charWidth / 2,
                      l.plotHeight + 3 + m.lineHeight - 1);
    l.spanLabel = {m.charWidth, l.plotHeight + 3};
    return l;
}

int StripLayout::TimeToX(double ageSeconds) const {
    const int k = IntegerPart(ageSeconds / secondsPerPixel + 0.5);
    // Age 0 lands on the right edge at plotWidth, and any age past the plot's width is pinned to x
    // 1.
    return k < plotWidth ? plotWidth - k : 1;
}

std::optional<int> SpanMinutesFrom(const char* text) {
    if (text == nullptr) return std::nullopt;
    char* end = nullptr;
    const long minutes = std::strtol(text, &end, 10);
    // Text with no leading number gives nullopt. Any number is clamped to 1..5940 minutes, that is
    // 99 hours, so "0" gives 1.
    if (end == text) return std::nullopt;
    return static_cast<int>(std::clamp(minutes, 1L, 5940L));
}
