#pragma once
// The laser plot's data: the last 100 laser shots, each with the averaged true wind direction
// when it came and its lead (how far the target lies to windward of the boat), and the
// averaging of the true wind direction (variable 7) over blocks of 13 seconds, 5 blocks a
// minute, up to 30 minutes. The laser window's table and plot read it.
//
// Shots arrive on the laser thread; the averaging, the commands and the drawing run on the
// user-interface thread. The ring is kept under its own lock; a copy goes to whoever reads it.

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "FloatValue.h"
#include "LaserInput.h"

/// One stored shot (28 bytes).
struct LaserPlotEntry {
    int32_t time = 0;    ///< when it was stored, seconds since 1970
    int32_t leg = 0;     ///< route step index of the active waypoint
    int32_t upwind = 0;  ///< 1 when |true wind angle| (variable 8) was below 90
    float twd = 0;       ///< the averaged true wind direction then, degrees
    float bearing = 0;   ///< of the target, degrees
    float distance = 0;  ///< to the target, feet
    float lead = 0;      ///< distance x cos(bearing - twd), feet: to windward of the boat
};
static_assert(sizeof(LaserPlotEntry) == 28, "a laser plot entry is 28 bytes");

/// The true wind direction averaged over a window of 13-second blocks.
class LaserWindAverage {
public:
    static constexpr int kMaxMinutes = 30;
    static constexpr int kBlocksPerMinute = 5;
    /// Clamps to 0..30 minutes and restarts the averaging with 5 blocks a minute (0: none, the
    /// average is the present direction).
    void SetMinutes(int minutes);
    int Minutes() const { return m_windowBlocks / kBlocksPerMinute; }
    int WindowBlocks() const { return m_windowBlocks; }
    /// One step with the present direction v (degrees) at now (seconds since 1970).
    void Update(float v, long long now);
    /// The averaged direction, degrees in [0, 360).
    float Value() const { return m_mean.Value(); }

private:
    long long m_lastClose = 0;
    int m_windowBlocks = 0;
    int m_newest = -1;
    bool m_full = false;
    int m_count = 0;
    std::vector<float> m_blocks;
    Bearing m_blockMean;
    Bearing m_mean;
};

class LaserPlotData : public LaserListener {
public:
    static constexpr int kSlots = 100;

    LaserPlotData() : LaserListener(kShared) {}

    /// Start-up: publishes the units and makes the averaging window.
    void Start();
    /// The once-a-second step of the wind average from variable 7 (nothing while it has no
    /// value).
    void UpdateWindAverage();
    /// Stores the shot, then tells the window.
    void OnShot(const LaserShot& shot) override;

    /// Flips between metres and boat lengths.
    void ToggleUnits();
    bool Metres() const { return (m_units.load() & 1) != 0; }
    /// The plot starts again from the newest shot (nothing when there is none).
    void ResetPlot();
    void SetAverageMinutes(int minutes);
    int AverageMinutes() const;
    float AveragedTwd() const { return m_twd.load(); }

    /// An entry with whether it is the entry at the reset mark.
    struct Row {
        LaserPlotEntry entry;
        bool atResetMark = false;
    };
    /// The last n entries, oldest first.
    std::vector<Row> LastOldestFirst(int n) const;
    /// The entries from the newest back to the reset mark, newest first.
    std::vector<LaserPlotEntry> NewestToResetMark() const;
    int Count() const;
    /// Forgets every shot and setting (tests).
    void Clear();

private:
    mutable std::mutex m_ringLock;
    std::array<LaserPlotEntry, kSlots> m_ring{};
    bool m_wrapped = false;
    int m_newest = -1;
    int m_resetMark = 0;
    std::atomic<int> m_units{1};
    LaserWindAverage m_average;  ///< user-interface thread only
    std::atomic<float> m_twd{0.0f};
};

/// Distances as the laser window shows them, five characters: in metres "%5.0f" (clamped to
/// -9999..99999), or in boat lengths "%5.1f" (clamped to -99.9..999.9). Without a usable boat
/// length, or for a distance that is not a number, five blanks.
std::string FormatLaserDistance(float feet, bool metres, float boatLengthFt);
/// The same with the program's units (the laser window's choice) and boat length.
std::string FormatLaserDistance(float feet);

/// The program's one laser plot data, a shared listener of g_laserInput.
extern LaserPlotData g_laserPlotData;
