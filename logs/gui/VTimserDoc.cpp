/*
 * Implements the time-series window. The document keeps a TimeSeriesBlock; the view builds a
 * StripChart from it in OnInitialUpdate and writes the chart's traces, limits and span back
 * through SyncDocument after each edit. A left click after the frame lost activation only re-arms
 * the view; armed clicks either start a cursor line in the plot, which holds back the hint-1
 * updates until release, or prompt for the span, a limit or a new series. A closing document
 * reports its block and frame placement unless CanCloseFrame cleared m_reopen.
 */
#include "VTimserDoc.h"

#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>

#include <cstdio>
#include <cstdlib>

#include "Clock.h"
#include "CNumbers.h"
#include "DataLog.h"
#include "DrawLineRop.h"
#include "FramePlacement.h"
#include "SelectVariableDialog.h"
#include "StripChart.h"
#include "TypedNumber.h"
#include "UiServices.h"
#include "VariableTable.h"

namespace {

constexpr char kEnterMinutes[] = "enter minutes";
constexpr char kLimit[] = "limit:";

// A typed limit, with a point or a comma before its decimals; nullopt when refused.
std::optional<float> FloatFrom(const std::string& text) { return ReadTypedFloat(text); }

}  // namespace

// A missing log, series or name adds "" but keeps the separator; series {0, 1} gives "BSP - TWS".
std::string TimeSeriesTitle(const std::vector<int32_t>& series) {
    std::string title;
    for (std::size_t i = 0; i < series.size(); ++i) {
        const LogSeries* s = g_dataLog ? g_dataLog->GetSeries(series[i]) : nullptr;
        const char* name = s != nullptr ? g_variables.ShortName(s->GetVariable()) : nullptr;
        if (i > 0) title += " - ";
        title += name != nullptr ? name : "";
    }
    return title;
}

// ---------------------------------------------------------------- document

std::function<void(const TimeSeriesBlock&, const WindowPlacement&)> VTimserDoc::s_closed;

bool VTimserDoc::Open(const TimeSeriesBlock& block) {
    // The limits are made one per series: missing pairs become (0, 0) and extra pairs are dropped.
    if (block.series.empty()) return false;
    m_block = block;
    m_block.limits.resize(m_block.series.size());
    return true;
}

bool VTimserDoc::CanCloseFrame(ChildFrame* frame) {
    // A frame closed through here clears m_reopen, so OnCloseDocument reports only documents
    // closed without passing this step.
    m_reopen = 0;
    return Document::CanCloseFrame(frame);
}

void VTimserDoc::OnCloseDocument() {
    WindowPlacement p;
    View* v = FirstView();
    // The view and its frame are read before the base close runs; without a view, a handler or a
    // readable placement nothing is reported.
    if (m_reopen != 0 && v != nullptr && s_closed && GetFramePlacement(v->GetParentFrame(), p))
        s_closed(m_block, p);
    Document::OnCloseDocument();
}

// ---------------------------------------------------------------- frame

std::function<void(ChildFrame*)> VTimFrm::s_placementChanged;

void VTimFrm::moveEvent(QMoveEvent* e) {
    ChildFrame::moveEvent(e);
    // m_trackPlacement is set only in the view's OnInitialUpdate, so moves before the first layout
    // are not reported.
    if (m_trackPlacement && s_placementChanged) s_placementChanged(this);
}

// ---------------------------------------------------------------- view

VTimserView::VTimserView() { setMouseTracking(true); }

VTimserView::~VTimserView() = default;

VTimserDoc* VTimserView::GetDocument() const {
    return dynamic_cast<VTimserDoc*>(View::GetDocument());
}

void VTimserView::OnInitialUpdate() {
    VTimserDoc* doc = GetDocument();
    m_chart = std::make_unique<StripChart>(g_dataLog.get(), g_variables);
    if (doc != nullptr) {
        std::vector<int> series(doc->Block().series.begin(), doc->Block().series.end());
        m_chart->SetTraces(series, doc->Block().limits, doc->Block().span);
    }
    // Sizes are held at 1 pixel or more so a widget not yet sized still gets a layout.
    m_chart->Layout(std::max(width(), 1), std::max(height(), 1), font(), true, WallSeconds());
    m_initialised = true;
    if (auto* frame = dynamic_cast<VTimFrm*>(GetParentFrame())) {
        frame->m_trackPlacement = true;
        QObject::connect(frame, &QMdiSubWindow::windowStateChanged, this,
                         [this](Qt::WindowStates before, Qt::WindowStates now) {
                             // Only a change from active to inactive disarms the view.
                             if ((before & Qt::WindowActive) && !(now & Qt::WindowActive))
                                 ActiveChanged(false);
                         });
    }
    update();
}

void VTimserView::ActiveChanged(bool active) {
    if (!active) m_armed = false;
}

void VTimserView::OnUpdate(View* sender, long hint, void* object) {
    (void)sender, (void)object;
    // m_chart is null until OnInitialUpdate, so earlier updates are ignored.
    if (!m_initialised) return;
    // Hint 1 advances the chart; while a cursor line is held the picture does not move, and other
    // hints only repaint.
    if (hint == 1) {
        if (m_cursorActive) return;
        m_chart->UpdateCycle(WallSeconds());
    }
    update();
}

void VTimserView::OnDraw(QPainter& painter) {
    if (!m_chart) return;
    painter.drawImage(0, 0, m_chart->Image());
    // The cursor line is never in the picture: it is drawn over it.
    if (m_cursorY >= 0) {
        // Copies the row under the cursor (plotWidth + 1 pixels), inverts it with the line pen and
        // paints the copy, so the chart's image is never changed.
        QImage strip = m_chart->Image().copy(0, m_cursorY, m_chart->Geometry().plotWidth + 1, 1);
        QPainter dc(&strip);
        DrawLineRop(kLineNotXorPen, 0, dc, 0, 0, static_cast<std::int16_t>(strip.width() - 1), 0,
                    Qt::red);
        dc.end();
        painter.drawImage(0, m_cursorY, strip);
    }
}

