/*
 * Computes and draws the layline figures and course lines laid over the chart view. The mark, boat
 * and limit layers' Draw projects an anchor (the navigation waypoint or the boat) through the
 * owning plot and computes line ends in window coordinates only when that anchor is visible;
 * Update refreshes them on later passes. Every DrawTransient draws the stored ends with a not-xor
 * raster operation into g_currentDC, so drawing the same lines again removes them. Straight
 * laylines use the plot's layline offsets, tidal laylines step legs through a tide-table or server
 * stream, and limit laylines use the veered and backed directions of a sampled record.
 */
#include "LaylineLayers.h"

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <mutex>

#include "ChartPlot.h"
#include "CurrentServer.h"
#include "DataFolder.h"
#include "DrawContext.h"
#include "FloatValue.h"
#include "LayerSupport.h"
#include "ProcessingGlobals.h"
#include "SplineTables.h"
#include "TideTables.h"
#include "VariableAccess.h"
#include "Waypoint.h"

namespace {

// Values of g_currentRateVariable that switch the boat laylines to stepped tidal legs; kServerPair
// also takes each leg's stream from the current server instead of the tide tables.
constexpr int kTidalPair = 36;
constexpr int kServerPair = 38;
/// Minutes a tidal leg takes at most (also when the boat makes no way over the ground).
constexpr int32_t kMaxLegMinutes = 24 * 60;

// 1 when |twa| is under 90 degrees, -1 otherwise, and 0 when variable 8 has no value; callers
// treat 0 as no figure and pass the sign to OptimumAt.
int WindSide() {
    float twa = 0.0f;
    if (!ReadValue(8, twa)) return 0;
    return std::fabs(twa) < 90.0f ? 1 : -1;
}

/// Components of (range, bearing).
vec Cartesian(float range, float bearing) {
    vec v(range, bearing);
    v.ToCartesian();
    return v;
}

// Takes its argument by value, so the caller's vec keeps its component form.
vec Polar(vec cartesian) {
    cartesian.ToPolar();
    return cartesian;
}

int16_t Clamp16(double v) { return static_cast<int16_t>(std::clamp(v, -32768.0, 32767.0)); }

/// The current server's stream at local clock minutes and a place, north and east knots; 0
/// when it gave one.
int ServerCurrentAt(int32_t minutes, int32_t lon, int32_t lat, float out[2]) {
    vec current;
    const int code = GetCurrentFromServer(minutes, lon, lat, &current);
    // A nonzero code passes straight through with out untouched; the track stepping stops on it.
    if (code != 0) return code;
    out[0] = current.Range();
    out[1] = current.Bearing();
    return 0;
}

}  // namespace

// Local wall-clock minutes: DateToMinutes of today's date plus hour and minute, the time base the
// stream lookups take.
int32_t LocalClockMinutes() {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    return DateToMinutes(local.tm_year, local.tm_mon, local.tm_mday) + local.tm_hour * 60 +
           local.tm_min;
}

// ---------------------------------------------------------------- mark laylines

void MarkLaylinesLayer::ComputeEnds() {
    const auto& o = owner->LaylineOffsets();
    m_figure = owner->LaylinesValid();
    // Offsets have y pointing up, hence the subtraction; o[2],o[3] give end A and o[0],o[1] end B.
    m_endA[0] = screenX + o[2];
    m_endA[1] = screenY - o[3];
    m_endB[0] = screenX + o[0];
    m_endB[1] = screenY - o[1];
}

void MarkLaylinesLayer::Draw() {
    SetPosition(g_navWaypoint);
    // Kept so Update and DrawTransient skip a waypoint outside the view.
    m_anchorShown = owner->ProjectIfVisible(*this) != 0;
    if (m_anchorShown) ComputeEnds();
}

void MarkLaylinesLayer::Update() {
    if (m_anchorShown) ComputeEnds();
}

