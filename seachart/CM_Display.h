#pragma once
// seachart: the sea chart display behind one exported class. The host allocates a CM_Display,
// writes its chart folder into chartDir, starts it on its chart view's rectangle and then drives
// it through the virtual operations, whose order is fixed:
//   0 destructor, 1 CM_init, 2 CM_show, 3 CM_pos_to_win, 4 CM_win_to_pos, 5 CM_zoom_full,
//   6 CM_zoom_in, 7 CM_zoom_1to1, 8 CM_pan, 9 CM_fixzoom, 10 CM_SetCentre, 11 CM_showoptions,
//   12 CM_zoom_back.
// The chart library does the drawing and picks among its charts by detail level; the display
// decides which level and magnification to ask for, and keeps a stack of earlier views.
// Settings live in the library's own INI file, "seachart.INI" beside the program's profile,
// section "CMAP": "UseCartridge" (0) and "Settings", the layer mask (7699).

#include <cstdint>

#include "Position.h"
#include "Vec.h"
#include "WinRect.h"

class QPainter;
using HDC = QPainter*;  ///< the device context: a painter on the view's picture

#define SEACHART_API __attribute__((visibility("default")))

/// A point in chart-library Mercator coordinates.
struct s_MercPoint {
    int32_t x = 0;
    int32_t y = 0;
    int32_t set = 0;  ///< 1 when written by SetupRefs, cleared by choosebestchart
};

/// One earlier view: upper-right and lower-left corners (latitude and longitude only) and the
/// chart level it was shown at.
struct ZoomNode {
    position upperRight;
    position lowerLeft;
    int16_t level = 0;
    ZoomNode* next = nullptr;
};

/// The chart layers, in the order of the "Settings" bits.
constexpr int kSeaChartLayers = 13;
constexpr int kDefaultLayerMask = 7699;

class SEACHART_API CM_Display {
public:
    CM_Display();
    /// Copies every field; the copy gets a stack of its own (copied node by node).
    CM_Display(const CM_Display& other);
    CM_Display& operator=(const CM_Display& other);

    /// When started: empties the stack (each node setting its level) and closes the chart
    /// library; closes cartridge access when it was used.
    virtual ~CM_Display();
    /// Starts the chart library once on the window rectangle; makes chartDir the process's
    /// current folder.
    virtual void CM_init(RECT window);
    /// Draws the chart into the painter within the rectangle (nothing before CM_init).
    virtual void CM_show(HDC dc, RECT* window);
    /// Window pixel of a position (y down from the top of the stored rectangle).
    virtual void CM_pos_to_win(position pos, int* x, int* y);
    /// Position under a window pixel; returns 1.
    virtual int CM_win_to_pos(position* out, int x, int y);
    /// One step out: the magnification halved while above 1, else one level less detailed.
    virtual void CM_zoom_full(const CRect& window, position* bottomLeft, position* topRight,
                              float* scale);
    /// Shows the selection (window pixels) across the window; non-zero on success.
    virtual int CM_zoom_in(const CRect& window, const CRect& selection, position* bottomLeft,
                           position* topRight, float* scale);
    /// Magnification 1.0; 1 when both corners were converted.
    virtual int CM_zoom_1to1(const CRect& window, position* bottomLeft, position* topRight,
                             float* scale);
    /// Moves the view's centre by move; 0 when the chart library refuses the new centre.
    virtual int CM_pan(const CRect& window, const vec& move, position* bottomLeft,
                       position* topRight, float* scale);
    /// Fits a (lower left) and b (upper right) into the window; non-zero on success.
    virtual int CM_fixzoom(RECT window, position a, position b, float* scale);
    virtual void CM_SetCentre(const position& p);
    /// The "Chart Options" layer dialog; the choice is saved and applied however it closes.
    virtual void CM_showoptions();
    /// Back to the view before the one on screen.
    virtual void CM_zoom_back();

    // The host and the library share this declaration: the host writes chartDir before
    // CM_init; the rest is the display's own state.
    char chartDir[260] = {};
    int32_t initialised = 0;
    RECT window{};
    s_MercPoint refs[4];  ///< 0 top-left, 1 bottom-right, 2 top-right, 3 bottom-left
    int32_t layerOn[kSeaChartLayers] = {};
    ZoomNode* stack = nullptr;
    int32_t popped = 0;
    int32_t useCartridge = 0;

private:
    void ApplySettings();
    int PointsInChart(short level);
    void Pos2Merc(const position& p, s_MercPoint& out);
    void SetupRefs(const CRect& window, const CRect& selection);
    void SetupRefs(const position& a, const position& b);
    void StackPush(const position& upperRight, const position& lowerLeft);
    void StackPop(position& upperRight, position& lowerLeft);
    void choosebestchart(int);
    void mkborder(RECT&, position*, position*);
    void FreeStack();
    int Corners(const CRect& window, position* bottomLeft, position* topRight, float* scale);
};

/// The layer mask of the switches that are on.
SEACHART_API uint16_t SeaChartLayerMask(const int32_t (&layerOn)[kSeaChartLayers]);

class UiServices;
/// The services the library's message boxes go to: the program hands over its own when it
/// loads the library; until then (or after nullptr) they print to standard error.
extern "C" SEACHART_API void CM_SetUiServices(UiServices* ui);
