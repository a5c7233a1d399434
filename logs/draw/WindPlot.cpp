/*
 * Draws the wind direction and speed strip charts into an offscreen QImage that the caller
 * displays. Layout sets the geometry and the two axes, and it must run before MakeImage, because
 * the image height comes from m_plotBottom. FullRedraw recounts the averages and replays the
 * stored samples. UpdateCycle then scrolls the picture down by elapsed time and adds the newest
 * point at the top. m_lastUpdate, m_lastSampleIndex, m_first and m_secondsPerPixel carry state
 * between these calls, and both drawing entry points do nothing until an image exists.
 */
#include "WindPlot.h"

#include <QPainter>

#include <algorithm>
#include <climits>
#include <cmath>

#include "DisplayFonts.h"
#include "DrawLineRop.h"
#include "PlotLines.h"
#include "VariableTable.h"
#include "WindAverages.h"

namespace {


}  // namespace

WindPlot::WindPlot(WindAverages* averages, VariableTable& table)
    : m_averages(averages), m_table(table) {}

// Looks the variable up in the table and gives kNoValue when the table has no such variable.
float WindPlot::Present(int variable) const {
    const VariableDescriptor* v = m_table.GetVariable(variable);
    return v != nullptr ? v->Value() : kNoValue;
}

float WindPlot::Latest(bool direction) const {
    // Without averages, the latest value is the table's present value of variable 7 or 9.
    if (m_averages == nullptr) return Present(direction ? kDirectionVariable : kSpeedVariable);
    return direction ? m_averages->Direction().Latest() : m_averages->Speed().Latest();
}

float WindPlot::Mean(bool direction) const {
    // Without averages there is no window, so the mean is just the latest value.
    if (m_averages == nullptr) return Latest(direction);
    return direction ? m_averages->Direction().Window() : m_averages->Speed().Window();
}

// Has no null check on m_averages; its only caller is Replay, which FullRedraw reaches only when
// averages exist.
float WindPlot::Sample(bool direction, int i) const {
    return direction ? m_averages->Direction().Sample(i) : m_averages->Speed().Sample(i);
}

void WindPlot::Layout(const QRect& client, const WindPlotMetrics& m) {
    m_metrics = m;
    m_client = client;
    const int l = client.left();
    const int t = client.top();
    // The plot is at least 23 font-1 widths and 21 font-2 widths wide, and at least two font-2
    // plus four font-1 heights tall, even if the client is smaller. With the default metrics c ≥
    // 273 and d ≥ 150.
    const int c = std::max({client.width(), 23 * m.font1Width, 21 * m.font2Width});
    const int d = std::max(client.height(), 2 * m.font2Height + 4 * m.font1Height);
    // Three font-1 rows under the plot hold the buttons. With d = 150 and the defaults, top = t+53
    // and bottom = t+84, so the plot is 31 pixels high.
    m_plotBottom = t + d - 3 * m.font1Height;
    m_plotTop = t + m.font1Height + m.font2Height;
    m_plotLeft = l;
    m_plotRight = l + c;
    m_centreX = l + c / 2;
    const int nameY = t;
    const int labelY = t + m.font1Height;
    // The direction half starts at l+2, leaving column l+1 (its x0-1) for the positive-side bar.
    // The halves stop one pixel short of the centre line on each side.
    m_direction.Layout(l + 2, m_plotTop, m_centreX - 1, m_plotBottom - 1, nameY, labelY,
                       m_directionRange);
    m_speed.Layout(m_centreX + 1, m_plotTop, l + c - 1, m_plotBottom - 1, nameY, labelY,
                   m_speedRange);
    // The plot height may have changed, so the scale is recomputed here. For example, 600 s over
    // 31 px gives about 19.35 s per pixel. The max guards a zero height.
    m_secondsPerPixel =
        static_cast<float>(m_span) / static_cast<float>(std::max(m_plotBottom - m_plotTop, 1));
}

QRect WindPlot::ButtonRect(int id) const {
    const int w = m_metrics.font1Width;
    // Buttons sit half a font-1 height below the plot and are two font-1 heights tall: 210 at the
    // left, 212 at the right, 211 centred. Any other id gives an empty rect.
    const int top = m_plotBottom + m_metrics.font1Height / 2;
    const int height = 2 * m_metrics.font1Height;
    const int l = m_plotLeft;
    const int c = m_plotRight - m_plotLeft;
    switch (id) {
        case 210: return QRect(l + w, top, 6 * w, height);
        case 212: return QRect(l + c - 7 * w, top, 6 * w, height);
        case 211: return QRect(m_centreX - 4 * w, top, 8 * w, height);
        default: return {};
    }
}

