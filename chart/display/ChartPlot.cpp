/*
 * Implements ChartPlot, which turns two view ends (mark and boat) into a projection for the chart
 * window. The constructor loads the settings file and builds every layer of kLayerTable. It links
 * the visible layers into the draw list and keeps typed pointers to the chart, boat, isochrone,
 * limits and GRIB layers. FitToClient sets scale, rotation, origin and reference, either from the
 * chart layer's own zoom or from the plain projection, and then rebuilds the view box that
 * visibility tests use. The draw passes compute laylines first, then draw the chart, a snapshot of
 * it, the overlays, the log replay and the boat. Settings are written to the navigation settings
 * file after any change of the view ends.
 */
#include "ChartPlot.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "AtomicFile.h"
#include "CNumbers.h"
#include "DrawContext.h"
#include "FloatValue.h"
#include "InstrumentCommands.h"
#include "NavPositions.h"
#include "PlanningLayers.h"
#include "ProcessingGlobals.h"
#include "RaceGlobals.h"
#include "SplineTables.h"
#include "UiServices.h"
#include "VariableAccess.h"
#include "Waypoint.h"
#include "WaypointStore.h"

// Null until a plot sets it; other code reaches the plot through this pointer.
ChartPlot* g_chartPlot = nullptr;
int g_chartSource = 1;

namespace {

// Position units per radian; used to turn a latitude in 1/360000 degree into an angle for cos.
constexpr double kUnitsPerRadian = 20626480.6;
constexpr float kNone = -999.0f;  // an instrument variable without a value
// Margins of a fit, pixels: the ends are kept this far inside the window.
constexpr int kFitMargin = 72;
// Half of kFitMargin: the space kept above a single end that is fitted to the top or the centre.
constexpr int kHalfMargin = 36;
// The first view with the boat on the first mark: from the boat to the top of the view, NM.
constexpr float kFirstViewRangeNm = 2.0f;

bool IsNoValue(float v) { return v == kNone; }

// A null current-position pointer gives a default position instead of a dereference.
position BoatPosition() {
    const fineposition* p = g_currentPosition.load();
    return p != nullptr ? position(*p) : position();
}

// Pixels available for a fit: never below one, so that a window smaller than its margins
// still gives a positive scale.
float Available(int32_t pixels) { return static_cast<float>(std::max(pixels, 1)); }

}  // namespace

