/*
 * Manages a chain of displays. An IF_Display owns an image, its .geo path, three points and a view
 * transform, and forwards most IF_ calls to the concrete display in current, which Make or Remake
 * creates. Loading an image reads the .geo type and makes the matching display. Zooming and
 * panning change the innermost display's transform from image pixels to window pixels and report
 * the window corners as positions. World y counts up from the image's bottom, so conversions flip
 * it by imageHeight.
 */
#include "IF_Display.h"

#include <cmath>
#include <fstream>

#include <QCoreApplication>
#include <QEvent>
#include <QFileDialog>
#include <QImage>
#include <QPainter>

#include "IF_Modes.h"
#include "UiServices.h"

IF_Display::IF_Display() : world(new QTransform) {}

// world is allocated first so that operator= has a transform to copy into.
IF_Display::IF_Display(const IF_Display& other) : world(new QTransform) { *this = other; }

// current, previous and image of this object are left as they are, so no owned pointer is taken
// over from other.
IF_Display& IF_Display::operator=(const IF_Display& other) {
    if (this == &other) return *this;
    type = other.type;
    imageWidth = other.imageWidth;
    imageHeight = other.imageHeight;
    geoPath = other.geoPath;
    for (int i = 0; i < 3; ++i) {
        points[i].x = other.points[i].x;
        points[i].y = other.points[i].y;
        points[i].pos = other.points[i].pos;
    }
    abandoned = other.abandoned;
    georeferenced = other.georeferenced;
    *world = *other.world;
    return *this;
}

IF_Display::~IF_Display() {
    // Deleting current also deletes the displays nested inside it, through their own destructors.
    delete current;
    delete previous;
    delete image;
    delete world;
}

// Returns this when nothing is nested; the zoom and pan methods act on the result.
IF_Display* IF_Display::Inner() {
    IF_Display* d = this;
    while (d->current) d = d->current;
    return d;
}

void IF_Display::TakeImage(QImage* img) {
    image = img;
    imageWidth = img ? img->width() : 0;
    imageHeight = img ? img->height() : 0;
}

// At the innermost level, the image is drawn only once it is georeferenced; Show draws it
// regardless.
void IF_Display::IF_Show(CDC* dc) {
    if (current) current->IF_Show(dc);
    else if (georeferenced) Show(dc);
}

// On success the grabbed image passes to the rotation-point display, and image is cleared so that
// this destructor leaves it alone. With no display made, it returns 0 and the image stays here.
int IF_Display::IF_WarpInit(s_IF_WarpInfo& info) {
    wi.hdc = info.hdc;
    wi.rect = info.rect;
    wi.first = position(info.first.Lat(), info.first.Lon());
    wi.second = position(info.second.Lat(), info.second.Lon());
    wi.spare = info.spare;
    wi.waypoint = info.waypoint;
    wi.pixelToPosition = info.pixelToPosition;
    wi.positionToPixel = info.positionToPixel;
    GrabImage(wi);
    Make(IF_ROTATION_POINT, image, "WARPTEMP.geo");
    if (!current) return 0;
    image = nullptr;
    return 1;
}

void IF_Display::GrabImage(const s_IF_WarpInfo& info) {
    // A negative rectangle gives an empty image. The black fill shows wherever the source does not
    // cover the rectangle.
    const int w = info.rect.right - info.rect.left, h = info.rect.bottom - info.rect.top;
    delete image;
    image = new QImage(std::max(w, 0), std::max(h, 0), QImage::Format_RGB32);
    image->fill(Qt::black);
    if (info.hdc && !image->isNull()) {
        QPainter p(image);
        p.drawImage(0, 0, *info.hdc, 0, 0, w, h);  // from the window's origin
    }
}

// With nothing nested, these forwarders return 0 or leave their outputs untouched.
int IF_Display::IF_DoPixelMap() { return current ? current->IF_DoPixelMap() : 0; }

void IF_Display::IF_pos_to_win(position pos, int* x, int* y) {
    if (current) current->IF_pos_to_win(pos, x, y);
}

int IF_Display::IF_win_to_pos(position* out, int x, int y) {
    return current ? current->IF_win_to_pos(out, x, y) : 0;
}

void IF_Display::IF_SetCentre(POINT p) {
    if (current) current->IF_SetCentre(p);
}

void IF_Display::ClientToWorld(int& x, int& y) {
    if (current && current != this) {
        current->ClientToWorld(x, y);
        return;
    }
    // Example: with an identity transform and imageHeight 400, client (10, 50) becomes world (10,
    // 350).
    const QPointF p = world->inverted().map(QPointF(x, y));
    x = georef::ToInt(p.x());
    y = imageHeight - georef::ToInt(p.y());
}

void IF_Display::WorldToClient(int& x, int& y) {
    if (current && current != this) {
        current->WorldToClient(x, y);
        return;
    }
    // The flip is done in 64 bits so that imageHeight - y cannot overflow.
    const QPointF p = world->map(QPointF(x, imageHeight - int64_t{y}));
    x = georef::ToInt(p.x());
    y = georef::ToInt(p.y());
}

