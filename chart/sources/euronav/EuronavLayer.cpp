/*
 * Chart source 2: starts the Euronav charting system when the layer is built, makes the library's
 * child chart window in Open, and answers the chart plot. Every view method lets the photo image
 * answer first, then the raster chart sub-layer, and only then converts positions to library units
 * and calls the library. ZoomIn, Pan and ReadBackView set viewFromChart, and the next FixZoom
 * clears it and returns without fitting, so a view the library chose survives the plot's next fit.
 * The program's window callbacks live in Frame(), which InstallEuronavChartLayer fills before any
 * layer is made.
 */
#include "EuronavLayer.h"

#include <cmath>
#include <memory>

#include "ChartPlot.h"
#include "EuronavLibrary.h"
#include "LayerTable.h"
#include "MapTechLayer.h"
#include "NordlyxLayer.h"
#include "PhotoChartLayer.h"
#include "Profile.h"

// Set by the constructor and cleared by the destructor only while it still points at that layer.
EuronavLayer* g_euronavLayer = nullptr;

namespace {

constexpr char kSection[] = "Euronav";
// The program's numbers at the library (settings of the installation).
constexpr int kDefaultOem1 = 20417;
constexpr int kDefaultOem2 = 7306;
// Position units: 360 x 360000.
constexpr int32_t kFullCircle = 129600000;  // 360 degrees in position units
constexpr int32_t kHalfCircle = 64800000;
// Chart actions.
constexpr int kActionUpdateFolio = 21014;
constexpr int kActionSelectChart = 21015;
constexpr int kActionNaturalScale = 21020;

// Filled once by InstallEuronavChartLayer; each callback may be empty.
EuronavFrame& Frame() {
    static EuronavFrame frame;
    return frame;
}

// Null when no main-window callback was given.
void* MainWindow() { return Frame().mainWindow ? Frame().mainWindow() : nullptr; }

}  // namespace

// 37 gives 1027 (37 x 27.78 = 1027.8, truncated); -37 gives -1027.
int32_t EuronavLayer::ToLibrary(int32_t value) { return NordlyxFromPosition(value); }

// Latitude is set before longitude; 1027 comes back as 36.
position EuronavLayer::FromLibrary(int32_t lon, int32_t lat) {
    position p;
    p.SetLat(NordlyxToPosition(lat));
    p.SetLon(NordlyxToPosition(lon));
    return p;
}

EuronavLayer::EuronavLayer(ChartPlot* owner, const char* name, int index)
    : OutsideChartLayer(owner, name, index) {
    zoomedFull = 0;
    viewFromChart = 0;
    mode = GetProfileInt(kSection, "mode", 0);
    // Values such as 5 or -1 become 2.
    if (mode > 2 || mode < 0) mode = 2;
    void* main = MainWindow();
    // The profile can replace both numbers, and the mode read above is passed on.
    const int result =
        EC_initChartingSystem(GetProfileInt(kSection, "oem1", kDefaultOem1), 0, main,
                              GetProfileInt(kSection, "oem2", kDefaultOem2), "Veltrane", 0, mode);
    // A result of zero means the system did not start; then display stays null, so the plot has no
    // display from this layer.
    started = result != 0;
    display = started ? this : nullptr;
    EC_SetMainWindowScreenId(main);
    // Both globals point here even when the start failed.
    g_euronavLayer = this;
    g_chartLayer = this;
    mapTechShown = 0;
    imageInUse = 0;
}

EuronavLayer::~EuronavLayer() {
    DeleteMapTech();
    // The program is asked to close the system only when it started; the raster layer goes first
    // and the photo layer after.
    if (started && Frame().requestExit) Frame().requestExit();
    DeletePhoto();
    // Checked first so a pointer that now names another layer is left alone.
    if (g_euronavLayer == this) g_euronavLayer = nullptr;
    if (g_chartLayer == this) g_chartLayer = nullptr;
}

// The raster chart sub-layer renders the plot's chart layer, this one, when its library is
// ready; the library draws its own window.
void EuronavLayer::Draw() {
    // Only the raster sub-layer draws; the library paints its own window.
    if (mapTechLayer) mapTechLayer->Draw();
}

void EuronavLayer::Open(ChartWindowHandle view, ChartRect client) {
    // Without a started system no window is made and the frame is told nothing.
    if (!started) return;
    // Null when there is no host callback.
    void* host = Frame().chartHost ? Frame().chartHost(view) : nullptr;
    EC_SetMainWindowScreenId(host);
    // The host is made the main screen first, so the child window is created inside it, sized to
    // the client.
    chartWindow = EC_VBcreateChildChartWindow(host, client.left, client.top, client.Width(),
                                              client.Height());
    if (Frame().attachChartWindow) Frame().attachChartWindow(view, chartWindow);
    if (mapTechLayer) mapTechLayer->Open(view, client);
    // Applies the stored raster setting again now that the sub-layer has a view.
    SetUseMapTech(useMapTech);
}

