#pragma once
// The child chart window of the Euronav stand-in: a thin widget over one chart window of the
// charting system. It draws the window's view, keeps the view's size with its own, and lets the
// user move the chart by dragging and zoom it with the wheel.

#include <QPoint>
#include <QWidget>
#include <cstdint>

class EcChartWindow : public QWidget {
public:
    EcChartWindow(int32_t handle, QWidget* parent);
    ~EcChartWindow() override;
    int32_t Handle() const { return m_handle; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

private:
    int32_t m_handle;
    bool m_dragging = false;
    QPoint m_last;
};
