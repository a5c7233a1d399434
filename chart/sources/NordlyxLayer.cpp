/*
 * Chart layer that draws the Nordlyx engine in the chart plot. It converts between plot positions
 * and engine coordinates, opens the world chart in Open, and in FixZoom picks the best chart for
 * the plot's corners, reapplies the hydrographic layer choices and zooms the engine to the area. A
 * non-null display marks a usable engine; failed set-up and GiveUp leave it null, and nearly every
 * method then returns early. plainView marks when the plot's own projection stands in for the
 * engine's, and zoomedFull and viewFromChart tell FixZoom whether the view came from ZoomFull or
 * ZoomIn.
 */
#include "NordlyxLayer.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <cmath>
#include <cstdio>

#include "AtomicFile.h"
#include "ChartPlot.h"
#include "CNumbers.h"
#include "LayerTable.h"
#include "DataFolder.h"
#include "NordlyxDisplay.h"
#include "Profile.h"
#include "UiServices.h"
#include "Vec.h"

using nordlyx::NordlyxEngine;

namespace {

// Engine units per position unit: a degree of 360000 position units becomes 10,000,000 engine
// units.
constexpr double kEnginePerPosition = 27.77777777777778;
constexpr int32_t kFullCircle = 129600000;  // 360 degrees in position units
constexpr const char* kWorldChart = "nxworld";

NordlyxEngine& Nx() { return TheNordlyxDisplay().engine; }

position FromEngine(int32_t lon, int32_t lat) {
    position p;
    p.SetLat(NordlyxToPosition(lat));
    p.SetLon(NordlyxToPosition(lon));
    return p;
}

// Folds a longitude difference into plus or minus half a circle, so 359 degrees east becomes 1
// degree west; one correction only, so the input must lie within one extra circle.
int32_t FoldLon(int32_t d) {
    if (d > kFullCircle / 2) d -= kFullCircle;
    if (d < -kFullCircle / 2) d += kFullCircle;
    return d;
}

}  // namespace

// The cast truncates toward zero, so a round trip can lose a unit: 1 becomes 27 engine units, and
// 27 comes back as 0.
int32_t NordlyxFromPosition(int32_t value) { return int32_t(double(value) * kEnginePerPosition); }
int32_t NordlyxToPosition(int32_t engine) { return int32_t(double(engine) / kEnginePerPosition); }

void FitCornersToWindow(const ChartRect& client, position& a, position& b) {
    // Orders the corners so a is south-west and b north-east; longitude is compared by folded
    // difference, so an area across the 180th meridian keeps its short side.
    if (a.Lat() > b.Lat()) {
        const int32_t t = a.Lat();
        a.SetLat(b.Lat());
        b.SetLat(t);
    }
    if (FoldLon(b.Lon() - a.Lon()) < 0) {
        const int32_t t = a.Lon();
        a.SetLon(b.Lon());
        b.SetLon(t);
    }
    vec half = b - a;
    half.SetRange(half.Range() / 2);
    const position c = a + half;
    // The window's height and width, turned polar, give the bearing of the window's diagonal.
    vec diagonal(float(client.bottom - client.top), float(client.right - client.left));
    diagonal.ToPolar();
    const double bearing = diagonal.Bearing();
    const double rad = M_PI / 180.0;
    const bool tall = std::abs(client.bottom - client.top) > std::abs(client.right - client.left);
    // A tall window whose diagonal is steeper than the area's: the half-diagonal is rebuilt from
    // the half longitude span in minutes, scaled by the cosine of the whole-degree latitude; the 5
    // degree floor keeps the sine away from zero.
    if (tall && bearing < half.Bearing()) {
        const double lonHalf = double(FoldLon(b.Lon() - a.Lon()) / 2) / 6000.0;
        const double latDeg = double(c.Lat() / 360000);
        half.SetRange(float(lonHalf * std::cos(latDeg * rad) / std::sin(std::max(bearing, 5.0) * rad)));
        half.SetBearing(float(bearing));
    } else if (!tall && bearing > half.Bearing()) {
        const double latHalf = double((b.Lat() - a.Lat()) / 2) / 6000.0;
        // A wide window: rebuilt from the half latitude span; the 85 degree cap keeps the cosine
        // away from zero.
        half.SetRange(float(latHalf / std::cos(std::min(bearing, 85.0) * rad)));
        half.SetBearing(float(bearing));
    }
    half.SetBearing(std::clamp(half.Bearing(), 5.0f, 85.0f));
    // A 20 percent margin, then both corners are set symmetrically about the centre.
    half.SetRange(half.Range() * 1.2f);
    b = c + half;
    vec back = half;
    back.SetBearing(half.Bearing() + 180.0f);
    a = c + back;
}