// The library's chart is never drawn here: its window lies behind the view.
void EuronavLayer::Render(QPainter* dc) {
    // A shown image covers everything; otherwise any raster chart is drawn.
    if (Image()) {
        photoLayer->Render(dc);
        return;
    }
    RenderRasterChart(dc);
}

int EuronavLayer::PosToWin(position p, int* x, int* y) {
    if (Image()) return photoLayer->PosToWin(p, x, y);
    if (MapTechInView()) return mapTechLayer->PosToWin(p, x, y);
    // On failure x and y keep whatever values they had.
    int px = 0, py = 0;
    if (EC_GeosToPixel(ToLibrary(p.Lon()), ToLibrary(p.Lat()), &px, &py, chartWindow) == 0)
        return 0;
    *x = px;
    *y = py;
    return 1;
}

int EuronavLayer::WinToPos(position* out, int x, int y) {
    if (Image()) return photoLayer->WinToPos(out, x, y);
    if (MapTechInView()) return mapTechLayer->WinToPos(out, x, y);
    int32_t lon = 0, lat = 0;
    if (EC_PixelToGeos(x, y, &lon, &lat, chartWindow) == 0) return 0;
    *out = FromLibrary(lon, lat);
    return 1;
}

// For a 400 x 300 client the diagonal is 500, divided by the distance between the corners.
float EuronavLayer::ScaleOf(const ChartRect& client, const position& a, const position& b) {
    const double w = client.Width(), h = client.Height();
    return float(std::sqrt(w * w + h * h) / (b - a).Range());
}

// Screen y grows downward, so the bottom-left pixel gives the south-west corner. If the second
// call fails, boatEnd has already changed.
int EuronavLayer::ClientCorners(const ChartRect& client, position* boatEnd, position* markEnd) {
    int32_t lon = 0, lat = 0;
    if (EC_PixelToGeos(client.left, client.bottom, &lon, &lat, chartWindow) == 0) return 0;
    *boatEnd = FromLibrary(lon, lat);
    if (EC_PixelToGeos(client.right, client.top, &lon, &lat, chartWindow) == 0) return 0;
    *markEnd = FromLibrary(lon, lat);
    return 1;
}

void EuronavLayer::ZoomFull(ChartRect* client, position* boatEnd, position* markEnd,
                            float* scale) {
    if (Image()) {
        photoLayer->ZoomFull(client, boatEnd, markEnd, scale);
        return;
    }
    if (MapTechInView()) {
        mapTechLayer->ZoomFull(client, boatEnd, markEnd, scale);
        return;
    }
    // The library picks the area; ReadBackView then reports it.
    EC_ChartZoomFull(chartWindow);
    ReadBackView(client, boatEnd, markEnd, scale);
}

int EuronavLayer::ZoomIn(ChartRect* client, ChartRect* box, position* boatEnd,
                         position* markEnd, float* scale) {
    // Non-zero means a sub-layer took the zoom: positive is success, negative failure.
    const int sub = ZoomInSubLayers(client, box, boatEnd, markEnd, scale);
    if (sub != 0) return sub > 0 ? 1 : 0;
    int32_t west = 0, south = 0, east = 0, north = 0;
    if (EC_PixelToGeos(box->left, box->bottom, &west, &south, chartWindow) == 0 ||
        EC_PixelToGeos(box->right, box->top, &east, &north, chartWindow) == 0)
        return 0;
    // The box's bottom-left pixel gives west and south; the library takes the corners as west,
    // north, east, south.
    EC_ChangeChartArea(chartWindow, west, north, east, south);
    // Set before the corners are read, so the next fit keeps the view even when reading fails.
    viewFromChart = 1;
    if (ClientCorners(*client, boatEnd, markEnd) == 0) return 0;
    *scale = ScaleOf(*client, *boatEnd, *markEnd);
    return 1;
}

int EuronavLayer::Zoom1to1(ChartRect* client, position* boatEnd, position* markEnd,
                           float* scale) {
    if (Image()) return photoLayer->Zoom1to1(client, boatEnd, markEnd, scale);
    if (MapTechInView()) return mapTechLayer->Zoom1to1(client, boatEnd, markEnd, scale);
    // Natural scale is chosen by the library and read back.
    EC_oemChart_doAction(kActionNaturalScale);
    ReadBackView(client, boatEnd, markEnd, scale);
    return 1;
}

int EuronavLayer::SelectChart(ChartRect* client, position* boatEnd, position* markEnd,
                              float* scale) {
    // Another image replaces the one shown.
    if (Image()) return photoLayer->LoadImage(nullptr);
    // The library's own chart choice, followed by its new view.
    EC_oemChart_doAction(kActionSelectChart);
    ReadBackView(client, boatEnd, markEnd, scale);
    return 1;
}

