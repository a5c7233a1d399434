#pragma once
// The grid mesh editor on the chart: the navigator drops vector nodes (a speed and a direction
// at a position) by clicking or by dragging strokes, moves them, edits them one by one or as a
// group (scaled and turned), and deletes them. The nodes are triangulated, the triangle edges
// drawn, the vector under the cursor shown, and the nodes interpolated onto a regular grid
// ("Preview") that is saved as a record of a ".cgf" grid file. Node sets go to "*.nod" files.
//
// The editor draws in window pixels over the chart view's picture and removes its drawing by
// putting back the picture it saved before drawing. Mouse modes: 0 idle, 1 dragging a node,
// 2 dropping a stroke, 3 waiting for a group outline, 4 drawing the outline.
#include <QImage>
#include <QPoint>
#include <QRect>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "GribViewSettings.h"
#include "MeshEditing.h"
#include "MeshFiles.h"
#include "MeshTriangulation.h"
#include "PlotLayer.h"
#include "ViewSnapshot.h"

class ChartPlot;
class QLine;
class QPainter;

/// The node counter: every new editor starts it at 0 and every node added takes the next value.
extern int g_meshNodeCounter;

/// The preview grid, and the grid that is saved.
class MeshGridLayer : public PlotLayer {
public:
    MeshGridLayer(ChartPlot* owner, float resolutionDegrees);
    MeshGrid& Grid() { return m_grid; }
    const MeshGrid& Grid() const { return m_grid; }
    /// Arrows of every grid point in view, of the settings' arrow type (turned by 180 degrees
    /// for a current grid).
    void DrawArrows(QPainter& dc, const GribViewSettings& settings);

private:
    MeshGrid m_grid;
};

/// A line drawn and erased with exclusive or, 1 pixel of RGB(255, 40, 40).
class RubberBand {
public:
    explicit RubberBand(QPoint start) : m_start(start) {}
    void Start(QPoint start) { m_start = start; }
    void Track(QPainter& dc, QPoint to);
    void Erase(QPainter& dc);
    bool Drawn() const { return m_drawn; }

private:
    void Line(QPainter& dc) const;
    QPoint m_start, m_end;
    bool m_drawn = false;
};

class VEditMeshMgr : public PlotLayer {
public:
    enum Mode : int { kIdle = 0, kDragging = 1, kStroke = 2, kAwaitOutline = 3, kOutline = 4 };

    /// The editor of the plot's chart; the node counter starts again at 0.
    VEditMeshMgr(ChartPlot* plot, MeshDialogs dialogs);
    ~VEditMeshMgr() override;

    /// Asks the grid type, then fills the bar: arrows, speed ("10" wind, "1.0" current),
    /// direction "0", resolution " 1.0"; the drop interval from "nordlyx"/"DropTimer".
    void StartMesh(MeshBar* bar);

    // Mouse events in window pixels, drawing into the view's picture.
    void OnLButtonDown(QPainter& dc, QPoint point);
    void OnMouseMove(QPainter& dc, QPoint point);
    void OnLButtonUp(QPainter& dc, QPoint point);
    void OnLButtonDblClk(QPainter& dc, QPoint point) { (void)dc, (void)point; }
    /// The Delete key: the node under the cursor goes.
    void DeleteSelectedNode(QPainter& dc);
    using PlotLayer::Draw;  // the layer's own pass, beside the drawing into the view's picture
    /// The whole mesh over the chart: the picture under it is kept first.
    void Draw(QPainter& dc);
    /// Puts the kept picture back, removing the mesh drawing.
    void RestoreBackground(QPainter& dc);

    void SetShowArrows(bool on) { m_showArrows = on; }
    /// Turning the preview on where the mesh makes no grid (fewer than three nodes, or all on one
    /// line) tells the navigator so at the next Draw.
    void SetPreview(bool on);
    /// Resolution in degrees; 0 or less (or not a number) is taken as 1.
    void SetGridResolution(float degrees);
    /// From idle, the next press starts a group outline.
    void BeginGroup();

    /// Adds a node file's nodes; "Error reading file." and an empty mesh for a bad file.
    void LoadNodes(const std::string& path);
    /// Writes the nodes; false when the file could not be written: it is then left as it was and
    /// "cannot open file <path>: <the system's reason>" is told.
    bool SaveNodes(const std::string& path);
    /// Builds the grid and saves it through the save dialogs; a mesh that makes no grid says so
    /// and writes nothing.
    void SaveToGrid();

    /// The vector the mesh gives at a window point's position (its readout), when there is one;
    /// NoDataValue() where the triangle there has no area.
    std::optional<vec> VectorUnder(QPoint point) const;
    /// The window lines of a triangle edge from P to Q cut to the view: straight when both ends
    /// are in view, else walked by plane sailing in equal steps of about a nautical mile (at
    /// most 50), each border crossing drawn through the border point.
    std::vector<QLine> EdgeLines(const position& p, const position& q);

    // State, for the view and tests.
    const std::vector<MeshNode>& Nodes() const { return m_nodes; }
    std::vector<MeshNode>& EditNodes() { return m_nodes; }
    int GetMode() const { return m_mode; }
    int GridType() const { return m_gridType; }
    float Resolution() const { return m_resolution; }
    int Selected() const { return m_selected; }
    bool GroupActive() const { return m_groupActive; }
    const std::vector<int>& Group() const { return m_group; }
    float DropInterval() const { return m_dropInterval; }
    MeshGridLayer* PreviewGrid() const { return m_gridLayer.get(); }
    const MeshTriangulation* Triangulation() const { return m_triangulation.get(); }
    const std::string& Readout() const { return m_readout; }
    /// Milliseconds of the process clock (tests put their own).
    std::function<int64_t()> m_clock;

private:
    bool EntryCheck();
    void AddNode(QPoint point, bool startsStroke);
    position WinPos(QPoint point) const;
    bool WinPoint(const position& p, int* x, int* y);
    void Pick(QPainter& dc, QPoint point);
    void DrawMark(QPainter& dc, const position& p, const QColor& colour, bool onlyVisible);
    void DrawNodeArrows(QPainter& dc);
    void ClickOnNode(QPainter& dc);
    void RemoveNode(int index);
    void MakeGrid();
    /// The last triangulation has a triangle of area, so a grid can be made from the mesh.
    bool MakesGrid() const;
    ChartRect Client() const;

    MeshDialogs m_dialogs;
    std::unique_ptr<MeshTriangulation> m_triangulation;
    std::vector<MeshNode> m_nodes;
    ViewSnapshot m_snapshot;
    MeshBar* m_bar = nullptr;
    bool m_showArrows = true;
    bool m_preview = false;
    bool m_previewAsked = false;  ///< the preview was just turned on
    int m_mode = kIdle;
    int m_gridType = 0;
    float m_resolution = 1.0f;
    int m_selected = -1;
    QPoint m_highlight{-5, -5};
    position m_highlightPos;
    float m_dropInterval = 0.25f;
    int64_t m_lastDrop = 0;
    std::vector<QPoint> m_outline;
    bool m_groupActive = false;
    std::vector<int> m_group;  ///< node indices, kept right as nodes go
    bool m_moved = false;
    int m_strokeStart = -1;
    bool m_lastStartedStroke = false;
    std::unique_ptr<RubberBand> m_rubberBand;
    std::unique_ptr<MeshGridLayer> m_gridLayer;
    bool m_meshChanged = false;
    bool m_settingsLoaded = false;
    GribViewSettings m_viewSettings;
    std::string m_readout;
    QRect m_readoutBox;  ///< window pixels the cursor readouts have covered
};
