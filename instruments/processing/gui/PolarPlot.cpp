/*
 * Draws the fitted curves of the sheet's chosen rows, either as a polar diagram (kinds 0 to 2) or
 * as curves over 0 to 180 degrees of angle (the adjustment kinds). Each draw rebuilds the curves:
 * Build turns every chosen, complete sheet row into words and has the kind's spline table parse
 * them, Walk samples each curve, and Range and the layouts size the axes from those samples. Every
 * text goes through a TextPen, which keeps the rectangles already drawn so that axis labels that
 * would overlap or leave the plot are dropped, and which reports each text to the caller when
 * asked.
 */
#include "PolarPlot.h"

#include <QFontMetrics>
#include <QPainter>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

#include "AngleAdjustTable.h"
#include "CNumbers.h"
#include "PolarSheet.h"
#include "PolarTable.h"
#include "Position.h"
#include "SpeedAdjustTable.h"

namespace {

using geo::kDegreesPerRadian;

// Formats one value with a printf-style format into a 32-byte buffer, read back as Latin-1.
QString Printed(const char* format, double value) {
    char buffer[32];
    CSnprintf(buffer, sizeof buffer, format, value);
    return QString::fromLatin1(buffer);
}

// The same with a precision argument, for formats such as "%4.*f".
QString Printed(const char* format, int decimals, double value) {
    char buffer[32];
    CSnprintf(buffer, sizeof buffer, format, decimals, value);
    return QString::fromLatin1(buffer);
}

// Runs along a fitted row: first knot, every 5 degrees (snapping to each knot passed), last knot.
void Walk(SplineRow& row, const std::function<void(float angle, float value, bool first)>& at) {
    const int n = row.Count();
    // An empty row gives no points; a row of a single knot reports it twice, first as the start
    // and then as the end.
    if (n < 1) return;
    at(*row.X(0), *row.Y(0), true);
    int next = 1;
    // Steps 5 degrees at a time; a knot that a step passes is emitted itself and stepping resumes
    // from it. Knots at 0, 32 and 90 give 0, 5, ..., 30, then 32, stepping on from there through
    // 37, 42, ... 87, and 90 last.
    for (float a = *row.X(0) + 5; a < *row.X(n - 1); a += 5) {
        // The last knot is kept for the final call below.
        while (next < n - 1 && a > *row.X(next)) {
            at(*row.X(next), *row.Y(next), false);
            a = *row.X(next);
            ++next;
        }
        if (a >= *row.X(n - 1)) break;
        at(a, row.ValueAt(a), false);
    }
    at(*row.X(n - 1), *row.Y(n - 1), false);
}

}  // namespace

// Draws the plot's texts on their base line (y), and tells where their characters went.
class PolarPlot::TextPen {
public:
    /// client: the plot's area.
    TextPen(QPainter& painter, const QRect& client, std::vector<PlotText>* texts)
        : m_painter(painter), m_client(client), m_texts(texts) {}
    // x is the text's left edge and y its base line.
    void Left(int x, int y, const QString& text) { Put(Ink(x, y, text), y, text); }
    // Aligns the text's right edge on x by its advance in the painter's font.
    void Right(int x, int y, const QString& text) { Left(x - Advance(text), y, text); }
    /// An axis label: drawn where it stands inside the plot and clear of every text drawn
    /// before, left out where the plot is too small (or the desktop's font too large) to hold it.
    void LeftIfClear(int x, int y, const QString& text) {
        const QRect ink = Ink(x, y, text);
        // The overlap test covers every text put so far, the heading and wind speeds included,
        // since Put records all of them.
        if (!m_client.contains(ink)) return;
        for (const QRect& other : m_inks)
            if (other.intersects(ink)) return;
        Put(ink, y, text);
    }
    void RightIfClear(int x, int y, const QString& text) { LeftIfClear(x - Advance(text), y, text); }

private:
    int Advance(const QString& text) const { return m_painter.fontMetrics().horizontalAdvance(text); }
    // The rectangle spans from an ascent above the base line for the font's full height and the
    // text's advance; it serves both the overlap test and the report.
    QRect Ink(int x, int y, const QString& text) const {
        const QFontMetrics fm = m_painter.fontMetrics();
        return QRect(x, y - fm.ascent(), fm.horizontalAdvance(text), fm.height());
    }
    void Put(const QRect& ink, int y, const QString& text) {
        m_painter.drawText(ink.left(), y, text);
        m_inks.push_back(ink);
        // Reported texts are converted to UTF-8.
        if (m_texts != nullptr) m_texts->push_back({text.toStdString(), ink});
    }

