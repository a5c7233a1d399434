/*
 * Keeps a fixed ring of laser plot entries filled by OnShot, each with its time, leg, upwind flag,
 * averaged wind direction, bearing, distance and lead, and lets readers take the latest n entries
 * or walk back to a reset mark. A block average of variable 7, fed by UpdateWindAverage, supplies
 * the direction stored in each entry. The units bit is mirrored into a program-wide flag, which
 * the short FormatLaserDistance overload reads. The ring and its indices are guarded by
 * m_ringLock.
 */
#include "LaserPlotData.h"

#include <algorithm>
#include <cmath>

#include "Clock.h"
#include "NavPositions.h"
#include "Position.h"
#include "VariableAccess.h"
#include "VariableDescriptor.h"
#include "Waypoint.h"

LaserPlotData g_laserPlotData;

namespace {

using geo::kDegreesPerRadian;
// A block closes when more than this many seconds passed since the last one closed: with the
// once-a-second update a block holds 13 samples.
constexpr long long kBlockSeconds = 12;
// The program-wide copy of the units flag, bit 0: metres.
std::atomic<int> s_unitsMetres{1};

}  // namespace

// ---------------------------------------------------------------- wind average

void LaserWindAverage::SetMinutes(int minutes) {
    // With zero minutes there are no blocks, and Update then sets the mean to each sample.
    minutes = std::clamp(minutes, 0, kMaxMinutes);
    m_windowBlocks = minutes * kBlocksPerMinute;
    m_blocks.assign(static_cast<std::size_t>(m_windowBlocks), 0.0f);
    m_newest = -1;
    m_lastClose = 0;
    m_full = false;
    m_count = 0;
    m_blockMean.Set(0.0f);
    m_mean.Set(0.0f);
}

void LaserWindAverage::Update(float v, long long now) {
    if (m_windowBlocks == 0) {
        m_mean.Set(v);
        return;
    }
    ++m_count;
    // Weights run 1, 1/2, 1/3, … over a block's samples, so each sample counts equally in the
    // block mean.
    m_blockMean.MoveToward(v, 1.0f / static_cast<float>(m_count));
    // m_lastClose starts at 0, so the first update after SetMinutes closes a block at once with
    // one sample.
    if (now - m_lastClose <= kBlockSeconds) return;
    m_count = 0;
    m_lastClose = now;
    // With a window of N blocks, the k-th block is folded in with weight 1/k until the slot index
    // wraps. After that, the oldest block in the reused slot is taken out with 1/(N-1) and the new
    // one added with 1/N.
    if (m_newest == m_windowBlocks - 1) m_full = true;
    m_newest = (m_newest + 1) % m_windowBlocks;
    float weight;
    if (m_full) {
        m_mean.MoveAway(m_blocks[static_cast<std::size_t>(m_newest)],
                        1.0f / static_cast<float>(m_windowBlocks - 1));
        weight = 1.0f / static_cast<float>(m_windowBlocks);
    } else {
        weight = 1.0f / static_cast<float>(m_newest + 1);
    }
    m_blocks[static_cast<std::size_t>(m_newest)] = m_blockMean.Value();
    m_mean.MoveToward(m_blockMean.Value(), weight);
    m_blockMean.Set(0.0f);
}

// ---------------------------------------------------------------- plot data

void LaserPlotData::Start() {
    // Calling SetMinutes with the current minutes restarts the average empty.
    s_unitsMetres = m_units.load() & 1;
    m_average.SetMinutes(m_average.Minutes());
}

void LaserPlotData::UpdateWindAverage() {
    const float v = VariableValue(7);
    if (v == FloatValue::kNoValue || !std::isfinite(v)) return;
    m_average.Update(v, WallSeconds());
    m_twd = m_average.Value();
}

void LaserPlotData::SetAverageMinutes(int minutes) {
    m_average.SetMinutes(minutes);
    m_twd = m_average.Value();
}

int LaserPlotData::AverageMinutes() const { return m_average.Minutes(); }

