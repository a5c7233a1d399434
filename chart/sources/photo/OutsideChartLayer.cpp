/*
 * Keeps the display states and raster chart choices shared by the outside-library layers: the
 * constructor makes the raster sub-layer and reads both choices, the setters write changed ones
 * back, and the photo sub-layer is made on first use. The zoom, pan and fit helpers try the image
 * first, then the raster chart, and return 0 to leave the request to the derived layer's library.
 * A sub-layer that fails a pan or fit loses its flag (imageInUse or mapTechShown), so the next
 * source is tried.
 */
#include "OutsideChartLayer.h"

#include "ChartPlot.h"
#include "MapTechLayer.h"
#include "PhotoChartLayer.h"
#include "Profile.h"

namespace {
constexpr char kSection[] = "nordlyx";
}  // namespace

OutsideChartLayer::OutsideChartLayer(ChartPlot* owner, const char* name, int index)
    : ChartLayer(owner, name, index) {
    mapTechLayer = std::make_unique<MapTechLayer>(owner, name, index);
    // A missing key reads as 0, so both choices start off.
    useMapTech = GetProfileInt(kSection, "useMapTech", 0);
    showMapTechOutlines = GetProfileInt(kSection, "showMTOutlines", 0);
}

OutsideChartLayer::~OutsideChartLayer() = default;

void OutsideChartLayer::DeleteMapTech() { mapTechLayer.reset(); }

void OutsideChartLayer::DeletePhoto() { photoLayer.reset(); }

namespace {
// Keeps a raster chart choice in the profile when it changed; one that cannot be kept is told.
void KeepRasterChartChoice(const char* key, int on) {
    // An unchanged value is not written again, so setting the same choice twice never brings the
    // not-written notice.
    if (GetProfileInt(kSection, key, 0) == on) return;
    if (!WriteProfileInt(kSection, key, on)) TellProfileNotWritten(AppProfile());
}
}  // namespace

int OutsideChartLayer::SetUseMapTech(int on) {
    useMapTech = on;
    KeepRasterChartChoice("useMapTech", on);
    // Switching raster charts off also clears the shown state, so the library's chart is drawn
    // again.
    if (on == 0) mapTechShown = 0;
    if (on != 0 && mapTechLayer && !mapTechLayer->HasFolios())
        if (!mapTechLayer->LoadFolios()) mapTechLayer->UpdateFolio();
    return on;
}

int OutsideChartLayer::SetShowMapTechOutlines(int on) {
    showMapTechOutlines = on;
    KeepRasterChartChoice("showMTOutlines", on);
    return on;
}

PhotoChartLayer& OutsideChartLayer::PhotoLayer() {
    if (!photoLayer) {
        photoLayer = std::make_unique<PhotoChartLayer>(owner, name, index);
        photoLayer->Open(nullptr, ChartRect{});
    }
    return *photoLayer;
}

bool OutsideChartLayer::Image() const {
    return imageInUse != 0 && photoLayer != nullptr && photoLayer->Georeferenced();
}

int OutsideChartLayer::UseImageAsChart(ChartWindowHandle view) {
    imageInUse = PhotoLayer().LoadImage(view);
    // Only a successful load makes this layer the display.
    if (imageInUse != 0) display = this;
    return imageInUse;
}

int OutsideChartLayer::WarpCapture(ChartWindowHandle window) {
    const int r = PhotoLayer().WarpStep(window);
    // Only a finishing call (null window) that succeeds puts the image in use; a step with a
    // window leaves both display states alone.
    if (imageInUse == 0 && r != 0 && window == nullptr) {
        imageInUse = 1;
        display = this;
    }
    return r;
}

int OutsideChartLayer::StartWarp() {
    imageInUse = 0;
    return 0;
}

void OutsideChartLayer::RenderRasterChart(QPainter* dc) {
    if (MapTechInView()) mapTechLayer->Render(dc);
    if (showMapTechOutlines != 0 && mapTechLayer && owner != nullptr) {
        const ViewBox& box = owner->GetViewBox();
        ChartLayer* through = mapTechShown != 0 ? static_cast<ChartLayer*>(mapTechLayer.get()) : this;
        mapTechLayer->DrawOutlines(dc, box.west, box.north, box.east, box.south, through);
    }
}

int OutsideChartLayer::ZoomInSubLayers(ChartRect* client, ChartRect* box, position* boatEnd,
                                       position* markEnd, float* scale) {
    if (Image()) {
        photoLayer->ZoomIn(client, box, boatEnd, markEnd, scale);
        return 1;
    }
    if (useMapTech == 0 || !mapTechLayer) return 0;
    if (mapTechShown != 0) return mapTechLayer->ZoomIn(client, box, boatEnd, markEnd, scale) != 0 ? 1 : 0;
    // Here the raster chart is not shown yet: the box corners become positions through this
    // layer's projection, and the raster layer is asked to show that area; a null argument or a
    // corner WinToPos cannot place gives -1.
    if (box == nullptr || boatEnd == nullptr || markEnd == nullptr) return -1;
    // The box's corners through this layer (the library's chart is shown).
    if (WinToPos(boatEnd, box->left, box->bottom) == 0 ||
        WinToPos(markEnd, box->right, box->top) == 0)
        return -1;
    return mapTechLayer->ShowArea(client, boatEnd, markEnd, scale) != 0 ? 1 : 0;
}

int OutsideChartLayer::PanSubLayers(ChartRect* client, vec* move, position* boatEnd,
                                    position* markEnd, float* scale) {
    if (Image()) {
        if (photoLayer->Pan(client, move, boatEnd, markEnd, scale) != 0) return 1;
        // A pan the image cannot make drops it, and the raster chart is tried next.
        imageInUse = 0;
    }
    if (MapTechInView()) {
        if (mapTechLayer->Pan(client, move, boatEnd, markEnd, scale) != 0) return 1;
        mapTechShown = 0;
    }
    return 0;
}

int OutsideChartLayer::FixZoomSubLayers(const ChartRect& client, const position& boatEnd,
                                        const position& markEnd, float* scale) {
    if (Image()) {
        if (photoLayer->FixZoom(client, boatEnd, markEnd, scale) != 0) return 1;
        imageInUse = 0;
    }
    if (useMapTech != 0 && mapTechLayer) {
        if (mapTechLayer->FixZoom(client, boatEnd, markEnd, scale) != 0) {
            // A fit the raster layer takes makes it the shown chart even if it was not shown
            // before.
            mapTechShown = 1;
            return 1;
        }
        mapTechShown = 0;
    }
    return 0;
}

bool OutsideChartLayer::UpdateRasterFolio() {
    if (useMapTech == 0 || !mapTechLayer) return false;
    mapTechLayer->UpdateFolio();
    return true;
}