    QPainter& m_painter;
    QRect m_client;
    std::vector<PlotText>* m_texts;
    std::vector<QRect> m_inks;
};

// Rows are chosen in sheet order. The plot holds a reference to the sheet, which must outlive it;
// indices beyond a sheet that later shrinks are skipped where they are used.
PolarPlot::PolarPlot(const PolarSheet& sheet, int kind) : m_sheet(sheet), m_kind(kind) {
    for (int r = 0; r < sheet.Rows(); ++r) m_chosen.push_back(r);
}

PolarPlot::~PolarPlot() = default;

void PolarPlot::Choose(const std::vector<int>& rows) {
    if (!rows.empty()) m_chosen = rows;
}

// The step is the first one whose threshold exceeds the range: 3.5 gives 0.5, 12 gives 2, and 120
// gives 10 times AxisStep(12), which is 20. A range of 0 or below gives 0.1.
double PolarPlot::AxisStep(double range) {
    static const double kSteps[][2] = {{0.8, 0.1}, {1.6, 0.2}, {3.2, 0.4}, {4, 0.5}, {8, 1},
                                       {16, 2},    {32, 4},    {40, 5},    {80, 10}};
    for (const auto& s : kSteps)
        if (range < s[0]) return s[1];
    // Beyond the list the steps repeat ten times larger.
    return 10 * AxisStep(range / 10);
}

std::vector<std::unique_ptr<SplineRow>> PolarPlot::Build() const {
    PolarTable polar;
    AngleAdjustTable angle;
    SpeedAdjustTable speed;
    // The row parser follows the kind: the polar table for kinds 0 to 2, the angle adjustment
    // table for 3 and 5, and the speed adjustment table for every other kind.
    const SplineTable* maker = IsPolar() ? static_cast<const SplineTable*>(&polar)
                               : (m_kind == 3 || m_kind == 5) ? static_cast<const SplineTable*>(&angle)
                                                              : static_cast<const SplineTable*>(&speed);
    std::vector<std::unique_ptr<SplineRow>> rows;
    // Only whole value and angle pairs are used; an odd last column is ignored.
    const int pairs = m_sheet.Columns() / 2;
    for (int r : m_chosen) {
        if (r < 0 || r >= m_sheet.Rows()) continue;
        // The row goes to the parser as words: the key printed with %g, then each value with six
        // significant digits.
        std::vector<std::string> words{Printed("%g", m_sheet.KeyAt(r)).toStdString()};
        // One missing value (kNoSheetValue) leaves the row out, and a polar row needs at least two
        // pairs.
        bool complete = true;
        for (int c = 0; c < pairs * 2; ++c) {
            complete = complete && m_sheet.At(r, c) != kNoSheetValue;
            words.push_back(Printed("%.6g", m_sheet.At(r, c)).toStdString());
        }
        if (!complete || pairs < 1 || (IsPolar() && pairs < 2)) continue;  // no curve without its numbers
        // ParseRow gets an argv-style array: pointers into the words, which live through the call,
        // ended by a null pointer, with a count that includes the key.
        std::vector<char*> tokens;
        for (auto& w : words) tokens.push_back(w.data());
        tokens.push_back(nullptr);
        rows.push_back(maker->ParseRow(static_cast<int>(words.size()), tokens.data()));
    }
    return rows;
}

void PolarPlot::Range(double* low, double* high) const {
    *low = 0;
    *high = 0;
    // Both bounds start at 0, so the range always holds zero; the rows are rebuilt on each call,
    // and every sampled point counts, not only the knots.
    for (auto& row : Build())
        Walk(*row, [&](float, float v, bool) {
            *low = std::min<double>(*low, v);
            *high = std::max<double>(*high, v);
        });
}