// The constructor order matters: settings first, then the layers whose visibility they decide, and
// the typed pointers last.
ChartPlot::ChartPlot(ChartPlotSetup setup) : m_setup(std::move(setup)) {
    // Filled before LoadSettings because it starts from CurrentSettings(): flags that the file
    // does not hold keep this value.
    layerFlags.fill(1);
    const bool found = LoadSettings();
    if (!found) {
        displayTime = 900;
        vectorScale = 15.0f;
        vectorGap = 8.0f;
        gridType = 0;
        gridSpacing = 100.0f;
        layerFlags.fill(1);
    }
    // The exchange clears the waypoint-change flag, so a change seen here is not handled a second
    // time by CheckWaypointChange.
    if (!found || g_waypointStore.changedForChart.exchange(0) != 0) {
        viewMode = ViewBoatToMark;
        g_waypointStore.GetRouteStep(0, g_navWaypoint);
        markEnd = g_navWaypoint;
        boatEnd = BoatPosition();
        // A first start may find the boat on (or next to) the route's first mark: the view
        // between the two would be a few metres across, far inside the finest scale of any
        // chart. It opens on the boat instead, a few miles across.
        if (!found && (markEnd - boatEnd).Range() < kFirstViewRangeNm) {
            viewMode = ViewOnBoat;
            viewSpan = kFirstViewRangeNm;
            // Puts the mark 2 NM due north of the boat, so the view has a span to scale by and
            // FollowBoat a span to compare with.
            markEnd = boatEnd + vec(kFirstViewRangeNm, 0.0f);
        }
        SaveSettings();
    }
    sample = std::make_unique<ReplaySample>();

    chartSource = m_setup.chartSource;
    for (const auto& entry : kLayerTable) {
        std::unique_ptr<PlotLayer> layer;
        // A test-provided maker replaces both standard factories for every index.
        if (m_setup.makeLayer)
            layer = m_setup.makeLayer(*this, entry.index, entry.name);
        else if (entry.index == kChartLayerIndex)
            layer = CreateChartLayer(*this, chartSource, entry.name);
        else
            layer = CreateOverlayLayer(*this, entry.index, entry.name);
        PlotLayer* raw = layer.get();
        layers[static_cast<std::size_t>(entry.index)] = std::move(layer);
        if (raw != nullptr && layerFlags[static_cast<std::size_t>(entry.index)] != 0) {
            // Inserting each visible layer at the front reverses the table order, so the draw list
            // runs from the highest index down.
            drawList.insert(drawList.begin(), raw);
            raw->flags |= kLayerVisible;
        }
    }
    // dynamic_cast leaves a pointer null when the layer at that index is not of the expected type;
    // every use below checks for null.
    chartLayer = dynamic_cast<ChartLayer*>(layers[kChartLayerIndex].get());
    boatLayer = dynamic_cast<BoatLayerBase*>(layers[kBoatLayer].get());
    isochroneLayer = dynamic_cast<IsochroneLayerBase*>(layers[kIsochroneLayer].get());
    limitsLayer = dynamic_cast<LimitLaylinesLayerBase*>(layers[kLimitLaylinesLayer].get());
    gribLayer = dynamic_cast<GribViewLayerBase*>(layers[kGribViewLayer].get());

    northUp = 1;
    chartWindow = 0;
    warpShown = 0;
    marksOnlyDraw = 0;
    zoomHistory = std::make_unique<ZoomHistory>();
}

// The draw list holds raw pointers into layers, so it is emptied before the layers are destroyed.
ChartPlot::~ChartPlot() {
    drawList.clear();
    for (auto& l : layers) l.reset();
}

// ---------------------------------------------------------------- queries

void ChartPlot::OpenChart(ChartWindowHandle view, ChartRect client) {
    if (chartLayer != nullptr) chartLayer->Open(view, client);
    if (chartLayer != nullptr) chartWindow = chartLayer->chartWindow;
}

bool ChartPlot::ChartShown() const {
    // Course up without a warped image never uses the chart, even when the chart layer could draw.
    return (northUp != 0 || warpShown != 0) && chartLayer != nullptr && chartLayer->IsVisible() &&
           chartLayer->HasDisplay();
}

bool ChartPlot::RasterShown() const {
    return chartLayer != nullptr && chartLayer->RasterShown() != 0;
}

bool ChartPlot::IsochronesActive() const {
    return layerFlags[kIsochroneLayer] == 1 && isochroneLayer != nullptr &&
           isochroneLayer->HasRouter();
}

std::string ChartPlot::WaypointTitle() const {
    char buf[64];
    CSnprintf(buf, sizeof buf, " %d %s", g_navWaypoint.GetRouteIndex(), g_navWaypoint.Name());
    return buf;
}

void ChartPlot::AddHandler(const void* key, std::function<void(ChartPlot&)> handler) {
    handlers.emplace_back(key, std::move(handler));
}

void ChartPlot::RemoveHandler(const void* key) {
    std::erase_if(handlers, [key](const auto& h) { return h.first == key; });
}

PlotLayer* ChartPlot::Layer(int index) const {
    if (index < 0 || index >= kLayerCount) return nullptr;
    return layers[static_cast<std::size_t>(index)].get();
}

