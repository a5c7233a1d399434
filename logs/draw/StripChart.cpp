/*
 * Draws a time-series strip chart into an off-screen image, with one band per data-log series.
 * Layout measures the fonts, computes the geometry, places every trace, draws the labels and then
 * calls FullRedraw. FullRedraw clears the plot and replays the log from newest to oldest.
 * UpdateCycle runs each second: it replays any bands whose limits or series changed, scrolls the
 * picture left by whole pixels while carrying the fraction over, and then joins each trace's live
 * point to its previous one. Each trace carries its own live and replay end points and a restart
 * flag, which decide whether the next point is joined by a line.
 */
#include "StripChart.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

#include "CNumbers.h"
#include "DataLog.h"
#include "DataLogReader.h"
#include "DisplayFonts.h"
#include "DrawLineRop.h"
#include "PlotLines.h"
#include "VariableTable.h"

namespace {

// ValueToY keeps its results within the band, so no real point can ever equal this marker.
constexpr int kBroken = INT_MIN;  // a point's y when the line broke there
const QColor kGrey(192, 192, 192);
// The value at the cursor, read off the grey label column: a red deep enough to stand out from
// the grey by 4.5:1 (full red is 2.2:1 there).
const QColor kCursorValueRed(150, 0, 0);
const QColor kLightYellow(255, 255, 128);

// A GDI-style rectangle: filled inside, the outline (when drawn) on its first and last pixels.
void FillBox(QPainter& dc, const CRect& r, const QColor& fill, bool outline) {
    // The outline is drawn one pixel smaller because a Qt stroked rectangle grows by the pen
    // width. This puts the outline on the fill's last column and row.
    dc.fillRect(QRect(r.left, r.top, r.Width(), r.Height()), fill);
    if (!outline) return;
    const QPen old = dc.pen();
    dc.setPen(QPen(Qt::black, 0));
    dc.drawRect(QRect(r.left, r.top, r.Width() - 1, r.Height() - 1));
    dc.setPen(old);
}

QFont SmallFont(const QPaintDevice& device) {
    // Uses the shared display fonts when they exist; otherwise it builds font 0 for this device.
    if (g_displayFonts) return g_displayFonts->Font(0);
    return DisplayFonts(device).Font(0);
}

}  // namespace

StripChart::StripChart(DataLog* log, VariableTable& table) : m_log(log), m_table(table) {
    if (m_log != nullptr) {
        m_reader = m_log->NewReader();
        m_sample = m_log->NewSample();
    }
}

StripChart::~StripChart() = default;

void StripChart::SetTraces(const std::vector<int>& series,
                           const std::vector<std::pair<float, float>>& limits, int span) {
    m_traces.clear();
    for (std::size_t i = 0; i < series.size(); ++i) {
        // A trace with no entry in limits gets 0 for both of its limits.
        const auto [upper, lower] = i < limits.size() ? limits[i] : std::pair<float, float>{};
        m_traces.emplace_back(series[i], upper, lower, AbsoluteOf(series[i]));
    }
    SetSpan(span);
}

void StripChart::SetSpan(int seconds) {
    // The span is held at 1 second or more. Seconds per pixel is only recomputed once a layout has
    // set plotWidth.
    m_span = std::max(seconds, 1);
    if (m_layout.plotWidth > 0)
        m_layout.secondsPerPixel = static_cast<float>(m_span) / static_cast<float>(m_layout.plotWidth);
}

int StripChart::VariableOf(int series) const {
    const LogSeries* s = m_log != nullptr ? m_log->GetSeries(series) : nullptr;
    return s != nullptr ? s->GetVariable() : -1;
}

std::string StripChart::ShortName(int series) const {
    const char* name = m_table.ShortName(VariableOf(series));
    return name != nullptr ? name : "";
}

float StripChart::Present(int series) const {
    const VariableDescriptor* v = m_table.GetVariable(VariableOf(series));
    return v != nullptr ? v->Value() : kNoValue;
}

bool StripChart::MagneticBearing(int series) const {
    const VariableDescriptor* v = m_table.GetVariable(VariableOf(series));
    return v != nullptr && v->Type() == 2;
}

bool StripChart::AbsoluteOf(int series) const {
    const VariableDescriptor* v = m_table.GetVariable(VariableOf(series));
    return v != nullptr && v->Flag();
}

