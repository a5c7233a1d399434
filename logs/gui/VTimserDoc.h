#pragma once
// A time-series window: the document (its series, span and limits), the frame and the view that
// shows a StripChart. Any number of them can be open; those still open when the program ends
// are written to "timser.wsp" by the application and reopened at the next start.

#include <QPoint>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ChildFrame.h"
#include "Document.h"
#include "View.h"
#include "WindowPlacement.h"

class StripChart;

/// What a time-series window opens with: the data-log series, top band first, the span in
/// seconds and one (upper, lower) pair of limits per series.
struct TimeSeriesBlock {
    std::vector<int32_t> series;
    int32_t span = 600;
    std::vector<std::pair<float, float>> limits;
};

class VTimserDoc : public Document {
public:
    /// Takes the block; false (the window is not opened) when it holds no series.
    bool Open(const TimeSeriesBlock& block);
    bool CanCloseFrame(ChildFrame* frame) override;
    void OnCloseDocument() override;

    const TimeSeriesBlock& Block() const { return m_block; }
    TimeSeriesBlock& Block() { return m_block; }
    int Reopen() const { return m_reopen; }

    /// Told, as the document closes while still to be reopened, the block and the placement of
    /// its frame (the application appends them to "timser.wsp").
    static std::function<void(const TimeSeriesBlock&, const WindowPlacement&)> s_closed;

private:
    int m_reopen = 1;
    TimeSeriesBlock m_block;
};

/// The time-series frame: once its view has laid out, every move is reported (the
/// application keeps the last placement for the next new window).
class VTimFrm : public ChildFrame {
public:
    bool m_trackPlacement = false;
    static std::function<void(ChildFrame*)> s_placementChanged;

protected:
    void moveEvent(QMoveEvent* e) override;
};

class VTimserView : public View {
public:
    VTimserView();
    ~VTimserView() override;

    VTimserDoc* GetDocument() const;
    void OnInitialUpdate() override;
    void OnUpdate(View* sender, long hint, void* object) override;
    void OnDraw(QPainter& painter) override;

    StripChart* Chart() const { return m_chart.get(); }
    bool Armed() const { return m_armed; }
    bool CursorActive() const { return m_cursorActive; }
    int CursorY() const { return m_cursorY; }

    /// Copies the traces' series and limits and the span into the document, and the short names
    /// joined by " - " into its title.
    void SyncDocument();

protected:
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void ClickLabels(int trace, int box);
    void ActiveChanged(bool active);

    std::unique_ptr<StripChart> m_chart;
    QPoint m_mouse{-1, -1};
    int m_drag = -1;
    int m_cursorY = -1;
    bool m_initialised = false;
    bool m_cursorActive = false;
    bool m_armed = true;
};

/// The short names of the series' variables joined by " - " (the window's title).
std::string TimeSeriesTitle(const std::vector<int32_t>& series);
