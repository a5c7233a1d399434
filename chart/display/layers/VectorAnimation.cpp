/*
 * Plays the router's computed plan as frames of wind or current symbols. LoadStyle reads the style
 * and scales and builds the symbol. SetArea picks the sample spacing. Begin copies the view and
 * projects every sample to a window point. DrawFrame then paints a chosen frame over a copy of
 * that picture. A worker thread runs Run, which calls Tick once per period, while OnCommand steps
 * frames by hand. m_lock guards the frame, pictures and samples, and m_stopLock with m_stopSignal
 * carries the stop request, so Stop wakes any wait at once and joins the thread.
 */
#include "VectorAnimation.h"

#include <QPainter>
#include <QPen>
#include <QPolygon>
#include <cmath>

#include "AtomicFile.h"
#include "IsochroneRouter.h"
#include "LayerSupport.h"
#include "VectorSymbol.h"

namespace {
// The wait between two frames while playing.
constexpr auto kFramePeriod = std::chrono::milliseconds(250);
// How long the last frame stays before playback wraps to frame 0.
constexpr auto kLastFramePause = std::chrono::milliseconds(1000);
}  // namespace

VectorAnimation::VectorAnimation(const IsochroneRouter& router) : m_router(router) { LoadStyle(); }

VectorAnimation::~VectorAnimation() {
    // The thread must be joined before the members it reads go away, and destroying a joinable
    // std::thread would call std::terminate.
    Stop();
}

void VectorAnimation::LoadStyle() {
    // When the file cannot be read, the style and scales the animation already has are kept.
    if (const auto f = ReadVectorField()) {
        m_style = f->style;
        m_windScale = f->windScale;
        m_currentScale = f->currentScale;
    }
    std::lock_guard<std::mutex> hold(m_lock);
    // A negative style is drawn with symbol 0, though m_style keeps its value.
    m_symbol = MakeVectorSymbol(m_style < 0 ? 0 : m_style, m_windScale, m_currentScale);
}

// The chosen style is drawn as "vecfield.d" holds it once written; a style that cannot be written
// is told, and the animation keeps the one it has.
void VectorAnimation::SaveStyle(int16_t style) {
    std::string why;
    if (!WriteVectorField({style, m_windScale, m_currentScale}, &why)) {
        TellCannotWrite(VectorFieldPath(), why);
        return;
    }
    // LoadStyle reads the file back, so the new symbol is built from what was actually written.
    m_style = style;
    LoadStyle();
    std::lock_guard<std::mutex> hold(m_lock);
    // The current frame is redrawn only once an animation has begun; DrawFrame needs m_lock held.
    if (!m_background.isNull()) DrawFrame();
}

void VectorAnimation::SetArea(int32_t west, int32_t north, int32_t east, int32_t south) {
    std::lock_guard<std::mutex> hold(m_lock);
    m_west = west, m_north = north, m_east = east, m_south = south;
    // Both counts become the larger one, and one of them is recomputed below from the coarser cell
    // spacing.
    const int n = std::max(m_columns, m_rows);
    m_columns = m_rows = n;
    // Units are 1/360000 degree, so the mean latitude divided by 360000 gives degrees, and
    // dividing by 57.29578 gives radians; c shrinks longitude spans to ground distance.
    const double c = std::cos((static_cast<int64_t>(north) + south) / 2 / 360000.0 / 57.29578);
    int64_t span = static_cast<int64_t>(east) - west;
    // An area across the antimeridian gets a full turn added, so west 170° to east -170° gives a
    // span of 20°.
    if (span <= 0) span += 129600000;
    const int64_t dx = static_cast<int64_t>(span * c / m_columns);
    const int64_t dy = (static_cast<int64_t>(north) - south) / m_rows;
    // A degenerate area keeps at least one unit of spacing.
    if (dx < dy) {
        m_lonStep = static_cast<int32_t>(std::max<int64_t>(1, static_cast<int64_t>(dy / c)));
        m_latStep = static_cast<int32_t>(std::max<int64_t>(1, dy));
        m_columns = static_cast<int>(std::min<int64_t>(span / m_lonStep + 1, 400));
    } else {
        m_lonStep = static_cast<int32_t>(std::max<int64_t>(1, static_cast<int64_t>(dx / c)));
        m_latStep = static_cast<int32_t>(std::max<int64_t>(1, dx));
        m_rows = static_cast<int>(std::min<int64_t>((static_cast<int64_t>(north) - south) / m_latStep + 1, 400));
    }
}

