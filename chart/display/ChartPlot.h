#pragma once
// The chart plot: the model behind the navigation chart window. It owns the eighteen layers of
// the layer table and the draw list of the visible ones, decides what part of the earth the
// window shows, turns positions into window pixels and back, runs the full and update draw
// passes, keeps the zoom history and reads and writes the navigation settings file.
//
// The view is defined by two positions, the mark end and the boat end, and a view mode that
// says how they were chosen. North up (the default) shows the chart of the chart source, both
// ends fitted into the window north up; course up draws a plain projection in which the course
// from the boat to the mark points straight up.
//
// Plain projection of a position p around the reference r: v = p - r (range NM, bearing true);
// a = bearing + rotation, d = range x scale; x = originX + d sin a, y = originY - d cos a.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ChartLayer.h"
#include "ChartRect.h"
#include "LayerTable.h"
#include "NavSettingsFile.h"
#include "PlotLayer.h"
#include "Position.h"
#include "ReplaySample.h"
#include "Vec.h"
#include "ViewSnapshot.h"
#include "ZoomHistory.h"

class BoatLayerBase;
class GribViewLayerBase;
class IsochroneLayerBase;
class LimitLaylinesLayerBase;
class QPainter;

/// How the two view ends were chosen.
enum ViewModeKind : int32_t {
    ViewThisLeg = 0,     ///< previous route waypoint to the active waypoint
    ViewBoatToMark = 1,  ///< boat to the active waypoint
    ViewFixedArea = 2,   ///< an area chosen by zoom, pan, whole route or the chart
    ViewOnBoat = 3,      ///< boat in the centre with a chosen range
};

/// The area a window shows, in 1/360000 degree. east <= west: the box crosses 180 degrees.
struct ViewBox {
    int32_t west = 0;
    int32_t east = 0;
    int32_t north = 0;
    int32_t south = 0;
};

/// One item of the layer pick list.
struct LayerChoice {
    int index;         ///< layer index, the item's identifier
    std::string name;  ///< the layer's name
    bool chosen;       ///< on the draw list now
};

/// What the plot needs from its surroundings; tests give their own.
struct ChartPlotSetup {
    /// The application's chart-source setting: 2 and 3 the outside chart libraries, anything
    /// else the vector charts.
    int chartSource = 1;
    /// Makes the layer of an index (null: the standard layers, CreateOverlayLayer and
    /// CreateChartLayer). Index 3 must give a ChartLayer.
    std::function<std::unique_ptr<PlotLayer>(ChartPlot& owner, int index, const char* name)>
        makeLayer;
    /// The data log's reader for the history replay (null: no replay).
    std::unique_ptr<ReplayReader> logReader;
    /// The layer pick list: the caption and the items; the chosen indices, or nullopt when
    /// cancelled (null: nothing is ever chosen).
    std::function<std::optional<std::vector<int>>(const std::string& caption,
                                                  const std::vector<LayerChoice>& items)>
        chooseLayers;
    /// The GRIB request dialog over whole degrees west, north, east, south; true with the
    /// request text written when confirmed (null: never confirmed).
    std::function<bool(int west, int north, int east, int south, std::string* requestText)>
        gribRequest;
    /// Current time in seconds of the C library's clock (null: time()).
    std::function<int32_t()> now;
};

class ChartPlot {
public:
    explicit ChartPlot(ChartPlotSetup setup = {});
    ~ChartPlot();
    ChartPlot(const ChartPlot&) = delete;
    ChartPlot& operator=(const ChartPlot&) = delete;

