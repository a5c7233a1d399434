#pragma once
// The navigation window's view: the chart window. It creates the program's one chart plot,
// draws the chart and its overlays through it into a persistent back buffer (paintEvent only
// copies the buffer to the screen), redraws the moving parts on each periodic update, and
// drives the plot with the mouse in the zoom, pan and other modes of its mode stack.
#include <QImage>
#include <QPointer>
#include <atomic>
#include <functional>
#include <optional>
#include <memory>
#include <string>

#include "ChartRect.h"
#include "ChartViewTools.h"
#include "MeshEditing.h"
#include "MouseModes.h"
#include "Position.h"
#include "View.h"
#include "ViewSnapshot.h"

class ChartPlot;
class GribViewPropertiesDialog;
struct GribEditorHost;
class VGRIBEditFrm;
class VEditMeshMgr;
class MeshBar;
class QMenu;
class QuickRoute;

/// Set when the weather-file window has downloaded files: the next "&Find file..." starts in
/// the download folder.
extern std::atomic<bool> g_downloadFinished;

class CVeltraneView : public View {
public:
    CVeltraneView();
    ~CVeltraneView() override;

    void OnInitialUpdate() override;
    /// hint 1: the periodic update; any other hint: a full redraw with a new title.
    void OnUpdate(View* sender, long hint, void* object) override;
    /// Copies the back buffer.
    void OnDraw(QPainter& painter) override;
    /// "&options ...": the navigation options dialog, applied on OK.
    void OnViewOptions();

    /// Ends (-1) or starts a mouse mode, taking the crosshair and a quick route off first.
    void SetMouseMode(int mode);
    /// The zoom-in (32803), zoom-out (32805) and pan (32834) commands: start the mode with its
    /// cursor and a display hold of 70 updates; the same command again ends it.
    void OnZoomModeCommand(int command);

    // Route, waypoint and dead-reckoning commands (ChartViewRouteCommands.cpp).
    void OnQuickRoute();
    void OnDragCurrentWaypoint();
    void OnMakeRoute();
    void OnSetWaypoint(char code);
    void OnGotoWaypoint(int direction);
    void OnEditWaypoints();
    void OnEditHighWater();
    /// "competito&rs...": the competitor list first when "competitors.txt" is missing, then the
    /// competitor information.
    void OnCompetitors();
    /// The "Competitor Information" dialog (tests put their own).
    std::function<void()> m_competitorInfoDialog;
    QuickRoute* CurrentQuickRoute() const { return m_quickRoute.get(); }
    /// The "Quick Route" dialog (tests put their own): -1 cancelled, else the choice.
    std::function<int(bool marksDisabled, QPoint centre)> m_quickRouteDialog;
    /// The "Select Route" dialog (tests put their own): true on OK.
    std::function<bool()> m_selectRouteDialog;

    // View, zoom and layer commands (ChartViewRouteCommands.cpp).
    void OnZoomPreset(char which);
    void OnZoomFullChart();
    void OnChartZoom1to1();
    void OnStepZoom(bool back);
    void OnNorthUp();
    void OnDisplayTime();
    void OnRefresh();
    void OnLayersGeneral();
    int ChartInteraction() const { return m_chartInteraction; }

    // Chart-source commands (ChartViewChartCommands.cpp).
    void OnUpdateChartFolio();
    void OnChartSettings();
    void OnSelectChart();
    void OnChartInteraction();
    void OnUseMapTechCharts();
    void OnUseImageAsChart();
    void OnWarpImage();
    int WarpBusy() const { return m_warpBusy; }

