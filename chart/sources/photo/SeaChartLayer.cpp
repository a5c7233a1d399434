#include "SeaChartLayer.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>

#include <QImage>
#include <QPainter>

#include "CM_Display.h"
#include "ChartPlot.h"
#include "DataFolder.h"
#include "DrawContext.h"
#include "MapTechLayer.h"
#include "NordlyxLayer.h"
#include "PhotoChartLayer.h"
#include "SeaChartLibrary.h"
#include "UiServices.h"

SeaChartLayer* g_seaChartLayer = nullptr;

namespace {

constexpr std::size_t kFolderSize = 260;  // the display's chart folder field, with its zero

CRect ToCRect(const ChartRect& r) { return CRect(r.left, r.top, r.right, r.bottom); }
RECT ToRect(const ChartRect& r) { return RECT{r.left, r.top, r.right, r.bottom}; }

// The folder the display reads its charts from: the data folder (cells anywhere within two
// folders of it); the process's current folder when the data folder's name does not fit the
// display's field.
std::string ChartFolder() {
    const std::string data = DataFolder().string();
    if (data.size() < kFolderSize) return data;
    char current[500];
    if (::getcwd(current, sizeof current) == nullptr || std::strlen(current) >= kFolderSize) {
        Ui().MessageBox("ERROR: cannot get current directory", MB_OK);
        return {};
    }
    return current;
}

}  // namespace

SeaChartLayer::SeaChartLayer(ChartPlot* owner, const char* name, int index)
    : OutsideChartLayer(owner, name, index) {
    zoomedFull = 0;
    viewFromChart = 0;
    g_chartLayer = this;
    g_seaChartLayer = this;
}

SeaChartLayer::~SeaChartLayer() {
    delete cmDisplay;  // seachart's destructor closes its chart library
    cmDisplay = nullptr;
    DeleteMapTech();
    DeletePhoto();
    if (g_chartLayer == this) g_chartLayer = nullptr;
    if (g_seaChartLayer == this) g_seaChartLayer = nullptr;
}

void SeaChartLayer::Draw() {
    if (owner != nullptr) owner->RenderChart();
    else Render(g_currentDC);
}

void SeaChartLayer::Open(ChartWindowHandle view, ChartRect client) {
    if (cmDisplay != nullptr) return;
    cmDisplay = NewSeaChartDisplay();
    if (cmDisplay != nullptr) {
        const std::string folder = ChartFolder();
        std::memset(cmDisplay->chartDir, 0, sizeof cmDisplay->chartDir);
        std::memcpy(cmDisplay->chartDir, folder.data(),
                    std::min(folder.size(), sizeof cmDisplay->chartDir - 1));
        cmDisplay->CM_init(ToRect(client));
        // A chart library that did not start is never called again.
        if (cmDisplay->initialised == 0) {
            delete cmDisplay;
            cmDisplay = nullptr;
        }
    }
    window = client;
    TellDisplayWindow();
    // Without a sea chart the plot keeps its plain projection until an image takes its place.
    if (cmDisplay != nullptr) display = this;
    if (mapTechLayer) mapTechLayer->Open(view, client);
    SetUseMapTech(useMapTech);
}

void SeaChartLayer::Render(QPainter* dc) {
    if (Image()) {
        photoLayer->Render(dc);
        return;
    }
    if (mapTechShown == 0) {
        if (cmDisplay == nullptr) return;
        RECT r = ToRect(window);
        cmDisplay->CM_show(dc, &r);
    }
    RenderRasterChart(dc);
}

int SeaChartLayer::PosToWin(position p, int* x, int* y) {
    if (Image()) return photoLayer->PosToWin(p, x, y);
    if (MapTechInView()) return mapTechLayer->PosToWin(p, x, y);
    if (cmDisplay == nullptr) return 0;
    cmDisplay->CM_pos_to_win(p, x, y);
    return 1;
}

int SeaChartLayer::WinToPos(position* out, int x, int y) {
    if (Image()) return photoLayer->WinToPos(out, x, y);
    if (MapTechInView()) return mapTechLayer->WinToPos(out, x, y);
    if (cmDisplay == nullptr) return 0;
    return cmDisplay->CM_win_to_pos(out, x, y);
}

