/*
 * Carries out the photochart display modes. The unreferenced image gathers clicked points and,
 * once it has enough for its target projection, writes the ".geo" file and hands its image to the
 * owner's Remake. The equidistant, Mercator and polar modes read their points in Init and
 * calibrate from them. The warped capture rotates positions into a frame with the chosen centre at
 * the pole, projects them stereographically and scales them into the host rectangle; IF_DoPixelMap
 * must build its mesh before Show draws anything. Positions count 360000 units per degree
 * throughout.
 */
#include "IF_Modes.h"

#include <cmath>
#include <cstdlib>

#include <QImage>
#include <QPainter>
#include <QPen>

#include "AtomicFile.h"
#include "CNumbers.h"
#include "GeoRefWindow.h"
#include "Profile.h"
#include "UiServices.h"

namespace {

// Degrees to position units, for example 60.5 degrees gives 21,780,000.
int32_t Cut(float degrees) { return georef::ToInt(static_cast<double>(degrees) * 360000.0); }

}  // namespace

// Unreferenced image ---------------------------------------------------------------------------

IF_UnreferencedDisplay::IF_UnreferencedDisplay() { type = IF_UNREFERENCED; }

// Each Init resets the point count and opens a new georeferencing window. The owner is kept so
// that a finished georeference can be passed back to it.
void IF_UnreferencedDisplay::Init(QImage* img, const std::string& path, IF_Display* ownerObject) {
    TakeImage(img);
    owner = ownerObject;
    geoPath = path;
    georeferenced = 0;
    pointCount = 0;
    *world = QTransform();
    OpenGeoRefWindow();
}

// The pointer is cleared before DisplayGone, so this display no longer refers to the window while
// the window reacts.
IF_UnreferencedDisplay::~IF_UnreferencedDisplay() {
    if (window) {
        GeoRefWindow* w = window;
        window = nullptr;
        w->DisplayGone();  // the window goes with the display it works on
    }
}

void IF_UnreferencedDisplay::OpenGeoRefWindow() {
    window = new GeoRefWindow(this, type);
    window->show();
}

// A Mercator or warp target needs 2 points and an equidistant or polar target needs 3. Clicks past
// that count are not stored, but they retry the write. With a Mercator target, the first click
// stores point 0 and returns 0; the second stores point 1, writes the file and returns 1.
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
    // A georeference that cannot be written is told; the points stay, and the next click tries
    // again.
    std::string why;
    if (!geofile::Write(geoPath, targetType, points, needed, GridRecord(), &why)) {
        TellCannotWrite(geoPath, why);
        return 0;
    }
    // The image pointer is cleared before Remake, so this display no longer owns the image it
    // hands over; with no owner the image is deleted instead.
    QImage* handed = image;
    image = nullptr;
    if (owner) owner->Remake(targetType, handed, std::string(geoPath));
    else delete handed;
    return 1;
}

// Point rows count up from the bottom, so they are flipped for drawing: with imageHeight 600, y =
// 100 is drawn on row 500.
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

// L gives latitude and M gives longitude as affine functions of world x and y. An empty path or an
// unreadable file leaves the display unsolved with no message; only a failed solve tells the user.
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

// Latitude is L0 + L1·x + L2·y, rounded to the nearest unit by floor(v + 0.5). While unsolved it
// writes position (0, 0) and returns 0.
int IF_EquidistantDisplay::IF_win_to_pos(position* out, int x, int y) {
    if (!out) return 0;
    if (!image || !solved) {
        *out = position(0, 0);
        return 0;
    }
    ClientToWorld(x, y);
    out->SetLat(georef::ToInt(std::floor(L[0] + L[1] * x + L[2] * y + 0.5)));
    out->SetLon(georef::ToInt(std::floor(M[0] + M[1] * x + M[2] * y + 0.5)));
    return 1;
}

