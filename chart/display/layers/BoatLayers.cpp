#include "BoatLayers.h"

#include <QPainter>

#include <cmath>

#include "ChartPlot.h"
#include "DataLog.h"
#include "DrawContext.h"
#include "FloatValue.h"
#include "LayerSupport.h"
#include "NavPositions.h"

namespace {

/// The outline's size factor on screen.
constexpr float kOutlineSize = 0.5f;

}  // namespace

// ---------------------------------------------------------------- north arrow

void NorthLayer::Draw() {
    flags |= kLayerVisible;
    m_points = NorthArrowPoints(owner->ScreenBearing(0.0f));
    if (g_currentDC == nullptr) return;
    const WindowPoint& tip = m_points[1];
    for (int i : {0, 2, 3})
        DrawLineBlack(0, 0, *g_currentDC, tip.x, tip.y, m_points[i].x, m_points[i].y);
}

// ---------------------------------------------------------------- boat outline

void BoatLayer::PrepareOutline() {
    if (g_currentDC == nullptr) return;
    float heading = 0.0f;
    m_heading = ReadValue(6, heading);
    const int dpi = g_currentDC->device() ? g_currentDC->device()->logicalDpiX() : 96;
    m_outline = BuildBoatOutline(static_cast<float>(dpi), kOutlineSize,
                                 owner->ScreenBearing(MagneticToTrue(m_heading ? heading : 0.0f)));
}

void BoatLayer::Restore(QPainter& dc) {
    if (m_background.isNull()) return;
    const QPainter::CompositionMode mode = dc.compositionMode();
    dc.setCompositionMode(QPainter::CompositionMode_Source);
    dc.drawImage(m_saved.topLeft(), m_background);
    dc.setCompositionMode(mode);
    m_background = QImage();
}

void BoatLayer::ReleaseBackground() { m_background = QImage(); }

void BoatLayer::EraseBoat() {
    if (g_currentDC != nullptr) Restore(*g_currentDC);
}

void BoatLayer::Draw() {
    // The chart under the boat was just drawn again: take the fresh pixels as its background.
    QImage* image = g_currentDC ? PainterImage(g_currentDC) : nullptr;
    if (image == nullptr || m_background.isNull()) return;
    const QRect part = m_saved.intersected(image->rect());
    if (part.isEmpty()) return;
    QPainter p(&m_background);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(part.topLeft() - m_saved.topLeft(), image->copy(part));
}

void BoatLayer::Update() {
    if (g_currentDC == nullptr) return;
    QPainter& dc = *g_currentDC;
    SetPosition(CurrentBoatPosition());
    // Without a heading there is no outline to turn: the boat is taken off as when off screen.
    if (!m_heading || owner->ProjectIfVisible(*this) == 0) {
        flags |= kLastPointOffScreen;
        Restore(dc);
        return;
    }
    flags &= ~kLastPointOffScreen;
    Restore(dc);
    QImage* image = PainterImage(&dc);
    const int r = m_outline.ExtentRadius();
    m_saved = QRect(screenX - r, screenY - r, 2 * r + 1, 2 * r + 1);
    if (image != nullptr) m_background = image->copy(m_saved);
    std::array<QPoint, kBoatOutlinePoints> points;
    for (int i = 0; i < kBoatOutlinePoints; ++i)
        points[i] = QPoint(screenX + m_outline.points[i].x, screenY + m_outline.points[i].y);
    const QBrush oldBrush = dc.brush();
    dc.setBrush(QColor(0, 192, 0));
    dc.drawPolygon(points.data(), kBoatOutlinePoints, Qt::WindingFill);
    dc.setBrush(oldBrush);
}

// ---------------------------------------------------------------- wind vane

namespace {

int SeriesVariable(int series, int fallback) {
    if (g_dataLog) {
        if (const LogSeries* s = g_dataLog->GetSeries(series)) return s->GetVariable();
    }
    return fallback;
}

}  // namespace

WindLayer::WindLayer(ChartPlot* owner, const char* name, int index, int lengthSeries,
                     int directionSeries, float divisor)
    : PlotLayer(owner, name, index),
      m_divisor(divisor),
      m_lengthSeries(lengthSeries),
      m_directionSeries(directionSeries),
      m_lengthVariable(SeriesVariable(lengthSeries, 11)),
      m_directionVariable(SeriesVariable(directionSeries, 10)) {}

void WindLayer::DrawVane(float length, float direction) {
    m_base = {screenX, screenY};
    if (length == FloatValue::kNoValue || direction == FloatValue::kNoValue) return;
    if (g_currentDC == nullptr) return;
    const WindowPoint d =
        VaneOffset(length, m_scale, owner->ScreenBearing(MagneticToTrue(direction)));
    DrawLineBlack(0, 0, *g_currentDC, screenX, screenY, screenX + d.x, screenY - d.y);
}

