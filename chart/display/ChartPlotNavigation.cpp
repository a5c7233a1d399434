// The chart plot's zoom, pan, layer and planning operations, and its zoom history steps.
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "ChartPlot.h"
#include "CNumbers.h"
#include "DrawContext.h"
#include "NavPositions.h"
#include "PlanningLayers.h"
#include "TypedNumber.h"
#include "UiServices.h"
#include "Waypoint.h"
#include "WaypointStore.h"

namespace {

// Reads the shared current-position pointer once, so the null check and the copy use the same
// pointer. Gives a default position when no position is set.
position BoatNow() {
    const fineposition* p = g_currentPosition.load();
    return p != nullptr ? position(*p) : position();
}

// The value at edge X of a coordinate that is va at x0 and vb at x1.
int64_t MapEdge(int x0, int x1, int X, int32_t va, int32_t vb) {
    // Equal x0 and x1 would divide by zero, so va is returned. For example, x0=0, x1=100, va=1000,
    // vb=2000 and X=-50 give a slope of 10 and 1000 + (-50·10) = 500.
    if (x1 == x0) return va;
    return va + static_cast<int64_t>((X - x0) * (static_cast<double>(vb - va) / (x1 - x0)));
}

// The rectangle shrunk on every side by its own margin, a twelfth of its size.
ChartRect Shrunk(const ChartRect& r) {
    // The margin is (w - w/1.2)/2, cut to int before halving. A width of 1200 gives (1200-1000)/2
    // = 100 on each side.
    const int mx = static_cast<int>(static_cast<int>(r.Width() - r.Width() / 1.2) / 2);
    const int my = static_cast<int>(static_cast<int>(r.Height() - r.Height() / 1.2) / 2);
    return {r.left + mx, r.top + my, r.right - mx, r.bottom - my};
}

// 64800000 is 180° in the 1/360000-degree units that the degrees lambda below divides by. A value
// past either end is moved by one full turn of 129600000.
int32_t FoldLongitude(int64_t lon) {
    if (lon < -64800000) lon += 129600000;
    if (lon > 64800000) lon -= 129600000;
    return static_cast<int32_t>(lon);
}

// Keeps the latitude within ±90° in the same units.
int32_t ClampLatitude(int64_t lat) {
    return static_cast<int32_t>(std::clamp<int64_t>(lat, -32400000, 32400000));
}

}  // namespace

// Each preset sets both view ends and a view mode, and settings are saved even when a preset
// changes nothing. 'A' shows the leg from the previous route step to the nav waypoint. 'B' shows
// the boat to the mark. 'C' shows a typed range around the boat. 'D' shows every route step. Any
// other letter only clears the zoomed-full state.
void ChartPlot::ZoomPreset(char which) {
    if (chartLayer != nullptr) chartLayer->ClearZoomedFull();
    switch (which) {
    case 'A': {
        Waypoint previous = g_navWaypoint;
        const int count = g_waypointStore.RouteStepCount();
        if (count > 0) {
            // The step index wraps around: route index 0 with 5 steps gives (0-1+5)%5 = 4. With no
            // route, previous stays a copy of the nav waypoint.
            const int step = (g_navWaypoint.GetRouteIndex() - 1 + count) % count;
            g_waypointStore.GetRouteStep(step, previous);
        }
        boatEnd = previous;
        markEnd = g_navWaypoint;
        viewMode = ViewThisLeg;
        break;
    }
    case 'B':
        markEnd = g_navWaypoint;
        boatEnd = BoatNow();
        viewMode = ViewBoatToMark;
        break;
    case 'C': {
        boatEnd = BoatNow();
        vec v = position(g_navWaypoint) - boatEnd;
        char prompt[64];
        // The prompt shows the present range, and the bearing is kept. If the user cancels or
        // types an unreadable number, the view is left as it was.
        CSnprintf(prompt, sizeof prompt, "%s: %7.2f", "range", v.Range());
        const auto typed = Ui().AskNumber(prompt);
        if (const auto range = typed ? ReadTypedFloat(*typed) : std::nullopt) {
            v.SetRange(*range);
            viewSpan = *range;
            markEnd = boatEnd + v;
            viewMode = ViewOnBoat;
        }
        break;
    }
    case 'D': {
        const int count = g_waypointStore.RouteStepCount();
        // Runs only north-up with a route. Marks a box around all steps, with markEnd at the
        // north-west corner and boatEnd at the south-east, the same as ZoomInBox's top-left and
        // bottom-right.
        if (northUp == 1 && count > 0) {
            Waypoint w;
            g_waypointStore.GetRouteStep(0, w);
            int32_t west = w.Lon(), east = w.Lon(), north = w.Lat(), south = w.Lat();
            for (int i = 1; i < count; ++i) {
                g_waypointStore.GetRouteStep(i, w);
                w.ExtendRect(west, north, east, south);
            }
            markEnd = position(north, west);
            boatEnd = position(south, east);
            viewMode = ViewFixedArea;
        }
        break;
    }
    default:
        break;
    }
    SaveSettings();
}