std::filesystem::path NordlyxLayer::ChartFolderSetting() {
    const std::string path = GetProfileString("nordlyx", "path", "\\nordlyxs");
    // A path starting with '/' is used as given; any other, the default included, is resolved
    // under the data folder.
    if (!path.empty() && path[0] == '/') return std::filesystem::path(path);
    return ResolveIn(DataFolder(), path);
}

NordlyxLayer::NordlyxLayer(ChartPlot* owner, const char* name, int index)
    : ChartLayer(owner, name, index) {
    zoomedFull = 0;
    viewFromChart = 0;
    const int colourMode = GetProfileInt("nordlyx", "palette", 0);
    int width = 1024, height = 768;
    // Without a GUI application or a primary screen, 1024 x 768 is assumed.
    if (qGuiApp != nullptr && QGuiApplication::primaryScreen() != nullptr) {
        const QSize size = QGuiApplication::primaryScreen()->size();
        width = size.width();
        height = size.height();
    }
    // Any set-up error code leaves display null, and the layer stays inert.
    if (SetUpNordlyxDisplay(colourMode, width, height) == 1) display = &TheNordlyxDisplay();
}

NordlyxLayer::~NordlyxLayer() { ReleaseNordlyxDisplay(); }

void NordlyxLayer::GiveUp(int code) {
    // Closes the chart and reports the code; clearing display and currentChart makes later calls
    // return early.
    Nx().CloseChart();
    ErrorHook(code);
    char text[64];
    CSnprintf(text, sizeof text, "Nordlyx Fatal Error %d", code);
    Ui().MessageBox(text, MB_ICONERROR);
    display = nullptr;
    currentChart.clear();
}

bool NordlyxLayer::OpenChartNamed(const std::string& name) {
    Nx().ClearError();
    // An OpenChart result of 0 is success; only then does currentChart change.
    if (Nx().OpenChart(nordlyx::FindChartFile(chartFolder, name)) == 0) {
        currentChart = name;
        return true;
    }
    return false;
}

void NordlyxLayer::Draw() {
    if (display != nullptr && IsVisible()) owner->RenderChart();
}

void NordlyxLayer::Render(QPainter* dc) {
    if (display == nullptr || dc == nullptr || plainView) return;
    // A negative draw result gives up with the engine's error code.
    if (TheNordlyxDisplay().drawer.Draw(*dc) < 0) GiveUp(Nx().ErrorCode());
}

void NordlyxLayer::Open(ChartWindowHandle, ChartRect client) {
    if (display == nullptr) return;
    chartFolder = ChartFolderSetting();
    Nx().SetWindowSize(client.left, client.top, client.right, client.bottom);
    Nx().SetFolioMode(1, chartFolder);
    Nx().SetOutlines(true);
    // A failure without an error code gets one folio rebuild and a retry; an error code gives up;
    // a chart still not open warns and leaves the layer inert.
    if (!OpenChartNamed(kWorldChart)) {
        if (Nx().ErrorCode() == 0) {
            UpdateFolio();
            OpenChartNamed(kWorldChart);
        }
        if (Nx().ErrorCode() != 0) {
            GiveUp(Nx().ErrorCode());
            return;
        }
        if (!Nx().IsOpen()) {
            Ui().MessageBox("Error: cannot find nxworld.b chart. Check directories in veltrane.ini",
                            MB_ICONWARNING);
            display = nullptr;
            return;
        }
    }
    Nx().ZoomFull();
    currentChart = kWorldChart;
    Nx().SetZoomStep(100);
}

