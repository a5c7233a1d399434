/*
 * A chart layer that draws raster charts through a MapTechChartSet. The constructor starts the
 * chart library and sets display only when that succeeds. Open creates the chart set, and almost
 * every operation does nothing or answers 0 until it exists. Navigation works out the box's
 * corners and calls OpenBest, which opens a chart for the box and sets or clears the layer's
 * visible flag. viewFromChart marks a view taken from the chart, so the next FixZoom leaves it
 * alone once.
 */
#include "MapTechLayer.h"

#include "ChartPlot.h"
#include "MapTechChartSet.h"
#include "MtSdk.h"
#include "NordlyxLayer.h"
#include "UiServices.h"

namespace {

MapTechFolioDialogRunner& FolioDialogRunner() {
    // The runner is empty until SetMapTechFolioDialogRunner is called, and one runner serves every
    // layer.
    static MapTechFolioDialogRunner runner;
    return runner;
}

}  // namespace

void SetMapTechFolioDialogRunner(MapTechFolioDialogRunner runner) { FolioDialogRunner() = std::move(runner); }

MapTechLayer::MapTechLayer(ChartPlot* owner, const char* name, int index) : ChartLayer(owner, name, index) {
    if (mtsdk::Initialise(0) != 0)
        display = this;
    else
        Ui().MessageBox("WARNING: Can't initialize MapTech chart system");
}

MapTechLayer::~MapTechLayer() {
    // The chart set and its charts go before the library is shut down.
    chartSet.reset();
    if (LibraryReady()) mtsdk::Shutdown();
}

void MapTechLayer::Draw() {
    if (LibraryReady() && owner != nullptr) owner->RenderChart();
}

void MapTechLayer::Open(ChartWindowHandle view, ChartRect client) {
    (void)view, (void)client;
    // A new chart set replaces any earlier one, and its folio tree with it, so folios must be
    // loaded again.
    if (LibraryReady()) chartSet = std::make_unique<MapTechChartSet>();
}

void MapTechLayer::Render(QPainter* dc) {
    if (chartSet) chartSet->Draw(dc);
}

int MapTechLayer::PosToWin(position p, int* x, int* y) { return chartSet ? chartSet->PosToPixel(p, x, y) : 0; }

int MapTechLayer::WinToPos(position* out, int x, int y) { return chartSet ? chartSet->PixelToPos(out, x, y) : 0; }

void MapTechLayer::ZoomFull(ChartRect* client, position* boatEnd, position* markEnd, float* scale) {
    (void)client;
    if (!chartSet) return;
    chartSet->ZoomFull();
    chartSet->GetCorners(boatEnd, markEnd);
    if (scale) *scale = chartSet->Scale();
    viewFromChart = 1;
}

int MapTechLayer::OpenBest(const ChartRect& client, const position& boatEnd, const position& markEnd, float* scale,
                           bool fromChart) {
    // west comes from boatEnd's longitude, north from markEnd's latitude, east from markEnd's
    // longitude and south from boatEnd's latitude. Every caller checks chartSet before calling
    // this.
    if (!chartSet->OpenBestChart(client, boatEnd.Lon(), markEnd.Lat(), markEnd.Lon(), boatEnd.Lat())) {
        flags &= ~kLayerVisible;
        return 0;
    }
    if (scale) *scale = chartSet->Scale();
    if (fromChart) viewFromChart = 1;
    flags |= kLayerVisible;
    return 1;
}

int MapTechLayer::ShowArea(ChartRect* client, position* boatEnd, position* markEnd, float* scale) {
    if (!chartSet || !client || !boatEnd || !markEnd) return 0;
    return OpenBest(*client, *boatEnd, *markEnd, scale, true);
}

int MapTechLayer::ZoomIn(ChartRect* client, ChartRect* box, position* boatEnd, position* markEnd, float* scale) {
    if (!chartSet || !client || !box || !boatEnd || !markEnd) return 0;
    // The current chart takes the box as its area. The corners it then reports are used to choose
    // the chart to open.
    chartSet->SetArea(*box);
    chartSet->GetCorners(boatEnd, markEnd);
    return OpenBest(*client, *boatEnd, *markEnd, scale, true);
}

int MapTechLayer::Zoom1to1(ChartRect* client, position* boatEnd, position* markEnd, float* scale) {
    (void)client;
    if (!chartSet) return 0;
    chartSet->Zoom1to1();
    chartSet->GetCorners(boatEnd, markEnd);
    if (scale) *scale = chartSet->Scale();
    viewFromChart = 1;
    return 1;
}

int MapTechLayer::Pan(ChartRect* client, vec* move, position* boatEnd, position* markEnd, float* scale) {
    if (!chartSet || !client || !move || !boatEnd || !markEnd) return 0;
    *boatEnd = *boatEnd + *move;
    *markEnd = *markEnd + *move;
    return OpenBest(*client, *boatEnd, *markEnd, scale, true);
}

int MapTechLayer::FixZoom(ChartRect client, position boatEnd, position markEnd, float* scale) {
    if (!LibraryReady()) return 0;
    // The flag is used up once: after a view set from the chart, the next call returns 1 without
    // refitting.
    if (viewFromChart == 1) {
        viewFromChart = 0;
        return 1;
    }
    if (!chartSet) return 0;
    FitCornersToWindow(client, boatEnd, markEnd);
    // fromChart is false here, so the following FixZoom refits again.
    return OpenBest(client, boatEnd, markEnd, scale, false);
}

int MapTechLayer::UpdateFolio() {
    if (!chartSet || !FolioDialogRunner()) return 0;
    // The folios are reloaded only when the runner returns true, and 1 is returned even if no
    // chart was read.
    if (!FolioDialogRunner()()) return 0;
    chartSet->LoadFolios();
    return 1;
}

int MapTechLayer::LoadFolios() { return chartSet ? chartSet->LoadFolios() : 0; }

int MapTechLayer::HasFolios() { return chartSet ? chartSet->HasFolios() : 0; }

void MapTechLayer::DrawOutlines(QPainter* dc, int32_t west, int32_t north, int32_t east, int32_t south,
                                ChartLayer* projecting) {
    if (chartSet) chartSet->DrawOutlines(dc, west, north, east, south, projecting);
}
