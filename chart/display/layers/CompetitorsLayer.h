#pragma once
// The competitors' tracks: one line per boat in its own colour through its logged positions,
// a small filled diamond at every position inside the view. The list and the positions are
// read again at every full draw, so tracks the race tools append to are always up to date.
#include <vector>

#include "CompetitorFile.h"
#include "PlotLayer.h"

class QPainter;

class CompetitorsLayer : public PlotLayer {
public:
    CompetitorsLayer(ChartPlot* owner, const char* name, int index);
    void Draw() override;
    /// Replaces the tracks from "competitors.txt" and the files in "boats".
    void Load();
    const std::vector<CompetitorTrack>& Tracks() const { return m_tracks; }

private:
    void DrawTrack(QPainter& dc, const CompetitorTrack& track);
    std::vector<CompetitorTrack> m_tracks;
};

/// The position mark: a diamond 7 pixels high and 5 wide, in the painter's pen and brush.
void DrawDiamond(QPainter& dc, int x, int y);