// Inverts the linear part by Cramer's rule. With L = {0, 0, 100} and M = {0, 100, 0}, det = 10000,
// and lat 500, lon 300 give wx = 3 and wy = 5, which reproduce 500 and 300 going forward. With
// imageHeight 600 that is row 595, and the view transform then maps it.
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
    if (x) *x = georef::ToInt(std::floor(p.x() + 0.5));
    if (y) *y = georef::ToInt(std::floor(p.y() + 0.5));
}

// Mercator ---------------------------------------------------------------------------------------

IF_MercatorDisplay::IF_MercatorDisplay() { type = IF_MERCATOR; }

// An empty path or a failed read leaves the chart uncalibrated, just like a failed Calibrate.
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

// While uncalibrated, *x and *y keep whatever the caller put in them.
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

// Polar stereographic ----------------------------------------------------------------------------

namespace {
// Converts degrees to radians in the polar formulas; kUnitsPerRadian converts radians back into
// position units.
constexpr double kRadPerDegree = 0.01745329237161969;
constexpr double kUnitsPerRadian = 20626480.8;
const double kPolarPi = 4.0 * std::atan(1.0);
}  // namespace

IF_PolarDisplay::IF_PolarDisplay() { type = IF_POLAR; }

IF_PolarDisplay::~IF_PolarDisplay() { delete stretch; }

// A failed Calibrate leaves georeferenced at 0. Show draws nothing until a Calibrate has created
// the stretch.
void IF_PolarDisplay::Init(QImage* img, const std::string& path) {
    TakeImage(img);
    georeferenced = 0;
    geoPath = path;
    if (!path.empty() && geofile::ReadPoints(path, 3, points)) Calibrate();
    *world = QTransform();
}

// The distance from the pole is tan(colatitude/2)·radius. Latitude 90 lands on the pole and
// latitude 0 lands one radius away (256 pixels with the default radius). The central meridian
// points along +y.
void IF_PolarDisplay::ProjectToWorld(const position& pos, int& wx, int& wy) const {
    const double c = kPolarPi / 2 - pos.Lat() / 360000.0 * kRadPerDegree;
    const double theta = (centralMeridian - pos.Lon() / 360000.0) * kRadPerDegree;
    const double t = std::tan(c / 2);
    wx = georef::ToInt(std::floor(std::sin(theta) * t * radius + 0.5) + poleX);
    wy = georef::ToInt(std::floor(std::cos(theta) * t * radius + 0.5) + poleY);
}

// Inverts ProjectToWorld. The distance gives latitude through 90° − 2·atan(r/radius), and the sign
// of dy picks the atan branch so the angle matches the forward sin/cos.
position IF_PolarDisplay::WorldToPosition(int x, int y) const {
    const double dx = static_cast<double>(x) - poleX, dy = static_cast<double>(y) - poleY;
    const double phi = kPolarPi / 2 - 2.0 * std::atan(std::sqrt(dx * dx + dy * dy) / radius);
    double theta = 0.0;  // at the pole itself every longitude fits: the central one is taken
    if (dx != 0.0 || dy != 0.0) theta = dy >= 0 ? -std::atan(dx / dy) : kPolarPi - std::atan(dx / dy);
    const double lambda = theta + centralMeridian * kRadPerDegree;
    position out;
    out.SetLat(georef::ToInt(phi * kUnitsPerRadian));
    out.SetLon(georef::ToInt(lambda * kUnitsPerRadian));
    return out;
}

// Unlike Mercator, this converts even when uncalibrated, using the default radius and central
// meridian.
void IF_PolarDisplay::IF_pos_to_win(position pos, int* x, int* y) {
    int wx, wy;
    ProjectToWorld(pos, wx, wy);
    WorldToClient(wx, wy);
    if (x) *x = wx;
    if (y) *y = wy;
}

int IF_PolarDisplay::IF_win_to_pos(position* out, int x, int y) {
    if (!out) return 0;
    ClientToWorld(x, y);
    *out = WorldToPosition(x, y);
    return 1;
}

