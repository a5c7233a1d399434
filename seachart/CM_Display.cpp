/*
 * Drives a chart-drawing library for one window. CM_init reads the library's INI beside the
 * profile, starts the chart source, sets fixed options and applies the saved layer mask; CM_show
 * then paints through the painter it is given. Positions travel through degrees and Mercator units
 * to library screen coordinates, and window y is always the stored window height minus the
 * library's y. Each zoom fits an area by picking a chart level and a magnification, then pushes
 * the resulting corners and level onto a linked stack. CM_zoom_back replays that stack, using the
 * member popped and the file-wide g_viewOffStack to avoid pushing a view it is restoring.
 */
#include "CM_Display.h"

#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>

#include <QPainter>

#include "ChartLibrary.h"
#include "OptionsDialog.h"
#include "Position.h"
#include "Profile.h"
#include "UiServices.h"

namespace {

// INI section name, used both to read settings and to write the layer mask.
constexpr const char* kSection = "CMAP";

// 1 when the view on screen has already been taken off the stack; one flag for the library.
int g_viewOffStack = 0;

// The library's own INI file, beside the program's profile.
std::filesystem::path SettingsFile() { return AppProfilePath().parent_path() / "seachart.INI"; }
// Opens the profile afresh for every lookup and passes def to GetInt.
int Setting(const char* key, int def) { return Profile(SettingsFile()).GetInt(kSection, key, def); }

using geo::kUnitsPerDegreeReal;

position PositionOfDegrees(double lat, double lon) {
    position p;
    p.SetLat(static_cast<int32_t>(lat * kUnitsPerDegreeReal));  // cut toward zero
    p.SetLon(static_cast<int32_t>(lon * kUnitsPerDegreeReal));  // folded
    return p;
}

void Merc(const position& p, int32_t& y, int32_t& x) {
    cmDegree2Merc(p.Lat() / kUnitsPerDegreeReal, p.Lon() / kUnitsPerDegreeReal, &y, &x);
}

// Narrows to int16_t, so window coordinates outside its range do not keep their value.
int16_t Short(int32_t v) { return static_cast<int16_t>(v); }

}  // namespace

extern "C" void CM_SetUiServices(UiServices* ui) { SetUi(ui); }

// Sets bit i for each non-zero layer. For example, layers 0 and 4 on give 0x11 = 17, which CM_init
// reads back bit by bit.
uint16_t SeaChartLayerMask(const int32_t (&layerOn)[kSeaChartLayers]) {
    uint16_t mask = 0;
    for (int i = 0; i < kSeaChartLayers; ++i)
        if (layerOn[i]) mask = static_cast<uint16_t>(mask | (1u << i));
    return mask;
}

CM_Display::CM_Display() = default;

// Builds through operator=, which first frees this object's stack and then deep-copies the
// other's.
CM_Display::CM_Display(const CM_Display& other) { *this = other; }

// The self-check matters because FreeStack would otherwise destroy the list about to be copied.
// The zoom stack is rebuilt node by node, so the two objects never share nodes.
CM_Display& CM_Display::operator=(const CM_Display& other) {
    if (this == &other) return *this;
    FreeStack();
    std::memcpy(chartDir, other.chartDir, sizeof chartDir);
    initialised = other.initialised;
    window = other.window;
    std::memcpy(refs, other.refs, sizeof refs);
    std::memcpy(layerOn, other.layerOn, sizeof layerOn);
    popped = other.popped;
    useCartridge = other.useCartridge;
    // tail always addresses the link still to fill, so the copied nodes keep the source order, top
    // first.
    ZoomNode** tail = &stack;
    for (const ZoomNode* n = other.stack; n; n = n->next) {
        *tail = new ZoomNode{n->upperRight, n->lowerLeft, n->level, nullptr};
        tail = &(*tail)->next;
    }
    return *this;
}

// When initialised, each node is popped through StackPop, which hands its level to the library,
// before cmClose. FreeStack then frees whatever remains when the object never initialised.
CM_Display::~CM_Display() {
    if (initialised) {
        position ur, ll;
        while (stack) StackPop(ur, ll);
        cmClose();
        initialised = 0;
    }
    FreeStack();
    if (useCartridge == 1) cmcClose();
}