void StripChart::Layout(int width, int height, const QFont& viewFont, bool first, int64_t now) {
    m_font = viewFont;
    m_image = QImage(first ? width + 1 : width, first ? height + 1 : height,
                     QImage::Format_RGB32);
    m_image.fill(kGrey);
    const QFontMetrics view(m_font, &m_image);
    const QFontMetrics small(SmallFont(m_image), &m_image);
    m_metrics = StripMetrics{view.averageCharWidth(), view.lineSpacing(), small.averageCharWidth(),
                             small.height()};
    // With no traces, the layout still gets one band, because Make needs n >= 1.
    const int n = std::max(TraceCount(), 1);
    m_layout = StripLayout::Make(width, height, n, m_span, m_metrics);
    for (int i = 0; i < TraceCount(); ++i)
        Trace(i).Layout(m_layout.BandTop(i), m_layout.BandBottom(i), m_layout.labelX, m_metrics);
    // Labels are drawn before FullRedraw because FullRedraw fills only the plot rectangle, so it
    // leaves the labels in place.
    DrawAllLabels();
    FullRedraw(now);
}

void StripChart::DrawAllLabels() {
    if (m_image.isNull()) return;
    QPainter dc(&m_image);
    dc.setFont(m_font);
    for (const StripTrace& t : m_traces) DrawLabels(dc, t);
    DrawSpanBox(dc);
}

void StripChart::SetMouse(POINT p, bool dragging) {
    m_mouse = p;
    m_dragging = dragging;
}

void StripChart::DrawSeparators(QPainter& dc, int fromX, int toX) {
    for (int i = 1; i < TraceCount(); ++i) {
        // The separator lies between bands. With a band height of 100, band 0 covers rows 1..99,
        // the separator is row 100, and band 1 starts at row 101.
        const int y = i * m_layout.bandHeight;
        Line(dc, fromX, y, toX, y);
    }
}

void StripChart::DrawGrid(QPainter& dc) {
    const int w = m_layout.plotWidth;
    // Two dotted verticals split the plot into thirds; with w = 900 they fall at x = 301 and x =
    // 601.
    const int x1 = w / 3 + 1;
    const int x2 = 2 * x1 - 1;
    Line(dc, x1, 0, x1, m_layout.plotHeight, kLineNotXorPen, 1);
    Line(dc, x2, 0, x2, m_layout.plotHeight, kLineNotXorPen, 1);
    for (const StripTrace& t : m_traces) Line(dc, 1, t.mid, w, t.mid, kLineNotXorPen, 1);
}

void StripChart::Replay(QPainter& dc, int64_t reference, const std::vector<int>& traces) {
    std::vector<int> which = traces;
    if (which.empty())
        for (int i = 0; i < TraceCount(); ++i) which.push_back(i);
    for (int i : which) {
        StripTrace& t = Trace(i);
        const float v = Present(t.Series());
        // The replay starts from the present value at the right edge, so the newest logged sample
        // joins onto what is shown now.
        t.live = {m_layout.plotWidth, IsValue(v) ? t.ValueToY(v) : kBroken};
        t.replay = t.live;
        t.flags &= ~StripTrace::kRestart;
        // The restart flag stays set only for traces with no present value. The next LivePoint
        // then joins every other trace to this starting point.
        if (!IsValue(v)) t.flags |= StripTrace::kRestart;
    }
    // Nothing is drawn when there is no reader or the log is empty.
    if (m_reader == nullptr || m_reader->ReadLatest(m_sample.get()) == 0) return;
    // The side-bar series exists only in logs with more than kSideSeries series.
    const bool sideBar = m_log->GetCount() > kSideSeries;
    do {
        // Samples are read newest first; the walk stops at the first one no newer than reference -
        // span.
        if (!(m_sample->Time() > reference - m_span)) break;
        const int x = m_layout.TimeToX(static_cast<double>(reference - m_sample->Time()));
        const float side = sideBar ? m_sample->GetValue(kSideSeries) : kNoValue;
        for (int i : which) {
            StripTrace& t = Trace(i);
            const float v = m_sample->GetValue(t.Series());
            const int y = IsValue(v) ? t.ValueToY(v) : kBroken;
            // Each sample is joined rightward to the newer point before it, but only when both
            // points have a value.
            if (y != kBroken && t.replay.y != kBroken) Line(dc, x, y, t.replay.x, t.replay.y);
            // The side bar is two pixels thick, drawn on the band's last two rows over the same x
            // interval as the segment.
            if (IsValue(side) && side >= 0.0f) {
                Line(dc, x, t.bottom, t.replay.x, t.bottom);
                Line(dc, x, t.bottom - 1, t.replay.x, t.bottom - 1);
            }
            t.replay = {x, y};
        }
    } while (m_reader->ReadPrevious(m_sample.get()) != 0);
}