// The central meridian is point 0's longitude plus 180. That places point 0 straight below the
// pole, which is why the pole's column is point 0's column.
bool IF_PolarDisplay::Calibrate() {
    *world = QTransform();
    const GeoRefPoint &p0 = points[0], &p1 = points[1], &p2 = points[2];
    centralMeridian = p0.pos.Lon() / 360000.0 + 180.0;
    while (centralMeridian > 360.0) centralMeridian -= 360.0;
    poleX = p0.x;
    const double t0 = std::tan((kPolarPi / 2 - p0.pos.Lat() / 360000.0 * kRadPerDegree) * 0.5);
    const double t1 = std::tan((kPolarPi / 2 - p1.pos.Lat() / 360000.0 * kRadPerDegree) * 0.5);
    if (t0 == t1) return false;  // two points of one latitude give no radius
    // The rows may lie further apart than an int spans.
    radius = std::fabs((static_cast<double>(p0.y) - p1.y) / (t0 - t1));
    // poleY is zeroed first so the projection of point 0 yields its offset from the pole. poleY
    // then moves so that point 0 falls on its own row.
    poleY = 0;
    int wx, wy;
    IF_pos_to_win(p0.pos, &wx, &wy);
    ClientToWorld(wx, wy);
    poleY = georef::ToInt(static_cast<double>(p0.y) - wy);
    int x0, y0, x2p, y2p;
    IF_pos_to_win(p0.pos, &x0, &y0);
    int x2 = p2.x, y2 = 0;
    WorldToClient(x2, y2);
    IF_pos_to_win(p2.pos, &x2p, &y2p);
    if (x2 == x0) return false;  // point 2 in point 0's column: no stretch
    // k compares how far the projection puts point 2 from point 0's column with how far the image
    // has it. The stretch scales image x about x0 by |k|, so point 2's column moves onto its
    // projected column.
    const double k = double(x2p - x0) / double(x2 - x0);
    delete stretch;
    stretch = new QTransform(QTransform::fromTranslate(-x0, 0) * QTransform::fromScale(std::fabs(k), 1) *
                             QTransform::fromTranslate(x0, 0));
    georeferenced = 1;
    return true;
}

// The stretch applies before the view transform. The graticule is drawn even without an image.
void IF_PolarDisplay::Show(CDC* dc) {
    if (!dc || !stretch) return;
    if (image) {
        dc->save();
        dc->setWorldTransform(*stretch * *world);
        dc->drawImage(0, 0, *image);
        dc->restore();
    }
    DrawGrid(dc);
}

// The painter's transform is reset because IF_pos_to_win already returns window pixels. Parallels
// run from 90 down to just above 0 and meridians from 0 to just below 90, each traced in 0.2°
// steps. The 1800-point cap equals one full 360° parallel.
void IF_PolarDisplay::DrawGrid(CDC* dc) {
    if (!dc || grid.gridType == 0) return;
    dc->save();
    dc->resetTransform();
    dc->setPen(QPen(QColor(0, 255, 0), 1));
    auto point = [this](float lat, float lon) {
        position p;
        p.SetLat(static_cast<int32_t>(static_cast<double>(lat) * 360000.0));
        p.SetLon(static_cast<int32_t>(static_cast<double>(lon) * 360000.0));
        int x = 0, y = 0;
        IF_pos_to_win(p, &x, &y);
        return QPoint(x, y);
    };
    QPolygon line;
    for (float lat = 90.0f; lat > 0.0f; lat -= grid.parallelSpacing) {
        line.clear();
        for (float lon = 0.0f; lon < 360.0f && line.size() < 1800; lon += 0.2f) line << point(lat, lon);
        dc->drawPolyline(line);
    }
    for (float lon = 0.0f; lon < 360.0f; lon += grid.meridianSpacing) {
        line.clear();
        for (float lat = 0.0f; lat < 90.0f && line.size() < 1800; lat += 0.2f) line << point(lat, lon);
        dc->drawPolyline(line);
    }
    dc->restore();
}

