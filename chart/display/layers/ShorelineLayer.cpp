/*
 * Reads the shore file's pieces within the view and draws each one as a polyline. Window points
 * come from the plot's flat projection, or from the chart when one is shown. ShoreProjection::Make
 * takes the plot's origin, reference, scale and rotation once per draw. DrawShore hands a
 * PainterShoreSink to WalkShoreFile, which calls MoveTo at the start of each piece and LineTo for
 * its later points.
 */
#include "ShorelineLayer.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

#include "ChartPlot.h"
#include "DataFolder.h"
#include "DrawContext.h"

namespace {

// Turns 1/360000 of a degree into radians; 57.29578 is degrees per radian.
constexpr double kRadiansPerUnit = 1.0 / (360000.0 * 57.29578);

/// Collects a piece's window points and draws it as one polyline.
class PainterShoreSink : public ShoreSink {
public:
    PainterShoreSink(QPainter& dc, const ShoreProjection& projection, ChartPlot* chart)
        : m_dc(dc), m_projection(projection), m_chart(chart) {}
    // The last piece has no following MoveTo, so it is drawn when the sink is destroyed at the end
    // of DrawShore.
    ~PainterShoreSink() override { Flush(); }
    void MoveTo(int32_t lat, int32_t lon) override {
        // A MoveTo starts a new piece, so the points gathered so far are drawn first.
        Flush();
        m_points.push_back(Point(lat, lon));
    }
    void LineTo(int32_t lat, int32_t lon) override { m_points.push_back(Point(lat, lon)); }

private:
    QPoint Point(int32_t lat, int32_t lon) const {
        int x = 0, y = 0;
        if (m_chart != nullptr) {
            // Shore points are in 1/12000 degree and chart positions in 1/360000 degree, so each
            // is multiplied by 30. The sum is taken in 64 bits before it is narrowed.
            const int64_t la = int64_t{lat} * 30, lo = int64_t{lon} * 30;
            m_chart->PosToWin(position(static_cast<int32_t>(la), static_cast<int32_t>(lo)), &x, &y);
        } else {
            m_projection.Project(lat, lon, x, y);
        }
        return {x, y};
    }
    void Flush() {
        // A piece with fewer than two points draws nothing and is dropped.
        if (m_points.size() >= 2) m_dc.drawPolyline(m_points.data(), static_cast<int>(m_points.size()));
        m_points.clear();
    }
    QPainter& m_dc;
    const ShoreProjection& m_projection;
    ChartPlot* m_chart;
    std::vector<QPoint> m_points;
};

}  // namespace

ShoreProjection ShoreProjection::Make(int32_t originX, int32_t originY, int32_t refLat,
                                      int32_t refLon, double scale, double rotationDeg) {
    ShoreProjection p;
    p.originX = originX;
    p.originY = originY;
    p.step = ShoreStep(scale);
    // Rotations under a tenth of a degree are treated as none, so the sine and cosine are not
    // worked out for them.
    p.rotated = std::fabs(rotationDeg) >= 0.1 ? 1 : 0;
    p.refLat = refLat;
    p.refLon = refLon;
    p.cosRefLat = std::cos(refLat * kRadiansPerUnit);
    // A nautical mile is 1/60 degree, which is 200 units of 1/12000 degree. At 400 pixels per mile
    // this gives 2 pixels per unit.
    p.pixelsPerUnit = scale / 200.0;
    p.minusRotation = -rotationDeg;
    if (p.rotated) {
        p.cosA = std::cos(p.minusRotation / 57.29578);
        p.sinA = std::sin(p.minusRotation / 57.29578);
    }
    return p;
}

void ShoreProjection::Project(int32_t lat, int32_t lon, int& x, int& y) const {
    // refLat / 30 brings the reference from 1/360000 to the file's 1/12000 degree. Longitude is
    // shrunk by the cosine of the reference latitude, and y grows downwards, so north is
    // subtracted.
    const double north = (lat - refLat / 30.0) * pixelsPerUnit;
    const double east = (lon - refLon / 30.0) * cosRefLat * pixelsPerUnit;
    double fx = originX + east;
    double fy = originY - north;
    if (rotated) {
        fx = originX + east * cosA - north * sinA;
        fy = originY - (north * cosA + east * sinA);
    }
    // Clamping before the int conversion keeps a point far off the view within the range an int
    // holds.
    x = static_cast<int>(std::clamp(fx, -1e9, 1e9));
    y = static_cast<int>(std::clamp(fy, -1e9, 1e9));
}

ShoreWalkResult DrawShore(const std::filesystem::path& path, int32_t west, int32_t north,
                          int32_t east, int32_t south, const ShoreProjection& projection,
                          QPainter& dc, ChartPlot* chartPlot) {
    // The view box goes from 1/360000 to 1/12000 degree, so it matches the file's units when
    // WalkShoreFile tests each piece against it.
    const ShoreRect view{west / 30, north / 30, east / 30, south / 30};
    // A step below one means no usable thinning, so nothing is read and an empty result is
    // returned.
    if (projection.step < 1) return {};
    PainterShoreSink sink(dc, projection, chartPlot);
    return WalkShoreFile(path, view, projection.step, sink);
}

void ShorelineLayer::Draw() {
    if (g_currentDC == nullptr) return;
    const ViewBox& v = owner->GetViewBox();
    const position& ref = owner->Reference();
    const ShoreProjection projection =
        ShoreProjection::Make(owner->OriginX(), owner->OriginY(), ref.Lat(), ref.Lon(),
                              owner->Scale(), owner->Rotation());
    // The chart is passed only while it is shown; otherwise the sink projects with the flat
    // projection built just above.
    DrawShore(DataFile("shore.d"), v.west, v.north, v.east, v.south, projection, *g_currentDC,
              owner->ChartShown() ? owner : nullptr);
}