void StripChart::FullRedraw(int64_t now) {
    if (m_image.isNull()) return;
    QPainter dc(&m_image);
    dc.setFont(m_font);
    // Clears the plot and its outline, and nothing of the label column except its first pixel.
    FillBox(dc, CRect(0, 0, m_layout.plotWidth + 2, m_layout.plotHeight + 1), Qt::white, true);
    for (StripTrace& t : m_traces) t.flags |= StripTrace::kRestart;
    // The separators run 7 character widths past the plot, into the label column.
    DrawSeparators(dc, 0, 7 * m_metrics.charWidth + m_layout.plotWidth);
    int64_t reference = now;
    if (m_reader != nullptr && m_reader->ReadLatest(m_sample.get()) != 0) {
        // The reference is the later of now and the newest sample, so a sample stamped after now
        // still sits at the right edge.
        reference = std::max<int64_t>(now, m_sample->Time());
        Replay(dc, reference, {});
    }
    // This becomes the time and zero fraction that the next Scroll counts from.
    m_lastUpdate = reference;
    m_pixelRemainder = 0;
    DrawGrid(dc);
    m_redrawPending = false;
}

void StripChart::Scroll(QPainter& dc, int64_t now) {
    const int w = m_layout.plotWidth;
    const int h = m_layout.plotHeight;
    if (now < m_lastUpdate) {
        // The clock was set back: nothing moves until time catches up with the picture.
        m_lastUpdate = now;
        m_pixelRemainder = 0;
        return;
    }
    // The elapsed time is converted to pixels, and the fraction carries over. With 0.667 s per
    // pixel, one second gives 1.5 px, which rounds to 2 and leaves -0.5; the next second gives
    // 1.0, which rounds to 1 and leaves 0.
    m_pixelRemainder += static_cast<double>(now - m_lastUpdate) / m_layout.secondsPerPixel;
    // The cap keeps the conversion to int within range after a long pause.
    const int s = static_cast<int>(std::min(std::floor(m_pixelRemainder + 0.5), 1.0e9));
    if (s != 0) {
        m_pixelRemainder -= s;
        int c = 0;
        if (s < w) {
            // Copies everything from x = s onward to x = 0. The live end points move with the copy
            // so the next segment starts from the right pixel; replay points are not moved.
            const QImage moved = m_image.copy(s, 0, w + 1 - s, h);
            dc.drawImage(0, 0, moved);
            for (StripTrace& t : m_traces) t.live.x -= s;
            dc.fillRect(QRect(w + 1 - s, 0, s, h), Qt::white);
            c = w + 1 - s;
        } else {
            dc.fillRect(QRect(0, 0, w + 1, h), Qt::white);
            // A scroll of the whole width or more wipes the plot, so no trace may join onto a
            // point that has gone.
            for (StripTrace& t : m_traces) t.flags |= StripTrace::kRestart;
        }
        const VariableDescriptor* angle = m_table.GetVariable(kWindAngleVariable);
        const float a = angle != nullptr ? angle->Value() : kNoValue;
        // The live side bar follows the present wind-angle variable rather than a log series, and
        // is drawn only on the new strip.
        if (IsValue(a) && a >= 0.0f)
            for (const StripTrace& t : m_traces) {
                Line(dc, c, t.bottom, w + 1, t.bottom);
                Line(dc, c, t.bottom - 1, w + 1, t.bottom - 1);
            }
        DrawSeparators(dc, c, w + 1);
    }
    m_lastUpdate = now;
}

void StripChart::LivePoint(QPainter& dc, StripTrace& t) {
    const float v = Present(t.Series());
    if (!IsValue(v)) {
        t.flags |= StripTrace::kRestart;
        return;
    }
    const int y = t.ValueToY(v);
    const int w = m_layout.plotWidth;
    // After a break or a restart, only the point is stored; otherwise a segment joins it to the
    // previous live point.
    if (t.flags & StripTrace::kRestart)
        t.flags &= ~StripTrace::kRestart;
    else
        Line(dc, w, y, t.live.x, t.live.y);
    t.live = {w, y};
}

void StripChart::UpdateCycle(int64_t now) {
    if (m_image.isNull()) return;
    // A pending full redraw takes the place of the whole cycle.
    if (m_redrawPending) {
        FullRedraw(now);
        return;
    }
    QPainter dc(&m_image);
    dc.setFont(m_font);
    // Drawing the not-xor grid now erases it, so the scroll copy and the new lines do not carry it
    // along; the last step draws it back.
    DrawGrid(dc);
    std::vector<int> due;
    for (int i = 0; i < TraceCount(); ++i) {
        StripTrace& t = Trace(i);
        if (!t.replayNeeded) continue;
        // The clear covers only the band's interior, leaving the separators and the outline
        // column.
        dc.fillRect(QRect(1, t.top, m_layout.plotWidth, t.bottom - t.top + 1), Qt::white);
        t.flags |= StripTrace::kRestart;
        due.push_back(i);
    }
    if (!due.empty()) {
        // The replay uses the time of the last scroll, not now, so that the replayed points line
        // up with the rest of the picture before this cycle's Scroll moves everything together.
        int64_t reference = m_lastUpdate;
        if (m_reader != nullptr && m_reader->ReadLatest(m_sample.get()) != 0)
            reference = std::max<int64_t>(reference, m_sample->Time());
        Replay(dc, reference, due);
        for (int i : due) Trace(i).replayNeeded = false;
    }
    Scroll(dc, now);
    for (StripTrace& t : m_traces) {
        LivePoint(dc, t);
        DrawLabels(dc, t);
    }
    DrawSpanBox(dc);
    DrawGrid(dc);
}