void MarkLaylinesLayer::DrawTransient() {
    if (!m_anchorShown || !m_figure || g_currentDC == nullptr) return;
    DrawLineBlack(2, 0, *g_currentDC, screenX, screenY, m_endA[0], m_endA[1]);
    DrawLineBlack(2, 0, *g_currentDC, screenX, screenY, m_endB[0], m_endB[1]);
}

// ---------------------------------------------------------------- boat laylines

BoatLaylinesLayer::BoatLaylinesLayer(ChartPlot* owner, const char* name, int index,
                                     float divisor)
    : LineLayer(owner, name, index, 1), clockMinutes(LocalClockMinutes), m_divisor(divisor) {
    // Pixels per knot for the current ticks; Draw recomputes it because the plot's vector scale
    // can change.
    m_currentScale = owner->VectorScale() * 6.67f / m_divisor;
}

void BoatLaylinesLayer::ComputeStraight() {
    const auto& o = owner->LaylineOffsets();
    m_figure = owner->LaylinesValid();
    // The same offsets as the mark's laylines with their signs reversed, so these lines run the
    // opposite way from their anchor.
    m_endA[0] = screenX - o[2];
    m_endA[1] = screenY + o[3];
    m_endB[0] = screenX - o[0];
    m_endB[1] = screenY + o[1];
}

void BoatLaylinesLayer::Recompute() {
    const int pair = g_currentRateVariable.load();
    // The flag chosen here also decides what DrawTransient draws and how often Update recomputes.
    if (pair == kTidalPair || pair == kServerPair) {
        flags |= kTidalLaylinesFlag;
        ComputeTidalLaylines();
    } else {
        flags &= ~kTidalLaylinesFlag;
        ComputeStraight();
    }
}

void BoatLaylinesLayer::Draw() {
    m_currentScale = owner->VectorScale() * 6.67f / m_divisor;
    SetPosition(CurrentBoatPosition());
    m_anchorShown = owner->ProjectIfVisible(*this) != 0;
    if (m_anchorShown) Recompute();
}

void BoatLaylinesLayer::Update() {
    // Tidal laylines do a stream lookup per leg, so only every fifth Update recomputes them:
    // counter values 1 to 4 return, 0 goes on.
    if (flags & kTidalLaylinesFlag) {
        m_updateCounter = static_cast<int16_t>((m_updateCounter + 1) % 5);
        if (m_updateCounter != 0) return;
    }
    SetPosition(CurrentBoatPosition());
    owner->ProjectIfVisible(*this);
    if (m_anchorShown) Recompute();
}

void BoatLaylinesLayer::DrawTransient() {
    if (!m_anchorShown || !m_figure || g_currentDC == nullptr) return;
    if (flags & kTidalLaylinesFlag) {
        DrawTidalLayline(*g_currentDC, screenX, screenY, m_minus);
        DrawTidalLayline(*g_currentDC, screenX, screenY, m_plus);
    } else {
        DrawLineBlack(2, 0, *g_currentDC, screenX, screenY, m_endA[0], m_endA[1]);
        DrawLineBlack(2, 0, *g_currentDC, screenX, screenY, m_endB[0], m_endB[1]);
    }
}

void BoatLaylinesLayer::DrawTidalLayline(QPainter& dc, int x, int y,
                                         const std::array<TidalLaylinePoint, kTidalLegs>& track) const {
    int fromX = x;
    int fromY = y;
    // Each leg is dotted from the previous point (the anchor first), with a solid current tick
    // from its midpoint; tickDy is subtracted because window y grows downward. Padding points
    // repeat the last position with zero ticks, so their segments and ticks have zero length.
    for (const TidalLaylinePoint& p : track) {
        DrawLineBlack(2, 1, dc, fromX, fromY, p.x, p.y);
        const int mx = (fromX + p.x) / 2;
        const int my = (fromY + p.y) / 2;
        DrawLineBlack(2, 0, dc, mx, my, mx + p.tickDx, my - p.tickDy);
        fromX = p.x;
        fromY = p.y;
    }
}