int ChartPlot::UpdateFolio() { return chartLayer ? chartLayer->UpdateFolio() : 0; }
int ChartPlot::ImageShown() { return chartLayer ? chartLayer->ImageShown() : 0; }
int ChartPlot::UsesMapTech() { return chartLayer ? chartLayer->UsesMapTech() : 0; }
int ChartPlot::SetUseMapTech(int on) { return chartLayer ? chartLayer->SetUseMapTech(on) : 0; }
int ChartPlot::SetShowMapTechOutlines(int on) {
    return chartLayer ? chartLayer->SetShowMapTechOutlines(on) : 0;
}
int ChartPlot::ShowsMapTechOutlines() {
    return chartLayer ? chartLayer->ShowsMapTechOutlines() : 0;
}
void ChartPlot::ShowOptions() {
    if (chartLayer) chartLayer->ShowOptions();
}
void ChartPlot::SetWindowSize(int cx, int cy) {
    if (chartLayer) chartLayer->SetWindowSize(cx, cy);
}

// ---------------------------------------------------------------- projection

void ChartPlot::ProjectPlain(const position& p, int* x, int* y) const {
    const vec v = p - *reference;
    const double a = (v.Bearing() + rotation) / geo::kDegreesPerRadian;
    // Range in NM times pixels per NM. Example: reference at the origin, a point 1 NM at bearing
    // 90, rotation 0, scale 100: a = pi/2, so x = originX + 100 and y = originY.
    const double d = static_cast<double>(v.Range()) * scale;
    *x = static_cast<int>(originX + d * std::sin(a));
    *y = static_cast<int>(originY - d * std::cos(a));
}

void ChartPlot::WinToPosPlain(position* out, int x, int y) const {
    // North and east pixel offsets from the origin, made polar below so that range and bearing can
    // be undone separately.
    vec v(static_cast<float>(originY - y), static_cast<float>(x - originX));
    v.ToPolar();
    // A zero scale would divide by zero; 1 is used instead.
    const float s = scale > 0.0f ? scale : 1.0f;
    vec step(v.Range() / s, NormaliseBearing(v.Bearing() - rotation));
    // At the origin the bearing is undefined, so the reference itself is returned.
    if (v.Range() <= 1e-6f) {
        *out = *reference;
        return;
    }
    *out = *reference + step;
}

int ChartPlot::PosToWin(const position& p, int* x, int* y) {
    if (ChartShown()) return chartLayer->PosToWin(p, x, y);
    ProjectPlain(p, x, y);
    return 1;
}

int ChartPlot::Project(PlotLayer& layer) {
    int x = 0, y = 0;
    const int r = PosToWin(layer.anchor, &x, &y);
    layer.screenX = x;
    layer.screenY = y;
    return r;
}

int ChartPlot::ProjectIfVisible(PlotLayer& layer) {
    if (!layer.anchor.IsInRect(viewBox.west, viewBox.north, viewBox.east, viewBox.south))
        return 0;
    Project(layer);
    return 1;
}

int ChartPlot::WinToPos(position* out, int x, int y) {
    if (ChartShown()) return chartLayer->WinToPos(out, x, y);
    WinToPosPlain(out, x, y);
    return 1;
}

float ChartPlot::ScreenBearing(float trueBearingDeg) const {
    return NormaliseBearing(trueBearingDeg + rotation);
}

void ChartPlot::SetViewEnds(const position& mark, const position& boat, int mode) {
    markEnd = mark;
    boatEnd = boat;
    viewMode = mode;
}