// Rotation-point chooser -------------------------------------------------------------------------

IF_RotationPointDisplay::IF_RotationPointDisplay() {
    type = IF_ROTATION_POINT;
    targetType = IF_WARP;
    // Grid type and spacings come from photochart.INI beside the application's profile, defaulting
    // to type 2 and 10-degree spacings. The warp target means two clicks complete the file, and
    // that file then carries this grid record.
    const Profile profile(AppProfilePath().parent_path() / "photochart.INI");
    grid.gridType = profile.GetInt("nordlyx", "ProjGridType", 2);
    grid.meridianSpacing = CStrToF(profile.GetString("nordlyx", "ProjMeridSpc", "10.0").c_str(), nullptr);
    grid.parallelSpacing = CStrToF(profile.GetString("nordlyx", "ProjParaSpc", "10.0").c_str(), nullptr);
}

// Warped capture ---------------------------------------------------------------------------------

namespace {

// Position units to radians, the inverse of kUnitsPerRadian.
constexpr double kRadPerUnit = 4.848136769894358e-8;

// While the grid about the projection centre is drawn, the warped capture's conversions work in
// its frame: no rotation to or from it. One switch for the library (all on one thread).
bool g_frameGrid = false;

// Subtracts a shift in degrees from the longitude: 30° shifted by 10 becomes 20°.
void ShiftLongitude(position& p, double degrees) {
    p.SetLon(georef::ToInt(p.Lon() - degrees * 360000.0));
}

// Turns the point's unit vector in the X–Z plane and leaves Y unchanged. With c = 0 and s = 1, the
// point at latitude 0, longitude 0 moves to the north pole.
void RotateAboutY(position& p, double c, double s) {
    const double phi = p.Lat() * kRadPerUnit, lambda = p.Lon() * kRadPerUnit;
    const double X = std::cos(phi) * std::cos(lambda), Y = std::cos(phi) * std::sin(lambda),
                 Z = std::sin(phi);
    const double X2 = X * c - Z * s, Z2 = Z * c + X * s;
    const double lambda2 = std::atan2(Y, X2);
    const double phi2 = std::atan(Z2 / std::sqrt(X2 * X2 + Y * Y));
    p.SetLat(georef::ToInt(phi2 * kUnitsPerRadian));
    p.SetLon(georef::ToInt(lambda2 * kUnitsPerRadian));
}

}  // namespace

// Grid type 3 draws the graticule in the projection frame, about the centre.
IF_WarpDisplay::IF_WarpDisplay() {
    type = IF_WARP;
    radius = 9613474.4;
    grid.gridType = 3;
}

// The shift puts the centre on meridian 0, the tilt by its colatitude moves it to the pole, and
// the turn rotates about that pole. RotateFromFrame undoes the three steps in reverse order with
// the signs reversed.
void IF_WarpDisplay::RotateToFrame(position& p) const {
    ShiftLongitude(p, lonShift);
    RotateAboutY(p, cosTilt, sinTilt);
    ShiftLongitude(p, turn);
}

void IF_WarpDisplay::RotateFromFrame(position& p) const {
    ShiftLongitude(p, -turn);
    RotateAboutY(p, cosTilt, -sinTilt);
    ShiftLongitude(p, -lonShift);
}

// For a centre at 60°N the tilt is 30°. Checking this: latitude 60 rotated by 30 gives sin 90,
// which is the pole.
void IF_WarpDisplay::SetProjectionCentre(const position& p) {
    const double tilt = (90.0 - p.Lat() / 360000.0) * kPolarPi / 180.0;
    cosTilt = std::cos(tilt);
    sinTilt = std::sin(tilt);
    lonShift = static_cast<float>(p.Lon() / 360000.0);
    centre = position(p.Lat(), p.Lon());
}