int NordlyxLayer::PosToWin(position p, int* x, int* y) {
    if (display == nullptr) return 0;
    if (plainView) {
        owner->PlainPosToWin(p, x, y);
        return 1;
    }
    return Nx().GeoToScreen(NordlyxFromPosition(p.Lon()), NordlyxFromPosition(p.Lat()), x, y);
}

int NordlyxLayer::WinToPos(position* out, int x, int y) {
    // In plain view the plot's own projection converts, without the engine.
    if (display != nullptr && plainView) {
        owner->PlainWinToPos(out, x, y);
        return 1;
    }
    int32_t lon, lat;
    if (display == nullptr || Nx().ScreenToGeo(x, y, &lon, &lat) != 1) return 0;
    out->SetLat(NordlyxToPosition(lat));
    out->SetLon(NordlyxToPosition(lon));
    return 1;
}

float NordlyxLayer::ScaleOf(const ChartRect& c, const position& a, const position& b) const {
    // Window-diagonal pixels per unit of range between the corners; a zero range gives 1. The sign
    // of dy is lost in the square.
    const double dx = c.right - c.left, dy = c.top - c.bottom;
    const double range = (b - a).Range();
    return range > 0 ? float(std::sqrt(dx * dx + dy * dy) / range) : 1.0f;
}

void NordlyxLayer::ZoomFull(ChartRect* client, position* boatEnd, position* markEnd,
                            float* scale) {
    if (display == nullptr) return;
    zoomedFull = 1;
    plainView = false;
    Nx().ZoomFull();
    nordlyx::ChartInfo info;
    // Without chart info the view ends are left as they were.
    if (Nx().GetChartInfo(&info) != 1) return;
    *boatEnd = FromEngine(info.west, info.south);
    *markEnd = FromEngine(info.east, info.north);
    *scale = ScaleOf(*client, *boatEnd, *markEnd);
}

int NordlyxLayer::ZoomIn(ChartRect* client, ChartRect* box, position* boatEnd,
                         position* markEnd, float* scale) {
    if (display == nullptr || plainView) return 0;
    int32_t rect[4];
    // The box's bottom-left and top-right corners become engine longitude and latitude.
    if (Nx().ScreenToGeo(box->left, box->bottom, &rect[0], &rect[1]) != 1 ||
        Nx().ScreenToGeo(box->right, box->top, &rect[2], &rect[3]) != 1)
        return 0;
    char best[9];
    // When the engine names a better chart than the current one, returns 0 without zooming.
    if (Nx().BestChart(rect, best) == 1 && currentChart != best) return 0;
    if (Nx().ZoomRect(box->left, box->top, box->right, box->bottom) != 1) return 0;
    // Makes the next FixZoom keep this engine view once, then clear the flag.
    viewFromChart = 1;
    WinToPos(boatEnd, client->left, client->bottom);
    WinToPos(markEnd, client->right, client->top);
    *scale = ScaleOf(*client, *boatEnd, *markEnd);
    return 1;
}

