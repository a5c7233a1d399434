#include "PolarPlot.h"

#include <QFontMetrics>
#include <QPainter>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

#include "AngleAdjustTable.h"
#include "PolarSheet.h"
#include "PolarTable.h"
#include "SpeedAdjustTable.h"

namespace {

constexpr double kDegreesPerRadian = 57.29578;

QString Printed(const char* format, double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, format, value);
    return QString::fromLatin1(buffer);
}

QString Printed(const char* format, int decimals, double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, format, decimals, value);
    return QString::fromLatin1(buffer);
}

void TextRight(QPainter& p, int x, int y, const QString& text) {
    p.drawText(x - p.fontMetrics().horizontalAdvance(text), y, text);
}

// Runs along a fitted row: first knot, every 5 degrees (snapping to each knot passed), last knot.
void Walk(SplineRow& row, const std::function<void(float angle, float value, bool first)>& at) {
    const int n = row.Count();
    if (n < 1) return;
    at(*row.X(0), *row.Y(0), true);
    int next = 1;
    for (float a = *row.X(0) + 5; a < *row.X(n - 1); a += 5) {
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

PolarPlot::PolarPlot(const PolarSheet& sheet, int kind) : m_sheet(sheet), m_kind(kind) {
    for (int r = 0; r < sheet.Rows(); ++r) m_chosen.push_back(r);
}

PolarPlot::~PolarPlot() = default;

void PolarPlot::Choose(const std::vector<int>& rows) {
    if (!rows.empty()) m_chosen = rows;
}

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
    const SplineTable* maker = IsPolar() ? static_cast<const SplineTable*>(&polar)
                               : (m_kind == 3 || m_kind == 5) ? static_cast<const SplineTable*>(&angle)
                                                              : static_cast<const SplineTable*>(&speed);
    std::vector<std::unique_ptr<SplineRow>> rows;
    const int pairs = m_sheet.Columns() / 2;
    for (int r : m_chosen) {
        if (r < 0 || r >= m_sheet.Rows()) continue;
        std::vector<std::string> words{Printed("%g", m_sheet.KeyAt(r)).toStdString()};
        bool complete = true;
        for (int c = 0; c < pairs * 2; ++c) {
            complete = complete && m_sheet.At(r, c) != kNoSheetValue;
            words.push_back(Printed("%.6g", m_sheet.At(r, c)).toStdString());
        }
        if (!complete || pairs < 1 || (IsPolar() && pairs < 2)) continue;  // no curve without its numbers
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
    for (auto& row : Build())
        Walk(*row, [&](float, float v, bool) {
            *low = std::min<double>(*low, v);
            *high = std::max<double>(*high, v);
        });
}

PolarPlot::PolarFrame PolarPlot::PolarAxesFrame(const QRect& area, double largest) {
    PolarFrame f{};
    f.x0 = area.left();
    f.y0 = (area.top() + area.bottom()) / 2;
    f.rings = static_cast<int>(std::floor(largest)) + 1;
    f.scale = std::min(static_cast<double>(area.bottom() - f.y0 - 2) / f.rings,
                       static_cast<double>(area.right() - f.x0 - 2) / f.rings);
    return f;
}

void PolarPlot::Draw(QPainter& painter, const QRect& client) const {
    const QFontMetrics fm = painter.fontMetrics();
    const int c = std::max(1, fm.averageCharWidth());
    const int h = std::max(1, fm.height() + fm.leading());
    painter.setPen(Qt::black);
    if (IsPolar())
        DrawPolar(painter, client, c, h);
    else
        DrawAngle(painter, client, c, h);
}

void PolarPlot::DrawPolar(QPainter& p, const QRect& client, int c, int h) const {
    TextRight(p, client.left() + 6 * c, client.top() + h, "winds");
    int line = 2;
    for (int r : m_chosen)
        if (r >= 0 && r < m_sheet.Rows())
            TextRight(p, client.left() + 5 * c, client.top() + h * line++,
                      QString::fromStdString(m_sheet.KeyText(r)));
    const QRect area(QPoint(client.left() + 9 * c, client.top()), client.bottomRight());
    double low = 0, high = 0;
    Range(&low, &high);
    const PolarFrame f = PolarAxesFrame(area, high);
    const int k = f.rings / 8 + 1;
    const int outer = ((f.rings + k - 1) / k) * k;
    bool white = ((outer / k) % 2) == 1;  // the innermost disc (ring k) is white
    for (int ring = outer; ring >= k; ring -= k) {
        const int radius = static_cast<int>(std::lround(ring * f.scale));
        p.setPen(QPen(QColor(128, 128, 128), 1));
        p.setBrush(white ? Qt::white : QColor(192, 192, 192));
        p.drawPie(QRect(f.x0 - radius, f.y0 - radius, 2 * radius, 2 * radius), -90 * 16, 180 * 16);
        white = !white;
        p.setPen(Qt::black);
        const QString label = QString::asprintf("%2d", ring);
        TextRight(p, f.x0 - 6, f.y0 - radius - 4, label);
        TextRight(p, f.x0 - 6, f.y0 + radius - 4, label);
    }
    p.setPen(Qt::black);
    p.setBrush(Qt::NoBrush);
    p.drawLine(f.x0, area.top(), f.x0, area.bottom());
    p.drawLine(f.x0, f.y0, area.right(), f.y0);
    const double r = outer * f.scale;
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
            p.fillRect(QRect(q.x() - 3, q.y() - 3, 7, 7), Qt::black);
        }
    }
}

