#pragma once
// Layer 12, "isochrones": owns the isochrone router and puts its work on the chart: the fronts,
// the links to their parents, wind and current vectors at the nodes, the optimum route, and the
// vector animation. It is the router's chart: window points come from the plot's projection and
// the land test reads the chart picture the plot saved.
#include <QColor>
#include <QImage>
#include <atomic>
#include <functional>
#include <memory>

#include "IsochroneRouter.h"
#include "PlanningLayers.h"
#include "VectorAnimation.h"

class QPainter;

class IsochroneLayer : public IsochroneLayerBase, public RouterHost {
public:
    using IsochroneLayerBase::IsochroneLayerBase;
    ~IsochroneLayer() override;

    bool HasRouter() const override { return m_router != nullptr; }
    void ClearRouter() override;
    int DoIsochrones() override;
    /// The router's drawing again (Redraw), then the selected record's vectors over it.
    void Draw() override;
    void Recompute() override;
    void SetAnimationArea(int32_t west, int32_t north, int32_t east, int32_t south, int fromView) override;
    void OnAnimationCommand(int command) override;
    int IsAnimationCommandChecked(int command) override;
    void StopAnimation() override;
    void BeginAnimation(ChartWindowHandle view) override;
    void PlayAnimation(ChartWindowHandle view) override;
    void OpenGribEditor(ChartWindowHandle view) override;
    void CloseGribEditor() override;
    void RedrawVectors() override;
    int UsesWindGrid() override;
    void FormatVectorAt(const position& at, std::string* text) override;
    int IsDisplayOptionOn(int command) override;
    void ToggleDisplayOption(int command) override;
    void SelectLayers() override;
    void ShowOptimumRoute() override;

    // RouterHost
    void ToScreen(const position& p, int* x, int* y) override;
    bool IsLandAt(int x, int y) override;
    std::optional<PixelRect> LandPictureRect() override;
    void BeginLandTest() override;
    void EndLandTest() override;
    void FrontDone(int k) override;
    void FrontDropped(int k) override;
    void RouteFound() override;

    IsochroneRouter* Router() const { return m_router.get(); }
    VectorAnimation* Animation() const { return m_animation.get(); }
    /// Draws isochrone k (front, links, vectors by the display bits) into g_currentDC.
    void DrawIsochrone(int k);
    /// Draws the route line from the best node back to the root.
    void DrawRoute();
    /// The route line from a node back to the root: a solid line from each node to its parent,
    /// where a parent reached over filler hops (a parent that is the node just before its child
    /// in the same front, through a chain of fillers too) is stepped over to that node's own
    /// parent. Only the far end steps over the hops, so the line runs on unbroken.
    void DrawRouteFrom(const IsochroneNode* best);
    /// The router's whole drawing into g_currentDC at the view's present projection: the root's
    /// vectors, every computed front and the route line. With GRIB editing on, drawing it again
    /// removes it.
    void Redraw();

    /// The dialogs the layer runs, installed by the program (null: nothing shown).
    static std::function<void(IsochroneRouter&)> s_optimumRouteDialog;
    /// Gets the three choices wind, tide or current, vector animation; false when cancelled.
    static std::function<bool(bool choices[3])> s_selectLayersDialog;
    /// Shows an animation frame in the view with its time text (called on any thread). The frame
    /// is shown only while live holds true when it arrives: the animation it came from may have
    /// ended, or taken a new picture of the view, since it was drawn.
    static std::function<void(ChartWindowHandle view, const QImage&, const std::string&,
                              std::shared_ptr<const std::atomic<bool>> live)>
        s_showFrame;
    /// Opens the GRIB forecast editor on the router's wind grid for the view, or brings it
    /// forward; closes it, also when the user would keep it (the router is going away).
    static std::function<void(ChartWindowHandle view, IsochroneRouter&)> s_openGribEditor;
    static std::function<void()> s_closeGribEditor;

    /// The selected record's vectors over the chart in g_currentDC, the picture under them kept;
    /// nothing while no record is selected.
    void DrawSelectedVectors();
    /// Puts the picture kept under the vectors back into g_currentDC.
    void RestoreVectorBackground();

private:
    int LineKind() const;
    void Line(int x1, int y1, int x2, int y2, const QColor& colour, bool dotted);
    void RouteLeg(int x1, int y1, int x2, int y2);
    void Vectors(const IsochroneNode* n);
    void StopAndEndAnimation();

    std::unique_ptr<IsochroneRouter> m_router;
    std::unique_ptr<VectorAnimation> m_animation;
    /// True while the frames of the animation's present capture may be shown.
    std::shared_ptr<std::atomic<bool>> m_framesLive;
    QImage m_land;  ///< the chart picture during a computation
    QImage m_vectorBackground;  ///< the picture under the selected record's vectors
};
