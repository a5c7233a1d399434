#pragma once
// photochart: a raster image shown as the chart of the navigation view. The host owns an
// IF_Display envelope that holds the view transform (image pixels to window pixels) and hands
// drawing and every conversion to a mode object chosen by the type in the image's ".geo" file:
// 2 unreferenced (collects georeference points), 3 equidistant (three-point affine),
// 4 Mercator (two points), 5 polar stereographic (three points, with a graticule), 6 a capture
// of the host's chart warped about a chosen point, 7 the chooser of that point.
// Virtual operations, in their fixed order:
//   0 destructor, 1 IF_Show, 2 IF_WarpInit, 3 IF_DoPixelMap, 4 IF_pos_to_win, 5 IF_win_to_pos,
//   6 IF_SetCentre, 7 ClientToWorld, 8 WorldToClient, 9 AddGeoRef, 10 Show, 11 Init, 12 Init.
// World coordinates are image pixels with y counted upward from the image's bottom edge.

#include <cstdint>
#include <string>

#include <QEvent>
#include <QTransform>

#include "GeoFile.h"
#include "Position.h"
#include "Vec.h"
#include "WinRect.h"

class QImage;
class QObject;
class QPainter;
using CDC = QPainter;
using HWND = QObject*;  ///< receives the notices as PhotochartNotice events

#define PHOTOCHART_API __attribute__((visibility("default")))

enum e_IF_Display_Type : int32_t {
    IF_HOST = 1,
    IF_UNREFERENCED = 2,
    IF_EQUIDISTANT = 3,
    IF_MERCATOR = 4,
    IF_POLAR = 5,
    IF_WARP = 6,
    IF_ROTATION_POINT = 7,
};

/// The notice event sent to the host window: a code (0 georeferencing window opened, 1 capture
/// calibrated, 2 warp mesh ready, 3 georeferencing abandoned) and the address of a float valid
/// only while the event is delivered.
constexpr int kPhotochartNoticeEvent = 1000 + 0x800B;
class IF_NoticeEvent : public QEvent {
public:
    IF_NoticeEvent(int c, float* v)
        : QEvent(static_cast<QEvent::Type>(kPhotochartNoticeEvent)), code(c), value(v) {}
    int code;
    float* value;
};

/// What the host's pixel-to-position callback receives: it stores into *out the position under
/// window pixel (x, y) of its chart as drawn at capture time.
struct s_IF_PixelQuery {
    position* out;
    int32_t x, y;
};
/// What the position-to-pixel callback receives.
struct s_IF_PositionQuery {
    position pos;
    int32_t* x;
    int32_t* y;
};

/// The host's data for a capture of its chart.
struct s_IF_WarpInfo {
    QImage* hdc = nullptr;  ///< the host chart window's picture
    RECT rect{};
    position first, second;
    int32_t spare = 0;
    position* waypoint = nullptr;
    void (*pixelToPosition)(void*) = nullptr;
    void (*positionToPixel)(void*) = nullptr;
};

class PHOTOCHART_API IF_Display {
public:
    IF_Display();
    /// Copies type, points, flags, sizes and paths; the copy owns no image, mode objects or
    /// host window, so that nothing is owned twice.
    IF_Display(const IF_Display& other);
    IF_Display& operator=(const IF_Display& other);

    virtual ~IF_Display();
    virtual void IF_Show(CDC* dc);
    /// Captures the host's chart picture and opens the choice of the warp's centre (a rotation-
    /// point chooser on "WARPTEMP.geo" in the current folder); 1 when that chooser exists.
    virtual int IF_WarpInit(s_IF_WarpInfo& wi);
    virtual int IF_DoPixelMap();
    virtual void IF_pos_to_win(position pos, int* x, int* y);
    virtual int IF_win_to_pos(position* out, int x, int y);
    virtual void IF_SetCentre(POINT p);

    /// Asks for an image file ("Image Files (*.jpg;*.gif)") and loads it; 0 when cancelled.
    int IF_LoadFile();
    /// Loads an image and its ".geo" file; 1 when a display mode exists.
    int IF_LoadFile(const std::string& path);
    int IF_zoom_1to1(const CRect& window, position* bottomLeft, position* topRight, float* scale);
    void IF_zoom_full(const CRect& window, position* bottomLeft, position* topRight, float* scale);
    int IF_zoom_in(const CRect& window, const CRect& selection, position* bottomLeft,
                   position* topRight, float* scale);
    int IF_zoom_out(const CRect& window, const CRect& selection, position* bottomLeft,
                    position* topRight, float* scale);
    int IF_pan(const CRect& window, const vec& move, position* bottomLeft, position* topRight,
               float* scale);
    int IF_pan(const CRect& window, const POINT& from, const POINT& to, position* bottomLeft,
               position* topRight, float* scale);
    int IF_fixzoom(RECT window, position a, position b, float* scale);
    void IF_SetHWND(HWND window) { hostWindow = window; }

    // State, in the shared declaration's order.
    e_IF_Display_Type type = IF_HOST;
    IF_Display* owner = nullptr;
    QImage* image = nullptr;
    QTransform* world = nullptr;
    int32_t imageWidth = 0, imageHeight = 0;
    std::string geoPath;
    GeoRefPoint points[3];
    int32_t abandoned = 0;
    int32_t georeferenced = 0;
    HWND hostWindow = nullptr;
    IF_Display* current = nullptr;
    IF_Display* previous = nullptr;
    s_IF_WarpInfo wi;

    const s_IF_WarpInfo& GetWi() const { return wi; }

    /// The innermost object: the mode object in use, or this one.
    IF_Display* Inner();

protected:
    virtual void ClientToWorld(int& x, int& y);
    virtual void WorldToClient(int& x, int& y);
    virtual int AddGeoRef(POINT world, float latDeg, float lonDeg);
    virtual void Show(CDC* dc);

    static int FindType(const std::string& geoPath) { return geofile::FindType(geoPath); }
    void Remake(e_IF_Display_Type t, QImage* img, const std::string& path);
    void UpdateNavWindow(int code, float value);
    /// Draws the image at the origin through the view transform.
    void DrawImage(CDC* dc);
    void TakeImage(QImage* img);

private:
    virtual void Init(QImage* img, const std::string& path);
    virtual void Init(QImage* img, const std::string& path, IF_Display* owner);
    void Make(e_IF_Display_Type t, QImage* img, const std::string& path);
    void GrabImage(const s_IF_WarpInfo& info);
    void Corners(const CRect& window, position* bottomLeft, position* topRight, float* scale,
                 bool zeroSizeRule = true);

    friend class IF_UnreferencedDisplay;
    friend class IF_EquidistantDisplay;
    friend class IF_MercatorDisplay;
    friend class IF_PolarDisplay;
    friend class IF_WarpDisplay;
    friend class GeoRefWindow;
    friend class PhotochartTestAccess;
};

/// Has no effect.
extern "C" PHOTOCHART_API void IF_BuildFolio(const char*);

class UiServices;
/// The services the library's message boxes go to: the program hands over its own when it
/// loads the library; until then (or after nullptr) they print to standard error.
extern "C" PHOTOCHART_API void IF_SetUiServices(UiServices* ui);
