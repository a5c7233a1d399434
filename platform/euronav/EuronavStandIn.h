#pragma once
// What our Euronav stand-in offers beside the library's own calls: the widget of a chart
// window (for the frame that hosts it and the view that shows it), and the user choices of the
// chart actions (tests script them).

#include "EuronavCharts.h"
#include "EuronavLibrary.h"

class QPainter;
class QWidget;

/// The child chart window's widget; null for an unknown handle.
QWidget* EcChartWindowWidget(EcWindowHandle window);
/// Paints what the chart window shows at the painter's origin (the picture a window over it
/// takes in); nothing for an unknown handle.
void EcPaintChartWindow(EcWindowHandle window, QPainter& painter);
/// Replaces the dialogs of the chart actions (null: the library's own dialogs again).
void EcSetUserChoices(ec::UserChoices* choices);
