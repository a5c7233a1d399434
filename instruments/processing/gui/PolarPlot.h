#pragma once
// The curves of a polar or adjustment table being edited, fitted from the sheet's current numbers
// with the row kinds the program navigates with: polar diagrams (boat speed against true wind
// angle) for the three polars, curves over the angle for the four adjustment tables.

#include <memory>
#include <vector>

class PolarSheet;
class QPainter;
class QRect;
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

    /// Draws the layout into the client rectangle with the painter's font metrics.
    void Draw(QPainter& painter, const QRect& client) const;

    /// The value step of the angle axes for a value range.
    static double AxisStep(double range);

    /// Where the polar axes of a client rectangle put their centre and how many pixels a knot is
    /// (for the largest value m).
    struct PolarFrame {
        int x0, y0;
        double scale;
        int rings;  // n: the outer ring's speed rounded up
    };
    static PolarFrame PolarAxesFrame(const QRect& area, double largest);
    /// The smallest and largest value of the chosen rows' curves (both start at 0).
    void Range(double* low, double* high) const;

private:
    std::vector<std::unique_ptr<SplineRow>> Build() const;
    void DrawPolar(QPainter& painter, const QRect& client, int c, int h) const;
    void DrawAngle(QPainter& painter, const QRect& client, int c, int h) const;

    const PolarSheet& m_sheet;
    int m_kind;
    std::vector<int> m_chosen;
};