int IF_Display::AddGeoRef(POINT p, float latDeg, float lonDeg) {
    return current ? current->AddGeoRef(p, latDeg, lonDeg) : 0;
}

void IF_Display::Show(CDC* dc) {
    if (current) current->Show(dc);
    else DrawImage(dc);
}

void IF_Display::DrawImage(CDC* dc) {
    if (!dc || !image) return;
    // save and restore keep the view transform away from anything drawn later on the painter.
    dc->save();
    dc->setWorldTransform(*world);
    dc->drawImage(0, 0, *image);
    dc->restore();
}

void IF_Display::Init(QImage*, const std::string&) {}
void IF_Display::Init(QImage*, const std::string&, IF_Display*) {}

namespace {

// An unknown type gives nullptr, and Make then leaves current empty.
IF_Display* Create(e_IF_Display_Type t) {
    switch (t) {
    case IF_UNREFERENCED: return new IF_UnreferencedDisplay;
    case IF_EQUIDISTANT: return new IF_EquidistantDisplay;
    case IF_MERCATOR: return new IF_MercatorDisplay;
    case IF_POLAR: return new IF_PolarDisplay;
    case IF_WARP: return new IF_WarpDisplay;
    case IF_ROTATION_POINT: return new IF_RotationPointDisplay;
    default: return nullptr;
    }
}

}  // namespace

// The old nested chain is deleted first, so current is null whenever Create fails.
void IF_Display::Make(e_IF_Display_Type t, QImage* img, const std::string& path) {
    delete current;
    current = Create(t);
    if (!current) return;
    if (hostWindow) current->hostWindow = hostWindow;
    current->Init(img, path, this);
}

// Unlike Make, the replaced display is kept in previous; the rotation-point type leaves no new
// current.
void IF_Display::Remake(e_IF_Display_Type t, QImage* img, const std::string& path) {
    delete previous;
    previous = current;
    current = t == IF_ROTATION_POINT ? nullptr : Create(t);
    if (!current) return;
    if (hostWindow) current->hostWindow = hostWindow;
    current->Init(img, path, this);
}

void IF_Display::UpdateNavWindow(int code, float value) {
    if (!hostWindow) return;
    // value lives on this stack, which is valid because sendEvent delivers the event before it
    // returns.
    IF_NoticeEvent event(code, &value);
    QCoreApplication::sendEvent(hostWindow, &event);
}

int IF_Display::IF_LoadFile() {
    const QString path = QFileDialog::getOpenFileName(nullptr, QString(), QString(),
                                                      "Image Files (*.jpg *.gif)");
    // A cancelled dialog also drops any image already held.
    if (path.isEmpty()) {
        delete image;
        image = nullptr;
        return 0;
    }
    return IF_LoadFile(path.toStdString());
}

int IF_Display::IF_LoadFile(const std::string& path) {
    delete image;
    image = nullptr;
    auto* img = new QImage(QString::fromStdString(path));  // an undecodable file: 0 x 0
    geoPath = geofile::PathFor(path);
    // With no readable .geo beside the image, it opens as unreferenced.
    const int t = std::ifstream(geoPath) ? FindType(geoPath) : IF_UNREFERENCED;
    Make(static_cast<e_IF_Display_Type>(t), img, geoPath);
    // The image is only handed over when a display is made, so otherwise it is deleted here.
    if (!current) delete img;
    return current ? 1 : 0;
}

// View transform -----------------------------------------------------------------------------

void IF_Display::Corners(const CRect& w, position* bottomLeft, position* topRight, float* scale,
                         bool zeroSizeRule) {
    IF_Display* d = Inner();
    const int W = w.right - w.left, H = w.bottom - w.top;
    // Window (0, H) is the bottom-left corner and (W, 0) the top-right.
    if (bottomLeft) d->IF_win_to_pos(bottomLeft, 0, H);
    if (topRight) d->IF_win_to_pos(topRight, W, 0);
    if (bottomLeft && topRight && scale) {
        double diagonal = std::hypot(double(W), double(H));
        if (zeroSizeRule && W == 0 && H == 0) diagonal = 1.0;
        const double range = (*topRight - *bottomLeft).Range();
        // Example: a 300 x 400 window has a diagonal of 500, and a corner range of 250 gives a
        // scale of 2. A range of 0 leaves *scale unchanged.
        if (range > 0) *scale = static_cast<float>(diagonal / range);
    }
}