// Box zoom and pan work on the chart when one is shown, else on the plain north-up projection
// (no chart open, or the chart layer hidden); course up they do nothing.
bool ChartPlot::CommonBoxStart() {
    // The zoomed-full state is cleared even when the caller then returns without zooming.
    if (chartLayer != nullptr) chartLayer->ClearZoomedFull();
    return northUp != 0 || warpShown != 0;
}

int ChartPlot::ZoomInBox(ChartRect* client, ChartRect* box) {
    if (!CommonBoxStart()) return 0;
    // The chart layer gets the box first. Without a shown chart, or when its ZoomIn returns 0, the
    // box corners become the new ends.
    if (ChartShown() && chartLayer->ZoomIn(client, box, &boatEnd, &markEnd, &scale) != 0) {
        viewMode = ViewFixedArea;
        return 1;
    }
    position topLeft, bottomRight;
    // Both corners are converted before anything is assigned, so a point WinToPos cannot convert
    // leaves the view untouched.
    if (WinToPos(&topLeft, box->left, box->top) == 0) return 0;
    if (WinToPos(&bottomRight, box->right, box->bottom) == 0) return 0;
    markEnd = topLeft;
    boatEnd = bottomRight;
    viewMode = ViewFixedArea;
    return 1;
}

int ChartPlot::ZoomOutBox(ChartRect client, ChartRect box) {
    if (!CommonBoxStart()) return 0;
    // Client and box are shrunk by the same margin, and the box is normalized so it can be dragged
    // in any direction. For example, with b.left=400, b.right=600, p.Lon=0 and q.Lon=1000, the
    // slope is 5, so c.left=100 gives the new west edge 0 + (100-400)·5 = -1500.
    const ChartRect c = Shrunk(client);
    const ChartRect b = Shrunk(box.Normalized());
    position p, q;
    if (WinToPos(&p, c.left, c.top) == 0) return 0;
    if (WinToPos(&q, c.right, c.bottom) == 0) return 0;
    // The whole present view goes into the box: P sits at the box's top-left, Q at its
    // bottom-right, and the new ends are where the client's corners then fall.
    markEnd = position(ClampLatitude(MapEdge(b.top, b.bottom, c.top, p.Lat(), q.Lat())),
                       FoldLongitude(MapEdge(b.left, b.right, c.left, p.Lon(), q.Lon())));
    boatEnd = position(ClampLatitude(MapEdge(b.top, b.bottom, c.bottom, p.Lat(), q.Lat())),
                       FoldLongitude(MapEdge(b.left, b.right, c.right, p.Lon(), q.Lon())));
    viewMode = ViewFixedArea;
    return 1;
}

int ChartPlot::PanDrag(ChartRect* client, int x1, int y1, int x2, int y2) {
    if (!CommonBoxStart()) return 0;
    position start, end;
    if (WinToPos(&start, x1, y1) == 0) return 0;
    if (WinToPos(&end, x2, y2) == 0) return 0;
    // start - end moves the view against the drag, so the chart follows the cursor.
    vec move = start - end;
    // When the chart layer does not pan, both ends shift by the same vector, which keeps the
    // scale.
    if (!ChartShown() || chartLayer->Pan(client, &move, &boatEnd, &markEnd, &scale) == 0) {
        markEnd = markEnd + move;
        boatEnd = boatEnd + move;
    }
    viewMode = ViewFixedArea;
    return 1;
}

// This and the next three operations need a shown chart. The layer writes both ends and the scale,
// and 1 is returned whatever the layer reports.
int ChartPlot::ZoomFullChart(ChartRect* client) {
    if (!ChartShown()) return 0;
    chartLayer->ZoomFull(client, &boatEnd, &markEnd, &scale);
    viewMode = ViewFixedArea;
    return 1;
}

int ChartPlot::ZoomChart1to1(ChartRect* client) {
    if (!ChartShown()) return 0;
    chartLayer->Zoom1to1(client, &boatEnd, &markEnd, &scale);
    viewMode = ViewFixedArea;
    return 1;
}

int ChartPlot::SelectChart(ChartRect* client) {
    if (!ChartShown()) return 0;
    chartLayer->SelectChart(client, &boatEnd, &markEnd, &scale);
    viewMode = ViewFixedArea;
    return 1;
}