void SeaChartLayer::ZoomFull(ChartRect* client, position* boatEnd, position* markEnd,
                             float* scale) {
    if (Image()) {
        photoLayer->ZoomFull(client, boatEnd, markEnd, scale);
        return;
    }
    if (MapTechInView()) {
        mapTechLayer->ZoomFull(client, boatEnd, markEnd, scale);
        return;
    }
    if (cmDisplay == nullptr || client == nullptr) return;
    cmDisplay->CM_zoom_full(ToCRect(*client), boatEnd, markEnd, scale);
    viewFromChart = 1;
}

int SeaChartLayer::ZoomIn(ChartRect* client, ChartRect* box, position* boatEnd,
                          position* markEnd, float* scale) {
    const int sub = ZoomInSubLayers(client, box, boatEnd, markEnd, scale);
    if (sub != 0) return sub > 0 ? 1 : 0;
    if (cmDisplay == nullptr || client == nullptr || box == nullptr) return 0;
    viewFromChart = 1;
    return cmDisplay->CM_zoom_in(ToCRect(*client), ToCRect(*box), boatEnd, markEnd, scale);
}

int SeaChartLayer::Zoom1to1(ChartRect* client, position* boatEnd, position* markEnd,
                            float* scale) {
    if (Image()) return photoLayer->Zoom1to1(client, boatEnd, markEnd, scale);
    if (MapTechInView()) return mapTechLayer->Zoom1to1(client, boatEnd, markEnd, scale);
    if (cmDisplay == nullptr || client == nullptr) return 0;
    cmDisplay->CM_zoom_1to1(ToCRect(*client), boatEnd, markEnd, scale);
    viewFromChart = 1;
    return 1;
}

int SeaChartLayer::Pan(ChartRect* client, vec* move, position* boatEnd, position* markEnd,
                       float* scale) {
    if (PanSubLayers(client, move, boatEnd, markEnd, scale) != 0) return 1;
    if (cmDisplay == nullptr || client == nullptr || move == nullptr || boatEnd == nullptr ||
        markEnd == nullptr)
        return 0;
    // seachart gives the ends of the moved view; when it refuses the new centre the ends are
    // moved here instead. Either way they move once.
    if (cmDisplay->CM_pan(ToCRect(*client), *move, boatEnd, markEnd, scale) == 0) {
        *boatEnd = *boatEnd + *move;
        *markEnd = *markEnd + *move;
    }
    viewFromChart = 1;
    return 1;
}

int SeaChartLayer::ReadBackView(ChartRect*, position*, position*, float*) { return 1; }

int SeaChartLayer::FixZoom(ChartRect client, position boatEnd, position markEnd, float* scale) {
    if (FixZoomSubLayers(client, boatEnd, markEnd, scale) != 0) return 1;
    if (cmDisplay == nullptr) return 0;
    if (viewFromChart == 1) {
        viewFromChart = 0;
        return 1;
    }
    FitCornersToWindow(client, boatEnd, markEnd);
    return cmDisplay->CM_fixzoom(ToRect(client), boatEnd, markEnd, scale);
}

int SeaChartLayer::UpdateFolio() {
    UpdateRasterFolio();
    return 1;
}

void SeaChartLayer::ShowOptions() {
    if (cmDisplay != nullptr) cmDisplay->CM_showoptions();
}

void SeaChartLayer::SetWindowSize(int cx, int cy) {
    window.right = cx;
    window.bottom = cy;
    TellDisplayWindow();
}

// The display takes its window's rectangle from a drawing; one off screen lets the fit that
// comes before the next paint convert positions in the window as it now is.
void SeaChartLayer::TellDisplayWindow() {
    if (cmDisplay == nullptr || window.Width() <= 0 || window.Height() <= 0) return;
    QImage scratch(1, 1, QImage::Format_RGB32);
    QPainter painter(&scratch);
    RECT r = ToRect(window);
    cmDisplay->CM_show(&painter, &r);
}

namespace {
std::unique_ptr<ChartLayer> MakeSeaChartLayer(ChartPlot& owner, const char* name) {
    return std::make_unique<SeaChartLayer>(&owner, name, kChartLayerIndex);
}
}  // namespace

void InstallSeaChartLayer() { SetChartLayerMaker(3, MakeSeaChartLayer); }