int NordlyxLayer::FixZoom(ChartRect client, position boatEnd, position markEnd, float* scale) {
    if (display == nullptr) return 0;
    if (zoomedFull) {
        plainView = false;
        Nx().ZoomFull();
        return 1;
    }
    if (viewFromChart) {
        viewFromChart = 0;
        return 1;
    }
    // A window too small for the engine keeps the plot's own projection.
    plainView = true;
    // The 35-pixel limit applies to either side of the window.
    if (std::abs(client.right - client.left) <= 35 || std::abs(client.bottom - client.top) <= 35)
        return 0;
    FitCornersToWindow(client, boatEnd, markEnd);
    Nx().SetWindowSize(client.left, client.top, client.right, client.bottom);
    int32_t q[4] = {NordlyxFromPosition(boatEnd.Lon()), NordlyxFromPosition(boatEnd.Lat()),
                    NordlyxFromPosition(markEnd.Lon()), NordlyxFromPosition(markEnd.Lat())};
    int32_t rect[4] = {q[0], q[1], q[2], q[3]};
    char best[9];
    if (Nx().BestChart(rect, best) == 1 && currentChart != best) {
        // The chart becomes current only once it opened; else back to the world chart.
        if (!OpenChartNamed(best)) {
            const int code = Nx().ErrorCode();
            if (code != 0 || !OpenChartNamed(kWorldChart)) {
                GiveUp(code != 0 ? code : Nx().ErrorCode());
                return 0;
            }
        }
        // After a chart change, every layer is switched off and the plot's hydrographic choices
        // are reapplied: states[0] governs parallels and meridians, and each later code sets the
        // layers it finds, the loop treating FindLayer(0) as the next match until a negative
        // index.
        Nx().SwitchLayersOff();
        const auto& codes = owner->HydroCodes();
        const auto& states = owner->HydroStates();
        Nx().ShowParallels(states[0] != 0 ? 1 : 0);
        Nx().ShowMeridians(states[0] != 0 ? 1 : 0);
        for (size_t i = 1; i < codes.size(); ++i)
            for (int l = Nx().FindLayer(codes[i]); l >= 0; l = Nx().FindLayer(0))
                Nx().SetLayerState(l, states[i]);
    }
    if (!Nx().IsOpen()) return 0;
    if (Nx().ZoomFull() != 1) {
        GiveUp(Nx().ErrorCode());
        return 0;
    }
    int x1, y1, x2, y2;
    Nx().GeoToScreen(q[0], q[1], &x1, &y1);
    Nx().GeoToScreen(q[2], q[3], &x2, &y2);
    // Widens a box thinner than 12 pixels: x1 100 and x2 104 become 94 and 110.
    if (std::abs(x2 - x1) < 12) {
        if (x1 <= x2) x1 -= 6, x2 += 6;
        else x1 += 6, x2 -= 6;
    }
    if (std::abs(y2 - y1) < 12) {
        if (y1 <= y2) y1 -= 6, y2 += 6;
        else y1 += 6, y2 -= 6;
    }
    if (Nx().ZoomRect(x1, y1, x2, y2) != 1) Nx().Zoom(-1);
    vec half = markEnd - boatEnd;
    half.SetRange(half.Range() / 2);
    const position centre = boatEnd + half;
    // An area whose middle lies off every chart keeps the plot's own projection.
    if (Nx().Centre(NordlyxFromPosition(centre.Lon()), NordlyxFromPosition(centre.Lat())) != 1)
        return 0;
    plainView = false;
    Nx().GeoToScreen(q[0], q[1], &x1, &y1);
    Nx().GeoToScreen(q[2], q[3], &x2, &y2);
    const double dx = x2 - x1, dy = y2 - y1;
    const double range = (markEnd - boatEnd).Range();
    // A zero range gives 1; corners landing on one screen point give 1/range instead of 0.
    if (range <= 0) *scale = 1.0f;
    else if (dx == 0 && dy == 0) *scale = float(1.0 / range);
    else *scale = float(std::sqrt(dx * dx + dy * dy) / range);
    return 1;
}

int NordlyxLayer::UpdateFolio() {
    // A positive catalogue result means a new folio: it is reselected and 1 returned; zero returns
    // 0; a negative result falls back to a scan.
    const int r = Nx().BuildFolioFromCatalogue(chartFolder);
    if (r >= 0) {
        if (r > 0) Nx().SetFolioMode(1, chartFolder);
        return r > 0 ? 1 : 0;
    }
    Nx().ClearError();
    // The catalogue's write error is kept before the scan runs, so it can still be told if the
    // scan writes nothing.
    const std::string catalogueWhy = Nx().FolioWriteError();
    const int scanned = Nx().BuildFolioByScan(chartFolder);
    if (scanned > 0) {
        Nx().SetFolioMode(1, chartFolder);
        return 1;
    }
    // A folio that could not be written is told once, whichever way it was built; the old one
    // stays as it was.
    const std::string& why = scanned < 0 ? Nx().FolioWriteError() : catalogueWhy;
    // The folio file is nx.fol in the chart folder.
    if (!why.empty()) TellCannotWrite(chartFolder / "nx.fol", why);
    return 0;
}

void InstallNordlyxChartLayer() {
    // Each plot that asks for a vector chart layer gets a NordlyxLayer at kChartLayerIndex.
    SetVectorChartLayerMaker([](ChartPlot& owner, const char* name) -> std::unique_ptr<ChartLayer> {
        return std::make_unique<NordlyxLayer>(&owner, name, kChartLayerIndex);
    });
}