int ChartPlot::ReadBackView(ChartRect* client) {
    if (!ChartShown()) return 0;
    chartLayer->ReadBackView(client, &boatEnd, &markEnd, &scale);
    viewMode = ViewFixedArea;
    return 1;
}

// The layer's result is passed on, but north-up is restored and warp display is turned off even
// when the layer fails.
int ChartPlot::UseImageAsChart(ChartWindowHandle view) {
    if (chartLayer == nullptr) return 0;
    const int r = chartLayer->UseImageAsChart(view);
    warpShown = 0;
    northUp = 1;
    return r;
}

// Only a successful capture with a null window switches to warp display: north-up off and
// marks-only drawing off.
int ChartPlot::WarpCapture(ChartWindowHandle window) {
    if (chartLayer == nullptr || chartLayer->WarpCapture(window) == 0) return 0;
    if (window == nullptr) {
        northUp = 0;
        warpShown = 1;
        marksOnlyDraw = 0;
    }
    return 1;
}

// Always returns 0 and goes back to north-up without warp display.
int ChartPlot::StartWarp() {
    if (chartLayer != nullptr) chartLayer->StartWarp();
    warpShown = 0;
    northUp = 1;
    return 0;
}

// A null entry, meaning no history in that direction, leaves the view unchanged.
void ChartPlot::ApplyHistoryEntry(const PositionPair* e) {
    if (e == nullptr) return;
    markEnd = e->first;
    boatEnd = e->second;
    scale = static_cast<float>(e->scale);
    viewMode = e->mode;
}

int ChartPlot::LastZoom() {
    // Steps back twice and applies only the second entry; the first result is dropped. Both
    // history steps return 1 whatever they find.
    zoomHistory->Back();
    ApplyHistoryEntry(zoomHistory->Back());
    return 1;
}

int ChartPlot::NextZoom() {
    ApplyHistoryEntry(zoomHistory->Forward());
    return 1;
}

// Inserting at the front puts the highest-index visible layer first in drawList. Each layer's
// kLayerVisible bit is kept in step with layerFlags, and null slots are skipped.
void ChartPlot::RebuildDrawList() {
    drawList.clear();
    for (int i = 0; i < kLayerCount; ++i) {
        PlotLayer* l = layers[static_cast<std::size_t>(i)].get();
        if (l == nullptr) continue;
        if (layerFlags[static_cast<std::size_t>(i)] != 0) {
            drawList.insert(drawList.begin(), l);
            l->flags |= kLayerVisible;
        } else {
            l->flags &= ~kLayerVisible;
        }
    }
}

int ChartPlot::ChooseLayers() {
    if (!m_setup.chooseLayers) return 0;
    std::vector<LayerChoice> items;
    for (int i = 0; i < kLayerCount; ++i)
        if (PlotLayer* l = Layer(i)) items.push_back({i, l->Name(), l->IsVisible()});
    const auto chosen = m_setup.chooseLayers("layers", items);
    // A cancelled or empty choice changes nothing, so this dialog can never hide every layer.
    // After a choice, any layer index not chosen is hidden.
    if (!chosen || chosen->empty()) return 0;
    for (int i = 0; i < kLayerCount; ++i)
        layerFlags[static_cast<std::size_t>(i)] =
            std::find(chosen->begin(), chosen->end(), i) != chosen->end() ? 1 : 0;
    RebuildDrawList();
    SaveSettingsOrTell();
    return 1;
}

int ChartPlot::AskDisplayTime() {
    const auto typed = Ui().AskNumber("enter minutes");
    int minutes = 0;
    if (!typed || CSscanf(typed->c_str(), "%d", &minutes) != 1) return 0;
    // Minutes are held to 1..5940 and then stored as seconds: 0 becomes 60 and 6000 becomes
    // 356400. Input that does not parse leaves the time as it was.
    minutes = std::clamp(minutes, 1, 5940);
    displayTime = static_cast<uint32_t>(minutes) * 60u;
    SaveSettingsOrTell();
    return 1;
}

void ChartPlot::ShowGribView(int show) {
    const int32_t want = show != 0 ? 1 : 0;
    // The draw list is rebuilt only when visibility actually changes; settings are saved every
    // time.
    if ((layerFlags[kGribViewLayer] != 0) != (want != 0)) {
        layerFlags[kGribViewLayer] = want;
        RebuildDrawList();
    }
    SaveSettings();
}