    // ---- construction and queries
    /// Opens the chart layer on the view window and its client rectangle.
    void OpenChart(ChartWindowHandle view, ChartRect client);
    /// (north up or a warped image shown) and the chart layer is visible with a display.
    bool ChartShown() const;
    bool RasterShown() const;
    /// The isochrone layer is to be shown and holds a router.
    bool IsochronesActive() const;
    bool GribLayerShown() const { return layerFlags[kGribViewLayer] != 0; }
    int ViewMode() const { return viewMode; }
    int32_t ChartWindow() const { return chartWindow; }
    GribViewLayerBase* GribLayer() const { return gribLayer; }
    IsochroneLayerBase* IsochroneLayer() const { return isochroneLayer; }
    ChartLayer* GetChartLayer() const { return chartLayer; }
    /// The vector chart layer codes behind the hydrographic layer entries, and their states.
    const std::array<int32_t, 10>& HydroCodes() const { return hydroCodes; }
    const std::array<int32_t, 10>& HydroStates() const { return hydroStates; }
    /// The hydrographic group states, for the dialog that changes them.
    std::array<int32_t, 10>& EditHydroStates() { return hydroStates; }
    int LaylineLength() const { return laylineLength; }
    float VectorScale() const { return vectorScale; }
    float VectorGap() const { return vectorGap; }
    void SetVectorScale(float v) { vectorScale = v; }
    void SetVectorGap(float v) { vectorGap = v; }
    float GridSpacing() const { return gridSpacing; }  ///< nautical miles
    void SetGridSpacing(float nm) { gridSpacing = nm; }
    int GridType() const { return gridType; }  ///< 0 great circles, 1 latitude circles
    void SetGridType(int type) { gridType = type; }
    void SetScreenSize(int pixels) { laylineLength = pixels; }
    /// " %d %s": the active waypoint's route step and name.
    std::string WaypointTitle() const;
    void RequestMarksOnlyDraw() { marksOnlyDraw = 1; }
    int MarksOnlyDraw() const { return marksOnlyDraw; }
    /// A handler offered the plot after every fit (the quick route re-projects its points).
    void AddHandler(const void* key, std::function<void(ChartPlot&)> handler);
    void RemoveHandler(const void* key);

    /// The layer of an index (null outside 0 to 17).
    PlotLayer* Layer(int index) const;
    /// The visible layers, highest index first.
    const std::vector<PlotLayer*>& DrawList() const { return drawList; }
    int LayerFlag(int index) const { return layerFlags.at(static_cast<std::size_t>(index)); }

    // chart-layer pass-throughs (0 without a chart layer)
    int UpdateFolio();
    int ImageShown();
    int UsesMapTech();
    int SetUseMapTech(int on);
    int SetShowMapTechOutlines(int on);
    int ShowsMapTechOutlines();
    void ShowOptions();
    void SetWindowSize(int cx, int cy);

    // ---- projection (positions in 1/360000 degree, pixels x right, y down)
    /// Projects the layer's anchor into its screenX/screenY; the chart source's result when the
    /// chart is shown, else 1.
    int Project(PlotLayer& layer);
    /// 0 when the anchor lies outside the view box (bounds included; across 180 degrees when
    /// east <= west); else Project and 1.
    int ProjectIfVisible(PlotLayer& layer);
    /// Window pixel of a position (the same projection as Project).
    int PosToWin(const position& p, int* x, int* y);
    /// The position under a window pixel; 0 when the chart source cannot give one.
    int WinToPos(position* out, int x, int y);
    /// trueBearing + rotation in [0, 360).
    float ScreenBearing(float trueBearingDeg) const;
    /// Re-fits the projection to the client rectangle.
    void FitToClient(const ChartRect& client);
    /// The chart layer's Render into g_currentDC; the chart sources' Draw ends here.
    void RenderChart();

    /// The plot's own plain projection, whatever the chart layer does.
    void PlainPosToWin(const position& p, int* x, int* y) const { ProjectPlain(p, x, y); }
    void PlainWinToPos(position* out, int x, int y) const { WinToPosPlain(out, x, y); }