// Without a host callback this returns a default-constructed position.
position IF_WarpDisplay::HostPosition(int x, int y) const {
    position out;
    if (pixelToPosition) {
        s_IF_PixelQuery query{&out, x, y};
        pixelToPosition(&query);
    }
    return out;
}

// The host rectangle and callbacks are copied before Init, because SetupFromPoints needs them and
// row flips use the rectangle's height.
void IF_WarpDisplay::Init(QImage* img, const std::string& path, IF_Display* ownerObject) {
    if (ownerObject) {
        const s_IF_WarpInfo& info = ownerObject->GetWi();
        hostRect = info.rect;
        pixelToPosition = info.pixelToPosition;
        positionToPixel = info.positionToPixel;
        waypoint = info.waypoint;
    }
    Init(img, path);
}

// Both the two points and the grid record must be read. Notice 1 follows the setup even if
// Calibrate returns false.
void IF_WarpDisplay::Init(QImage* img, const std::string& path) {
    TakeImage(img);
    georeferenced = 0;
    geoPath = path;
    if (!path.empty() && geofile::ReadPoints(path, 2, points) && geofile::ReadGrid(path, grid)) {
        SetupFromPoints();
        Calibrate();
        UpdateNavWindow(1, 0.0f);
    }
    *world = QTransform();
}

// The file's points are host world pixels, so they are flipped to window rows before the host is
// asked for their positions. turn = 180 − bearing, so a bearing of 90° gives a turn of 90. The
// file points are then replaced by their frame positions, with point 0 moved to the host
// rectangle's middle column.
void IF_WarpDisplay::SetupFromPoints() {
    const int xc = (hostRect.left + hostRect.right) / 2;
    int x = points[0].x, y = points[0].y;
    WorldToClient(x, y);
    SetProjectionCentre(HostPosition(x, y));
    x = points[1].x;
    y = points[1].y;
    WorldToClient(x, y);
    second = HostPosition(x, y);
    const float bearing = (second - centre).Bearing();
    turn = -(bearing - 180.0f);
    position c(centre.Lat(), centre.Lon()), s(second.Lat(), second.Lon());
    RotateToFrame(c);
    RotateToFrame(s);
    points[0].pos = c;
    points[0].x = xc;
    points[1].pos = s;
}

// The centre projects to world (0, 0), which then maps to the origin at 0.9 of the host height.
// The second point is scaled to 0.8 host heights from there. With bottom 500 and wy = −2000,
// meshScale is 0.2 and the second point lands on row 50. A wy of 0 leaves the calibration as it
// was.
bool IF_WarpDisplay::Calibrate() {
    *world = QTransform();
    poleX = poleY = originX = originY = 0;
    int wx, wy;
    ProjectToWorld(points[1].pos, wx, wy);
    if (wy == 0) return false;
    meshScale = std::fabs(hostRect.bottom * 0.8 / wy);
    originY = static_cast<int32_t>(std::floor(hostRect.bottom * 0.9 + 0.5));
    originX = points[0].x;
    georeferenced = 1;
    return true;
}

// The order is rotate into the frame, project, scale, offset, then flip to a window row;
// IF_win_to_pos undoes the same steps backwards. g_frameGrid skips the rotation while the frame
// grid is drawn.
void IF_WarpDisplay::IF_pos_to_win(position pos, int* x, int* y) {
    position p(pos.Lat(), pos.Lon());
    if (!g_frameGrid) RotateToFrame(p);
    int wx, wy;
    ProjectToWorld(p, wx, wy);
    wx = georef::ToInt(std::floor(wx * meshScale + originX + 0.5));
    wy = georef::ToInt(std::floor(wy * meshScale + originY + 0.5));
    WorldToClient(wx, wy);
    if (x) *x = wx;
    if (y) *y = wy;
}