TidalLaylinePoint BoatLaylinesLayer::CurrentTick(float rate, float trueDirection) const {
    // Rate is scaled to pixels and the true direction turned to a screen bearing; the Cartesian
    // slots are then read through Bearing() for x and Range() for y. Only the tick fields are set.
    const vec t = Cartesian(rate * m_currentScale, owner->ScreenBearing(trueDirection));
    TidalLaylinePoint p;
    p.tickDx = Clamp16(std::lround(t.Bearing()));
    p.tickDy = Clamp16(std::lround(t.Range()));
    return p;
}

void BoatLaylinesLayer::ComputeTidalLaylines() {
    // Stepping moves anchor, screenX and screenY, so they are saved here and put back after the
    // tracks.
    const position keep = anchor;
    const int32_t keepX = screenX;
    const int32_t keepY = screenY;
    float windSpeed = 0.0f, windDirection = 0.0f, twd = 0.0f, tws = 0.0f;
    const int sign = WindSide();
    // Any of the five values missing, or a scale that is not positive (it divides below), leaves
    // no figure.
    m_figure = sign != 0 && ReadValue(11, windSpeed) && ReadValue(10, windDirection) &&
               ReadValue(7, twd) && ReadValue(9, tws) && owner->Scale() > 0.0f;
    if (!m_figure) return;
    const double legNm = (owner->LaylineLength() / 16) / static_cast<double>(owner->Scale());
    const vec groundWind = Cartesian(windSpeed, MagneticToTrue(windDirection));

    float rate = 0.0f, direction = 0.0f;
    if (!ReadValue(g_currentRateVariable.load(), rate) ||
        !ReadValue(g_currentDirectionVariable.load(), direction))
        rate = direction = 0.0f;  // no current known: none
    const vec current = Cartesian(rate, direction);
    const TidalLaylinePoint firstTick = CurrentTick(rate, MagneticToTrue(direction));
    m_minus[0].tickDx = m_plus[0].tickDx = firstTick.tickDx;
    m_minus[0].tickDy = m_plus[0].tickDy = firstTick.tickDy;

    const int32_t now = clockMinutes ? clockMinutes() : LocalClockMinutes();
    float a = 90.0f, s = 0.0f;
    g_navPolar.OptimumAt(sign, tws, &a, &s);

    // First leg's velocity over the ground: boat speed s on heading twd - a, plus the current.
    vec over = Cartesian(s, twd - a);
    over += current;
    over = Polar(over);
    const float g = over.Range();
    // Whole minutes a leg takes; a boat that makes no way over the ground takes the longest.
    const double minutes = g > 1e-3f ? std::trunc(legNm * 60.0 / g) : kMaxLegMinutes;
    // Both tracks share this leg time. Example: legNm 2 at g 6 knots gives 20 minutes; g 0.1 gives
    // 1200; g 0 gives 1440.
    const auto n = static_cast<int32_t>(std::clamp<double>(minutes, 1.0, kMaxLegMinutes));
    // Leg distance is g * n / 60, e.g. 6 knots for 20 minutes is 2 nm; truncating n can make it
    // slightly shorter than legNm.
    StepTidalLayline(now, groundWind, vec(g * n / 60.0f, MagneticToTrue(over.Bearing())), n,
                     m_minus, sign, true);

    // The second track must start from the same anchor; screen coordinates are restored only at
    // the end because stepping projects afresh.
    anchor = keep;
    vec over2 = Cartesian(s, twd + a);
    over2 += current;
    over2 = Polar(over2);
    StepTidalLayline(now, groundWind,
                     vec(over2.Range() * n / 60.0f, MagneticToTrue(over2.Bearing())), n, m_plus,
                     sign, false);
    anchor = keep;
    screenX = keepX;
    screenY = keepY;
}

