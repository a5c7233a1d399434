#include "EuronavDraw.h"

#include <QPainter>

#include "EncDraw.h"
#include "EuronavCharts.h"

namespace ec {

void DrawChartWindow(QPainter& painter, ChartingSystem& system, int32_t window) {
    const enc::View* view = system.ViewOf(window);
    if (view == nullptr) return;
    // The engine draws its own view: lend it this window's.
    system.Engine().view = *view;
    enc::DrawView(painter, system.Engine());
}

}  // namespace ec