void LaserPlotData::OnShot(const LaserShot& shot) {
    {
        std::lock_guard lock(m_ringLock);
        // m_wrapped is set as the index steps from the last slot back to 0.
        if (m_newest == kSlots - 1) m_wrapped = true;
        m_newest = (m_newest + 1) % kSlots;
        LaserPlotEntry& e = m_ring[static_cast<std::size_t>(m_newest)];
        e.time = static_cast<int32_t>(WallSeconds());
        e.leg = g_navWaypoint.GetRouteIndex();
        const float twa = VariableValue(8);
        e.upwind = twa != FloatValue::kNoValue && std::fabs(twa) < 90.0f ? 1 : 0;
        e.twd = m_twd.load();
        e.bearing = shot.bearing;
        e.distance = shot.distance;
        // The lead is the shot's distance along the averaged wind direction: 100 ft at bearing 30
        // with a direction of 0 gives about 86.6 ft, and 90 degrees off gives 0.
        e.lead = static_cast<float>(e.distance * std::cos((e.bearing - e.twd) / kDegreesPerRadian));
        // Before the first wrap, slot 0 is the reset mark, so a walk back stops at the oldest
        // entry.
        if (!m_wrapped && m_newest == 0) m_resetMark = 0;
    }
    // The entry is stored before the base call, so a window told of the shot already finds it in
    // the ring.
    LaserListener::OnShot(shot);
}

void LaserPlotData::ToggleUnits() {
    m_units ^= 1;
    s_unitsMetres = m_units.load() & 1;
}

void LaserPlotData::ResetPlot() {
    std::lock_guard lock(m_ringLock);
    // Before any shot, the mark stays where it was.
    if (m_newest >= 0) m_resetMark = m_newest;
}

int LaserPlotData::Count() const {
    std::lock_guard lock(m_ringLock);
    return m_wrapped ? kSlots : m_newest + 1;
}

std::vector<LaserPlotData::Row> LaserPlotData::LastOldestFirst(int n) const {
    std::lock_guard lock(m_ringLock);
    const int stored = m_wrapped ? kSlots : m_newest + 1;
    n = std::clamp(n, 0, stored);
    std::vector<Row> rows;
    rows.reserve(static_cast<std::size_t>(n));
    for (int k = n - 1; k >= 0; --k) {
        // Going back k slots wraps the index: with m_newest 2, k = 3 reads slot kSlots-1.
        const int i = (m_newest - k + kSlots) % kSlots;
        rows.push_back({m_ring[static_cast<std::size_t>(i)], i == m_resetMark});
    }
    return rows;
}

std::vector<LaserPlotEntry> LaserPlotData::NewestToResetMark() const {
    std::lock_guard lock(m_ringLock);
    std::vector<LaserPlotEntry> out;
    if (m_newest < 0) return out;
    int i = m_newest;
    for (;;) {
        out.push_back(m_ring[static_cast<std::size_t>(i)]);
        // The walk stops at the reset mark, at slot 0 before the ring has wrapped, or after one
        // full circle.
        if (i == m_resetMark) break;
        if (i == 0 && !m_wrapped) break;
        i = (i - 1 + kSlots) % kSlots;
        if (i == m_newest) break;
    }
    return out;
}

void LaserPlotData::Clear() {
    std::lock_guard lock(m_ringLock);
    m_ring = {};
    m_wrapped = false;
    m_newest = -1;
    m_resetMark = 0;
    // Clear also returns the units to metres and turns the average off.
    m_units = 1;
    s_unitsMetres = 1;
    m_average.SetMinutes(0);
    m_twd = 0.0f;
}

// ---------------------------------------------------------------- distance texts

namespace {
// A value that rounds to nothing shows as 0, not -0.
double NoNegativeZero(double v, double half) { return std::fabs(v) < half ? 0.0 : v; }
}  // namespace

std::string FormatLaserDistance(float feet, bool metres, float boatLengthFt) {
    if (!std::isfinite(feet)) return "     ";
    if (metres) {
        // Metres are rounded to whole numbers, and the clamp keeps the text within five
        // characters.
        const double m = std::clamp(static_cast<double>(feet) / kLaserFeetPerMetre, -9999.0, 99999.0);
        return FormatText("%5.0f", NoNegativeZero(m, 0.5));
    }
    // A zero, negative or non-finite boat length cannot give boat lengths, so blanks are shown
    // instead.
    if (!(boatLengthFt > 0.0f) || !std::isfinite(boatLengthFt)) return "     ";
    const double lengths = std::clamp(static_cast<double>(feet) / boatLengthFt, -99.9, 999.9);
    // With a 33 ft boat, 66 ft shows as "  2.0".
    return FormatText("%5.1f", NoNegativeZero(lengths, 0.05));
}

std::string FormatLaserDistance(float feet) {
    return FormatLaserDistance(feet, (s_unitsMetres.load() & 1) != 0, g_boatLength.load());
}