void VTimserView::resizeEvent(QResizeEvent* e) {
    View::resizeEvent(e);
    if (!m_initialised) return;
    m_chart->Layout(std::max(width(), 1), std::max(height(), 1), font(), false, WallSeconds());
    update();
    // A resize changes the frame too, so its placement is reported.
    if (VTimFrm::s_placementChanged && GetParentFrame() != nullptr)
        VTimFrm::s_placementChanged(GetParentFrame());
}

void VTimserView::SyncDocument() {
    VTimserDoc* doc = GetDocument();
    if (doc == nullptr || !m_chart) return;
    TimeSeriesBlock& b = doc->Block();
    // Rebuilt in trace order so series and limits stay the same length, each limit as (upper,
    // lower).
    b.series.clear();
    b.limits.clear();
    for (int i = 0; i < m_chart->TraceCount(); ++i) {
        const StripTrace& t = m_chart->Trace(i);
        b.series.push_back(t.Series());
        b.limits.emplace_back(t.Upper(), t.Lower());
    }
    b.span = m_chart->Span();
    doc->SetTitle(TimeSeriesTitle(b.series));
}

void VTimserView::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || !m_chart) return;
    // A disarmed click is used up in arming the view.
    if (!m_armed) {
        m_armed = true;
        return;
    }
    const QPoint p = e->position().toPoint();
    const StripLayout& g = m_chart->Geometry();
    // Bounds are inclusive: x equal to plotWidth still counts. m_drag 0 marks a cursor drag, which
    // mouseMoveEvent checks.
    if (p.x() >= 0 && p.x() <= g.plotWidth && p.y() >= 0 && p.y() <= g.plotHeight) {
        m_drag = 0;
        m_cursorActive = true;
        m_cursorY = p.y();
        update();
        return;
    }
    // Boxes are hit-tested at the last position mouseMoveEvent saw, not the press position, so the
    // mouse must have moved over a box first.
    const POINT last{m_mouse.x(), m_mouse.y()};
    if (g.spanBox.PtInRect(last)) {
        // A cancelled, empty or refused answer keeps the span; minutes become seconds, 10 giving
        // 600.
        const auto answer = Ui().AskNumber(kEnterMinutes);
        if (!answer || answer->empty()) return;
        const auto minutes = SpanMinutesFrom(answer->c_str());
        if (!minutes) return;
        m_chart->SetSpan(*minutes * 60);
        m_chart->RequestFullRedraw();
        SyncDocument();
        return;
    }
    // Per trace the boxes are tried in the order A, B, C, and the first trace hit wins.
    for (int i = 0; i < m_chart->TraceCount(); ++i) {
        const StripTrace& t = m_chart->Trace(i);
        int box = -1;
        if (t.boxA.PtInRect(last)) box = 0;
        else if (t.boxB.PtInRect(last)) box = 1;
        else if (t.boxC.PtInRect(last)) box = 2;
        if (box < 0) continue;
        ClickLabels(i, box);
        return;
    }
}

void VTimserView::ClickLabels(int trace, int box) {
    const StripTrace& t = m_chart->Trace(trace);
    // The document changes only when the dialog returns a row and ChangeSeries accepts it.
    if (box == 2) {
        SelectVariableDialog dlg(this);
        if (dlg.exec() == QDialog::Accepted && dlg.Chosen() >= 0 &&
            m_chart->ChangeSeries(trace, dlg.Chosen()))
            SyncDocument();
        return;
    }
    // The prompt has the short name, "limit:" and the present limit with no decimals: 10 prints as
    // " 10", giving "BSP limit:  10".
    const float limit = box == 0 ? t.Upper() : t.Lower();
    char prompt[96];
    CSnprintf(prompt, sizeof prompt, "%s %s %3.0f", m_chart->ShortName(t.Series()).c_str(),
              kLimit, static_cast<double>(limit));
    const auto answer = Ui().AskNumber(prompt);
    if (!answer || answer->empty()) return;
    // A refused number leaves both limits as they were; the document is synced either way.
    if (const auto v = FloatFrom(*answer)) {
        if (box == 0)
            m_chart->EditUpperLimit(trace, *v);
        else
            m_chart->EditLowerLimit(trace, *v);
    }
    SyncDocument();
}

void VTimserView::mouseMoveEvent(QMouseEvent* e) {
    if (!m_armed || !m_chart) return;
    m_mouse = e->position().toPoint();
    const StripLayout& g = m_chart->Geometry();
    // Dragging needs both a press that started the cursor and m_drag still at 0.
    const bool dragging = m_drag == 0 && m_cursorActive;
    // The cursor follows only strictly inside the plot; at row 0 or plotHeight it stays where it
    // was.
    if (dragging && m_mouse.y() > 0 && m_mouse.y() < g.plotHeight && m_cursorY >= 0)
        m_cursorY = m_mouse.y();
    m_chart->SetMouse({m_mouse.x(), m_mouse.y()}, dragging);
    m_chart->DrawAllLabels();
    update();
}

void VTimserView::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    // Ending the cursor lets hint-1 updates advance again, and the labels are redrawn without the
    // drag.
    if (m_cursorActive) {
        m_cursorY = -1;
        m_cursorActive = false;
        if (m_chart) {
            m_chart->SetMouse({m_mouse.x(), m_mouse.y()}, false);
            m_chart->DrawAllLabels();
        }
        update();
    }
    // Reset on each left release, whether or not a cursor was active.
    m_drag = -1;
}
