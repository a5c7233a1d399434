#pragma once
// The rows of the instrument window. Each row is a line: a band across the window holding the
// row's name, one or more cells that light up under the mouse and edit one value when clicked,
// and for outputs and bounds a rectangle of live data. The lines read their texts from the
// instrument system, the user variables or the Hercules true wind correction table; this file
// lays them out and draws them (QtGui only), the window edits them.
//
// Layout: with the character width c and the line height h (pixels), row i's band runs from
// y(i) - 2 to y(i) + h + 2 with y(i) = h/4 + 3h/2 + i x 3h/2, below a heading row at h/4.

#include <QColor>
#include <QFont>
#include <QPoint>
#include <QRect>

#include <string>
#include <vector>

class InstrumentSystem;
class QPainter;
class TrueWindCorrectionTable;
class UserVariables;

enum class CellKind {
    kOutputVariable,   ///< the variable an output row sends
    kOutputChannel,    ///< the display channel it goes to
    kCalibrationValue, ///< a damping, calibration, option or setting value
    kCalibrationSend,  ///< "R": send an Ockam calibration item again
    kBoundValue,       ///< a maximum change
    kWindTable,        ///< a value of the true wind correction table
};

struct InstrumentCell {
    CellKind kind = CellKind::kCalibrationValue;
    QRect rect;      ///< logical coordinates, pixels
    int item = 0;    ///< the output row, list item or table row of its line
    int column = 0;  ///< the table column (wind table cells)
};

enum class LineKind { kOutput, kCalibration, kWideCalibration, kOckamCalibration, kBound, kWindTable };

struct InstrumentLine {
    LineKind kind = LineKind::kCalibration;
    int item = 0;
    int bandTop = 0;
    int bandBottom = 0;
    QPoint name;  ///< where the row's name starts
    QRect data;   ///< live data (outputs and bounds); empty for the others
    std::vector<InstrumentCell> cells;
};

/// Where the lines take their values from.
struct InstrumentSources {
    InstrumentSystem* system = nullptr;
    UserVariables* userVariables = nullptr;  ///< set in user-variable mode only
    const TrueWindCorrectionTable* table = nullptr;
    int type = 0;  ///< the instrument-system type
};

/// A text the window draws: where its characters go and the room it has (its cell, the space
/// before the next column, its live-data rectangle); logical coordinates.
struct InstrumentTextBox {
    std::string text;
    QRect ink;
    QRect room;
};

class InstrumentLines {
public:
    /// The yellow of the cell under the mouse.
    static QColor HighlightColour() { return QColor(255, 255, 128); }

    /// Lays out count lines of a mode (14 outputs, the list's items, the bounds and their two
    /// position limits, the four table rows); c and h in pixels. Types 0 and 8 have no list lines.
    void Build(int mode, int count, const InstrumentSources& sources, int c, int h);
    void Clear();
    bool Empty() const { return m_lines.empty(); }
    int Mode() const { return m_mode; }
    const std::vector<InstrumentLine>& Lines() const { return m_lines; }
    /// The top of row i's text (pixels).
    int RowY(int i) const;

    /// The line and cell under a logical point; false when there is none.
    bool HitTest(QPoint p, int* line, int* cell) const;

    /// The text a cell shows ("" for none).
    static std::string CellText(const InstrumentCell& cell, const InstrumentSources& sources);
    /// The row's name as the line shows it.
    std::string LineName(const InstrumentLine& line, const InstrumentSources& sources) const;
    /// The variable whose live value an output or bound line shows; -1 for none.
    static int DataVariable(const InstrumentLine& line, const InstrumentSources& sources);
    /// The live value text (5 characters wide), "" when the line shows none.
    static std::string DataText(const InstrumentLine& line, const InstrumentSources& sources);

    /// Draws the heading, the lines with their separators, and the current cell highlighted
    /// (line/cell -1: none). face is the window's background colour and ink its text colour,
    /// both the palette's; the highlighted cell is black on yellow whatever they are.
    void Draw(QPainter& dc, const InstrumentSources& sources, int clientWidth, int currentLine,
              int currentCell, const QColor& face, const QColor& ink) const;
    /// Every text Draw and DrawData put on the window, with the room each has: the view font is
    /// the painter's, dataFont the display font of the live data. A live value is measured at
    /// its widest ("-8888") as well as at its value now.
    std::vector<InstrumentTextBox> TextBoxes(const InstrumentSources& sources, const QFont& viewFont,
                                             const QFont& dataFont, int clientWidth) const;
    /// Draws one line's live data into its rectangle, in the painter's pen.
    void DrawData(QPainter& dc, const InstrumentLine& line, const InstrumentSources& sources,
                  const QColor& face) const;

private:
    void DrawHeading(QPainter& dc, const InstrumentSources& sources, int clientWidth) const;
    void DrawCell(QPainter& dc, const InstrumentCell& cell, const InstrumentSources& sources,
                  bool highlighted, const QColor& face) const;

    int m_mode = -1;
    int m_c = 8;
    int m_h = 16;
    bool m_userVariables = false;
    std::vector<InstrumentLine> m_lines;
};
