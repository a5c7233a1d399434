#pragma once
// Draws a chart window of the Euronav stand-in: its view of the installed charts.

#include <cstdint>

class QPainter;

namespace ec {
class ChartingSystem;
/// Draws the window's view at the painter's origin; nothing for an unknown window.
void DrawChartWindow(QPainter& painter, ChartingSystem& system, int32_t window);
}  // namespace ec
