/*
 * View is a widget that paints in two steps: paintEvent fills the palette's base colour and sets
 * the text pen, then calls OnPrepareDC and OnDraw, which subclasses override. A change of the
 * document reaches the view through OnUpdate, whose default only schedules a repaint. ScrollView
 * owns two child scroll bars. LayoutBars decides which bars show from the sizes given to
 * SetScrollSizes and the widget's own size, and any change of a bar's value repaints. Its
 * OnPrepareDC clips to the client area and shifts the painter by the scroll position, so OnDraw
 * can draw in document pixels.
 */
#include "View.h"

#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include "ChildFrame.h"
#include "Document.h"

View::View() { setAttribute(Qt::WA_OpaquePaintEvent, false); }

View::~View() {
    // Leaves the document so that the document keeps no pointer to a view that is being destroyed.
    if (m_document != nullptr) m_document->RemoveView(this);
}

// Walks up the whole parent chain, not just the direct parent. A view can sit inside other
// widgets, such as a pane holder or the frame's central widget, before its ChildFrame is reached.
ChildFrame* View::GetParentFrame() const {
    for (QWidget* w = parentWidget(); w != nullptr; w = w->parentWidget())
        if (auto* frame = dynamic_cast<ChildFrame*>(w)) return frame;
    return nullptr;
}

void View::SetDocument(Document* doc) {
    // Giving the same document again does nothing, so a view is never added twice to one document.
    // Nothing here writes m_document; Document is a friend of View.
    if (m_document == doc) return;
    if (m_document != nullptr) m_document->RemoveView(this);
    if (doc != nullptr) doc->AddView(this);
}

void View::OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }

void View::OnUpdate(View*, long, void*) { update(); }

void View::OnDraw(QPainter&) {}

void View::OnPrepareDC(QPainter&) {}

void View::paintEvent(QPaintEvent*) {
    // The view's ground is the palette's base colour, and what it draws is in the palette's text
    // colour unless it chooses both its colours itself.
    QPainter painter(this);
    // The fill comes before OnPrepareDC, so it covers the whole widget untranslated. OnPrepareDC
    // comes before OnDraw, so any clip and offset it sets are in force while drawing.
    painter.fillRect(rect(), palette().base());
    painter.setPen(palette().color(QPalette::Text));
    OnPrepareDC(painter);
    OnDraw(painter);
}


ScrollView::ScrollView()
    : m_vbar(new QScrollBar(Qt::Vertical, this)), m_hbar(new QScrollBar(Qt::Horizontal, this)) {
    // A new bar value changes the offset that OnPrepareDC applies, so the view repaints on every
    // change.
    QObject::connect(m_vbar, &QScrollBar::valueChanged, this, [this] { update(); });
    QObject::connect(m_hbar, &QScrollBar::valueChanged, this, [this] { update(); });
    // Both bars stay hidden until LayoutBars finds they are needed.
    m_vbar->hide();
    m_hbar->hide();
}

void ScrollView::SetScrollSizes(QSize total, QSize page, QSize line) {
    m_total = total;
    m_page = page;
    m_line = line;
    LayoutBars();
}

QPoint ScrollView::GetScrollPosition() const {
    // A hidden bar counts as 0. LayoutBars hides a bar without resetting its value, so an old
    // value would otherwise leave the content shifted.
    return {m_hbar->isVisible() ? m_hbar->value() : 0, m_vbar->isVisible() ? m_vbar->value() : 0};
}

void ScrollView::ScrollTo(QPoint pos) {
    m_hbar->setValue(pos.x());
    m_vbar->setValue(pos.y());
}

void ScrollView::OnPrepareDC(QPainter& painter) {
    const QPoint p = GetScrollPosition();
    // The clip is set before the translate, so it stays in widget coordinates and drawing never
    // covers the bars. At position (0,120), document y=120 lands at widget y=0.
    painter.setClipRect(ClientRect());
    painter.translate(-p.x(), -p.y());
}

QRect ScrollView::ClientRect() const {
    QRect r = rect();
    if (m_vbar->isVisible()) r.setRight(r.right() - m_vbar->width());
    if (m_hbar->isVisible()) r.setBottom(r.bottom() - m_hbar->height());
    return r;
}

void ScrollView::resizeEvent(QResizeEvent* e) {
    View::resizeEvent(e);
    LayoutBars();
}

void ScrollView::wheelEvent(QWheelEvent* e) {
    // One wheel notch is 120 units. With a line height of 16, one notch up lowers the value by
    // 1×3×16 = 48. The event is accepted even when there is no bar.
    const int steps = e->angleDelta().y() / 120;
    if (m_vbar->isVisible() && steps != 0)
        m_vbar->setValue(m_vbar->value() - steps * 3 * std::max(1, m_line.height()));
    e->accept();
}

// The vertical bar is judged first, against the full height. The horizontal bar is judged against
// the width less the vertical bar. If a horizontal bar appears, the vertical bar is judged again,
// because that bar takes height. Take a 400×300 widget, a 420×290 total and 16-pixel bars: needV
// is false, needH is 420>400, so true, and then needV is 290>284, so true. That gives cw=384,
// ch=284 and ranges of 0–6 and 0–36.
void ScrollView::LayoutBars() {
    const int vw = m_vbar->sizeHint().width();
    const int hh = m_hbar->sizeHint().height();
    bool needV = m_total.height() > height();
    bool needH = m_total.width() > width() - (needV ? vw : 0);
    if (needH && !needV) needV = m_total.height() > height() - hh;
    const int cw = width() - (needV ? vw : 0);
    const int ch = height() - (needH ? hh : 0);
    m_vbar->setVisible(needV);
    m_hbar->setVisible(needH);
    m_vbar->setGeometry(width() - vw, 0, vw, ch);
    m_hbar->setGeometry(0, height() - hh, cw, hh);
    // The maximum is the total less the client size, so the last page ends exactly at the
    // content's edge. Steps are kept at least 1.
    m_vbar->setRange(0, std::max(0, m_total.height() - ch));
    m_vbar->setPageStep(std::max(1, m_page.height()));
    m_vbar->setSingleStep(std::max(1, m_line.height()));
    m_hbar->setRange(0, std::max(0, m_total.width() - cw));
    m_hbar->setPageStep(std::max(1, m_page.width()));
    m_hbar->setSingleStep(std::max(1, m_line.width()));
    update();
}
