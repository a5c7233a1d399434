/*
 * Reads the competitors' tracks on construction and again at every Draw. Each track is drawn in
 * its own colour, with a cosmetic pen and a brush and antialiasing off. The layer's own anchor
 * projects every position to the window. A diamond marks each position inside the view, and
 * DrawLeg draws the leg between each pair. The painter's pen, brush and antialiasing hint are put
 * back afterwards.
 */
#include "CompetitorsLayer.h"

#include <QPainter>

#include "ChartPlot.h"
#include "DataFolder.h"
#include "DrawContext.h"
#include "LayerSupport.h"

CompetitorsLayer::CompetitorsLayer(ChartPlot* owner, const char* name, int index)
    : PlotLayer(owner, name, index) {
    Load();
}

void CompetitorsLayer::Load() { m_tracks = ReadCompetitors(DataFolder()); }

void DrawDiamond(QPainter& dc, int x, int y) {
    const QPoint corners[4] = {{x, y - 3}, {x - 2, y}, {x, y + 3}, {x + 2, y}};
    dc.drawPolygon(corners, 4);
}

void CompetitorsLayer::Draw() {
    Load();
    if (m_tracks.empty() || g_currentDC == nullptr) return;
    for (const CompetitorTrack& t : m_tracks) DrawTrack(*g_currentDC, t);
}

namespace {

/// Lines in the painter's pen and present drawing mode.
class PenLineSink : public LineSink {
public:
    explicit PenLineSink(QPainter& dc) : m_dc(dc) {}
    void Line(int x1, int y1, int x2, int y2) override { m_dc.drawLine(x1, y1, x2, y2); }

private:
    QPainter& m_dc;
};

}  // namespace

void CompetitorsLayer::DrawTrack(QPainter& dc, const CompetitorTrack& track) {
    // An empty track draws nothing, which also keeps front() off an empty vector.
    if (track.positions.empty()) return;
    const QColor colour(track.red, track.green, track.blue);
    const QPen oldPen = dc.pen();
    const QBrush oldBrush = dc.brush();
    const bool oldAntialias = dc.testRenderHint(QPainter::Antialiasing);
    QPen pen(colour, 0);
    pen.setCosmetic(true);
    dc.setPen(pen);
    dc.setBrush(colour);
    dc.setRenderHint(QPainter::Antialiasing, false);

    const GeoBox view = ViewGeoBox(*owner);
    PlotProjector projector(*owner);
    PenLineSink sink(dc);
    position a(track.positions.front().lat, track.positions.front().lon);
    SetPosition(a);
    owner->Project(*this);
    int ax = screenX, ay = screenY;
    for (size_t i = 1; i < track.positions.size(); ++i) {
        const position p(track.positions[i].lat, track.positions[i].lon);
        // Each position gets its diamond before the leg that leaves it; the last one, or a track's
        // only position, gets its diamond after the loop.
        if (view.Contains(a)) DrawDiamond(dc, ax, ay);
        int x = 0, y = 0;
        DrawLeg(a, ax, ay, p, {1.0, 50}, view, projector, sink, x, y);
        a = p;
        SetPosition(a);
        owner->Project(*this);
        ax = screenX;
        ay = screenY;
    }
    if (view.Contains(a)) DrawDiamond(dc, ax, ay);

    dc.setRenderHint(QPainter::Antialiasing, oldAntialias);
    dc.setBrush(oldBrush);
    dc.setPen(oldPen);
}
