#include "IF_Modes.h"

#include <cmath>

#include <QImage>
#include <QPainter>
#include <QPen>

#include "UiServices.h"

namespace {

int32_t Cut(float degrees) { return static_cast<int32_t>(static_cast<double>(degrees) * 360000.0); }

}  // namespace

// Unreferenced image ---------------------------------------------------------------------------

IF_UnreferencedDisplay::IF_UnreferencedDisplay() { type = IF_UNREFERENCED; }

void IF_UnreferencedDisplay::Init(QImage* img, const std::string& path, IF_Display* ownerObject) {
    TakeImage(img);
    owner = ownerObject;
    geoPath = path;
    georeferenced = 0;
    pointCount = 0;
    *world = QTransform();
    // The georeferencing window opens here once it exists in this build.
}

int IF_UnreferencedDisplay::AddGeoRef(POINT p, float latDeg, float lonDeg) {
    int needed = 0;
    if (targetType == IF_MERCATOR || targetType == IF_WARP) needed = 2;
    else if (targetType == IF_EQUIDISTANT || targetType == IF_POLAR) needed = 3;
    if (needed == 0) return 0;  // no projection chosen yet: the click adds nothing
    if (pointCount < needed) {
        GeoRefPoint& g = points[pointCount];
        g.x = p.x;
        g.y = p.y;
        g.pos.SetLat(Cut(latDeg));
        g.pos.SetLon(Cut(lonDeg));
        ++pointCount;
    }
    if (pointCount < needed) return 0;
    if (!geofile::Write(geoPath, targetType, points, needed, nullptr)) return 0;  // next click retries
    QImage* handed = image;
    image = nullptr;
    if (owner) owner->Remake(targetType, handed, std::string(geoPath));
    else delete handed;
    return 1;
}

void IF_UnreferencedDisplay::Show(CDC* dc) {
    if (!dc || !image) return;
    DrawImage(dc);
    dc->save();
    dc->setWorldTransform(*world);
    dc->setPen(QPen(QColor(255, 0, 0, 180), 3));
    dc->setBrush(Qt::NoBrush);
    for (int i = 0; i < pointCount; ++i)
        dc->drawRect(QRectF(points[i].x, imageHeight - points[i].y, 2, 2));
    dc->restore();
}

// Equidistant ------------------------------------------------------------------------------------

IF_EquidistantDisplay::IF_EquidistantDisplay() { type = IF_EQUIDISTANT; }

void IF_EquidistantDisplay::Init(QImage* img, const std::string& path) {
    TakeImage(img);
    georeferenced = 0;
    geoPath = path;
    if (!path.empty() && geofile::ReadPoints(path, 3, points)) {
        if (georef::SolveAffine(points, L, M)) {
            solved = 1;
            georeferenced = 1;
        } else {
            Ui().MessageBox("Georeferencing Error!", MB_OK);
        }
    }
    *world = QTransform();
}

void IF_EquidistantDisplay::IF_Show(CDC* dc) {
    if (solved) Show(dc);
}

int IF_EquidistantDisplay::IF_win_to_pos(position* out, int x, int y) {
    if (!out) return 0;
    if (!image || !solved) {
        *out = position(0, 0);
        return 0;
    }
    ClientToWorld(x, y);
    out->SetLat(static_cast<int32_t>(std::floor(L[0] + L[1] * x + L[2] * y + 0.5)));
    out->SetLon(static_cast<int32_t>(std::floor(M[0] + M[1] * x + M[2] * y + 0.5)));
    return 1;
}

void IF_EquidistantDisplay::IF_pos_to_win(position pos, int* x, int* y) {
    if (!image || !solved) {  // unsolved: no coefficients to invert
        if (x) *x = -1;
        if (y) *y = -1;
        return;
    }
    const double dlat = pos.Lat() - L[0], dlon = pos.Lon() - M[0];
    const double det = M[1] * L[2] - L[1] * M[2];
    const double wx = std::floor((dlon * L[2] - dlat * M[2]) / det + 0.5);
    const double wy = imageHeight - std::floor((dlat * M[1] - dlon * L[1]) / det + 0.5);
    const QPointF p = world->map(QPointF(wx, wy));
    if (x) *x = static_cast<int>(std::floor(p.x() + 0.5));
    if (y) *y = static_cast<int>(std::floor(p.y() + 0.5));
}

// Mercator ---------------------------------------------------------------------------------------

IF_MercatorDisplay::IF_MercatorDisplay() { type = IF_MERCATOR; }

void IF_MercatorDisplay::Init(QImage* img, const std::string& path) {
    TakeImage(img);
    georeferenced = 0;
    geoPath = path;
    // Two points of one longitude give no scale: the chart stays uncalibrated.
    if (!path.empty() && geofile::ReadPoints(path, 2, points) &&
        georef::Calibrate(points[0], points[1], m))
        georeferenced = 1;
    *world = QTransform();
}

void IF_MercatorDisplay::IF_pos_to_win(position pos, int* x, int* y) {
    if (!georeferenced) return;
    int wx, wy;
    georef::MercatorToWorld(m, pos.Lat(), pos.Lon(), wx, wy);
    WorldToClient(wx, wy);
    if (x) *x = wx;
    if (y) *y = wy;
}

int IF_MercatorDisplay::IF_win_to_pos(position* out, int x, int y) {
    if (!georeferenced || !out) return 0;
    ClientToWorld(x, y);
    *out = georef::MercatorFromWorld(m, x, y);
    return 1;
}
