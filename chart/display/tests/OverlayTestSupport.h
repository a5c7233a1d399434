#pragma once
// A plain projection and a line recorder for the overlay geometry tests.

#include <cmath>
#include <vector>

#include "LegDrawing.h"

/// Equirectangular about (lat0, lon0): pixelsPerNm pixels to the nautical mile of latitude,
/// the longitude scaled by the cosine of lat0; (originX, originY) is the pixel of (lat0, lon0).
class FlatProjector : public ScreenProjector {
public:
    FlatProjector(int32_t lat0, int32_t lon0, double pixelsPerNm, int originX = 400,
                  int originY = 300)
        : m_lat0(lat0), m_lon0(lon0), m_scale(pixelsPerNm), m_ox(originX), m_oy(originY) {}
    void ToScreen(const position& p, int& x, int& y) override {
        const double north = (p.Lat() - m_lat0) / 6000.0;
        const double east = WrapLongitude(p.Lon() - m_lon0) / 6000.0 *
                            std::cos(m_lat0 / 360000.0 / 57.29578);
        x = m_ox + static_cast<int>(std::lround(east * m_scale));
        y = m_oy - static_cast<int>(std::lround(north * m_scale));
    }

private:
    int32_t m_lat0, m_lon0;
    double m_scale;
    int m_ox, m_oy;
};

struct RecordedLine {
    int x1, y1, x2, y2;
};

class LineRecorder : public LineSink {
public:
    void Line(int x1, int y1, int x2, int y2) override { lines.push_back({x1, y1, x2, y2}); }
    /// Runs of lines that join end to start.
    int Parts() const {
        int parts = 0;
        for (size_t i = 0; i < lines.size(); ++i)
            if (i == 0 || lines[i].x1 != lines[i - 1].x2 || lines[i].y1 != lines[i - 1].y2) ++parts;
        return parts;
    }
    std::vector<RecordedLine> lines;
};

constexpr int32_t Deg(double d) { return static_cast<int32_t>(d * 360000.0); }
