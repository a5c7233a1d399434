/*
 * Helpers the overlay layers share. Line drawing clamps window coordinates to 16 bits before
 * handing them to DrawLineRop, and saved pixels are written back with source composition.
 * Instrument variables are read with FloatValue::kNoValue treated as absent, and CurrentComponents
 * uses that read for the two variables whose numbers g_currentRateVariable and
 * g_currentDirectionVariable hold.
 */
#include "LayerSupport.h"

#include <QPainter>

#include <algorithm>

#include "DrawLineRop.h"
#include "NavPositions.h"
#include "ProcessingGlobals.h"
#include "VariableAccess.h"

namespace {

// Saturates rather than wraps: a point projected far off the window, say x = 40000, becomes 32767
// and stays on the same side instead of wrapping to -25536.
int16_t Clamp16(int v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); }

}  // namespace

void RopLineSink::Line(int x1, int y1, int x2, int y2) {
    DrawLineRop(m_kind, m_dotted, m_dc, Clamp16(x1), Clamp16(y1), Clamp16(x2), Clamp16(y2),
                m_colour);
}

void DrawLineBlack(int kind, int dotted, QPainter& dc, int x1, int y1, int x2, int y2) {
    DrawLineRop(kind, dotted, dc, Clamp16(x1), Clamp16(y1), Clamp16(x2), Clamp16(y2), Qt::black);
}

void PutPixels(QPainter& dc, int x, int y, const QImage& pixels) {
    // Source mode makes the saved pixels replace the destination, alpha included, instead of
    // blending over it; the caller's mode is put back so later drawing in the pass is unaffected.
    const QPainter::CompositionMode mode = dc.compositionMode();
    dc.setCompositionMode(QPainter::CompositionMode_Source);
    dc.drawImage(x, y, pixels);
    dc.setCompositionMode(mode);
}

GeoBox ViewGeoBox(const ChartPlot& plot) {
    const ViewBox& v = plot.GetViewBox();
    return {v.west, v.north, v.east, v.south};
}

bool ReadValue(int n, float& out) {
    // False both when the variable is not found and when it holds the no-value marker; out is left
    // as it was then.
    const std::optional<float> v = FindVariableValue(n);
    if (!v || *v == FloatValue::kNoValue) return false;
    out = *v;
    return true;
}

vec CurrentComponents() {
    float rate = 0.0f;
    float direction = 0.0f;
    // Either variable missing gives a zero vector, so callers can add the result without checking.
    if (!ReadValue(g_currentRateVariable.load(), rate) ||
        !ReadValue(g_currentDirectionVariable.load(), direction))
        return vec(0.0f, 0.0f);
    vec c(rate, direction);
    c.ToCartesian();
    return c;
}
