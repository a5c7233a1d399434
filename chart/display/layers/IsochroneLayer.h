#pragma once
// Layer 12, "isochrones": owns the isochrone router and puts its work on the chart: the fronts,
// the links to their parents, wind and current vectors at the nodes, the optimum route, and the
// vector animation. It is the router's chart: window points come from the plot's projection and
// the land test reads the chart picture the plot saved.
#include <QColor>
#include <QImage>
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
    int DoIsochrones() override;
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
    void RouteFound() override;

    IsochroneRouter* Router() const { return m_router.get(); }
    VectorAnimation* Animation() const { return m_animation.get(); }
    /// Draws isochrone k (front, links, vectors by the display bits) into g_currentDC.
    void DrawIsochrone(int k);
    /// Draws the route line from the best node back to the root.
    void DrawRoute();

    /// The dialogs the layer runs, installed by the program (null: nothing shown).
    static std::function<void(IsochroneRouter&)> s_optimumRouteDialog;
    /// Gets the three choices wind, tide or current, vector animation; false when cancelled.
    static std::function<bool(bool choices[3])> s_selectLayersDialog;
    /// Shows an animation frame in the view with its time text (called on any thread).
    static std::function<void(ChartWindowHandle view, const QImage&, const std::string&)> s_showFrame;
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
    void Line(int x1, int y1, int x2, int y2, const QColor& colour, bool dotted);
    void Vectors(const IsochroneNode* n);
    void StopAndEndAnimation();

    std::unique_ptr<IsochroneRouter> m_router;
    std::unique_ptr<VectorAnimation> m_animation;
    QImage m_land;  ///< the chart picture during a computation
    QImage m_vectorBackground;  ///< the picture under the selected record's vectors
};
