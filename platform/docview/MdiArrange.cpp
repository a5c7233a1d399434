#include "MdiArrange.h"

#include <algorithm>
#include <cmath>

namespace {

// A window of size s with its top-left corner wanted at p, moved back inside area.
QRect Inside(QSize area, QPoint p, QSize s) {
    s = s.boundedTo(area);
    const int x = std::clamp(p.x(), 0, std::max(0, area.width() - s.width()));
    const int y = std::clamp(p.y(), 0, std::max(0, area.height() - s.height()));
    return QRect(QPoint(x, y), s);
}

}  // namespace

std::vector<QRect> CascadeRects(QSize area, const std::vector<QSize>& useful, int step) {
    std::vector<QRect> rects;
    const int n = static_cast<int>(useful.size());
    if (n == 0 || area.isEmpty()) return rects;
    step = std::max(step, 1);
    const QSize common(area.width() - step * (n - 1), area.height() - step * (n - 1));
    int x = 0, y = 0;
    for (int i = 0; i < n; ++i) {
        const QSize s = common.expandedTo(useful[i]).boundedTo(area);
        if (x + s.width() > area.width()) x = 0;
        if (y + s.height() > area.height()) y = 0;
        rects.push_back(Inside(area, QPoint(x, y), s));
        x += step;
        y += step;
    }
    return rects;
}

std::vector<QRect> TileRects(QSize area, const std::vector<QSize>& useful) {
    std::vector<QRect> rects;
    const int n = static_cast<int>(useful.size());
    if (n == 0 || area.isEmpty()) return rects;
    int widest = 0;
    for (const QSize& u : useful) widest = std::max(widest, u.width());
    int cols = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
    while (cols > 1 && area.width() / cols < widest) --cols;
    const int rows = (n + cols - 1) / cols;
    const int cellHeight = area.height() / rows;
    for (int i = 0; i < n; ++i) {
        const int row = i / cols;
        // The last row may hold fewer windows: they share its whole width.
        const int inRow = std::min(cols, n - row * cols);
        const int col = i % cols;
        const int cellWidth = area.width() / inRow;
        const QSize cell(cellWidth, cellHeight);
        rects.push_back(
            Inside(area, QPoint(col * cellWidth, row * cellHeight), cell.expandedTo(useful[i])));
    }
    return rects;
}