void WindPlot::MakeImage() {
    // One extra pixel in each direction lets lines on the right and bottom edges fit. The new
    // image is blank, so a FullRedraw is needed to fill it.
    const int w = std::max(m_client.width() + 1, 1);
    const int h = std::max(m_plotBottom - m_client.top() + 1, 1);
    m_image = QImage(w, h, QImage::Format_RGB32);
    m_image.fill(Qt::white);
}

void WindPlot::SetDirectionRange(float range) {
    // Kept so that the next Layout passes it to the axis again, and applied to the axis now.
    // Nothing is redrawn.
    m_directionRange = range;
    m_direction.SetRange(range);
}

void WindPlot::SetSpeedRange(float range) {
    m_speedRange = range;
    m_speed.SetRange(range);
}

void WindPlot::SetSpan(int seconds) {
    // Spans below one second are raised to 1. The scale is recomputed with the current plot
    // height.
    m_span = std::max(seconds, 1);
    m_secondsPerPixel =
        static_cast<float>(m_span) / static_cast<float>(std::max(m_plotBottom - m_plotTop, 1));
}

void WindPlot::Recount() {
    if (m_averages != nullptr) {
        // The averages recount over the new span, and both axes are then centred on the resulting
        // means. Without averages the count is 0, so FullRedraw draws no trace.
        m_averages->Recount(m_span);
        m_windowCount = m_averages->SampleCount();
    } else {
        m_windowCount = 0;
    }
    m_direction.centre = Mean(true);
    m_speed.centre = Mean(false);
}

void WindPlot::Replay(QPainter& dc, WindAxis& axis, bool direction, int from) {
    // The direction axis clears one column further left, to erase its bar column as well.
    const int left = direction ? axis.x0 - 1 : axis.x0;
    dc.fillRect(QRect(left, axis.y0, axis.x1 - left + 1, axis.y1 - axis.y0 + 1), Qt::white);
    // The newest slot is the one just before Next() in the ring of kSlots.
    const int newest = (m_averages->Next() + WindAverages::kSlots - 1) % WindAverages::kSlots;
    const int64_t newestTime = m_averages->SampleTime(newest);
    bool havePrevious = false;
    int px = 0, py = 0;
    for (int i = from;; i = (i + 1) % WindAverages::kSlots) {
        const float v = Sample(direction, i);
        const double age = static_cast<double>(newestTime - m_averages->SampleTime(i));
        // The y position is the sample's age below the newest sample, divided by the scale. For
        // example, 60 s at 20 s/px gives y0+3. Ages beyond the axis all land on y1.
        const int y = std::min(static_cast<int>(std::min(axis.y0 + age / m_secondsPerPixel,
                                                         static_cast<double>(INT_MAX))),
                               axis.y1);
        if (IsValue(v)) {
            const int x = axis.ValueToX(v);
            if (havePrevious) {
                // Each segment is drawn twice, one pixel apart, to give a two-pixel-wide trace. An
                // invalid sample breaks the trace.
                Line(dc, px, py, x, y);
                Line(dc, px - 1, py, x - 1, y);
            }
            px = x;
            havePrevious = true;
        } else {
            havePrevious = false;
        }
        // The slot at `from` is skipped because py has no earlier row yet.
        if (direction && m_averages->TackFlag(i) != 0 && i != from)
            Line(dc, axis.x0 - 1, py, axis.x0 - 1, y - 1);
        py = y;
        axis.lastX = px;
        if (i == newest) break;
    }
    // After replay the picture matches the newest sample's time exactly, so no fractional scroll
    // is carried over.
    axis.broken = !havePrevious;
    axis.pixelRemainder = 0;
}

