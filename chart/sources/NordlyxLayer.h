#pragma once
// The chart layer of the Nordlyx vector charts: opens the world chart and the folio of the
// chart folder, switches to the folio's best chart whenever the plot fits its view, converts
// between positions (1/360000 degree) and the engine's 1e-7 degree, and draws the chart.
//
// A damaged chart, folio or catalogue, or a drawing that fails, never ends the program: the
// layer closes the chart, says "Nordlyx Fatal Error <code>" and gives up its display, so the
// plot goes on with its plain projection. So does an area off every chart.

#include <filesystem>
#include <string>

#include "ChartLayer.h"
#include "Position.h"

struct NordlyxDisplay;

/// Engine units (1e-7 degree) of a position value (1/360000 degree), truncated, and back.
int32_t NordlyxFromPosition(int32_t value);
int32_t NordlyxToPosition(int32_t engine);

/// Makes the two corners the south-west (a) and north-east (b) corner of an area about their
/// middle that fills the client rectangle's shape, with a margin of a fifth.
void FitCornersToWindow(const ChartRect& client, position& a, position& b);

class NordlyxLayer : public ChartLayer {
public:
    NordlyxLayer(ChartPlot* owner, const char* name, int index = 3);
    ~NordlyxLayer() override;

    void Draw() override;
    void Open(ChartWindowHandle view, ChartRect client) override;
    void Render(QPainter* dc) override;
    int PosToWin(position p, int* x, int* y) override;
    int WinToPos(position* out, int x, int y) override;
    void ZoomFull(ChartRect* client, position* boatEnd, position* markEnd, float* scale) override;
    int ZoomIn(ChartRect* client, ChartRect* box, position* boatEnd, position* markEnd,
               float* scale) override;
    int FixZoom(ChartRect client, position boatEnd, position markEnd, float* scale) override;
    /// Rebuilds "nx.fol" of the chart folder from its catalogue, else from its charts; 1 when
    /// charts were found. A folio that cannot be written is told, and the old one stays.
    int UpdateFolio() override;

    const std::filesystem::path& ChartFolder() const { return chartFolder; }
    const std::string& CurrentChart() const { return currentChart; }

    /// The chart folder of the profile: "nordlyx"/"path" (default "\nordlyxs", the folder
    /// "nordlyxs" of the data folder); a relative or backslashed name is taken in the data folder.
    static std::filesystem::path ChartFolderSetting();

private:
    bool OpenChartNamed(const std::string& name);
    void GiveUp(int code);
    float ScaleOf(const ChartRect& client, const position& a, const position& b) const;

    std::filesystem::path chartFolder;   ///< any length
    std::string currentChart;
    /// The last fit left the view to the plot's plain projection (an area off every chart, a
    /// window too small): positions go through it and no chart is drawn.
    bool plainView = false;
};

/// Installs the Nordlyx layer as the chart layer of the vector chart sources.
void InstallNordlyxChartLayer();
