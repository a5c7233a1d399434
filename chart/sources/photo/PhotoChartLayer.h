#pragma once
// The photo chart layer: a geo-referenced image (a photograph or a scanned chart) shown in place
// of the chart through photochart's display object, and the warp of the chart on screen into
// such an image. The sea chart and Euronav layers create it as their photo sub-layer at the
// first image command and hand it every chart operation while an image is in use.
//
// A warp captures the picture drawn in the chart window; photochart asks for the centre of the
// warp in its own window and, while it builds the warped image, projects through the chart
// layer in use (g_chartLayer) by the two warp callbacks below.
//
// Window handles given to this layer are QObject pointers (the chart view): photochart sends
// its notices there (IF_NoticeEvent), and a warp asks it for its picture with a
// ChartPictureEvent.
#include <functional>
#include <optional>
#include <string>

#include <QEvent>

#include "ChartLayer.h"
#include "LayerTable.h"

class IF_Display;
class QImage;

/// The chart layer that answers photochart's projection requests during a warp; set by the
/// sea chart and Euronav layers (null when neither exists).
extern ChartLayer* g_chartLayer;

/// The question a warp sends to its chart window: the window sets picture to the image it shows
/// (its client area, origin at its top-left) and accepts the event. The picture must stay valid
/// while the event is delivered.
class ChartPictureEvent : public QEvent {
public:
    ChartPictureEvent();
    static QEvent::Type EventType();
    QImage* picture = nullptr;
};

/// photochart's position-from-pixel callback: record s_IF_PixelQuery {position* out, x, y};
/// the position under window pixel (x, y) of g_chartLayer.
void WarpPositionFromPixel(void* record);
/// photochart's pixel-from-position callback: record s_IF_PositionQuery {position, int* x,
/// int* y}; the window pixel of the position in g_chartLayer.
void WarpPixelFromPosition(void* record);

class PhotoChartLayer : public ChartLayer {
public:
    PhotoChartLayer(ChartPlot* owner, const char* name, int index = kChartLayerIndex);
    ~PhotoChartLayer() override;

    /// Nothing: the parent layer draws the image through Render.
    void Draw() override {}
    /// Makes an empty image display when there is none; view and client are not used.
    void Open(ChartWindowHandle view, ChartRect client) override;
    void Render(QPainter* dc) override;
    int PosToWin(position p, int* x, int* y) override;
    int WinToPos(position* out, int x, int y) override;
    void ZoomFull(ChartRect* client, position* boatEnd, position* markEnd, float* scale) override;
    /// photochart's result; leaves viewFromChart, so that the next fit re-fits the image.
    int ZoomIn(ChartRect* client, ChartRect* box, position* boatEnd, position* markEnd,
               float* scale) override;
    int Zoom1to1(ChartRect* client, position* boatEnd, position* markEnd, float* scale) override;
    /// The view ends become those of the moved view (moved once).
    int Pan(ChartRect* client, vec* move, position* boatEnd, position* markEnd,
            float* scale) override;
    int FixZoom(ChartRect client, position boatEnd, position markEnd, float* scale) override;

    /// Whether the image shown can place positions: false while it is still being
    /// georeferenced (or its rotation point chosen), when the chart beneath stays in view.
    bool Georeferenced() const;

    /// A new image display in place of the old; the user picks an image file ("*.jpg",
    /// "*.gif"). window (or null) receives photochart's notices. Non-zero when an image was
    /// loaded and has a display mode; 0 when cancelled (the layer then shows nothing).
    int LoadImage(ChartWindowHandle window);
    /// The same with a given image file (its ".geo" file beside it).
    int LoadImageFile(ChartWindowHandle window, const std::string& path);

    /// With a window: starts a warp of the picture drawn in it (photochart then asks for the
    /// warp's centre); non-zero when started. An earlier warp still under way is dropped; a
    /// warp that cannot start keeps the image shown. With null: finishes the warp (after
    /// photochart's notice that its mesh is ready); 1 when the warped image is now shown, 0
    /// when there was no warp under way or its image could not be made (the image shown before
    /// stays).
    int WarpStep(ChartWindowHandle window);

    bool HasImageDisplay() const { return imageDisplay != nullptr; }
    bool WarpUnderWay() const { return warpDisplay != nullptr; }
    IF_Display* ImageDisplay() const { return imageDisplay; }
    IF_Display* WarpDisplay() const { return warpDisplay; }

    /// Tests: picks the image file in place of photochart's file dialog (nullopt: cancelled).
    /// An empty function restores the dialog.
    static void SetImageChooser(std::function<std::optional<std::string>()> chooser);

private:
    IF_Display* imageDisplay = nullptr;  ///< the shown image; owned
    IF_Display* warpDisplay = nullptr;   ///< a warp under way; owned
};