void WindPlot::DrawGrid(QPainter& dc) {
    Line(dc, m_centreX, m_client.top(), m_centreX, m_plotBottom);
    Line(dc, m_plotLeft, m_plotBottom, m_plotRight, m_plotBottom);
    // Integer thirds: a 31-pixel plot gives lines at top, top+10 and bottom-10.
    const int third = (m_plotBottom - m_plotTop) / 3;
    for (int y : {m_plotTop, m_plotTop + third, m_plotBottom - third})
        Line(dc, m_plotLeft, y, m_plotRight, y, kLineNotXorPen, 1);
    for (const WindAxis* a : {static_cast<const WindAxis*>(&m_direction),
                              static_cast<const WindAxis*>(&m_speed)}) {
        Line(dc, a->leftQuarterX, a->y0, a->leftQuarterX, a->y1, kLineNotXorPen, 1);
        Line(dc, a->rightQuarterX, a->y0, a->rightQuarterX, a->y1, kLineNotXorPen, 1);
        Line(dc, a->centreX, a->y0, a->centreX, a->y1, kLineNotXorPen, 0);
    }
}

void WindPlot::DrawNames(QPainter& dc) {
    for (const auto& [axis, variable] : {std::pair<const WindAxis*, int>{&m_direction, kDirectionVariable},
                                         std::pair<const WindAxis*, int>{&m_speed, kSpeedVariable}}) {
        // A variable with no name draws an empty label.
        const char* name = m_table.GetName(variable);
        dc.setPen(Qt::black);
        FontTextOut(dc, TA_CENTER | TA_TOP, axis->nameX, axis->nameY, name != nullptr ? name : "",
                    1);
    }
}

void WindPlot::FullRedraw() {
    if (m_image.isNull()) return;
    Recount();
    QPainter dc(&m_image);
    m_image.fill(Qt::white);
    if (m_windowCount > 0 && m_averages != nullptr) {
        const int next = m_averages->Next();
        const int newest = (next + WindAverages::kSlots - 1) % WindAverages::kSlots;
        const int64_t newestTime = m_averages->SampleTime(newest);
        int from = newest;
        // Walks forward from Next(), the oldest slot, and replays from the first slot whose time
        // is not -999 and lies within the span. If no slot qualifies, only the newest slot is
        // drawn.
        for (int i = next;; i = (i + 1) % WindAverages::kSlots) {
            const int64_t t = m_averages->SampleTime(i);
            if (t != -999 && newestTime - t <= m_span) {
                from = i;
                break;
            }
            if (i == newest) break;
        }
        Replay(dc, m_direction, true, from);
        Replay(dc, m_speed, false, from);
        // m_first is cleared only when a trace was drawn. Otherwise the next AddPoint starts
        // afresh from the latest value.
        m_first = false;
    }
    DrawGrid(dc);
    DrawNames(dc);
    if (m_averages != nullptr) {
        m_lastSampleIndex = m_averages->Next();
        const int newest = m_windowCount > 0
                               ? (m_lastSampleIndex + WindAverages::kSlots - 1) % WindAverages::kSlots
                               : m_lastSampleIndex;
        // Later updates scroll by the time elapsed since the newest sample. With no samples, the
        // time of slot Next() is used instead.
        m_lastUpdate = m_averages->SampleTime(newest);
    }
}

