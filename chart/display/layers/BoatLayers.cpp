/*
 * Draws the boat's layers through the pass's painter g_currentDC, and every drawing step returns
 * early when there is none. Before each draw the boat outline saves the window pixels beneath it
 * and puts them back before the next draw, so a moving boat leaves no trail behind it. Draw
 * refreshes that saved patch after the chart under it has been redrawn. TrailLayer's StepTo tracks
 * when the path leaves the view, so vanes and tracks restart cleanly after a gap. SaveLive and
 * RestoreLive, called by ReplayBegin and ReplayEnd, keep the live window point intact across the
 * ReplayStep calls in between.
 */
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
    // The arrow points are taken anew on every draw from the screen bearing of true north. Point 1
    // is the tip, and lines run from it to points 0, 2 and 3.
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
    // The heading (magnetic); a boat on GPS alone, or whose compass dropped out, is turned by
    // its course over ground (magnetic too), and without either it points up the screen: its
    // position is known all the same.
    float direction = 0.0f;
    const bool turned = ReadValue(6, direction) || ReadValue(18, direction);
    const float screenBearing = turned ? owner->ScreenBearing(MagneticToTrue(direction)) : 0.0f;
    // Without a paint device, 96 dpi is assumed, so the outline's pixel size follows the device's
    // logical DPI.
    const int dpi = g_currentDC->device() ? g_currentDC->device()->logicalDpiX() : 96;
    m_outline = BuildBoatOutline(static_cast<float>(dpi), kOutlineSize, screenBearing);
}

void BoatLayer::Restore(QPainter& dc) {
    // Nothing is saved before the first update, after ReleaseBackground, or after a restore, so
    // there is nothing to put back.
    if (m_background.isNull()) return;
    PutPixels(dc, m_saved.x(), m_saved.y(), m_background);
    m_background = QImage();
}

void BoatLayer::ReleaseBackground() { m_background = QImage(); }

void BoatLayer::EraseBoat() {
    if (g_currentDC != nullptr) Restore(*g_currentDC);
}

void BoatLayer::Draw() {
    // The chart under the boat was just drawn again: take the fresh pixels as its background.
    QImage* image = g_currentDC ? PainterImage(g_currentDC) : nullptr;
    // Without a saved patch (the boat was not drawn, or it is off screen) there is nothing to
    // refresh.
    if (image == nullptr || m_background.isNull()) return;
    const QRect part = m_saved.intersected(image->rect());
    if (part.isEmpty()) return;
    QPainter p(&m_background);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    // Only the part of the square inside the image is copied, at its offset within the square. For
    // example, m_saved at (-3, 5) gives a part starting at (0, 5), placed at (3, 0) in the
    // background. Source mode replaces the pixels instead of blending them.
    p.drawImage(part.topLeft() - m_saved.topLeft(), image->copy(part));
}

void BoatLayer::Update() {
    if (g_currentDC == nullptr) return;
    QPainter& dc = *g_currentDC;
    SetPosition(CurrentBoatPosition());
    // Off screen: the old boat is erased and nothing new is drawn or saved.
    if (owner->ProjectIfVisible(*this) == 0) {
        flags |= kLastPointOffScreen;
        Restore(dc);
        return;
    }
    flags &= ~kLastPointOffScreen;
    // Erased before the copy, so the new background never holds the previous outline.
    Restore(dc);
    QImage* image = PainterImage(&dc);
    const int r = m_outline.ExtentRadius();
    // A square of side 2r+1 centred on the boat: r = 10 at (100, 50) gives (90, 40), 21 by 21.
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

// The variable that a data-log series logs, or fallback when there is no data log or no such
// series.
int SeriesVariable(int series, int fallback) {
    if (g_dataLog) {
        if (const LogSeries* s = g_dataLog->GetSeries(series)) return s->GetVariable();
    }
    return fallback;
}

}  // namespace

TrailLayer::Step TrailLayer::StepTo(const position& p) {
    SetPosition(p);
    if (owner->ProjectIfVisible(*this) == 0) {
        flags |= kLastPointOffScreen;
        return Step::kOffScreen;
    }
    // kFirstInView is returned only once after an off-screen point, because the bit is cleared
    // here.
    if (flags & kLastPointOffScreen) {
        flags &= ~kLastPointOffScreen;
        return Step::kFirstInView;
    }
    return Step::kInView;
}

void TrailLayer::SaveLive() {
    m_savedX = screenX;
    m_savedY = screenY;
    m_savedFlags = flags;
}

