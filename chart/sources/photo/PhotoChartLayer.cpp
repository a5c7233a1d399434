/*
 * Wraps photochart's IF_Display objects as a chart layer: imageDisplay holds the image shown as
 * the chart and warpDisplay one being georeferenced, both owned here and freed through Destroy. A
 * warp is begun by WarpStep with a window and finished by WarpStep(nullptr), which on success
 * moves warpDisplay into imageDisplay. While warping, photochart converts between pixels and
 * positions through the two callbacks, which use g_chartLayer's projection. After a pan or zoom
 * set by the chart, viewFromChart makes the next FixZoom return 1 without refitting.
 */
#include "PhotoChartLayer.h"

#include <new>
#include <utility>

#include <QCoreApplication>
#include <QImage>
#include <QObject>

#include "IF_Display.h"
#include "LibraryUi.h"
#include "NordlyxLayer.h"
#include "Waypoint.h"

// The layer whose projection the warp callbacks use; while it is null they leave their outputs
// untouched.
ChartLayer* g_chartLayer = nullptr;

namespace {

std::function<std::optional<std::string>()>& ImageChooser() {
    // Empty until SetImageChooser is called; LoadImage then calls IF_LoadFile without a path.
    static std::function<std::optional<std::string>()> chooser;
    return chooser;
}

QObject* WindowObject(ChartWindowHandle window) { return static_cast<QObject*>(window); }

// A display made through photochart's class; null when it cannot be made. The library's
// message boxes go to the program's services from the first display on.
IF_Display* NewDisplay() {
    // The comma expression runs IF_SetUiServices as the static's initializer, so it happens once,
    // before the first display is made.
    static const bool handedOver = (IF_SetUiServices(ProgramUiForLibraries()), true);
    (void)handedOver;
    // nothrow new gives null instead of throwing when allocation fails; the loaders and the warp
    // start test for it.
    return new (std::nothrow) IF_Display;
}

void Destroy(IF_Display*& d) {
    delete d;
    d = nullptr;
}

CRect ToCRect(const ChartRect& r) { return CRect(r.left, r.top, r.right, r.bottom); }

}  // namespace

ChartPictureEvent::ChartPictureEvent() : QEvent(EventType()) {}