    const ViewBox& GetViewBox() const { return viewBox; }
    float Scale() const { return scale; }        ///< pixels per nautical mile
    float Rotation() const { return rotation; }  ///< degrees added to true bearings
    void SetRotation(float deg) { rotation = deg; }
    int32_t OriginX() const { return originX; }
    int32_t OriginY() const { return originY; }
    const position& Reference() const { return *reference; }
    const position& MarkEnd() const { return markEnd; }
    const position& BoatEnd() const { return boatEnd; }
    void SetViewEnds(const position& mark, const position& boat, int mode);
    float ViewSpan() const { return viewSpan; }
    int NorthUp() const { return northUp; }
    void SetNorthUp(int on) { northUp = on; }
    const ChartRect& ClientRect() const { return clientRect; }
    void SetClientRect(const ChartRect& r) { clientRect = r; }

    // ---- view ends and the route
    /// When the route changed: back to boat-to-mark on route step 0; true then.
    bool CheckWaypointChange();
    /// In ViewOnBoat: moves the view with the boat once it is more than 0.2 x viewSpan from
    /// the boat end; true when the view moved.
    bool FollowBoat();

    // ---- draw passes
    /// Full pass: chart, overlays, history replay, boat, transients.
    void DrawAll(QPainter* dc);
    /// The overlays, replay, boat and transients of a full pass again, over the chart as the
    /// last full pass drew it (kept in the snapshot): the picture DrawAll gives, without
    /// drawing the chart. False, drawing nothing, when no chart of the client rectangle's size
    /// is kept or the last pass drew only the marks: the caller then runs a full pass.
    bool RedrawOverlays(QPainter* dc);
    /// Update pass: erases and redraws the transients, moves the boat, updates the layers.
    void DrawUpdate(QPainter* dc);
    /// The two mark laylines' window offsets from the present wind, polar and current.
    void ComputeLaylines();
    /// Window offset (x right, y north) of the far end of a layline that runs back from a
    /// point, for a boat sailing through the water along boat while the water moves by current.
    void LaylineOffset(vec current, vec boat, int32_t* x, int32_t* y) const;
    /// x, y of the pair for twd - target angle, then twd + target angle.
    const std::array<int32_t, 4>& LaylineOffsets() const { return laylineOffsets; }
    /// False when the wind needed for the laylines has no value (they are then not drawn).
    bool LaylinesValid() const { return laylinesValid; }
    ViewSnapshot& Snapshot() { return snapshot; }
    uint32_t DisplayTime() const { return displayTime; }  ///< seconds

    // ---- navigation
    /// 'A' this leg, 'B' boat to mark, 'C' on boat (asks the range), 'D' whole route.
    void ZoomPreset(char which);
    int ZoomInBox(ChartRect* client, ChartRect* box);
    int ZoomOutBox(ChartRect client, ChartRect box);
    int PanDrag(ChartRect* client, int x1, int y1, int x2, int y2);
    int ZoomFullChart(ChartRect* client);
    int ZoomChart1to1(ChartRect* client);
    int SelectChart(ChartRect* client);
    int ReadBackView(ChartRect* client);
    int UseImageAsChart(ChartWindowHandle view);
    int WarpCapture(ChartWindowHandle window);
    int StartWarp();
    int WarpShown() const { return warpShown ? 2 : 0; }
    int LastZoom();
    int NextZoom();
    bool CanLastZoom() const { return zoomHistory->CanBack(); }
    bool CanNextZoom() const { return zoomHistory->CanForward(); }
    int ChooseLayers();
    int AskDisplayTime();
    void ShowGribView(int show);
    /// The GRIB request over a dragged box; true with the request written when confirmed.
    bool GribRequestFromBox(ChartRect* box, std::string* requestText);

