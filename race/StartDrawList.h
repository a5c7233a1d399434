#pragma once
// What one update pass of the start display draws, in window pixels: the start model fills it
// without a painter (so the figures can be checked headless) and the start picture paints it.

#include <string>
#include <vector>

#include "BoatOutline.h"

/// The start display's five fonts, by index into its font set ("strtfont.d").
enum StartFont : int {
    kFontDistance = 0,
    kFontTimes = 1,
    kFontCountdown = 2,
    kFontLabel = 3,
    kFontBias = 4,
    kStartFontCount = 5,
};

/// The places of the picture's texts.
enum StartCell : int {
    kCellNone = -1,
    kCellDistanceLabel,    ///< "Dm" / "Db"
    kCellTimesLabel,       ///< "TB" / "T "
    kCellPortEndDistance,  ///< distance to the port end, or "tide"
    kCellPortEndTime,
    kCellStbdTackDistance,
    kCellStbdTackTime,
    kCellLineDistance,     ///< the boat's distance to the line
    kCellPortTackDistance,
    kCellPortTackTime,
    kCellStbdEndDistance,
    kCellStbdEndTime,
    kCellCountdown,
    kCellLabel0,           ///< "LL", "LineWD", "BiasG", "BiasA", "RL"
    kCellLabel1,
    kCellLabel2,
    kCellLabel3,
    kCellLabel4,
    kCellStbdUpwindCourse,  ///< value row, bottom column 0
    kCellLineWind,          ///< value row, bottom column 1
    kCellBiasDistance,      ///< value row, bottom column 2
    kCellBiasAngle,         ///< value row, bottom column 3
    kCellPortUpwindCourse,  ///< value row, bottom column 4
    kStartCellCount,
};

struct StartText {
    int font = kFontDistance;
    int x = 0, y = 0;        ///< the right edge (or the centre) and the top of the text
    bool centred = false;    ///< centred on x, else right-aligned at x
    std::string text;
    int cell = kCellNone;
};

struct StartRect {
    int left = 0, top = 0, right = 0, bottom = 0;
};

/// A line of the plan, drawn from (x1, y1) to (x2, y2).
struct StartSegment {
    enum Pen { kPlanPen, kGreyPen };  ///< the plan's black two-pixel pen, or grey one-pixel
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    Pen pen = kPlanPen;
};

/// A simulated track: window points joined by black one-pixel lines.
struct StartTrack {
    std::vector<OutlinePixel> points;
};

struct StartDrawList {
    int width = 0, height = 0;
    StartRect topPanel, bottomPanel;  ///< light grey, with a raised edge towards the plan
    StartRect countdownBox;           ///< white, with a sunken edge
    StartRect plan;                   ///< the clip of the plan, its segments, boat and tracks
    std::vector<StartText> texts;
    std::vector<StartSegment> segments;
    bool boatShown = false;
    BoatOutline boat{0};
    int boatX = 0, boatY = 0;
    double boatScale = 0.0;           ///< pixels per metre
    std::vector<StartTrack> tracks;

    void Clear() { *this = StartDrawList(); }
    /// Adds a text; a text for a cell that has one already replaces it.
    void SetText(StartText t);
    /// The text shown in a cell; empty when none.
    std::string TextOf(int cell) const;
    bool HasText(int cell) const;
};