void ChartPlot::FitNorthUpBothEnds(const ChartRect& c) {
    // Differences are divided by 6000 units per nautical mile. The floor of 0.01 NM keeps each
    // division finite when the two ends share a latitude or a longitude.
    const double dLat =
        std::max(std::abs(static_cast<double>(boatEnd.Lat()) - markEnd.Lat()) / 6000.0, 0.01);
    const double meanLat = (static_cast<double>(boatEnd.Lat()) + markEnd.Lat()) / 2.0;
    const double cosLat = std::cos(meanLat / kUnitsPerRadian);
    const int32_t lonDiff = WrapLongitude(boatEnd.Lon() - markEnd.Lon());
    // Longitude is wrapped across 180 degrees and shrunk by the cosine of the mean latitude, so
    // that it is measured in NM like dLat.
    const double dLon = std::max(std::abs(static_cast<double>(lonDiff)) / 6000.0 * cosLat, 0.01);
    // The smaller ratio makes both spans fit. Example: ends 10 NM apart north-south in an 872 x
    // 672 window: the height gives 600/10 = 60, the width 800/0.01 = 80000, so scale is 60 px/NM.
    scale = static_cast<float>(std::min(Available(c.Width() - kFitMargin) / dLon,
                                        Available(c.Height() - kFitMargin) / dLat));
    const vec v = boatEnd - markEnd;
    const double d = v.Range() / 2.0 * scale;
    // The direction from boat to mark. Moving the origin (the mark's pixel) half the span that way
    // from the centre puts the midpoint of the two ends at the centre.
    const double a = (v.Bearing() + 180.0) / geo::kDegreesPerRadian;
    originX = static_cast<int32_t>((c.left + c.right) / 2 + d * std::sin(a));
    originY = static_cast<int32_t>((c.top + c.bottom) / 2 - d * std::cos(a));
}

void ChartPlot::FitToClient(const ChartRect& c) {
    // Equal ends would give no bearing or range; the boat end is moved 600 units (0.1 NM) south.
    if (boatEnd == markEnd) boatEnd = position(markEnd.Lat() - 600, markEnd.Lon());
    const vec v = boatEnd - markEnd;
    const float range = std::max(v.Range(), 0.1f);
    if (northUp == 1) {
        rotation = 0.0f;
        // ViewThisLeg, ViewBoatToMark and ViewFixedArea fit both ends; ViewOnBoat centres the
        // boat.
        if (viewMode < ViewOnBoat) {
            // A nonzero FixZoom means the chart layer set the scale itself. The origin is then the
            // pixel at which the chart puts the mark.
            if (ChartShown() && chartLayer->FixZoom(c, boatEnd, markEnd, &scale) != 0) {
                int x = 0, y = 0;
                chartLayer->PosToWin(markEnd, &x, &y);
                originX = x;
                originY = y;
            } else {
                reference = &markEnd;
                FitNorthUpBothEnds(c);
            }
            reference = &markEnd;
        } else {
            // The boat reflected through itself, so that fitting mirrored and mark makes the boat
            // the midpoint and centres it.
            const position mirrored = boatEnd + (boatEnd - markEnd);
            if (ChartShown() && chartLayer->FixZoom(c, mirrored, markEnd, &scale) != 0) {
                int x = 0, y = 0;
                chartLayer->PosToWin(boatEnd, &x, &y);
                originX = x;
                originY = y;
            } else {
                originX = (c.left + c.right) / 2;
                originY = (c.top + c.bottom) / 2;
                // The range fills the distance from the centre to the top, less the half margin.
                scale = Available(originY - c.top - kHalfMargin) / range;
            }
            reference = &boatEnd;
        }
    } else {
        // Turns the mark-to-boat bearing to 180, so the boat sits below the mark and the course to
        // it points up. A warped image keeps its own rotation.
        if (warpShown == 0) rotation = NormaliseBearing(180.0f - v.Bearing());
        originX = (c.left + c.right) / 2;
        if (viewMode < ViewOnBoat) {
            originY = c.top + kHalfMargin;
            reference = &markEnd;
            // Example: height 672 and range 6 NM give (672 - 72) / 6 = 100 px/NM, with the mark
            // kHalfMargin below the top.
            scale = Available(c.bottom - c.top - kFitMargin) / range;
        } else {
            originY = (c.top + c.bottom) / 2;
            reference = &boatEnd;
            scale = Available(originY - c.top - kHalfMargin) / range;
        }
    }
    // With a warped image the view box is left as it was.
    if (warpShown == 0) ComputeViewBox(c);
    if (IsochronesActive())
        isochroneLayer->SetAnimationArea(viewBox.west, viewBox.north, viewBox.east,
                                         viewBox.south, 0);
    for (auto& h : handlers) h.second(*this);
    if (chartLayer != nullptr) chartLayer->ViewFitted();
    // Record may give null, in which case the fit is not stored in the zoom history.
    if (PositionPair* e = zoomHistory->Record()) {
        e->first = markEnd;
        e->second = boatEnd;
        e->scale = scale;
        e->mode = viewMode;
    }
}