void CM_Display::FreeStack() {
    while (stack) {
        ZoomNode* next = stack->next;
        delete stack;
        stack = next;
    }
}

// Does nothing once initialised. UseCartridge 1 needs cmcInit to return non-zero, 0 passes
// chartDir before cmcInit, and any other value leaves the object uninitialised. The object counts
// as initialised only after cmInit returns 0 and homing succeeds.
void CM_Display::CM_init(RECT win) {
    if (initialised == 1) return;
    useCartridge = Setting("UseCartridge", 0);
    cmcCustomFunction(45, 1);
    if (useCartridge == 1) {
        if (cmcInit() == 0) return;
    } else if (useCartridge == 0) {
        // Charts installed on disk: the chart folder the host gave.
        cmcCustomFunction(0, chartDir);
        cmcInit();
    } else {
        return;
    }
    char current[512];
    if (::getcwd(current, sizeof current)) cmcCustomFunction(46, current);
    const int started = cmInit();
    if (chartDir[0]) {
        std::error_code ec;
        // A failed directory change is ignored through the error_code overload rather than thrown.
        std::filesystem::current_path(chartDir, ec);
    }
    cmcCustomFunction(3, chartDir, "Cuc06700.mab");
    cmcCustomFunction(3, chartDir, "Cuc06800.mab");
    if (started != 0) return;

    initialised = 1;
    window = win;

    cmSetZoomStepFactor(1.0);
    cmSetAutoExpFactor(1.0);
    cmSetSoundgDepthUnit(2, 1);
    cmSetUseTrueScale(0);
    cmSetAttributeExpansionLevel(0);
    cmSetChartLock(1);
    cmSetOverZoom(0);
    cmSetMCMMEnableStep(2);
    cmSetLevel(0);
    cmgiSetFillMethod(2);
    cmSetVirtualCartography(1);
    cmSetSkipEmptyLevels(0);
    cmSetBoundings(1);
    // Coverage levels 4 to 10 are switched on; each feature listed next is switched off by passing
    // 0.
    for (int n = 4; n <= 10; ++n) cmSetCoverage(n, 1);
    for (auto off : {cmSetCulturalFeatures, cmSetPorts, cmSetCompassDistance, cmSetMetaObjects,
                     cmSetCartographicObjects, cmSetNewObjects, cmSetUnderWaterObj, cmSetRoads,
                     cmSetRailway, cmSetAirport, cmSetENRCOM, cmSetVOR, cmSetNDB,
                     cmSetIntersection, cmSetMORA, cmSetFIR, cmSetConAreas, cmSetResAreas,
                     cmSetVerticalObstr, cmSetTidesCurrents, cmSetRefDepth})
        off(0);

    int32_t y, x;
    cmDegree2Merc(55.0, -175.0, &y, &x);
    // Homes on 55°N 175°W. If that fails, initialised is reset and neither the layer mask nor
    // ApplySettings is applied.
    if (cmHome(y, x) != 0) {
        initialised = 0;
        return;
    }
    const int mask = Setting("Settings", kDefaultLayerMask);
    // Only set bits are copied in; a clear bit leaves layerOn[i] as it was.
    for (int i = 0; i < kSeaChartLayers; ++i)
        if (mask & (1 << i)) layerOn[i] = 1;
    ApplySettings();
}

// Returns before drawing when uninitialised, when win is null or when the chart region is refused.
void CM_Display::CM_show(HDC dc, RECT* win) {
    if (!initialised || !win) return;
    window = *win;
    cmgiSetDC(dc);
    if (cmSetChartRegion(Short(win->left), Short(win->top), Short(win->right), Short(win->bottom)) != 0)
        return;
    // Each failed screen update steps the level by −1 and retries, with the user palette set and
    // restored around every try. The loop ends on success or when the level can no longer change.
    for (;;) {
        cmgiSetUserPalette(0);
        const int failed = cmUpdateScreen();
        cmgiRestorePalette();
        if (!failed || cmChangeLevel(-1) != 0) break;
    }
    cmgiLeaveDC();
    if (dc) {
        // Puts the painter back to an identity mapping with its window equal to its viewport after
        // the library has drawn.
        dc->resetTransform();
        dc->setViewTransformEnabled(false);
        dc->setWindow(dc->viewport());
    }
}