void WindPlot::AddPoint(QPainter& dc, WindAxis& axis, bool direction, double pixels, int shift) {
    // The first point only centres the axis on the latest value and sets the window means to it;
    // nothing is drawn.
    if (m_first) {
        if (m_averages != nullptr) m_averages->SetWindowMeansToLatest();
        axis.centre = Latest(direction);
        axis.lastX = axis.centreX;
        axis.broken = !IsValue(axis.centre);
        return;
    }
    const float latest = Latest(direction);
    const int x = IsValue(latest) ? axis.ValueToX(latest) : axis.centreX;
    axis.pixelRemainder += pixels;
    // Fractions of a pixel add up across calls. At 1 s per call and 19.35 s/px, the tenth call
    // reaches 0.517, scrolls 1 pixel and leaves -0.483. The clamp keeps the int conversion in
    // range.
    int g = static_cast<int>(std::clamp(std::floor(axis.pixelRemainder + 0.5), -1.0e9, 1.0e9));
    const int h = axis.y1 - axis.y0 + 1;
    const int s = shift;
    bool cleared = false;
    if (g != 0 || s != 0) {
        axis.pixelRemainder -= g;
        // The remainder was already reduced by the unclamped g. Here g is limited to the axis
        // height.
        g = std::clamp(g, 0, h);
        const QRect area(axis.x0, axis.y0, axis.width, h);
        // A scroll of the whole height, or a shift of the whole width, leaves nothing worth
        // keeping, so the area is simply cleared.
        if (g == h || std::abs(s) >= axis.width) {
            dc.fillRect(direction ? area.adjusted(-1, 0, 0, 0) : area, Qt::white);
            cleared = true;
        } else {
            const QImage moved = m_image.copy(area);
            dc.save();
            dc.setClipRect(area);
            dc.drawImage(axis.x0 + s, axis.y0 + g, moved);
            dc.restore();
            if (s > 0) dc.fillRect(QRect(axis.x0, axis.y0, s, h), Qt::white);
            if (s < 0) dc.fillRect(QRect(axis.x1 + s + 1, axis.y0, -s, h), Qt::white);
            if (g > 0) {
                if (direction) {
                    // The bar column lies outside the axis area, so it is moved down on its own
                    // before the top rows are cleared.
                    const QImage bar = m_image.copy(axis.x0 - 1, axis.y0, 1, h - g);
                    dc.drawImage(axis.x0 - 1, axis.y0 + g, bar);
                }
                dc.fillRect(QRect(axis.x0 - 1, axis.y0, axis.width + 1, g), Qt::white);
            }
        }
        if (direction) {
            const float angle = Present(kAngleVariable);
            // Rows that scroll in get the bar while variable 8 is above 0, even after a clear.
            if (IsValue(angle) && angle > 0.0f)
                Line(dc, axis.x0 - 1, axis.y0, axis.x0 - 1, axis.y0 + g);
        }
    }
    // The previous point moves with the picture it belongs to.
    axis.lastX += s;
    if (IsValue(latest)) {
        // After a clear (a gap of the whole span, or a shift of the whole width) the old point
        // is off the picture: the line starts afresh at the top instead of joining it.
        if (!axis.broken && !cleared) {
            Line(dc, axis.lastX, axis.y0 + g, x, axis.y0);
            Line(dc, axis.lastX - 1, axis.y0 + g, x - 1, axis.y0);
        }
        axis.lastX = x;
        axis.broken = false;
    } else {
        axis.broken = true;
    }
}

void WindPlot::UpdateCycle(int64_t now) {
    if (m_image.isNull()) return;
    QPainter dc(&m_image);
    const int l = m_client.left();
    // Clears a font-2-high band that starts one font-1 height down, so the labels redrawn at the
    // end do not overprint old text.
    dc.fillRect(QRect(l + 1, m_metrics.font1Height, m_client.width() - 1, m_metrics.font2Height),
                Qt::white);
    // When time has not advanced, only the labels are refreshed.
    if (m_lastUpdate < now) {
        int shiftDirection = 0, shiftSpeed = 0;
        if (m_averages != nullptr && m_averages->Next() != m_lastSampleIndex) {
            // A new sample moves each axis to its new mean. The shift that Recentre returns is
            // passed negated as the horizontal move of the picture.
            shiftDirection = m_direction.Recentre(Mean(true));
            shiftSpeed = m_speed.Recentre(Mean(false));
            m_lastSampleIndex = m_averages->Next();
        }
        // This first grid draw comes before the block copy and the second one after it, so the
        // not-xor grid is taken out and put back rather than moved.
        DrawGrid(dc);
        // Pixels to scroll for the time elapsed, for example 1 s at 19.35 s/px gives 0.0517.
        const double p = static_cast<double>(now - m_lastUpdate) / m_secondsPerPixel;
        AddPoint(dc, m_direction, true, p, -shiftDirection);
        AddPoint(dc, m_speed, false, p, -shiftSpeed);
        DrawGrid(dc);
        m_lastUpdate = now;
        // Cleared only after both axes, so both do their first-time setup in the same cycle.
        m_first = false;
    }
    dc.setPen(Qt::black);
    for (const auto& [axis, direction] : {std::pair<const WindAxis*, bool>{&m_direction, true},
                                          std::pair<const WindAxis*, bool>{&m_speed, false}}) {
        // The latest value is labelled over the left quarter line and the mean over the right one,
        // in font 2.
        FontTextOut(dc, TA_CENTER | TA_TOP, axis->leftQuarterX, axis->valueLabelY,
                    axis->ValueLabel(Latest(direction)), 2);
        FontTextOut(dc, TA_CENTER | TA_TOP, axis->rightQuarterX, axis->meanLabelY,
                    axis->MeanLabel(Mean(direction)), 2);
    }
}