int EuronavLayer::Pan(ChartRect* client, vec* move, position* boatEnd, position* markEnd,
                      float* scale) {
    // Any non-zero answer from a sub-layer counts as done.
    if (PanSubLayers(client, move, boatEnd, markEnd, scale) != 0) return 1;
    int32_t w = 0, n = 0, e = 0, s = 0;
    // Its result is not checked; on failure the zero-initialised area is used.
    EC_GetChartArea(chartWindow, &w, &n, &e, &s);
    const int32_t west = NordlyxToPosition(w), north = NordlyxToPosition(n);
    int32_t east = NordlyxToPosition(e);
    const int32_t south = NordlyxToPosition(s);
    const int32_t lat = (south + north) / 2;
    // For example, west 178 and east -176 degrees: east becomes 184, the middle is 181, and the
    // check below makes it -179.
    if (east < west) east += kFullCircle;  // the area crosses 180 degrees
    int32_t lon = (west + east) / 2;
    // Folds a middle past 180 degrees back into the west.
    if (lon > kHalfCircle) lon -= kFullCircle;
    position centre;
    centre.SetLat(lat);
    centre.SetLon(lon);
    const position moved = centre + *move;
    // The moved centre goes back to library units.
    EC_CenterChartAt(ToLibrary(moved.Lon()), ToLibrary(moved.Lat()), chartWindow, 1, 0);
    viewFromChart = 1;
    if (ClientCorners(*client, boatEnd, markEnd) == 0) return 0;
    *scale = ScaleOf(*client, *boatEnd, *markEnd);
    return 1;
}

int EuronavLayer::ReadBackView(ChartRect* client, position* boatEnd, position* markEnd,
                               float* scale) {
    (void)client;
    // Set even when the area cannot be read; client is not used.
    viewFromChart = 1;
    int32_t west = 0, north = 0, east = 0, south = 0;
    if (EC_GetChartArea(chartWindow, &west, &north, &east, &south) == 0) return 0;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    if (EC_GeosToPixel(west, south, &x1, &y1, chartWindow) == 0 ||
        EC_GeosToPixel(east, north, &x2, &y2, chartWindow) == 0)
        return 0;
    *boatEnd = FromLibrary(west, south);
    *markEnd = FromLibrary(east, north);
    // The scale is the pixel distance between the area's own corners over their distance in
    // position units.
    const double dx = x2 - x1, dy = y2 - y1;
    *scale = float(std::sqrt(dx * dx + dy * dy) / (*markEnd - *boatEnd).Range());
    return 1;
}

int EuronavLayer::FixZoom(ChartRect client, position boatEnd, position markEnd, float* scale) {
    // A sub-layer that handled the fit returns 1 without touching the library.
    if (FixZoomSubLayers(client, boatEnd, markEnd, scale) != 0) return 1;
    // scale stays unchanged.
    if (!started) return 0;
    // One fit is skipped after each view the library chose, and the flag is cleared; a second fit
    // fits again.
    if (viewFromChart == 1) {
        viewFromChart = 0;
        return 1;
    }
    // Widens the corners to the window's shape, with a margin of a fifth.
    FitCornersToWindow(client, boatEnd, markEnd);
    const int32_t west = ToLibrary(boatEnd.Lon()), south = ToLibrary(boatEnd.Lat());
    const int32_t east = ToLibrary(markEnd.Lon()), north = ToLibrary(markEnd.Lat());
    EC_ChangeChartArea(chartWindow, west, north, east, south);
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    // Results are ignored: with no window both corners stay on pixel 0,0.
    EC_GeosToPixel(west, south, &x1, &y1, chartWindow);
    EC_GeosToPixel(east, north, &x2, &y2, chartWindow);
    const position a = FromLibrary(west, south), b = FromLibrary(east, north);
    const double range = (b - a).Range();
    // Range is taken from corners converted to library units and back, so truncation matches. When
    // both corners share a pixel, 1/range stands in for a zero scale.
    const double dx = x2 - x1, dy = y2 - y1;
    *scale = float(dx == 0 && dy == 0 ? 1.0 / range : std::sqrt(dx * dx + dy * dy) / range);
    return 1;
}

void EuronavLayer::SpareHook(int value) {
    if (MapTechInView()) mapTechLayer->SpareHook(value);
}

int EuronavLayer::UpdateFolio() {
    // The library's folio action runs only when the raster folio update reports false.
    if (!UpdateRasterFolio()) EC_oemChart_doAction(kActionUpdateFolio);
    return 1;
}

void InstallEuronavChartLayer(EuronavFrame frame) {
    // Replaces any earlier frame.
    Frame() = std::move(frame);
    // The maker captures nothing: each new layer reads Frame() as it is built.
    SetChartLayerMaker(2, [](ChartPlot& owner, const char* name) -> std::unique_ptr<ChartLayer> {
        return std::make_unique<EuronavLayer>(&owner, name, kChartLayerIndex);
    });
}