void ChartPlot::ComputeViewBox(const ChartRect& c) {
    position p;
    if (ChartShown()) {
        // The chart is north up here, so two opposite corners, 1 pixel inside the window, bound
        // the area.
        WinToPos(&p, c.left + 1, c.top + 1);
        viewBox.north = p.Lat();
        viewBox.west = p.Lon();
        WinToPos(&p, c.right - 1, c.bottom - 1);
        viewBox.south = p.Lat();
        viewBox.east = p.Lon();
        return;
    }
    WinToPosPlain(&p, c.left, c.top);
    int32_t west = p.Lon(), east = p.Lon(), north = p.Lat(), south = p.Lat();
    // Rotation can make any corner an extreme, so all four corners of the plain projection widen
    // the box.
    const int corners[3][2] = {{c.right, c.top}, {c.right, c.bottom}, {c.left, c.bottom}};
    for (const auto& k : corners) {
        WinToPosPlain(&p, k[0], k[1]);
        p.ExtendRect(west, north, east, south);
    }
    // The initialiser order follows ViewBox's fields: west, east, north, south.
    viewBox = {west, east, north, south};
}

void ChartPlot::RenderChart() {
    if (chartLayer != nullptr) chartLayer->Render(g_currentDC);
}

// ---------------------------------------------------------------- view ends and the route

bool ChartPlot::CheckWaypointChange() {
    if (g_waypointStore.changedForChart.exchange(0) == 0) return false;
    viewMode = ViewBoatToMark;
    g_waypointStore.GetRouteStep(0, g_navWaypoint);
    markEnd = g_navWaypoint;
    boatEnd = BoatPosition();
    SaveSettings();
    // The new active waypoint is also sent to the instruments through SendKrxPosition.
    SendKrxPosition(g_navWaypoint);
    return true;
}

bool ChartPlot::FollowBoat() {
    if (viewMode != ViewOnBoat) return false;
    const position boat = BoatPosition();
    // Example: a viewSpan of 2 NM lets the boat drift 0.4 NM before the view moves.
    if ((boat - boatEnd).Range() <= 0.2f * viewSpan) return false;
    const vec toMark = markEnd - boatEnd;
    boatEnd = boat;
    // The mark end moves with the boat, keeping its offset, so the view's size and direction stay
    // the same.
    markEnd = boat + toMark;
    return true;
}

// ---------------------------------------------------------------- draw passes

int32_t ChartPlot::Now() const {
    // A setup clock lets tests fix the replay window; otherwise the system time is used.
    return m_setup.now ? m_setup.now() : static_cast<int32_t>(std::time(nullptr));
}

void ChartPlot::DrawAll(QPainter* dc) {
    CurrentDCScope scope(dc);
    // Laylines come first because the layers drawn below read the offsets.
    ComputeLaylines();
    if (ChartShown()) chartLayer->Draw();
    if (marksOnlyDraw == 1) {
        // Set to 2 so the request is served once. The snapshot is not saved in this case, and
        // RedrawOverlays refuses while the value is not 0.
        marksOnlyDraw = 2;
        for (PlotLayer* l : drawList)
            if (l->Index() == kCourseMarksLayer || l->Index() == kJoinWaypointsLayer) l->Draw();
        return;
    }
    // Saved after the chart and before any overlay, so that a restore gives the bare chart.
    snapshot.Save(dc, clientRect);
    DrawOverlays();
}