int IF_WarpDisplay::IF_win_to_pos(position* out, int x, int y) {
    if (!out) return 0;
    ClientToWorld(x, y);
    const int wx = georef::ToInt(std::floor((x - originX) / meshScale + 0.5));
    const int wy = georef::ToInt(std::floor((y - originY) / meshScale + 0.5));
    position p = WorldToPosition(wx, wy);
    if (!g_frameGrid) RotateFromFrame(p);
    *out = p;
    return 1;
}

// For each 10-pixel cell of the host rectangle, the host gives the positions at three corners,
// from one pixel before the cell to 12 pixels after it, which overlaps the neighbouring cells.
// This projection maps those corners to window pixels. A 100 × 50 rectangle yields 50 cells.
int IF_WarpDisplay::IF_DoPixelMap() {
    const int w = hostRect.right - hostRect.left, h = hostRect.bottom - hostRect.top;
    mesh.clear();
    cellSize = 10;
    auto corner = [this](int x, int y) {
        int px = 0, py = 0;
        IF_pos_to_win(HostPosition(x, y), &px, &py);
        return QPointF(px, py);
    };
    for (int i = 0; i < w; i += cellSize)
        for (int j = 0; j < h; j += cellSize)
            mesh.push_back({i, j, corner(i - 1, j - 1), corner(i + 12, j - 1), corner(i - 1, j + 12)});
    georeferenced = 1;
    UpdateNavWindow(2, turn);
    return 1;
}

// Smoothing is off. Each block is filled black first, so any part outside the capture stays black.
void IF_WarpDisplay::Show(CDC* dc) {
    if (!dc || !image || mesh.empty()) return;
    dc->save();
    dc->setRenderHint(QPainter::SmoothPixmapTransform, false);
    for (const MeshCell& cell : mesh) {
        // A 13 x 13 block from one pixel before the cell, onto the parallelogram of its corners.
        QImage block(13, 13, QImage::Format_RGB32);
        block.fill(Qt::black);
        {
            QPainter b(&block);
            b.drawImage(0, 0, *image, cell.i - 1, cell.j - 1, 13, 13);
        }
        // The transform sends the block's 13 columns along upper-left to upper-right and its 13
        // rows along upper-left to lower-left, so the block fills its cell's parallelogram in
        // window pixels.
        const QPointF across = (cell.upperRight - cell.upperLeft) / 13.0;
        const QPointF down = (cell.lowerLeft - cell.upperLeft) / 13.0;
        dc->setTransform(QTransform(across.x(), across.y(), down.x(), down.y(), cell.upperLeft.x(),
                                    cell.upperLeft.y()));
        dc->drawImage(0, 0, block);
    }
    dc->restore();
    DrawGrid(dc);
}

// For grid type 2 with a waypoint, grid positions have the waypoint at their pole, and this
// converts them back to true positions. Every other case returns p unchanged. TrueToGrid does the
// inverse: shift by the waypoint's longitude, then tilt by its colatitude.
position IF_WarpDisplay::GridToTrue(position p) const {
    if (grid.gridType == 2 && waypoint) {
        const double a = (90.0 - waypoint->Lat() / 360000.0) * kPolarPi / 180.0;
        RotateAboutY(p, std::cos(a), -std::sin(a));
        ShiftLongitude(p, -waypoint->Lon() / 360000.0);
    }
    return p;
}

position IF_WarpDisplay::TrueToGrid(position p) const {
    if (grid.gridType == 2 && waypoint) {
        const double a = (90.0 - waypoint->Lat() / 360000.0) * kPolarPi / 180.0;
        ShiftLongitude(p, waypoint->Lon() / 360000.0);
        RotateAboutY(p, std::cos(a), std::sin(a));
    }
    return p;
}