PolarPlot::PolarFrame PolarPlot::PolarAxesFrame(const QRect& area, double largest, int above) {
    PolarFrame f{};
    // The largest value's knots round up to rings, the ring step grows by one per 8 rings, and
    // outer is rings rounded up to a multiple of the step: 7.3 gives rings 8, step 2, outer 8;
    // 12.5 gives 13, 2, 14; 0 gives 1, 1, 1.
    f.rings = static_cast<int>(std::floor(largest)) + 1;
    f.step = f.rings / 8 + 1;
    f.outer = ((f.rings + f.step - 1) / f.step) * f.step;
    f.x0 = area.left();
    // The centre sits on the area's left edge, halfway down the part below the reserved pixels;
    // the radius is the least room to the bottom, the reserved top and the right edge, 2 pixels in
    // from each and at least 1.
    f.y0 = (area.top() + above + area.bottom()) / 2;
    const int room = std::min({area.bottom() - f.y0 - 2, f.y0 - area.top() - above - 2,
                               area.right() - f.x0 - 2});
    f.scale = std::max(room, 1) / static_cast<double>(f.outer);
    return f;
}

namespace {

// The widest of the texts in the font.
int Widest(const QFontMetrics& fm, const std::vector<QString>& texts) {
    int w = 0;
    for (const QString& t : texts) w = std::max(w, fm.horizontalAdvance(t));
    return w;
}

QString RingLabel(int knots) { return QString::asprintf("%2d", knots); }

}  // namespace

PolarPlot::PolarFrame PolarPlot::PolarLayout(const QFontMetrics& fm, const QRect& client) const {
    const int c = std::max(1, fm.averageCharWidth());
    // The wind speeds are right-aligned a character left of their heading's right edge; the
    // rings' labels stand 6 pixels left of the axis, a character clear of both.
    std::vector<QString> keys;
    for (int r : m_chosen)
        if (r >= 0 && r < m_sheet.Rows()) keys.push_back(QString::fromStdString(m_sheet.KeyText(r)));
    const int heading = std::max({6 * c, c + fm.horizontalAdvance("winds"), 2 * c + Widest(fm, keys)});
    double low = 0, high = 0;
    Range(&low, &high);
    // The ring step and the outer ring depend only on the largest value, so a frame fitted to the
    // whole client already gives the exact ring labels to measure.
    const PolarFrame guess = PolarAxesFrame(client, high);
    std::vector<QString> labels;
    for (int ring = guess.outer; ring >= guess.step; ring -= guess.step) labels.push_back(RingLabel(ring));
    // The axis stands right of the heading column, a character, the widest ring label and the
    // labels' 6-pixel gap, and never nearer the left than 9 characters.
    const int x0 = std::max(9 * c, heading + c + Widest(fm, labels) + 6);
    const QRect area(QPoint(client.left() + x0, client.top()), client.bottomRight());
    // The final frame keeps 4 pixels and an ascent above the outer ring for its label, which is
    // drawn 4 pixels over the ring's top.
    return PolarAxesFrame(area, high, 4 + fm.ascent());
}

void PolarPlot::Draw(QPainter& painter, const QRect& client, std::vector<PlotText>* texts) const {
    const QFontMetrics fm = painter.fontMetrics();
    const int c = std::max(1, fm.averageCharWidth());
    // A line is the font's height plus its leading, at least 1 pixel; c and h space the texts of
    // both layouts.
    const int h = std::max(1, fm.height() + fm.leading());
    painter.setPen(Qt::black);
    TextPen pen(painter, client, texts);
    if (IsPolar())
        DrawPolar(painter, pen, client, c, h);
    else
        DrawAngle(painter, pen, client, c, h);
}