void TrailLayer::RestoreLive() {
    screenX = m_savedX;
    screenY = m_savedY;
    // Every saved flag comes back except the visible bit, which keeps its present value.
    flags = (flags & kLayerVisible) | (m_savedFlags & ~kLayerVisible);
}

WindLayer::WindLayer(ChartPlot* owner, const char* name, int index, int lengthSeries,
                     int directionSeries, float divisor)
    : TrailLayer(owner, name, index),
      m_divisor(divisor),
      m_lengthSeries(lengthSeries),
      m_directionSeries(directionSeries),
      m_lengthVariable(SeriesVariable(lengthSeries, 11)),
      m_directionVariable(SeriesVariable(directionSeries, 10)) {}

void WindLayer::DrawVane(float length, float direction) {
    m_base = {screenX, screenY};
    // The base is set even when a value is missing, so KeepGap still measures from this point.
    if (length == FloatValue::kNoValue || direction == FloatValue::kNoValue) return;
    if (g_currentDC == nullptr) return;
    const WindowPoint d =
        VaneOffset(length, m_scale, owner->ScreenBearing(MagneticToTrue(direction)));
    // Window y grows downward, so the offset's y is subtracted.
    DrawLineBlack(0, 0, *g_currentDC, screenX, screenY, screenX + d.x, screenY - d.y);
}

void WindLayer::KeepGap() {
    const WindowPoint p = ::KeepGap(m_base, {screenX, screenY}, owner->VectorGap());
    screenX = p.x;
    screenY = p.y;
}

void WindLayer::LiveVane() {
    float length = FloatValue::kNoValue, direction = FloatValue::kNoValue;
    ReadValue(m_lengthVariable, length);
    ReadValue(m_directionVariable, direction);
    DrawVane(length, direction);
}

void WindLayer::Draw() {
    m_scale = owner->VectorScale() / m_divisor;
    // Setting the bit makes StepTo answer kFirstInView instead of kInView, so no gap is kept from
    // a stale point.
    flags |= kLastPointOffScreen;  // a full draw starts the vanes afresh
    if (StepTo(CurrentBoatPosition()) != Step::kOffScreen) LiveVane();
}

void WindLayer::ReplayBegin(ReplaySample* sample) {
    SaveLive();
    ReplayStep(sample);
}

void WindLayer::ReplayStep(ReplaySample* sample) {
    // The sample's position 0 is used while the estimated position is current, and position 1
    // otherwise.
    const bool estimated = g_currentPosition.load() == &g_estimatedPosition;
    const Step step = StepTo(sample->GetPosition(estimated ? 0 : 1));
    if (step == Step::kOffScreen) return;
    // Only a continuing path has its new window point adjusted against the last vane base by the
    // plot's vector gap.
    if (step == Step::kInView) KeepGap();
    DrawVane(sample->GetValue(m_lengthSeries), sample->GetValue(m_directionSeries));
}

void WindLayer::ReplayEnd() { RestoreLive(); }

void WindLayer::Update() {
    const Step step = StepTo(CurrentBoatPosition());
    if (step == Step::kOffScreen) return;
    if (step == Step::kInView) KeepGap();
    LiveVane();
}

// ---------------------------------------------------------------- tracks

TrackLayer::TrackLayer(ChartPlot* owner, const char* name, int index, int deadReckoned)
    : TrailLayer(owner, name, index) {
    // The track starts with the off-screen bit set, so its first point begins it afresh.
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
    flags |= kLastPointOffScreen;  // the live point starts the track afresh
    // A zero-length segment marks the start point.
    if (StepTo(LivePosition()) != Step::kOffScreen) Segment(screenX, screenY, screenX, screenY);
}

void TrackLayer::ReplayBegin(ReplaySample* sample) {
    SaveLive();
    ReplayStep(sample);
}

void TrackLayer::ReplayStep(ReplaySample* sample) {
    // The previous window point is kept before StepTo overwrites it. A segment is drawn only for
    // kInView, so a point back in view draws no line from where the path left.
    const int px = screenX, py = screenY;
    if (StepTo(sample->GetPosition((flags & kDeadReckonedTrack) ? 0 : 1)) == Step::kInView)
        Segment(px, py, screenX, screenY);
}

void TrackLayer::ReplayEnd() { RestoreLive(); }

void TrackLayer::Update() {
    const int px = screenX, py = screenY;
    switch (StepTo(LivePosition())) {
        case Step::kOffScreen: break;
        case Step::kFirstInView: Segment(screenX, screenY, screenX, screenY); break;
        case Step::kInView: Segment(px, py, screenX, screenY); break;
    }
}