std::string VectorAnimation::LabelOf(int frame) const {
    // Reverse routing counts frames back from the start time.
    const int64_t t = static_cast<int64_t>(m_router.StartTime()) +
                      (m_router.Reverse() ? -1 : 1) * static_cast<int64_t>(frame) * m_router.Step();
    return IsochroneRouter::ClockText(t);
}

void VectorAnimation::Begin(const QImage& view, Chart chart) {
    std::lock_guard<std::mutex> hold(m_lock);
    // A deep copy, so later painting on the view leaves the captured background unchanged.
    m_background = view.copy();
    m_chart = std::move(chart);
    // The samples and their window points, on this thread: the thread never projects.
    m_samples.clear();
    m_points.clear();
    // Indices start at 1, so the area's edge gets no symbols; this gives (rows-1)×(columns-1)
    // samples.
    for (int i = 1; i < m_rows; ++i)
        for (int j = 1; j < m_columns; ++j) {
            int64_t lon = static_cast<int64_t>(m_west) + static_cast<int64_t>(m_lonStep) * j;
            // A longitude past 180° is wrapped back by a full turn.
            if (lon > 64799999) lon -= 129600000;
            const position p(static_cast<int32_t>(static_cast<int64_t>(m_north) - static_cast<int64_t>(m_latStep) * i),
                             static_cast<int32_t>(lon));
            int x = 0, y = 0;
            // Without a projection, every point stays (0,0).
            if (m_chart.toScreen) m_chart.toScreen(p, &x, &y);
            m_samples.push_back(p);
            m_points.emplace_back(x, y);
        }
    // Frame 0 is shown as the bare background with its time.
    if (m_chart.showFrame) m_chart.showFrame(m_background, LabelOf(0));
}

int VectorAnimation::Frame() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_frame;
}

void VectorAnimation::DrawFrame() {
    if (m_background.isNull()) return;
    QImage work = m_background.copy();
    QPainter dc(&work);
    const int32_t t = m_router.TimeOf(m_frame);
    // Frame 0 has no front drawn.
    if (m_frame > 0) {
        QPolygon front;
        for (const IsochroneNode* n = m_router.List(m_frame); n != nullptr; n = n->next)
            front << QPoint(n->screenX, n->screenY);
        dc.setPen(QPen(QColor(192, 0, 0), 2));
        dc.drawPolyline(front);
    }
    const bool current = m_style >= 3;
    const QImage& land = m_chart.landPicture;
    for (std::size_t i = 0; i < m_samples.size(); ++i) {
        const auto [x, y] = m_points[i];
        // A sample whose pixel on the chart picture has land colour gets no symbol.
        if (!land.isNull() && land.valid(x, y) && IsLandColour(land.pixel(x, y))) continue;
        float speed = 0, direction = 0;
        // Styles 3 to 5 are current styles. The current's two fields are combined into a length
        // and an angle in degrees, turned by 180.
        if (current) {
            const vec c = m_router.CurrentAt(m_samples[i], t);
            speed = std::hypot(c.Range(), c.Bearing());
            direction = static_cast<float>(std::atan2(c.Bearing(), c.Range()) * 57.29578) + 180.0f;
        } else {
            vec w;
            m_router.WindAt(m_samples[i], t, &w);
            speed = w.Range();
            direction = w.Bearing();
        }
        // Adding the chart rotation turns true directions into screen directions.
        m_symbol->Draw(dc, x, y, Normalise360(direction + m_chart.rotation), speed);
    }
    dc.end();
    ++m_framesDrawn;
    // The view is handed the frame while m_lock is still held, on whichever thread drew it.
    if (m_chart.showFrame) m_chart.showFrame(work, LabelOf(m_frame));
}