void StripChart::DrawLabels(QPainter& dc, const StripTrace& t) {
    const int X = m_layout.labelX;
    const int cw = m_metrics.charWidth;
    // Clears the label area from the top-left of boxA to the right of boxC and the bottom of boxB
    // before redrawing.
    FillBox(dc, CRect(t.boxA.left, t.boxA.top, t.boxC.right + 1, t.boxB.bottom + 1), kGrey, false);
    // At most one box is highlighted, the first that holds the mouse, and none while dragging.
    if (!m_dragging)
        for (const CRect* box : {&t.boxA, &t.boxB, &t.boxC})
            if (box->PtInRect(m_mouse)) {
                FillBox(dc, *box, kLightYellow, true);
                break;
            }
    char text[64];
    dc.setPen(Qt::black);
    // Limits are shown as whole numbers, left-justified in 3 characters.
    CSnprintf(text, sizeof text, "%-3.0f", static_cast<double>(t.Upper()));
    FontTextOut(dc, TA_LEFT | TA_TOP, X, t.upperLabelY, text, 0);
    CSnprintf(text, sizeof text, "%-3.0f", static_cast<double>(t.Lower()));
    FontTextOut(dc, TA_LEFT | TA_TOP, X, t.lowerLabelY, text, 0);
    DrawAlignedText(dc, TA_RIGHT | TA_TOP, X + 6 * cw, t.nameY,
                    QString::fromStdString(ShortName(t.Series())));
    const int variable = VariableOf(t.Series());
    std::string value;
    QColor colour = Qt::black;
    // While dragging strictly inside this band, the label shows the value under the cursor in dark
    // red; when there is none it shows blank. Otherwise it shows the present value.
    if (m_dragging && m_mouse.y > t.top && m_mouse.y < t.bottom) {
        if (const auto v = t.ValueAtCursor(m_mouse.y)) {
            value = m_table.Format(*v, variable, 6);
            colour = kCursorValueRed;
        }
    } else {
        value = m_table.FormatCurrent(variable, 6);
    }
    dc.setPen(colour);
    DrawAlignedText(dc, TA_RIGHT | TA_TOP, X + 6 * cw, t.valueY, QString::fromStdString(value));
    dc.setPen(Qt::black);
}

void StripChart::DrawSpanBox(QPainter& dc) {
    const CRect& box = m_layout.spanBox;
    if (box.PtInRect(m_mouse))
        FillBox(dc, box, kLightYellow, true);
    else
        FillBox(dc, box, kGrey, false);
    char text[32];
    // Shows hours and minutes: 28,800 s gives "08:00" and 5,400 s gives "01:30". Any leftover
    // seconds are dropped.
    CSnprintf(text, sizeof text, "%02d:%02d", m_span / 3600, m_span / 60 % 60);
    dc.setPen(Qt::black);
    DrawAlignedText(dc, TA_LEFT | TA_TOP, m_layout.spanLabel.x, m_layout.spanLabel.y, text);
}

bool StripChart::EditUpperLimit(int trace, float v) {
    StripTrace& t = Trace(trace);
    // A rejected limit changes nothing, neither the trace nor the log.
    if (!t.TakeUpperLimit(v, MagneticBearing(t.Series()))) return false;
    if (LogSeries* s = m_log != nullptr ? m_log->GetSeries(t.Series()) : nullptr)
        s->SetMaximum(t.Upper());
    // The band is redrawn from the log on the next UpdateCycle.
    t.replayNeeded = true;
    return true;
}

bool StripChart::EditLowerLimit(int trace, float v) {
    StripTrace& t = Trace(trace);
    if (!t.TakeLowerLimit(v, MagneticBearing(t.Series()))) return false;
    if (LogSeries* s = m_log != nullptr ? m_log->GetSeries(t.Series()) : nullptr)
        s->SetMinimum(t.Lower());
    t.replayNeeded = true;
    return true;
}

bool StripChart::ChangeSeries(int trace, int series) {
    StripTrace& t = Trace(trace);
    const LogSeries* s = m_log != nullptr ? m_log->GetSeries(series) : nullptr;
    // An unknown series, or the series the trace already shows, is refused.
    if (s == nullptr || series == t.Series()) return false;
    // The new band takes the limits the log's series stores, so limits edited earlier in the run
    // come back.
    t.SetSeries(series, s->GetMaximum(), s->GetMinimum(), AbsoluteOf(series));
    t.replayNeeded = true;
    return true;
}