bool ChartPlot::GribRequestFromBox(ChartRect* box, std::string* requestText) {
    const ChartRect b = box->Normalized();
    *box = b;
    position topLeft, bottomRight;
    if (WinToPos(&topLeft, b.left, b.top) == 0) return false;
    if (WinToPos(&bottomRight, b.right, b.bottom) == 0) return false;
    // Floors to whole degrees, so a negative value goes further south or west: -12.5° (-4500000)
    // gives -13. North and east get +1, so the request covers the whole box, for example 45.2°N
    // becomes 46.
    const auto degrees = [](int32_t units) {
        return static_cast<int>(std::floor(units / 360000.0));
    };
    const int west = degrees(topLeft.Lon());
    const int north = degrees(topLeft.Lat()) + 1;
    const int east = degrees(bottomRight.Lon()) + 1;
    const int south = degrees(bottomRight.Lat());
    // Returns false when no GRIB-request callback is set or the callback fails.
    return m_setup.gribRequest && m_setup.gribRequest(west, north, east, south, requestText);
}

// ---------------------------------------------------------------- isochrone forwarders

int ChartPlot::DoIsochrones(QPainter* dc) {
    if (isochroneLayer == nullptr) return 0;
    // The isochrone layer is switched on before computing, so its results are drawn.
    if (layerFlags[kIsochroneLayer] == 0) {
        layerFlags[kIsochroneLayer] = 1;
        RebuildDrawList();
    }
    // dc is the current painter only while the scope lasts, and the previous one is restored on
    // return.
    CurrentDCScope scope(dc);
    return isochroneLayer->DoIsochrones();
}

bool ChartPlot::ClearIsochrones(QPainter* dc) {
    // Returns false when there is no router, so the caller can tell that nothing was cleared.
    if (isochroneLayer == nullptr || !isochroneLayer->HasRouter()) return false;
    CurrentDCScope scope(dc);
    isochroneLayer->ClearRouter();
    return true;
}

void ChartPlot::RecomputeIsochrones(QPainter* dc) {
    if (isochroneLayer == nullptr) return;
    CurrentDCScope scope(dc);
    isochroneLayer->Recompute();
}

void ChartPlot::SetAnimationArea(QPainter* dc) {
    if (isochroneLayer == nullptr) return;
    CurrentDCScope scope(dc);
    isochroneLayer->SetAnimationArea(viewBox.west, viewBox.north, viewBox.east, viewBox.south, 1);
}

void ChartPlot::OnAnimationCommand(QPainter* dc, int command) {
    if (isochroneLayer == nullptr) return;
    CurrentDCScope scope(dc);
    isochroneLayer->OnAnimationCommand(command);
}

int ChartPlot::IsAnimationCommandChecked(int command) {
    return isochroneLayer ? isochroneLayer->IsAnimationCommandChecked(command) : 0;
}

void ChartPlot::StopAnimation(QPainter* dc) {
    if (isochroneLayer == nullptr) return;
    CurrentDCScope scope(dc);
    isochroneLayer->StopAnimation();
}

void ChartPlot::BeginAnimation(ChartWindowHandle view) {
    if (isochroneLayer) isochroneLayer->BeginAnimation(view);
}
void ChartPlot::PlayAnimation(ChartWindowHandle view) {
    if (isochroneLayer) isochroneLayer->PlayAnimation(view);
}
void ChartPlot::OpenGribEditor(ChartWindowHandle view) {
    if (isochroneLayer) isochroneLayer->OpenGribEditor(view);
}
void ChartPlot::CloseGribEditor() {
    if (IsochronesActive()) isochroneLayer->CloseGribEditor();
}

void ChartPlot::RedrawVectors(QPainter* dc) {
    if (isochroneLayer == nullptr) return;
    CurrentDCScope scope(dc);
    isochroneLayer->RedrawVectors();
}

int ChartPlot::UsesWindGrid() { return isochroneLayer ? isochroneLayer->UsesWindGrid() : 0; }

std::string ChartPlot::IsochroneReadout(const position& at) {
    std::string text;
    // The text stays empty unless isochrones are active and a wind grid is used.
    if (IsochronesActive() && UsesWindGrid() != 0) isochroneLayer->FormatVectorAt(at, &text);
    return text;
}

int ChartPlot::IsIsochroneOptionOn(int command) {
    return isochroneLayer ? isochroneLayer->IsDisplayOptionOn(command) : 0;
}
void ChartPlot::ToggleIsochroneOption(int command) {
    if (isochroneLayer) isochroneLayer->ToggleDisplayOption(command);
}
void ChartPlot::SelectIsochroneLayers() {
    if (isochroneLayer) isochroneLayer->SelectLayers();
}
void ChartPlot::ShowOptimumRoute() {
    if (isochroneLayer) isochroneLayer->ShowOptimumRoute();
}
