/*
 * Maps wind values to x positions on one half of the wind plot and formats that half's labels and
 * the user's answers. Layout fixes the pixel edges and derived columns, then SetRange sets the
 * units-per-pixel scale from the chosen range. ValueToX and Recentre both rely on each subclass's
 * Offset, which measures a value's distance from the current centre. Layout must run before
 * ValueToX or Recentre, because scale and centreX are only set there.
 */
#include "WindAxis.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "CNumbers.h"
#include "FloatValue.h"
#include "PlotNumbers.h"
#include "TypedNumber.h"

namespace {

// Formats one float into a fixed 48-character buffer, so a long result is cut short rather than
// overrunning it.
std::string Format(const char* format, float v) {
    char text[48];
    CSnprintf(text, sizeof text, format, static_cast<double>(v));
    return text;
}

}  // namespace

void WindAxis::Layout(int left, int top, int right, int bottom, int nameRow, int labelRow,
                      float range) {
    x0 = left;
    y0 = top;
    x1 = right;
    y1 = bottom;
    // Width is held at 1 or more so that SetRange never divides by zero, even when right lies left
    // of left. For example, left 10 and right 209 give a width of 200 and a centreX of 109.
    width = std::max(x1 - x0 + 1, 1);
    centreX = (x0 + x1) / 2;
    leftQuarterX = (x0 + centreX) / 2;
    rightQuarterX = (x1 + centreX) / 2;
    nameX = centreX;
    nameY = nameRow;
    valueLabelY = meanLabelY = labelRow;
    SetRange(range);
}

void WindAxis::SetRange(float range) { scale = range / static_cast<float>(width); }

int WindAxis::ValueToX(float value) const {
    // The offset from the centre, in pixels, is counted from centreX and then held within the
    // half's edges.
    const int x = IntegerPart(static_cast<double>(Offset(value)) / scale + centreX);
    // The upper bound is max(x0, x1) so that std::clamp's high bound is never below its low one.
    return std::clamp(x, x0, std::max(x0, x1));
}

int WindAxis::Recentre(float mean) {
    // Rounds the mean's pixel offset to the nearest whole pixel. With scale 0.5 and offset 1.3:
    // 2.6 + 0.5 floors to 3, so the centre moves by 1.5 units.
    const int k = IntegerPart(std::floor(static_cast<double>(Offset(mean)) / scale + 0.5));
    if (k != 0) centre += static_cast<float>(k) * scale;
    return k;
}

std::string DirectionAxis::ValueLabel(float v) const { return Format("%03.0f", v); }
std::string DirectionAxis::MeanLabel(float v) const { return Format("%03.0fm", v); }
float DirectionAxis::Offset(float value) const { return NormaliseRelAngle(value - centre); }

std::string SpeedAxis::ValueLabel(float v) const { return Format("%4.1f", v); }
std::string SpeedAxis::MeanLabel(float v) const { return Format("%4.1fm", v); }

bool RangeFrom(const std::string& text, float least, float* out) {
    const std::optional<float> v = ReadTypedFloat(text);
    if (!v) return false;
    *out = std::max(*v, least);
    return true;
}

std::optional<int> WindSpanMinutesFrom(const std::string& text) {
    char* end = nullptr;
    const long minutes = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str()) return std::nullopt;
    // The upper bound keeps minutes * 60 within int. Anything below 1, including 0 and negatives,
    // becomes 1.
    return static_cast<int>(std::clamp(minutes, 1L, static_cast<long>(INT_MAX / 60)));
}

std::string SpanButtonText(int spanSeconds) {
    // Capped at 5,940 seconds, shown as "99:00"; 600 seconds shows as "10:00".
    const int s = std::min(spanSeconds, 5940);
    char text[16];
    CSnprintf(text, sizeof text, "%02d:%02d", s / 60, s % 60);
    return text;
}