void PolarPlot::DrawAngle(QPainter& p, const QRect& client, int c, int h) const {
    TextRight(p, client.left() + 10 * c, client.bottom() - 5 * h, "winds");
    int i = 0;
    for (int r : m_chosen) {
        if (r < 0 || r >= m_sheet.Rows()) continue;
        const int column = i / 3, line = i % 3;
        TextRight(p, client.left() + 9 * c + 6 * c * column, client.bottom() - 4 * h - 3 * h * column + h * line,
                  QString::fromStdString(m_sheet.KeyText(r)));
        ++i;
    }
    const QRect frame(QPoint(client.left() + 6 * c, client.top() + h),
                      QPoint(client.right() - c, client.bottom() - 6 * h));
    double low = 0, high = 0;
    Range(&low, &high);
    const double step = AxisStep(high - low);
    const double lower = std::floor(low / step) * step;
    const double upper = (std::floor(high / step) + 1) * step;
    const double vscale = (frame.height() - 3) / (upper - lower);
    auto y = [&](double v) { return static_cast<int>(std::lround(frame.bottom() - 2 - (v - lower) * vscale)); };
    auto x = [&](double a) { return static_cast<int>(std::lround(frame.left() + a * frame.width() / 180.0)); };
    p.setBrush(Qt::NoBrush);
    p.setPen(Qt::black);
    p.drawRect(frame);
    const int decimals = step > 1 ? 0 : 1;
    QPen dotted(Qt::black, 1, Qt::DotLine);
    auto level = [&](double v, bool solid) {
        p.setPen(solid ? QPen(Qt::black) : dotted);
        p.drawLine(frame.left(), y(v), frame.right(), y(v));
        p.setPen(Qt::black);
        TextRight(p, frame.left() - 6, y(v) - 4, Printed("%4.*f", decimals, v));
    };
    if (lower > 0 || upper < 0) {
        for (double v = lower + step; v < upper - 0.001; v += step) level(v, false);
    } else {
        level(0, true);
        for (double v = -step; v >= lower - 0.001; v -= step) level(v, false);
        for (double v = step; v <= upper + 0.001; v += step) level(v, false);
    }
    for (int part = 1; part <= 5; ++part) {
        const int lx = frame.left() + frame.width() * part / 6;
        p.setPen(part == 3 ? QPen(Qt::black) : dotted);
        p.drawLine(lx, frame.top(), lx, frame.bottom());
        p.setPen(Qt::black);
        p.drawText(lx - 9, frame.bottom() + 4 + p.fontMetrics().ascent(), Printed("%3.0f", 180.0 * part / 6));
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