    // Planning, animation and GRIB view commands (ChartViewPlanningCommands.cpp).
    void OnDoIsochrones();
    void OnIsochroneLayers();
    void OnToggleIsochroneOption(int command);
    void OnShowAnimation();
    void OnEditGribs();
    void OnSetupPlan();
    void OnAnimationCommand(int command);
    void OnAnimationPlay();
    void OnGribView();
    void OnGribTimeChanged(int index);
    /// Field flag 0 to 5 of the GRIB view from its bar box.
    void OnGribField(int flag, bool on);
    void OnGribOptions();
    /// The "Get GRIB file" pop-up at the foot of the view.
    void OnSelectGribFile();
    /// "&Find file...": a GRIB or grid file chosen by the user, opened in the GRIB view.
    void OnFindGribFile();
    /// Opens a file in the GRIB view: a GRIB file is decoded into its cut grid files beside it
    /// and those are loaded; a ".cgf" file is loaded alone. The bar shows the file, its times
    /// and its fields, and the layer draws the first time.
    void OpenGribViewFile(const std::string& path);
    /// "&zoom Saildocs area": the area of the mailed GRIB request is dragged on the chart.
    void OnZoomSaildocsArea();
    /// Mails a GRIB request through the program's mail sender.
    void SendGribRequest(const std::string& request);
    /// Puts an animation frame in the view and its time in the time bar.
    void ShowAnimationFrame(const QImage& frame, const std::string& label);
    int AnimationFrames() const { return m_animationFrames; }
    const ViewSnapshot& Snapshot() const { return m_snapshot; }

    /// Tests put their own in place of the dialogs: the Planning Setup dialog, the GRIB file
    /// chooser (given the folder to start in), the Grib View Properties run, the pop-ups.
    std::function<void()> m_planningSetupDialog;
    std::function<std::optional<std::string>(const std::string& startFolder)> m_chooseGribFile;
    std::function<void(GribViewPropertiesDialog&)> m_gribOptionsDialog;
    std::function<void(QMenu*)> m_popupHook;
    /// Tests adjust what the GRIB forecast editor is given (its file and colour choosers).
    std::function<void(GribEditorHost&)> m_gribEditorHost;
    /// The GRIB forecast editor while it is open.
    VGRIBEditFrm* GribEditor() const;

    // Grid mesh commands (ChartViewMeshCommands.cpp).
    /// "&make Grid...": the mesh editor and its bar on (mouse mode 5), or off again.
    void OnMakeGrid();
    /// The mesh bar's "Actions..." pop-up.
    void OnMeshActions();
    /// "Load Nodes", "Save Nodes", "Save to Grid", "Group".
    void OnMeshAction(int command);
    VEditMeshMgr* MeshEditor() const;
    /// Tests put their own mesh dialogs and node file chooser (save: the save dialog).
    std::optional<MeshDialogs> m_meshDialogs;
    std::function<std::optional<std::string>(bool save)> m_chooseNodeFile;
    /// Tests put their own in place of the GRIB request dialog over whole degrees west, north,
    /// east, south (null: the "Saildocs Setup" dialog).
    static std::function<bool(int, int, int, int, std::string*)> s_gribRequestDialog;

    // Posted messages.
    /// From the GRIB forecast editor: recompute the isochrones (with its option on).
    void OnGribEditRedraw();
    /// From the GRIB forecast editor: redraw the record's vectors.
    void OnGribEditRefresh();
    /// From the GRIB forecast editor as it closes: pop the hold, let one below end soon.
    void OnReleaseHold();
    /// From the image chart library: 1 capture the view, 2 the warp is shown at rotation,
    /// 3 the warp ended; any code redraws.
    int OnUpdateNavWindow(int code, float rotation);
    /// From the weather-file window after a download: "&Find file..." in the download folder.
    int OnDownloadFinished();

    // Mouse, by client pixel (the Qt events land here).
    void OnLButtonDown(QPoint point);
    void OnLButtonUp(QPoint point);
    void OnMouseMove(QPoint point);
    void OnLButtonDblClk(QPoint point);

