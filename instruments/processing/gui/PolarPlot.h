#pragma once
// The curves of a polar or adjustment table being edited, fitted from the sheet's current numbers
// with the row kinds the program navigates with: polar diagrams (boat speed against true wind
// angle) for the three polars, curves over the angle for the four adjustment tables.

#include <QRect>
#include <memory>
#include <string>
#include <vector>

class PolarSheet;
class QFontMetrics;
class QPainter;
class SplineRow;

class PolarPlot {
public:
    /// kind: the table kind of the document (0 to 2 polars, 3 and 5 wind angle, 4 and 6 wind
    /// speed adjustment). Every row is chosen.
    PolarPlot(const PolarSheet& sheet, int kind);
    ~PolarPlot();

    /// The chosen sheet rows; an empty choice keeps the previous one.
    void Choose(const std::vector<int>& rows);
    const std::vector<int>& Chosen() const { return m_chosen; }
    bool IsPolar() const { return m_kind <= 2; }

    /// A text the plot draws: the heading, the wind speeds and the axes' labels.
    struct PlotText {
        std::string text;
        QRect ink;  ///< where its characters go
    };
    /// Draws the layout into the client rectangle with the painter's font metrics; every text
    /// drawn is added to texts when given.
    void Draw(QPainter& painter, const QRect& client, std::vector<PlotText>* texts = nullptr) const;

    /// The value step of the angle axes for a value range.
    static double AxisStep(double range);

    /// Where the polar axes of an area put their centre and how many pixels a knot is, for the
    /// largest value m: the outer ring (the first multiple of the ring step not below m's knots)
    /// fits the area with `above` pixels kept over it for its label.
    struct PolarFrame {
        int x0, y0;
        double scale;
        int rings;  // n: the largest value's knots, rounded up
        int step;   // k: the knots between two rings
        int outer;  // the outer ring's knots
    };
    static PolarFrame PolarAxesFrame(const QRect& area, double largest, int above = 0);
    /// The polar axes of the polar layout in a client rectangle drawn with font metrics fm: right
    /// of the wind speeds and the rings' labels, clear of them.
    PolarFrame PolarLayout(const QFontMetrics& fm, const QRect& client) const;
    /// The smallest and largest value of the chosen rows' curves (both start at 0).
    void Range(double* low, double* high) const;

private:
    std::vector<std::unique_ptr<SplineRow>> Build() const;
    class TextPen;
    void DrawPolar(QPainter& painter, TextPen& pen, const QRect& client, int c, int h) const;
    void DrawAngle(QPainter& painter, TextPen& pen, const QRect& client, int c, int h) const;

    const PolarSheet& m_sheet;
    int m_kind;
    std::vector<int> m_chosen;
};
