#pragma once
// What the chart plot and the chart view ask of the two planning layers: the isochrone layer
// (index 12, the router and its animation) and the GRIB view layer (index 11, weather fields).
// Their layer classes derive from these bases; the defaults do nothing and answer 0, which is
// also how the plot behaves while no router or grid is loaded.
#include <cstdint>
#include <string>

#include "ChartRect.h"
#include "ChartLayer.h"

class IsochroneLayerBase : public PlotLayer {
public:
    using PlotLayer::PlotLayer;
    /// True while the layer holds a router.
    virtual bool HasRouter() const { return false; }
    /// The router goes, with its animation (the view's picture under it put back into
    /// g_currentDC) and its GRIB editor; nothing is drawn.
    virtual void ClearRouter() {}
    virtual int DoIsochrones() { return 0; }
    virtual void Recompute() {}
    /// The area the animation covers, in position units; last: 1 when the view asked for it.
    virtual void SetAnimationArea(int32_t west, int32_t north, int32_t east, int32_t south,
                                  int fromView) {
        (void)west, (void)north, (void)east, (void)south, (void)fromView;
    }
    virtual void OnAnimationCommand(int command) { (void)command; }
    virtual int IsAnimationCommandChecked(int command) { (void)command; return 0; }
    virtual void StopAnimation() {}
    virtual void BeginAnimation(ChartWindowHandle view) { (void)view; }
    virtual void PlayAnimation(ChartWindowHandle view) { (void)view; }
    virtual void OpenGribEditor(ChartWindowHandle view) { (void)view; }
    virtual void CloseGribEditor() {}
    virtual void RedrawVectors() {}
    virtual int UsesWindGrid() { return 0; }
    /// The wind of the grid at the position, as the status bar shows it.
    virtual void FormatVectorAt(const position& at, std::string* text) { (void)at, (void)text; }
    virtual int IsDisplayOptionOn(int command) { (void)command; return 0; }
    virtual void ToggleDisplayOption(int command) { (void)command; }
    virtual void SelectLayers() {}
    virtual void ShowOptimumRoute() {}
};

class GribViewLayerBase : public PlotLayer {
public:
    using PlotLayer::PlotLayer;
    /// True while the layer holds grid data.
    virtual bool HasGridData() const { return false; }
    /// Wind, current, pressure and temperature at the position, as the GRIB bar shows them.
    virtual void FormatValuesAt(const position& at, std::string texts[4]) {
        (void)at, (void)texts;
    }
};