    // For the status bar and tests.
    const std::string& PositionText() const { return m_positionText; }
    const std::string& RangeBearingText() const { return m_rangeBearingText; }
    const std::string& IsochroneText() const { return m_isochroneText; }
    const QImage& BackBuffer() const { return m_backBuffer; }
    MouseModeStack& Modes() { return m_modes; }
    DisplayHold& Hold() { return m_hold; }
    bool ModeActive() const { return m_modeActive; }
    int RedrawAll() const { return m_redrawAll; }
    int Redraws() const { return m_redraws; }          ///< periodic updates seen
    int FullDraws() const { return m_fullDraws; }      ///< full passes drawn
    bool HasCapture() const { return m_capture; }

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    bool event(QEvent* e) override;

private:
    void RegisterChartCommands();
    void RegisterChartSourceCommands();
    void RegisterEuronavCommands();  // EuronavCommands.cpp
    void RegisterPlanningCommands();
    void ConnectGribBar();
    void RegisterMeshCommands();
    void ConnectMeshBar();
    /// The GRIB view's fields changed (time, fields, settings, file): the overlays are drawn
    /// again (RedrawOverlays).
    void RedrawGribLayer();
    /// The overlays drawn again over the chart as the last full pass drew it, which gives the
    /// picture a full redraw gives without drawing the chart; a full redraw when that chart is
    /// not at hand.
    void RedrawOverlays();
    /// A full redraw with a new title, as the commands ask after changing the plot; with
    /// redrawAll 0 the plot keeps its projection.
    void RedrawAllViews(int redrawAll = 1);
    /// The quick-route editor's share of the mouse: 0 down, 1 up, 2 move, 3 double click.
    void QuickRouteMouse(int what, QPoint point);
    void FinishQuickRoute();
    ChartRect Client() const;
    /// Fits (when a full redraw is pending) and draws the full pass into the back buffer,
    /// then the mode figures; the screen is then repainted from the buffer.
    void Invalidate();
    /// The view's own figures over a picture just drawn: the zoom crosshair, the quick route,
    /// the mesh editor, and the animation's start from that picture.
    void DrawViewFigures(QPainter& p);
    void RebuildTitle();
    void UpdateCursor();
    void ShowReadouts(QPoint point);
    /// The position under a client point, for the readouts: none while the chart is not shown
    /// or the chart layer cannot place the point.
    std::optional<position> CursorPosition(QPoint point) const;
    /// The GRIB bar's values, for the time and file shown now, at the place the mouse last
    /// pointed to on the chart (also after it went on to the bar to choose a time or a file):
    /// nothing for a field without a value there, nothing at all before the mouse has pointed.
    void ShowGribReadout();
    void ReleaseCapture() { m_capture = false; }

    int m_redrawAll = 1;
    int m_warpCaptureRequest = 0;
    DisplayHold m_hold;
    MouseModeStack m_modes;
    bool m_modeActive = false;
    int m_initialised = 0;
    std::unique_ptr<ZoomCrosshair> m_crosshair;
    std::unique_ptr<RubberBox> m_rubberBox;
    std::unique_ptr<PanDrag> m_panDrag;
    int m_modeCursor = 0;
    QWidget* m_chartWindow = nullptr;
    int m_chartInteraction = 0;
    ViewSnapshot m_snapshot;
    int m_warpBusy = 0;
    std::string m_positionText;
    std::string m_rangeBearingText;
    std::string m_isochroneText;
    std::optional<position> m_gribPlace;  ///< where the mouse last pointed on the chart
    bool m_hasFocus = false;
    bool m_recaptureChart = true;
    bool m_capture = false;
    // A double click ending a quick route: the second press of the pair is no new point and no
    // drag, and the route is finished once the button is up again, so that the dialog asked
    // then cannot take the rest of the click.
    unsigned long m_lastPressTime = 0;
    QPoint m_lastPress{-1000, -1000};
    bool m_ignoreRelease = false;
    bool m_finishOnRelease = false;

    std::unique_ptr<QuickRoute> m_quickRoute;
    QPointer<QWidget> m_gribEditor;  ///< a VGRIBEditFrm
    std::unique_ptr<VEditMeshMgr> m_meshEditor;
    std::unique_ptr<MeshBar> m_meshBar;
    QImage m_backBuffer;
    int m_redraws = 0;
    int m_fullDraws = 0;
    int m_animationFrames = 0;
};