void CM_Display::CM_pos_to_win(position pos, int* x, int* y) {
    int32_t my, mx;
    Merc(pos, my, mx);
    int sx = 0, sy = 0;
    cmMerc2Screen(mx, my, &sx, &sy);
    if (x) *x = sx;
    if (y) *y = (window.bottom - window.top) - sy;
}

// Always returns 1. The conversion result is not checked.
int CM_Display::CM_win_to_pos(position* out, int x, int y) {
    int32_t mx = 0, my = 0;
    cmScreen2Merc(x, (window.bottom - window.top) - y, &mx, &my);
    double lat = 0, lon = 0;
    cmMerc2Degree(my, mx, &lat, &lon);
    if (out) *out = PositionOfDegrees(lat, lon);
    return 1;
}

namespace {

// Common part of zoom-in and fit: centre, pick the level, then the magnification that makes the
// area fill the window along its tighter axis. corners() gives the two corners in window pixels.
int FitArea(const CRect& win, int32_t centreY, int32_t centreX,
            const std::function<void(POINT&, POINT&)>& corners, const std::function<void()>& choose) {
    // Homing steps the level by −1 until it succeeds. choose then picks the level, and the level
    // steps down again until both corners lie inside win. Each span is at least 5 px; for example,
    // a 200 × 100 span in an 800 × 600 window gives f = max(0.25, 0.167) = 0.25 and a factor of
    // 0.3 / 0.25 = 1.2.
    while (cmHome(centreY, centreX) != 0)
        if (cmChangeLevel(-1) != 0) return 0;
    choose();
    cmSetExpFactor(0.3);
    POINT p1, p2;
    for (;;) {
        corners(p1, p2);
        if (win.PtInRect(p1) && win.PtInRect(p2)) break;
        if (cmChangeLevel(-1) != 0) return 0;
    }
    const double dx = std::max(std::abs(p2.x - p1.x), 5);
    const double dy = std::max(std::abs(p2.y - p1.y), 5);
    double f = std::max(dx / win.Width(), dy / win.Height());
    if (f <= 0.001) f = 0.001;
    if (f >= 300.0) f = 300.0;
    cmSetExpFactor(0.3 / f);
    return 1;
}

}  // namespace

// topRight is filled only when bottomLeft is given. scale is the window diagonal in pixels over
// the corner range: 800 × 600 gives a 1000 px diagonal, so a range of 2000 gives 0.5. A zero range
// leaves scale untouched, and the result is 0 when bottomLeft is null.
int CM_Display::Corners(const CRect& win, position* bottomLeft, position* topRight, float* scale) {
    int result = 0;
    if (bottomLeft) {
        result = CM_win_to_pos(bottomLeft, win.left, win.bottom);
        if (result && topRight) result = CM_win_to_pos(topRight, win.right, win.top);
    }
    if (scale && bottomLeft && topRight) {
        const double range = (*topRight - *bottomLeft).Range();
        const double diagonal = std::hypot(double(win.Width()), double(win.Height()));
        if (range > 0) *scale = static_cast<float>(diagonal / range);
    }
    return result;
}

// Halves the magnification while it is above 1, otherwise changes level by −1. The new view is
// pushed unless it came from a pop.
void CM_Display::CM_zoom_full(const CRect& win, position* bottomLeft, position* topRight,
                              float* scale) {
    const double e = cmGetExpFactor();
    if (e > 1.0) cmSetExpFactor(e * 0.5);
    else cmChangeLevel(-1);
    Corners(win, bottomLeft, topRight, scale);
    if (popped == 0 && bottomLeft && topRight) StackPush(*topRight, *bottomLeft);
    popped = 0;
}

