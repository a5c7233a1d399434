/*
 * Binds a widget to one charting-system window handle. Painting goes through DrawChartWindow, and
 * size changes, drags and wheel turns go to System() by handle. The system's window is destroyed
 * together with the widget.
 */
#include "EcChartWindow.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include "EuronavCharts.h"
#include "EuronavDraw.h"

EcChartWindow::EcChartWindow(int32_t handle, QWidget* parent) : QWidget(parent), m_handle(handle) {
    setObjectName("chart window");
    // The paint covers the whole widget, so Qt does not need to erase it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

EcChartWindow::~EcChartWindow() { ec::System().DestroyWindow(m_handle); }

void EcChartWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    ec::DrawChartWindow(p, ec::System(), m_handle);
}

void EcChartWindow::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    ec::System().Resize(m_handle, width(), height());
}

void EcChartWindow::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    m_dragging = true;
    m_last = e->position().toPoint();
}

void EcChartWindow::mouseMoveEvent(QMouseEvent* e) {
    if (!m_dragging) return;
    const QPoint at = e->position().toPoint();
    ec::System().Scroll(m_handle, at.x() - m_last.x(), at.y() - m_last.y());
    m_last = at;
    update();
}

void EcChartWindow::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) m_dragging = false;
}

void EcChartWindow::wheelEvent(QWheelEvent* e) {
    // Qt reports 120 units per wheel notch. Less than a notch does nothing, and any number of
    // notches zooms by a single step: 1.25 in or 0.8 out.
    const int steps = e->angleDelta().y() / 120;
    if (steps == 0) return;
    ec::System().Zoom(m_handle, steps > 0 ? 1.25 : 0.8);
    update();
}