void WindLayer::KeepGap() {
    const WindowPoint p = ::KeepGap(m_base, {screenX, screenY}, owner->VectorGap());
    screenX = p.x;
    screenY = p.y;
}

void WindLayer::Draw() {
    m_scale = owner->VectorScale() / m_divisor;
    SetPosition(CurrentBoatPosition());
    if (owner->ProjectIfVisible(*this) == 0) {
        flags |= kLastPointOffScreen;
        return;
    }
    float length = FloatValue::kNoValue, direction = FloatValue::kNoValue;
    ReadValue(m_lengthVariable, length);
    ReadValue(m_directionVariable, direction);
    DrawVane(length, direction);
    flags &= ~kLastPointOffScreen;
}

void WindLayer::ReplayBegin(ReplaySample* sample) {
    m_savedX = screenX;
    m_savedY = screenY;
    m_savedFlags = flags;
    ReplayStep(sample);
}

void WindLayer::ReplayStep(ReplaySample* sample) {
    const bool estimated = g_currentPosition.load() == &g_estimatedPosition;
    SetPosition(sample->GetPosition(estimated ? 0 : 1));
    if (owner->ProjectIfVisible(*this) == 0) {
        flags |= kLastPointOffScreen;
        return;
    }
    if (flags & kLastPointOffScreen)
        flags &= ~kLastPointOffScreen;
    else
        KeepGap();
    DrawVane(sample->GetValue(m_lengthSeries), sample->GetValue(m_directionSeries));
}

void WindLayer::ReplayEnd() {
    screenX = m_savedX;
    screenY = m_savedY;
    flags = m_savedFlags;
}

void WindLayer::Update() {
    SetPosition(CurrentBoatPosition());
    if (owner->ProjectIfVisible(*this) == 0) {
        flags |= kLastPointOffScreen;
        return;
    }
    if (flags & kLastPointOffScreen)
        flags &= ~kLastPointOffScreen;
    else
        KeepGap();
    float length = FloatValue::kNoValue, direction = FloatValue::kNoValue;
    ReadValue(m_lengthVariable, length);
    ReadValue(m_directionVariable, direction);
    DrawVane(length, direction);
}

// ---------------------------------------------------------------- tracks

TrackLayer::TrackLayer(ChartPlot* owner, const char* name, int index, int deadReckoned)
    : PlotLayer(owner, name, index) {
    flags = kLastPointOffScreen | (deadReckoned ? kDeadReckonedTrack : 0);
}

position TrackLayer::LivePosition() const {
    return (flags & kDeadReckonedTrack) ? position(g_drPosition) : CurrentBoatPosition();
}

void TrackLayer::Segment(int x1, int y1, int x2, int y2) {
    if (g_currentDC == nullptr) return;
    DrawLineBlack(0, (flags & kDeadReckonedTrack) ? 1 : 0, *g_currentDC, x1, y1, x2, y2);
}

void TrackLayer::Draw() {
    SetPosition(LivePosition());
    if (owner->ProjectIfVisible(*this) == 0) {
        flags |= kLastPointOffScreen;
        return;
    }
    Segment(screenX, screenY, screenX, screenY);
    flags &= ~kLastPointOffScreen;
}

void TrackLayer::ReplayBegin(ReplaySample* sample) {
    m_savedX = screenX;
    m_savedY = screenY;
    m_savedFlags = flags;
    ReplayStep(sample);
}

void TrackLayer::ReplayStep(ReplaySample* sample) {
    const int px = screenX, py = screenY;
    SetPosition(sample->GetPosition((flags & kDeadReckonedTrack) ? 0 : 1));
    if (owner->ProjectIfVisible(*this) == 0) {
        flags |= kLastPointOffScreen;
        return;
    }
    if (flags & kLastPointOffScreen)
        flags &= ~kLastPointOffScreen;
    else
        Segment(px, py, screenX, screenY);
}

void TrackLayer::ReplayEnd() {
    screenX = m_savedX;
    screenY = m_savedY;
    flags = (flags & kLayerVisible) | (m_savedFlags & ~kLayerVisible);
}

void TrackLayer::Update() {
    const int px = screenX, py = screenY;
    SetPosition(LivePosition());
    if (owner->ProjectIfVisible(*this) == 0) {
        flags |= kLastPointOffScreen;
        return;
    }
    if (flags & kLastPointOffScreen) {
        flags &= ~kLastPointOffScreen;
        Segment(screenX, screenY, screenX, screenY);
    } else {
        Segment(px, py, screenX, screenY);
    }
}