// The selection is converted with the stored window's height, not win's. Its corners are mapped
// back to pixels after every level change in FitArea. The push here ignores popped.
int CM_Display::CM_zoom_in(const CRect& win, const CRect& selection, position* bottomLeft,
                           position* topRight, float* scale) {
    const int h = window.bottom - window.top;
    int32_t cx, cy, x1, y1, x2, y2;
    cmScreen2Merc((selection.left + selection.right) / 2, h - (selection.top + selection.bottom) / 2,
                  &cx, &cy);
    cmScreen2Merc(selection.left, h - selection.top, &x1, &y1);
    cmScreen2Merc(selection.right, h - selection.bottom, &x2, &y2);
    SetupRefs(win, selection);
    auto corners = [&](POINT& p1, POINT& p2) {
        int sx, sy;
        cmMerc2Screen(x1, y1, &sx, &sy);
        p1 = {sx, h - sy};
        cmMerc2Screen(x2, y2, &sx, &sy);
        p2 = {sx, h - sy};
    };
    if (!FitArea(win, cy, cx, corners, [this] { choosebestchart(0); })) return 0;
    const int result = Corners(win, bottomLeft, topRight, scale);
    if (bottomLeft && topRight) StackPush(*topRight, *bottomLeft);
    return result;
}

int CM_Display::CM_zoom_1to1(const CRect& win, position* bottomLeft, position* topRight,
                             float* scale) {
    cmSetExpFactor(1.0);
    return Corners(win, bottomLeft, topRight, scale);
}

int CM_Display::CM_pan(const CRect& win, const vec& move, position* bottomLeft,
                       position* topRight, float* scale) {
    int32_t hy = 0, hx = 0;
    cmGetHome(&hy, &hx);
    double lat = 0, lon = 0;
    cmMerc2Degree(hy, hx, &lat, &lon);
    // Moves the current home position by the vector and homes there. The call returns 1 only if
    // homing, the corner lookup and both outputs all succeed.
    const position moved = PositionOfDegrees(lat, lon) + move;
    int32_t y, x;
    Merc(moved, y, x);
    if (cmHome(y, x) != 0) return 0;
    const int corners = Corners(win, bottomLeft, topRight, scale);
    return corners && bottomLeft && topRight ? 1 : 0;
}

int CM_Display::CM_fixzoom(RECT windowRect, position a, position b, float* scale) {
    // The centre is a plus half of the a-to-b vector. After fitting, a and b are replaced by the
    // window's own corners.
    vec half = b - a;
    half.SetRange(half.Range() / 2);
    const position centre = a + half;
    int32_t cy, cx;
    Merc(centre, cy, cx);
    SetupRefs(a, b);
    CRect win(windowRect);
    win.NormalizeRect();
    auto corners = [&](POINT& p1, POINT& p2) {
        int x, y;
        CM_pos_to_win(a, &x, &y);
        p1 = {x, y};
        CM_pos_to_win(b, &x, &y);
        p2 = {x, y};
    };
    if (!FitArea(win, cy, cx, corners, [this] { choosebestchart(0); })) return 0;
    int result = CM_win_to_pos(&a, win.left, win.bottom);
    if (result) result = CM_win_to_pos(&b, win.right, win.top);
    if (scale) {
        const double range = (b - a).Range();
        if (range > 0) *scale = static_cast<float>(std::hypot(double(win.Width()), double(win.Height())) / range);
    }
    if (popped == 0) StackPush(b, a);
    popped = 0;
    return result;
}

void CM_Display::CM_SetCentre(const position& p) {
    s_MercPoint m;
    Pos2Merc(p, m);
    cmHome(m.y, m.x);
}

// The dialog is scoped so that it is gone before the mask is saved. Settings are applied even if
// writing fails.
void CM_Display::CM_showoptions() {
    {
        OptionsDialog dialog(layerOn);
        dialog.exec();
    }
    Profile settings(SettingsFile());
    if (!settings.WriteInt(kSection, "Settings", SeaChartLayerMask(layerOn)))
        TellProfileNotWritten(settings);
    ApplySettings();
}