    // isochrone layer forwarders; each sets g_currentDC to dc first where it takes one
    int DoIsochrones(QPainter* dc);
    /// The isochrone layer's router goes (its animation's picture put back into dc); true when
    /// there was one, whose lines the chart then still shows.
    bool ClearIsochrones(QPainter* dc);
    void RecomputeIsochrones(QPainter* dc);
    void SetAnimationArea(QPainter* dc);
    void OnAnimationCommand(QPainter* dc, int command);
    int IsAnimationCommandChecked(int command);
    void StopAnimation(QPainter* dc);
    void BeginAnimation(ChartWindowHandle view);
    void PlayAnimation(ChartWindowHandle view);
    void OpenGribEditor(ChartWindowHandle view);
    void CloseGribEditor();
    void RedrawVectors(QPainter* dc);
    int UsesWindGrid();
    /// The isochrone layer's wind at a position, or "" while it has none.
    std::string IsochroneReadout(const position& at);
    int IsIsochroneOptionOn(int command);
    void ToggleIsochroneOption(int command);
    void SelectIsochroneLayers();
    void ShowOptimumRoute();

    // ---- settings file
    /// Writes "j_nav31.d" from the present values; false when it could not be written (the old
    /// file then stays), with the system's reason in *why when given.
    bool SaveSettings(std::string* why = nullptr);
    /// SaveSettings after a setting the navigator has just chosen (the layers, the display
    /// time): a file that cannot be written is told, naming it and the reason.
    bool SaveSettingsOrTell();
    /// Reads lines 4 to 7; false when the file could not be opened.
    bool LoadSettings();
    /// Tests: the settings as they would be written.
    NavSettings CurrentSettings() const;

private:
    /// A full pass after the chart: every overlay, the history replay, the boat, the transients.
    void DrawOverlays();
    void ProjectPlain(const position& p, int* x, int* y) const;
    void WinToPosPlain(position* out, int x, int y) const;
    void FitNorthUpBothEnds(const ChartRect& c);
    void ComputeViewBox(const ChartRect& c);
    void RebuildDrawList();
    void ApplyHistoryEntry(const PositionPair* e);
    bool CommonBoxStart();
    int32_t Now() const;

    ChartPlotSetup m_setup;

    std::array<int32_t, 4> laylineOffsets{};
    bool laylinesValid = false;
    int32_t northUp = 1;
    std::array<int32_t, 10> hydroCodes{0, 2, 21, 39, 19, 20, 30, 40, 1, 13};
    std::array<int32_t, 10> hydroStates{};
    ViewBox viewBox;
    float gridSpacing = 100.0f;
    int32_t gridType = 0;
    int32_t chartWindow = 0;
    ChartLayer* chartLayer = nullptr;
    ViewSnapshot snapshot;
    ChartRect clientRect;
    int32_t viewMode = ViewBoatToMark;
    float viewSpan = 1.0f;
    int32_t originX = 0;
    int32_t originY = 0;
    int32_t laylineLength = 0;
    uint32_t displayTime = 900;
    position markEnd;
    position boatEnd;
    const position* reference = &markEnd;
    float rotation = 0.0f;
    float scale = 1.0f;
    float vectorScale = 15.0f;
    float vectorGap = 8.0f;
    std::unique_ptr<ReplaySample> sample;
    std::vector<PlotLayer*> drawList;
    std::array<int32_t, kLayerCount> layerFlags{};
    int32_t chartSource = 1;
    std::array<std::unique_ptr<PlotLayer>, kLayerCount> layers;
    BoatLayerBase* boatLayer = nullptr;
    IsochroneLayerBase* isochroneLayer = nullptr;
    LimitLaylinesLayerBase* limitsLayer = nullptr;
    GribViewLayerBase* gribLayer = nullptr;
    int32_t warpShown = 0;
    int32_t marksOnlyDraw = 0;
    std::unique_ptr<ZoomHistory> zoomHistory;
    std::vector<std::pair<const void*, std::function<void(ChartPlot&)>>> handlers;
};

/// Lines 1 to 3 of the navigation settings from the program's state: boat, variation, position
/// and current sources, manual current, the active waypoint's route step.
NavSettings ProgramNavState();

/// The one chart plot of the program, while the navigation window exists.
extern ChartPlot* g_chartPlot;
/// The chart source in use, copied from the application's setting by the chart view: 2 and 3
/// the outside chart libraries, anything else the vector charts.
extern int g_chartSource;