int IF_Display::IF_zoom_1to1(const CRect& w, position* bottomLeft, position* topRight, float* scale) {
    IF_Display* d = Inner();
    const QPointF c((w.left + w.right) / 2, (w.top + w.bottom) / 2);
    // p is the image point now at the window centre. The pure translation keeps p at the centre at
    // scale 1: centre (320, 200) under a scale of 2 gives p (160, 100) and a shift of (160, 100).
    const QPointF p = d->world->inverted().map(c);
    *d->world = QTransform::fromTranslate(c.x() - p.x(), c.y() - p.y());
    Corners(w, bottomLeft, topRight, scale);
    return 1;
}

void IF_Display::IF_zoom_full(const CRect& w, position* bottomLeft, position* topRight, float* scale) {
    IF_Display* d = Inner();
    const int W = w.right - w.left, H = w.bottom - w.top;
    // The scale only shrinks. A 1340 x 500 image in a 670 x 380 window gives sx 0.5, sy 0.76 and s
    // 0.5, and any translation is dropped.
    const double sx = W < d->imageWidth ? double(W) / d->imageWidth : 1.0;
    const double sy = H < d->imageHeight ? double(H) / d->imageHeight : 1.0;
    const double s = std::min(sx, sy);
    *d->world = QTransform::fromScale(s, s);
    Corners(w, bottomLeft, topRight, scale);
}

namespace {
// Appends (applies after, in window space) a transform to the view transform.
void Append(QTransform& world, const QTransform& t) { world = world * t; }
}  // namespace

namespace {
// Appends a translation by (dx, dy), then a uniform scale by the smaller of the two ratios,
// a ratio with a zero divisor counting 1.
void AppendMoveAndScale(QTransform& world, int dx, int dy, int xNum, int xDen, int yNum, int yDen) {
    Append(world, QTransform::fromTranslate(dx, dy));
    // Example: a 600 x 400 window and a 150 x 200 selection give kx 4 and ky 2. The smaller, 2,
    // keeps the whole selection visible.
    const double kx = xDen != 0 ? double(xNum) / xDen : 1.0;
    const double ky = yDen != 0 ? double(yNum) / yDen : 1.0;
    const double k = std::min(kx, ky);
    Append(world, QTransform::fromScale(k, k));
}
}  // namespace

int IF_Display::IF_zoom_in(const CRect& w, const CRect& sel, position* bottomLeft,
                           position* topRight, float* scale) {
    AppendMoveAndScale(*Inner()->world, -sel.left, -sel.top, w.Width(), sel.Width(), w.Height(),
                       sel.Height());
    Corners(w, bottomLeft, topRight, scale);
    return 1;
}

int IF_Display::IF_zoom_out(const CRect& w, const CRect& sel, position* bottomLeft,
                            position* topRight, float*) {
    // This is the reverse of zoom in: the selection is shifted back and shrunk by the inverse
    // ratios, and no scale is reported.
    AppendMoveAndScale(*Inner()->world, sel.left, sel.top, sel.Width(), w.Width(), sel.Height(),
                       w.Height());
    Corners(w, bottomLeft, topRight, nullptr);
    return 1;
}

int IF_Display::IF_pan(const CRect& w, const vec& move, position* bottomLeft, position* topRight,
                       float* scale) {
    IF_Display* d = Inner();
    position p;
    // The position at the window origin is moved by move; translating by its new window pixel
    // brings that position to the origin.
    d->IF_win_to_pos(&p, 0, 0);
    const position q = p + move;
    int x = 0, y = 0;
    d->IF_pos_to_win(q, &x, &y);
    Append(*d->world, QTransform::fromTranslate(-x, -y));
    Corners(w, bottomLeft, topRight, scale, false);
    return 1;
}

int IF_Display::IF_pan(const CRect& w, const POINT& from, const POINT& to, position* bottomLeft,
                       position* topRight, float* scale) {
    IF_Display* d = Inner();
    int fx = from.x, fy = from.y, tx = to.x, ty = to.y;
    d->ClientToWorld(fx, fy);
    d->ClientToWorld(tx, ty);
    // Prepend: the drag in image pixels, applied before the view transform.
    *d->world = QTransform::fromTranslate(tx - fx, fy - ty) * *d->world;
    if (d->georeferenced) Corners(w, bottomLeft, topRight, scale);
    return 1;
}

int IF_Display::IF_fixzoom(RECT window, position a, position b, float* scale) {
    if (current) return current->IF_fixzoom(window, a, b, scale);
    int ax = 0, ay = 0, bx = 0, by = 0;
    IF_pos_to_win(a, &ax, &ay);
    IF_pos_to_win(b, &bx, &by);
    const CRect w(window);
    // b's window row is the selection's top and a's the bottom, so a is taken as the lower-left
    // corner and b as the upper-right.
    IF_zoom_in(w, CRect(ax, by, bx, ay), nullptr, nullptr, nullptr);
    position bl, tr;
    Corners(w, &bl, &tr, scale);
    return 1;
}

extern "C" void IF_BuildFolio(const char*) {}

// Sets the UI services that Ui() hands out to this code.
extern "C" void IF_SetUiServices(UiServices* ui) { SetUi(ui); }