bool ChartPlot::RedrawOverlays(QPainter* dc) {
    if (dc == nullptr || marksOnlyDraw != 0 || !snapshot.MatchesSize(clientRect)) return false;
    CurrentDCScope scope(dc);
    ComputeLaylines();
    // The kept chart holds no overlay: every figure, the transients too, starts afresh on it.
    snapshot.Restore(dc, clientRect);
    DrawOverlays();
    return true;
}

void ChartPlot::DrawOverlays() {
    for (PlotLayer* l : drawList)
        if (l != chartLayer && l != boatLayer) l->Draw();

    if (m_setup.logReader && m_setup.logReader->ReadLatest(sample.get()) != 0) {
        // Example: displayTime 900 and a time of 10000 give oldest 9100. Replay walks back from
        // the latest sample until ReadPrevious fails or reaches a sample at or before 9100.
        const int64_t t = std::max<int64_t>(sample->time, Now());
        const int64_t oldest = t - static_cast<int64_t>(displayTime);
        // A latest sample already older than the window starts no replay, so the layers get
        // neither Begin nor End.
        if (sample->time > oldest) {
            for (PlotLayer* l : drawList) l->ReplayBegin(sample.get());
            while (m_setup.logReader->ReadPrevious(sample.get()) != 0 && sample->time > oldest)
                for (PlotLayer* l : drawList) l->ReplayStep(sample.get());
            for (PlotLayer* l : drawList) l->ReplayEnd();
        }
    }
    if (boatLayer != nullptr && boatLayer->IsVisible()) {
        boatLayer->PrepareOutline();
        boatLayer->ReleaseBackground();
        boatLayer->Update();
    }
    for (PlotLayer* l : drawList) l->DrawTransient();
}

void ChartPlot::DrawUpdate(QPainter* dc) {
    if (dc == nullptr) return;
    CurrentDCScope scope(dc);
    ComputeLaylines();
    if (limitsLayer != nullptr) limitsLayer->Sample();
    // Runs before anything moves and again at the end, around every change this pass makes.
    for (PlotLayer* l : drawList) l->DrawTransient();
    const bool boatShown = boatLayer != nullptr && boatLayer->IsVisible();
    if (boatShown) {
        boatLayer->PrepareOutline();
        boatLayer->EraseBoat();
        boatLayer->Draw();
    }
    // The boat layer is left out here and updated last, so it lies over the other layers.
    for (PlotLayer* l : drawList)
        if (l != boatLayer) l->Update();
    if (boatShown) boatLayer->Update();
    for (PlotLayer* l : drawList) l->DrawTransient();
}

void ChartPlot::ComputeLaylines() {
    const float twa = VariableValueOr(8, kNone);
    const float twd = VariableValueOr(7, kNone);
    const float tws = VariableValueOr(9, kNone);
    // Any one of the three wind values missing gives zero offsets and marks the laylines invalid.
    if (IsNoValue(twa) || IsNoValue(twd) || IsNoValue(tws)) {
        laylineOffsets.fill(0);
        laylinesValid = false;
        return;
    }
    // Under 90 degrees apparent from the bow the upwind side of the polar is used (1), otherwise
    // the downwind side (-1).
    const int side = std::fabs(twa) < 90.0f ? 1 : -1;
    // Defaults that stay in place when OptimumAt sets nothing.
    float targetAngle = 90.0f, targetSpeed = 0.0f;
    g_navPolar.OptimumAt(side, tws, &targetAngle, &targetSpeed);
    float rate = VariableValueOr(g_currentRateVariable.load(), kNone);
    float dir = VariableValueOr(g_currentDirectionVariable.load(), kNone);
    // Both are zeroed when either is missing, so a half-known current adds nothing.
    if (IsNoValue(rate) || IsNoValue(dir)) rate = dir = 0.0f;  // no current known: none
    vec current(rate, dir);
    current.ToCartesian();
    // The two tacks: the wind direction minus and plus the target angle.
    LaylineOffset(current, vec(targetSpeed, twd - targetAngle), &laylineOffsets[0],
                  &laylineOffsets[1]);
    LaylineOffset(current, vec(targetSpeed, twd + targetAngle), &laylineOffsets[2],
                  &laylineOffsets[3]);
    laylinesValid = true;
}