void BoatLaylinesLayer::StepTidalLayline(int32_t t, vec groundWind, vec leg, int32_t n,
                                         std::array<TidalLaylinePoint, kTidalLegs>& track,
                                         int sign, bool first) {
    // Pads the remaining points with the layer's present screen position and zero ticks, so
    // DrawTidalLayline always walks kTidalLegs points.
    auto fill = [&](int from) {
        for (int j = from; j < kTidalLegs; ++j) track[j] = {Clamp16(screenX), Clamp16(screenY), 0, 0};
    };
    for (int i = 0; i < kTidalLegs; ++i) {
        // Advance first, so point i is the end of leg i.
        anchor = anchor + leg;
        if (owner->ProjectIfVisible(*this) == 0) {
            fill(i);
            return;
        }
        track[i].x = Clamp16(screenX);
        track[i].y = Clamp16(screenY);
        if (i == kTidalLegs - 1) return;
        // The next leg's stream is taken at the time that leg starts, n minutes later.
        t += n;
        float stream[2] = {0.0f, 0.0f};
        const int code = g_currentRateVariable.load() == kServerPair
                             ? ServerCurrentAt(t, anchor.Lon(), anchor.Lat(), stream)
                             : TidalStreamAt(t, anchor.Lon(), anchor.Lat(), stream);
        // A failed lookup ends the track; the rest is padding.
        if (code != 0) {
            fill(i + 1);
            return;
        }
        vec current(stream[0], stream[1]);  // north, east
        // The ground wind plus the stream gives the wind the polar lookup is asked about for this
        // leg.
        vec water = groundWind;
        water += current;
        const vec w = Polar(water);
        float a = 90.0f, s = 0.0f;
        g_navPolar.OptimumAt(sign, w.Range(), &a, &s);
        // The first track steers bearing minus a and the second plus a, matching their first legs'
        // twd - a and twd + a.
        vec over = Cartesian(s, first ? w.Bearing() - a : w.Bearing() + a);
        over += current;
        over = Polar(over);
        leg = vec(over.Range() * n / 60.0f, over.Bearing());
        const vec c = Polar(current);
        // Each tick shows the stream used for the leg it sits on.
        const TidalLaylinePoint tick = CurrentTick(c.Range(), c.Bearing());
        track[i + 1].tickDx = tick.tickDx;
        track[i + 1].tickDy = tick.tickDy;
    }
}

// ---------------------------------------------------------------- limits laylines

LimitLaylinesLayer::LimitLaylinesLayer(ChartPlot* owner, const char* name, int index,
                                       std::function<int64_t()> clock)
    : LimitLaylinesLayerBase(owner, name, index),
      m_clock(std::move(clock)),
      m_settings(LoadLimitLaylineSettings(DataFile("limlayln.d"))),
      m_record(m_settings, Now()) {}

int64_t LimitLaylinesLayer::Now() const {
    // Seconds on the wall clock unless a clock was injected.
    return m_clock ? m_clock() : static_cast<int64_t>(std::time(nullptr));
}

void LimitLaylinesLayer::Sample() {
    const float speed = FindVariableValue(11).value_or(FloatValue::kNoValue);
    const float direction = FindVariableValue(10).value_or(FloatValue::kNoValue);
    // Missing readings reach Sample as the no-value marker; m_changed is set only when Sample
    // reports a change, which is what lets Update recompute.
    if (m_record.Sample(Now(), speed, direction)) m_changed = true;
}

void LimitLaylinesLayer::ComputeLaylines(int sign, float direction, int32_t* plus,
                                         int32_t* minus) {
    const vec current = CurrentComponents();
    // Mean speed at the given direction plus the current; the optimum angle and speed then give
    // the minus leg at bearing - a and the plus leg at bearing + a as offset pairs.
    vec water = Cartesian(m_record.MeanSpeed(), direction);
    water += current;
    water = Polar(water);
    float a = 90.0f, s = 0.0f;
    g_navPolar.OptimumAt(sign, water.Range(), &a, &s);
    owner->LaylineOffset(current, vec(s, water.Bearing() - a), &minus[0], &minus[1]);
    owner->LaylineOffset(current, vec(s, water.Bearing() + a), &plus[0], &plus[1]);
}

