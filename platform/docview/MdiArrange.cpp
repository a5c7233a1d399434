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

std::vector<int> ShareOut(int total, const std::vector<int>& needs) {
    const int n = static_cast<int>(needs.size());
    std::vector<int> parts(needs.size(), 0);
    if (n == 0) return parts;
    long sum = 0;
    for (int need : needs) sum += std::max(need, 0);
    if (sum > total) {
        // Not room for every need: in proportion to the needs, so nothing overlaps.
        int given = 0;
        for (int i = 0; i < n; ++i) {
            parts[static_cast<std::size_t>(i)] =
                i + 1 < n ? static_cast<int>(static_cast<long>(total) *
                                             std::max(needs[static_cast<std::size_t>(i)], 0) /
                                             std::max(sum, 1L))
                          : total - given;
            given += parts[static_cast<std::size_t>(i)];
        }
        return parts;
    }
    // Parts whose need is above an equal share of what is left get their need; the others share
    // the rest equally.
    std::vector<bool> fixed(needs.size(), false);
    int left = total, open = n;
    for (bool changed = true; changed && open > 0;) {
        changed = false;
        const int share = left / open;
        for (int i = 0; i < n; ++i)
            if (!fixed[static_cast<std::size_t>(i)] && needs[static_cast<std::size_t>(i)] > share) {
                parts[static_cast<std::size_t>(i)] = needs[static_cast<std::size_t>(i)];
                fixed[static_cast<std::size_t>(i)] = true;
                left -= needs[static_cast<std::size_t>(i)];
                --open;
                changed = true;
            }
    }
    const int share = open > 0 ? left / open : 0;
    int lastOpen = -1;
    for (int i = 0; i < n; ++i)
        if (!fixed[static_cast<std::size_t>(i)]) {
            parts[static_cast<std::size_t>(i)] = share;
            lastOpen = i;
        }
    if (lastOpen >= 0) parts[static_cast<std::size_t>(lastOpen)] += left - share * open;
    else parts.back() += left;
    return parts;
}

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
    // Each row as high as its tallest window needs, each window in its row as wide as it needs;
    // the rest of the area is shared out.
    std::vector<int> rowNeeds(static_cast<std::size_t>(rows), 0);
    for (int i = 0; i < n; ++i) {
        int& need = rowNeeds[static_cast<std::size_t>(i / cols)];
        need = std::max(need, useful[static_cast<std::size_t>(i)].height());
    }
    const std::vector<int> heights = ShareOut(area.height(), rowNeeds);
    int y = 0;
    for (int row = 0; row < rows; ++row) {
        // The last row may hold fewer windows: they share its whole width.
        const int first = row * cols;
        const int inRow = std::min(cols, n - first);
        std::vector<int> widthNeeds;
        for (int i = first; i < first + inRow; ++i)
            widthNeeds.push_back(useful[static_cast<std::size_t>(i)].width());
        const std::vector<int> widths = ShareOut(area.width(), widthNeeds);
        int x = 0;
        for (int c = 0; c < inRow; ++c) {
            const int w = widths[static_cast<std::size_t>(c)];
            rects.emplace_back(x, y, w, heights[static_cast<std::size_t>(row)]);
            x += w;
        }
        y += heights[static_cast<std::size_t>(row)];
    }
    return rects;
}