void VectorAnimation::Tick() {
    {
        std::lock_guard<std::mutex> hold(m_lock);
        // Playback advances only while a further frame has been computed.
        if (m_frame + 1 < m_router.ComputedCount()) {
            ++m_frame;
            DrawFrame();
            return;
        }
    }
    // The last frame stays for a pause before the animation starts again from frame 0. The
    // pause is spent waiting for a stop, never holding the lock; a stop in it leaves the last
    // frame shown.
    {
        std::unique_lock<std::mutex> wait(m_stopLock);
        // The predicate makes this return true on a stop, which ends the tick with the last frame
        // still shown.
        if (m_stopSignal.wait_for(wait, kLastFramePause, [this] { return m_stopRequested; })) return;
    }
    std::lock_guard<std::mutex> hold(m_lock);
    m_frame = 0;
    DrawFrame();
}

void VectorAnimation::Run() {
    std::unique_lock<std::mutex> wait(m_stopLock);
    while (!m_stopRequested) {
        // m_stopLock is released during Tick so that Stop can set the flag meanwhile.
        if (m_stopSignal.wait_for(wait, kFramePeriod, [this] { return m_stopRequested; })) break;
        wait.unlock();
        Tick();
        wait.lock();
    }
}

void VectorAnimation::Play() {
    if (m_playing.load()) return;
    {
        std::lock_guard<std::mutex> hold(m_stopLock);
        m_stopRequested = false;
    }
    try {
        // If no thread can be created, m_playing stays false and Play may be tried again.
        m_thread = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
        return;  // no thread: the animation stays on its frame
    }
    m_playing = true;
}

void VectorAnimation::Stop() {
    if (!m_playing.load() && !m_thread.joinable()) return;
    {
        std::lock_guard<std::mutex> hold(m_stopLock);
        m_stopRequested = true;
    }
    m_stopSignal.notify_all();
    // Joining from the animation thread itself would throw, so Stop belongs to other threads.
    if (m_thread.joinable()) m_thread.join();
    m_playing = false;
}

void VectorAnimation::End(QPainter* dc) {
    std::lock_guard<std::mutex> hold(m_lock);
    if (!m_background.isNull() && dc != nullptr) dc->drawImage(0, 0, m_background);
    m_background = QImage();
    m_chart.landPicture = QImage();
}

void VectorAnimation::OnCommand(int command) {
    switch (command) {
    case kStop: Stop(); return;
    // Styles 0 to 2 are wind arrows, pointers and feathers, and 3 to 5 are the same for current; a
    // symbol command keeps the current kind.
    case kArrows: SaveStyle(m_style < 3 ? 0 : 3); return;
    case kPointers: SaveStyle(m_style < 3 ? 1 : 4); return;
    case kFeathers: SaveStyle(m_style < 3 ? 2 : 5); return;
    case kCurrentVectors: if (m_style < 3) SaveStyle(static_cast<int16_t>(m_style + 3)); return;
    case kWindVectors: if (m_style > 2) SaveStyle(static_cast<int16_t>(m_style - 3)); return;
    default: break;
    }
    std::lock_guard<std::mutex> hold(m_lock);
    // With nothing computed, every frame command lands on frame 0.
    const int last = std::max(m_router.ComputedCount() - 1, 0);
    switch (command) {
    case kGoToStart: m_frame = 0; break;
    case kGoBack: m_frame = std::max(m_frame - 1, 0); break;
    case kGoForward: m_frame = std::min(m_frame + 1, last); break;
    case kGoToEnd: m_frame = last; break;
    // Commands not listed change nothing and draw nothing.
    default: return;
    }
    DrawFrame();
}

int VectorAnimation::IsChecked(int command) const {
    switch (command) {
    case kPlay: return m_playing.load() ? 1 : 0;
    case kArrows: return m_style == 0 || m_style == 3;
    case kPointers: return m_style == 1 || m_style == 4;
    case kFeathers: return m_style == 2 || m_style == 5;
    case kCurrentVectors: return m_style > 2;
    case kWindVectors: return m_style < 3;
    // A command not listed reports as checked.
    default: return 1;
    }
}