void LimitLaylinesLayer::Compute() {
    const int sign = WindSide();
    m_figure = sign != 0;
    if (!m_figure) return;
    // Veered fills m_ends[0] (plus) and m_ends[2] (minus); backed fills m_ends[1] and m_ends[3].
    ComputeLaylines(sign, static_cast<float>(m_record.Veered()), m_ends[0].data(),
                    m_ends[2].data());
    ComputeLaylines(sign, static_cast<float>(m_record.Backed()), m_ends[1].data(),
                    m_ends[3].data());
}

void LimitLaylinesLayer::Draw() {
    SetPosition(g_navWaypoint);
    m_anchorShown = owner->ProjectIfVisible(*this) != 0;
    if (m_anchorShown) Compute();
}

void LimitLaylinesLayer::Update() {
    if (!m_changed || !m_anchorShown) return;
    Compute();
    // Cleared only after a recompute, so a change seen while the anchor is hidden waits for the
    // next visible pass.
    m_changed = false;
}

void LimitLaylinesLayer::DrawTransient() {
    if (!m_anchorShown || !m_figure || g_currentDC == nullptr) return;
    QPainter& dc = *g_currentDC;
    const QPainter::CompositionMode oldMode = dc.compositionMode();
    const QPen oldPen = dc.pen();
    const bool oldAntialias = dc.testRenderHint(QPainter::Antialiasing);
    dc.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    // Antialiasing off so the erasing pass flips exactly the same pixels.
    dc.setRenderHint(QPainter::Antialiasing, false);
    QPen pen(QColor(m_settings.red, m_settings.green, m_settings.blue),
             std::max<int>(m_settings.thickness, 0), Qt::SolidLine, Qt::FlatCap);
    dc.setPen(pen);
    // Each distinct line once: in a steady wind the veered and backed pairs coincide, and the
    // same line drawn twice with not-xor would vanish.
    for (size_t i = 0; i < m_ends.size(); ++i) {
        if (std::find(m_ends.begin(), m_ends.begin() + static_cast<std::ptrdiff_t>(i), m_ends[i]) !=
            m_ends.begin() + static_cast<std::ptrdiff_t>(i))
            continue;
        // Offsets have y pointing up, so they are subtracted from window y.
        dc.drawLine(screenX, screenY, screenX + m_ends[i][0], screenY - m_ends[i][1]);
    }
    dc.setRenderHint(QPainter::Antialiasing, oldAntialias);
    dc.setPen(oldPen);
    dc.setCompositionMode(oldMode);
}

// ---------------------------------------------------------------- course line

void CourseLineLayer::Update() {
    (void)m_unused;
    m_boat = CurrentBoatPosition();
    const GeoBox box = ViewGeoBox(*owner);
    // The view's diagonal, so a line from any boat position inside the view reaches past its edge.
    const float length = (position(box.north, box.west) - position(box.south, box.east)).Range();
    float cog = 0.0f, ctw = 0.0f;
    // The flags record which readings exist; an end is updated only when its reading is there, and
    // DrawTransient draws only flagged lines.
    m_cog = ReadValue(18, cog);
    m_ctw = ReadValue(5, ctw);
    if (m_cog) m_cogEnd = m_boat + vec(length, MagneticToTrue(cog));
    if (m_ctw) m_ctwEnd = m_boat + vec(length, MagneticToTrue(ctw));
}

void CourseLineLayer::DrawTransient() {
    if (g_currentDC == nullptr) return;
    const GeoBox view = ViewGeoBox(*owner);
    PlotProjector projector(*owner);
    for (int line = 0; line < 2; ++line) {
        if (!(line == 0 ? m_cog : m_ctw)) continue;
        SetPosition(m_boat);
        // Projecting the boat sets screenX and screenY as the start of the leg.
        owner->Project(*this);
        // Red and not-xor for both; course over ground solid, course through the water dotted.
        RopLineSink sink(*g_currentDC, 2, line == 0 ? 0 : 1, QColor(255, 0, 0));
        int x = 0, y = 0;
        DrawLeg(m_boat, screenX, screenY, line == 0 ? m_cogEnd : m_ctwEnd, {120.0, 20}, view,
                projector, sink, x, y);
    }
}
