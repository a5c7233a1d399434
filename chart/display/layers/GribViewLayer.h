#pragma once
// Layer 11, "GRIB View": weather grids over the chart at one forecast time. Wind and current as
// vector symbols at every grid node in view, pressure and temperature (and the wind and current
// speeds) as contour lines, with H and L marks at the highs and lows of the pressure. Before it
// draws its fields it keeps the picture under them, so that a change of time or of the fields
// puts that picture back and draws again without a chart redraw.
#include <QImage>
#include <string>
#include <vector>

#include "FieldContour.h"
#include "GribViewData.h"
#include "PlanningLayers.h"

class QPainter;

class GribViewLayer : public GribViewLayerBase {
public:
    using GribViewLayerBase::GribViewLayerBase;

    bool HasGridData() const override { return m_data.HasData(); }
    void FormatValuesAt(const position& at, std::string texts[4]) override;
    /// The full draw of the plot's pass: the kept picture is dropped, then Render.
    void Draw() override;

    /// Keeps the picture of g_currentDC (dc when given), then draws the fields switched on.
    void Render(QPainter* dc);
    /// Puts the kept picture back and drops it.
    void RestoreBackground(QPainter* dc);
    void DiscardBackground() { m_background = QImage(); }
    bool HasBackground() const { return !m_background.isNull(); }

    GribViewData& Data() { return m_data; }
    void LoadCutFiles(const std::filesystem::path& base) { m_data.LoadCutFiles(base); }
    void LoadFile(const std::filesystem::path& path) { m_data.LoadFile(path); }
    void SetTimeIndex(int index) { m_data.SetTimeIndex(index); }
    GribViewSettings GetSettings() const { return m_data.Settings(); }
    /// Takes the record and writes "GribView.d"; false (the navigator told) when it cannot be.
    bool SetSettings(const GribViewSettings& s) { return m_data.SetSettings(s); }

    /// The pen and the marks of the last contour set drawn (tests).
    const std::vector<ContourPoint>& LastHighs() const { return m_lastHighs; }
    const std::vector<ContourPoint>& LastLows() const { return m_lastLows; }

private:
    void DrawVectors(QPainter& dc, int slot);
    void DrawContours(QPainter& dc, int slot, float spacing);
    bool ProjectIfInView(const position& at, ContourPoint* point);

    GribViewData m_data;
    QImage m_background;
    std::vector<ContourPoint> m_lastHighs, m_lastLows;
};

/// A letter H 4S wide and 6S high (S = 2 x size) centred on (x, y); a letter L as high.
void DrawHighMark(QPainter& dc, int x, int y, int size, const QColor& colour);
void DrawLowMark(QPainter& dc, int x, int y, int size, const QColor& colour);