void CM_Display::CM_zoom_back() {
    // Unless a previous zoom back already took it off, the stack's top is the view on screen and
    // is discarded first. For a stack C, B, A with C shown, one back shows B and leaves A; the
    // next back shows A. StackPop sets popped, so CM_fixzoom does not push the view it restores.
    if (!stack) return;
    position ur, ll;
    if (g_viewOffStack == 0) {
        StackPop(ur, ll);  // the view on screen
        if (!stack) return;
    }
    StackPop(ur, ll);
    CM_fixzoom(window, ll, ur, nullptr);
    g_viewOffStack = 1;
}

// Layer 4 drives buoys, landmarks and lights together; every other index drives one switch.
void CM_Display::ApplySettings() {
    auto on = [this](int i) { return static_cast<unsigned char>(layerOn[i] ? 1 : 0); };
    cmSetDepths(on(0));
    cmSetSoundings(on(1));
    cmSetExist(171, on(2));
    cmSetNatureOfSeabed(on(3));
    cmSetBuoys(on(4));
    cmSetLandmarks(on(4));
    cmSetLights(on(4));
    cmSetLightSectors(on(5));
    cmSetSignals(on(6));
    cmSetCautionAreas(on(7));
    cmSetTracksRoutes(on(8));
    cmSetNames(on(9));
    cmSetNaturalFeatRIVERS(on(10));
    cmSetGrid(on(11));
    cmSetBoundings(on(12));
}

// Checks all four reference corners at the given level and stops at the first one outside the
// charts.
int CM_Display::PointsInChart(short level) {
    for (int i : {2, 1, 0, 3})
        if (!cmPointInCharts(refs[i].x, refs[i].y, level)) return 0;
    return 1;
}

void CM_Display::Pos2Merc(const position& p, s_MercPoint& out) { Merc(p, out.y, out.x); }

// refs 0 to 3 hold the upper-left, lower-right, upper-right and lower-left corners, with y flipped
// by win's height.
void CM_Display::SetupRefs(const CRect& win, const CRect& selection) {
    const int h = win.bottom - win.top;
    cmScreen2Merc(selection.right, h - selection.top, &refs[2].x, &refs[2].y);
    cmScreen2Merc(selection.right, h - selection.bottom, &refs[1].x, &refs[1].y);
    cmScreen2Merc(selection.left, h - selection.top, &refs[0].x, &refs[0].y);
    cmScreen2Merc(selection.left, h - selection.bottom, &refs[3].x, &refs[3].y);
    for (auto& r : refs) r.set = 1;
}

// Takes a as lower-left and b as upper-right, giving the same corner slots as the screen version.
void CM_Display::SetupRefs(const position& a, const position& b) {
    Pos2Merc(position(b.Lat(), a.Lon()), refs[0]);
    Pos2Merc(b, refs[2]);
    Pos2Merc(position(a.Lat(), b.Lon()), refs[1]);
    Pos2Merc(a, refs[3]);
    for (auto& r : refs) r.set = 1;
}

// Records the library's current level with the corners. Clearing the flag marks the new top as the
// view on screen.
void CM_Display::StackPush(const position& upperRight, const position& lowerLeft) {
    stack = new ZoomNode{position(upperRight.Lat(), upperRight.Lon()),
                         position(lowerLeft.Lat(), lowerLeft.Lon()), cmGetLevel(), stack};
    g_viewOffStack = 0;
}

// An empty stack is left alone and popped stays unchanged.
void CM_Display::StackPop(position& upperRight, position& lowerLeft) {
    if (!stack) return;
    ZoomNode* top = stack;
    upperRight = top->upperRight;
    lowerLeft = top->lowerLeft;
    cmSetLevel(top->level);
    stack = top->next;
    delete top;
    popped = 1;
}

// Picks the highest level from 10 down whose charts hold all four refs, falling to 0 if none does,
// then marks the refs unset.
void CM_Display::choosebestchart(int) {
    short level = 10;
    while (level > 0 && !PointsInChart(level)) --level;
    cmSetLevel(level);
    for (auto& r : refs) r.set = 0;
}

void CM_Display::mkborder(RECT&, position*, position*) {}