void PolarPlot::DrawPolar(QPainter& p, TextPen& pen, const QRect& client, int c, int h) const {
    const PolarFrame f = PolarLayout(p.fontMetrics(), client);
    // The heading and the wind speeds below it, in the column left of the rings' labels.
    const int headingRight = f.x0 - 6 - c - Widest(p.fontMetrics(), {RingLabel(f.outer)});
    pen.Right(headingRight, client.top() + h, "winds");
    int line = 2;
    for (int r : m_chosen)
        if (r >= 0 && r < m_sheet.Rows())
            pen.Right(headingRight - c, client.top() + h * line++,
                      QString::fromStdString(m_sheet.KeyText(r)));
    const QRect area(QPoint(f.x0, client.top()), client.bottomRight());
    const int k = f.step;
    bool white = ((f.outer / k) % 2) == 1;  // the innermost disc (ring k) is white
    // Rings are painted from the outside in as right half-discs (start -90 degrees, span 180, in
    // Qt's sixteenths of a degree), so each smaller disc covers the middle of the last and the
    // bands alternate grey and white.
    for (int ring = f.outer; ring >= k; ring -= k) {
        const int radius = static_cast<int>(std::lround(ring * f.scale));
        p.setPen(QPen(QColor(128, 128, 128), 1));
        p.setBrush(white ? Qt::white : QColor(192, 192, 192));
        p.drawPie(QRect(f.x0 - radius, f.y0 - radius, 2 * radius, 2 * radius), -90 * 16, 180 * 16);
        white = !white;
        p.setPen(Qt::black);
        // Each ring is labelled where it crosses the axis above and below the centre; labels that
        // would collide with earlier ones, as close rings' labels do at small sizes, are dropped.
        pen.RightIfClear(f.x0 - 6, f.y0 - radius - 4, RingLabel(ring));
        pen.RightIfClear(f.x0 - 6, f.y0 + radius - 4, RingLabel(ring));
    }
    p.setPen(Qt::black);
    p.setBrush(Qt::NoBrush);
    p.drawLine(f.x0, area.top(), f.x0, area.bottom());
    p.drawLine(f.x0, f.y0, area.right(), f.y0);
    const double r = f.outer * f.scale;
    // Angles run clockwise from straight up, so 0 and 180 lie on the vertical axis and 90 on the
    // horizontal one, which are already drawn; the spokes add the other 30-degree marks.
    for (double a : {30.0, 60.0, 120.0, 150.0}) {
        const double rad = a / kDegreesPerRadian;
        p.drawLine(QPointF(f.x0, f.y0), QPointF(f.x0 + std::sin(rad) * r, f.y0 - std::cos(rad) * r));
    }
    auto point = [&](float angle, float value) {
        const double rad = angle / kDegreesPerRadian;
        return QPoint(static_cast<int>(std::lround(f.x0 + std::sin(rad) * value * f.scale)),
                      static_cast<int>(std::lround(f.y0 - std::cos(rad) * value * f.scale)));
    };
    for (auto& row : Build()) {
        QPoint last;
        Walk(*row, [&](float a, float v, bool first) {
            const QPoint q = point(a, v);
            if (!first) p.drawLine(last, q);
            last = q;
        });
        p.setBrush(Qt::black);
        for (int i = 0; i < row->Count(); ++i) {
            const QPoint q = point(*row->X(i), *row->Y(i));
            // Each knot gets a 7 by 7 pixel black square centred on it.
            p.fillRect(QRect(q.x() - 3, q.y() - 3, 7, 7), Qt::black);
        }
    }
}