QEvent::Type ChartPictureEvent::EventType() {
    // Registered once on first use, so every ChartPictureEvent carries the same type number.
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

void WarpPositionFromPixel(void* record) {
    auto* q = static_cast<s_IF_PixelQuery*>(record);
    if (q == nullptr || q->out == nullptr || g_chartLayer == nullptr) return;
    // WinToPos's result is dropped; the query's out holds whatever it wrote.
    g_chartLayer->WinToPos(q->out, q->x, q->y);
}

void WarpPixelFromPosition(void* record) {
    auto* q = static_cast<s_IF_PositionQuery*>(record);
    if (q == nullptr || q->x == nullptr || q->y == nullptr || g_chartLayer == nullptr) return;
    int x = 0, y = 0;
    g_chartLayer->PosToWin(q->pos, &x, &y);
    *q->x = x;
    *q->y = y;
}

PhotoChartLayer::PhotoChartLayer(ChartPlot* owner, const char* name, int index)
    : ChartLayer(owner, name, index) {}

PhotoChartLayer::~PhotoChartLayer() {
    Destroy(imageDisplay);
    Destroy(warpDisplay);
}

void PhotoChartLayer::SetImageChooser(std::function<std::optional<std::string>()> chooser) {
    ImageChooser() = std::move(chooser);
}

void PhotoChartLayer::Open(ChartWindowHandle, ChartRect) {
    if (imageDisplay == nullptr) imageDisplay = NewDisplay();
}

bool PhotoChartLayer::Georeferenced() const {
    if (imageDisplay == nullptr || imageDisplay->current == nullptr) return false;
    const int type = imageDisplay->current->type;
    return type != IF_UNREFERENCED && type != IF_ROTATION_POINT;
}

void PhotoChartLayer::Render(QPainter* dc) {
    if (imageDisplay != nullptr && dc != nullptr) imageDisplay->IF_Show(dc);
}

int PhotoChartLayer::PosToWin(position p, int* x, int* y) {
    if (imageDisplay == nullptr) return 0;
    imageDisplay->IF_pos_to_win(p, x, y);
    return 1;
}

int PhotoChartLayer::WinToPos(position* out, int x, int y) {
    if (imageDisplay == nullptr) return 0;
    return imageDisplay->IF_win_to_pos(out, x, y);
}

void PhotoChartLayer::ZoomFull(ChartRect* client, position* boatEnd, position* markEnd,
                               float* scale) {
    if (imageDisplay == nullptr || client == nullptr) return;
    imageDisplay->IF_zoom_full(ToCRect(*client), boatEnd, markEnd, scale);
    viewFromChart = 1;
}

int PhotoChartLayer::ZoomIn(ChartRect* client, ChartRect* box, position* boatEnd,
                            position* markEnd, float* scale) {
    if (imageDisplay == nullptr || client == nullptr || box == nullptr) return 0;
    return imageDisplay->IF_zoom_in(ToCRect(*client), ToCRect(*box), boatEnd, markEnd, scale);
}

int PhotoChartLayer::Zoom1to1(ChartRect* client, position* boatEnd, position* markEnd,
                              float* scale) {
    if (imageDisplay == nullptr || client == nullptr) return 0;
    imageDisplay->IF_zoom_1to1(ToCRect(*client), boatEnd, markEnd, scale);
    viewFromChart = 1;
    return 1;
}

// photochart writes the ends of the view after the pan, so they are not moved again here.
int PhotoChartLayer::Pan(ChartRect* client, vec* move, position* boatEnd, position* markEnd,
                         float* scale) {
    if (imageDisplay == nullptr || client == nullptr || move == nullptr) return 0;
    imageDisplay->IF_pan(ToCRect(*client), *move, boatEnd, markEnd, scale);
    viewFromChart = 1;
    return 1;
}

int PhotoChartLayer::FixZoom(ChartRect client, position boatEnd, position markEnd,
                             float* scale) {
    if (imageDisplay == nullptr) return 0;
    // The flag is used once: it is cleared here, so only the first fit after a chart-set view is
    // skipped; otherwise the corners are fitted to the window before photochart computes the
    // scale.
    if (viewFromChart == 1) {
        viewFromChart = 0;
        return 1;
    }
    FitCornersToWindow(client, boatEnd, markEnd);
    return imageDisplay->IF_fixzoom(RECT{client.left, client.top, client.right, client.bottom},
                                    boatEnd, markEnd, scale);
}

namespace {
// The first steps of loading: a new display in place of the old one, listening window set.
IF_Display* FreshImageDisplay(IF_Display*& imageDisplay, ChartWindowHandle window) {
    Destroy(imageDisplay);
    imageDisplay = NewDisplay();
    if (imageDisplay != nullptr && window != nullptr) imageDisplay->IF_SetHWND(WindowObject(window));
    return imageDisplay;
}
}  // namespace

int PhotoChartLayer::LoadImage(ChartWindowHandle window) {
    // The old display is freed before anything is chosen, so a cancelled choice returns 0 and
    // leaves a fresh display in place of the old image.
    if (FreshImageDisplay(imageDisplay, window) == nullptr) return 0;
    if (ImageChooser()) {
        const std::optional<std::string> path = ImageChooser()();
        if (!path) return 0;
        return imageDisplay->IF_LoadFile(*path);
    }
    return imageDisplay->IF_LoadFile();
}

int PhotoChartLayer::LoadImageFile(ChartWindowHandle window, const std::string& path) {
    if (FreshImageDisplay(imageDisplay, window) == nullptr) return 0;
    return imageDisplay->IF_LoadFile(path);
}

int PhotoChartLayer::WarpStep(ChartWindowHandle window) {
    // A null window finishes the warp: when photochart builds the pixel map, the warp display
    // replaces the image display and the old one is freed.
    if (window == nullptr) {
        if (warpDisplay == nullptr) return 0;
        if (warpDisplay->IF_DoPixelMap() != 0) {
            Destroy(imageDisplay);
            imageDisplay = std::exchange(warpDisplay, nullptr);
            return 1;
        }
        // The image shown before the warp stays.
        Destroy(warpDisplay);
        return 0;
    }

    // Any unfinished warp is dropped before a new one begins.
    Destroy(warpDisplay);
    warpDisplay = NewDisplay();
    if (warpDisplay == nullptr) return 0;
    QObject* target = WindowObject(window);
    warpDisplay->IF_SetHWND(target);
    // The window's picture stands for its device context: photochart copies it at once.
    ChartPictureEvent question;
    // sendEvent delivers the event at once, so what the window stored in question.picture is read
    // on the next line; the rect is set only when a picture came back.
    QCoreApplication::sendEvent(target, &question);
    s_IF_WarpInfo info;
    info.hdc = question.picture;
    if (question.picture != nullptr)
        info.rect = RECT{0, 0, question.picture->width(), question.picture->height()};
    info.waypoint = &g_navWaypoint;
    info.pixelToPosition = WarpPositionFromPixel;
    info.positionToPixel = WarpPixelFromPosition;
    const int r = warpDisplay->IF_WarpInit(info);
    // A refused start frees the warp display, so a later finishing call returns 0.
    if (r == 0) Destroy(warpDisplay);
    return r;
}