void ChartPlot::LaylineOffset(vec current, vec boat, int32_t* x, int32_t* y) const {
    boat.ToCartesian();
    // Velocity through the water plus the current's drift gives the course over ground.
    boat += current;
    boat.ToPolar();
    const float trueCourse = MagneticToTrue(boat.Bearing());
    // Reversed by 180 because the layline runs back from the point; rotation is then applied by
    // ScreenBearing.
    const float s = ScreenBearing(trueCourse + 180.0f);
    vec o(static_cast<float>(laylineLength), s);
    o.ToCartesian();
    *x = static_cast<int32_t>(o.Bearing());
    *y = static_cast<int32_t>(o.Range());
}

// ---------------------------------------------------------------- settings

NavSettings ProgramNavState() {
    NavSettings s;
    s.boatLength = g_boatLength.load();
    s.laserToBow = g_laserToBow.load();
    s.magVariation = g_magVariation.load();
    // 1 when the current position pointer points at the estimated position rather than at another
    // source.
    s.estimatedPosition = g_currentPosition.load() == &g_estimatedPosition ? 1 : 0;
    s.currentRateVariable = g_currentRateVariable.load();
    s.currentDirectionVariable = g_currentDirectionVariable.load();
    s.currentUpdateMinutes = g_currentUpdateMinutes.load();
    s.manualRate = VariableValueOr(32, 0.0f);
    s.manualDirection = VariableValueOr(33, 0.0f);
    s.routeStep = g_navWaypoint.GetRouteIndex();
    return s;
}

NavSettings ChartPlot::CurrentSettings() const {
    NavSettings s = ProgramNavState();
    s.viewMode = viewMode;
    s.markLat = markEnd.Lat();
    s.markLon = markEnd.Lon();
    s.boatLat = boatEnd.Lat();
    s.boatLon = boatEnd.Lon();
    s.displayTime = displayTime;
    s.vectorScale = vectorScale;
    s.vectorGap = vectorGap;
    s.gridType = gridType;
    s.gridSpacing = gridSpacing;
    for (std::size_t i = 0; i < layerFlags.size(); ++i) s.layerFlags[i] = layerFlags[i];
    return s;
}

bool ChartPlot::SaveSettings(std::string* why) {
    return WriteNavSettings(NavSettingsPath(), CurrentSettings(), why);
}

bool ChartPlot::SaveSettingsOrTell() {
    std::string why;
    if (SaveSettings(&why)) return true;
    TellCannotWrite(NavSettingsPath(), why);
    return false;
}

bool ChartPlot::LoadSettings() {
    // Starting from the present values means any field the read does not set keeps them.
    NavSettings s = CurrentSettings();
    if (!ReadChartSettingsLines(NavSettingsPath(), s)) return false;
    viewMode = s.viewMode;
    displayTime = s.displayTime;
    vectorScale = s.vectorScale;
    vectorGap = s.vectorGap;
    gridType = s.gridType;
    gridSpacing = s.gridSpacing;
    for (std::size_t i = 0; i < layerFlags.size(); ++i) layerFlags[i] = s.layerFlags[i];
    const position readMark(s.markLat, s.markLon);
    const position readBoat(s.boatLat, s.boatLon);
    // The span comes from the two ends as saved, before they are replaced below.
    viewSpan = (readBoat - readMark).Range();
    // The mark end follows the active waypoint rather than the saved mark.
    markEnd = g_navWaypoint;
    boatEnd = readBoat;
    if (viewMode >= ViewOnBoat) {
        boatEnd = BoatPosition();
        // On-boat views restart on where the boat is now, keeping the saved offset to the mark.
        markEnd = boatEnd + (readMark - readBoat);
    }
    return true;
}