void IF_WarpDisplay::DrawGrid(CDC* dc) {
    if (!dc || grid.gridType == 0 || (grid.gridType == 2 && !waypoint)) return;
    // With type 3 the conversions skip the frame rotation, so grid positions are frame positions
    // and the graticule centres on the projection centre. Type 1 uses true positions. The early
    // returns come before this flag is set.
    g_frameGrid = grid.gridType == 3;
    // The grid positions of the host rectangle's corners give the range to draw.
    int latMin = 90, latMax = -90, lonMin = 360, lonMax = -360;
    for (POINT c : {POINT{0, 0}, POINT{hostRect.right, 0}, POINT{hostRect.right, hostRect.bottom},
                    POINT{0, hostRect.bottom}}) {
        position p;
        IF_win_to_pos(&p, c.x, c.y);
        const position g = TrueToGrid(p);
        const int lat = static_cast<int>(g.Lat() / 360000.0), lon = static_cast<int>(g.Lon() / 360000.0);
        latMin = std::min(latMin, lat);
        latMax = std::max(latMax, lat);
        lonMin = std::min(lonMin, lon);
        lonMax = std::max(lonMax, lon);
    }
    auto sigma = [](int v) { return v < 0 ? -1 : 1; };
    // Corner degrees are widened to multiples of ten: latitudes from 23 to 47 become 20 to 50.
    int latHi = (latMax / 10 + sigma(latMax)) * 10, latLo = (latMin / 10) * 10;
    int lonHi = (lonMax / 10 + sigma(lonMax)) * 10, lonLo = (lonMin / 10) * 10;
    int poleX = 0, poleY = 0;
    // The grid's pole is found in window pixels. If it lies inside the host rectangle, all
    // meridians and latitudes up to 90 are drawn. Otherwise the range grows by one spacing on each
    // side.
    IF_pos_to_win(GridToTrue(position(90 * 360000, 0)), &poleX, &poleY);
    CRect host(hostRect);
    // Normalizing orders the edges so PtInRect works even when the rectangle's edges are swapped.
    host.NormalizeRect();
    if (host.PtInRect(POINT{poleX, poleY})) {
        lonLo = 0;
        lonHi = 360;
        latHi = 90;
    } else {
        const int dLon = static_cast<int>(std::lround(grid.meridianSpacing));
        const int dLat = static_cast<int>(std::lround(grid.parallelSpacing));
        lonLo -= dLon;
        lonHi += dLon;
        latLo -= dLat;
        latHi += dLat;
    }
    dc->save();
    dc->resetTransform();
    dc->setPen(QPen(QColor(0, 255, 0), 1));
    auto at = [this](float lat, float lon) {
        position g;
        g.SetLat(static_cast<int32_t>(static_cast<double>(lat) * 360000.0));
        g.SetLon(static_cast<int32_t>(static_cast<double>(lon) * 360000.0));
        int x = 0, y = 0;
        IF_pos_to_win(GridToTrue(g), &x, &y);
        return QPoint(x, y);
    };
    QPolygon line;
    auto flush = [&] {
        // A line with one point is dropped. Lines longer than 1800 points continue in a new
        // polyline starting after the flushed part.
        if (line.size() > 1) dc->drawPolyline(line);
        line.clear();
    };
    // Lines are drawn only when both spacings are positive.
    if (grid.parallelSpacing > 0 && grid.meridianSpacing > 0) {
        for (float lat = float(latLo); lat < latHi; lat += grid.parallelSpacing) {
            for (float lon = float(lonLo); lon < lonHi; lon += 0.2f) {
                line << at(lat, lon);
                if (line.size() == 1800) flush();  // a polyline holds 1,800 points at most
            }
            flush();
        }
        for (float lon = float(lonLo); lon < lonHi; lon += grid.meridianSpacing) {
            for (float lat = float(latLo); lat < latHi; lat += 0.2f) {
                line << at(lat, lon);
                if (line.size() == 1800) flush();
            }
            flush();
        }
    }
    dc->restore();
    // The flag is cleared so other conversions rotate through the frame again.
    g_frameGrid = false;
}