void PolarPlot::DrawAngle(QPainter& p, TextPen& pen, const QRect& client, int c, int h) const {
    const QFontMetrics fm = p.fontMetrics();
    double low = 0, high = 0;
    Range(&low, &high);
    // Values from 0 to 3.5 give step 0.5, lower 0 and upper 4; upper always lies above the highest
    // value, by up to one step.
    const double step = AxisStep(high - low);
    const double lower = std::floor(low / step) * step;
    const double upper = (std::floor(high / step) + 1) * step;
    // Steps of 1 or less get one decimal.
    const int decimals = step > 1 ? 0 : 1;
    // The value levels: the zero line solid when the values straddle it, dotted lines a step
    // apart, each labelled 6 pixels left of the frame and 4 above its line.
    std::vector<std::pair<double, bool>> levels;
    if (lower > 0 || upper < 0) {
        for (double v = lower + step; v < upper - 0.001; v += step) levels.emplace_back(v, false);
    } else {
        levels.emplace_back(0, true);
        // The 0.001 slack absorbs the drift of adding the step repeatedly, so the end levels are
        // still drawn.
        for (double v = -step; v >= lower - 0.001; v -= step) levels.emplace_back(v, false);
        for (double v = step; v <= upper + 0.001; v += step) levels.emplace_back(v, false);
    }
    std::vector<QString> valueLabels;
    for (const auto& level : levels) valueLabels.push_back(Printed("%4.*f", decimals, level.first));
    // The frame leaves room on its left for the value labels and above it for the top one.
    const int left = std::max(6 * c, Widest(fm, valueLabels) + 6 + 1);
    const int top = std::max(h, 4 + fm.ascent() + 1);
    // The frame's bottom leaves six lines for the angle labels, the heading and three lines of
    // wind speeds; its right edge stands a character in from the client's.
    const QRect frame(QPoint(client.left() + left, client.top() + top),
                      QPoint(client.right() - c, client.bottom() - 6 * h));

    // Below the angle labels: the heading, then the wind speeds in columns of three, each
    // column right of the last.
    std::vector<QString> keys;
    for (int r : m_chosen)
        if (r >= 0 && r < m_sheet.Rows()) keys.push_back(QString::fromStdString(m_sheet.KeyText(r)));
    const int keyColumn = Widest(fm, keys) + c;  // the least a column of wind speeds takes
    const int keyRoom = std::max(keyColumn, fm.horizontalAdvance("winds"));
    int column = std::max(6 * c, keyColumn);
    int firstRight = client.left() + std::max(9 * c, keyRoom);
    // In a pane too narrow for the columns (at a large desktop font) they close up, to a
    // character's gap beside the widest wind speed at the least, so that every one stays in it.
    const int lastColumn = static_cast<int>(keys.size() + 2) / 3 - 1;
    if (lastColumn > 0 && firstRight + column * lastColumn > client.right()) {
        firstRight = client.left() + keyRoom;
        // The columns share the room right of the first one, never narrower than keyColumn nor
        // wider than before.
        column = std::clamp((client.right() - firstRight) / lastColumn, keyColumn, column);
    }
    // The heading's base line sits below the angle labels: 4 pixels, a full text height and 2 more
    // below the frame, then an ascent.
    const int headingBase = frame.bottom() + 4 + fm.height() + 2 + fm.ascent();
    pen.Right(firstRight + c, headingBase, "winds");
    for (std::size_t i = 0; i < keys.size(); ++i)
        pen.Right(firstRight + column * static_cast<int>(i / 3),
                  headingBase + h * (1 + static_cast<int>(i % 3)), keys[i]);

    // The value range maps onto the frame's height less 3 pixels: upper lands on the frame's top
    // line and lower 2 pixels above its bottom.
    const double vscale = (frame.height() - 3) / (upper - lower);
    auto y = [&](double v) { return static_cast<int>(std::lround(frame.bottom() - 2 - (v - lower) * vscale)); };
    // Angles 0 to 180 span the frame's width from left to right.
    auto x = [&](double a) { return static_cast<int>(std::lround(frame.left() + a * frame.width() / 180.0)); };
    p.setBrush(Qt::NoBrush);
    p.setPen(Qt::black);
    p.drawRect(frame);
    QPen dotted(Qt::black, 1, Qt::DotLine);
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const auto& [v, solid] = levels[i];
        p.setPen(solid ? QPen(Qt::black) : dotted);
        p.drawLine(frame.left(), y(v), frame.right(), y(v));
        p.setPen(Qt::black);
        pen.RightIfClear(frame.left() - 6, y(v) - 4, valueLabels[i]);
    }
    // Five vertical lines split the width into 30-degree parts, with 90 solid; each is labelled
    // below the frame, starting 9 pixels left of its line.
    for (int part = 1; part <= 5; ++part) {
        const int lx = frame.left() + frame.width() * part / 6;
        p.setPen(part == 3 ? QPen(Qt::black) : dotted);
        p.drawLine(lx, frame.top(), lx, frame.bottom());
        p.setPen(Qt::black);
        pen.LeftIfClear(lx - 9, frame.bottom() + 4 + fm.ascent(), Printed("%3.0f", 180.0 * part / 6));
    }
    for (auto& row : Build()) {
        QPoint last;
        Walk(*row, [&](float a, float v, bool first) {
            const QPoint q(x(a), y(v));
            if (!first) p.drawLine(last, q);
            last = q;
        });
        for (int k = 0; k < row->Count(); ++k)
            p.fillRect(QRect(x(*row->X(k)) - 3, y(*row->Y(k)) - 3, 7, 7), Qt::black);
    }
}
