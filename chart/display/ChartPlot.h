#pragma once
// The chart plot's settings. This first cut holds what the navigation options change and
// writes the navigation state file "j_nav31.d" of the data folder:
//   line 1  boat length (feet), laser-to-bow distance (feet)                 "%10.1f %10.1f"
//   line 2  magnetic variation (degrees east), position source (1 estimated,
//           0 GPS), current rate and direction variables, current update
//           period (minutes)                                                  "%5.1f %d %d %d %4.1f"
//   line 3  manual current rate and direction (variables 32, 33), route step
//           of the active waypoint                                            "%6.3f %6.3f %d"
// Further lines belong to the chart plot's own settings; lines already in the file after the
// third are kept as they are.

#include <atomic>

class ChartPlot {
public:
    /// Writes the navigation state file from the present settings (through a temporary file);
    /// false when it could not be written.
    bool SaveSettings() const;

    float VectorScale() const { return m_vectorScale; }
    void SetVectorScale(float v) { m_vectorScale = v; }
    float VectorGap() const { return m_vectorGap; }
    void SetVectorGap(float v) { m_vectorGap = v; }
    /// Grid layer spacing, nautical miles.
    float GridSpacing() const { return m_gridSpacing; }
    void SetGridSpacing(float nm) { m_gridSpacing = nm; }
    /// Grid layer type: 0 great circles, 1 latitude circles.
    int GridType() const { return m_gridType; }
    void SetGridType(int type) { m_gridType = type; }

private:
    std::atomic<float> m_vectorScale{1.0f};
    std::atomic<float> m_vectorGap{1.0f};
    std::atomic<float> m_gridSpacing{1.0f};
    std::atomic<int> m_gridType{0};
};

extern ChartPlot g_chartPlot;
