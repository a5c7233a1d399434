#pragma once
// The start picture on a painter: the grey panels with their figures, the countdown box, and the
// white plan of the line turned with the line's wind up, its laylines, square line, the boat to
// scale with its course line, and the manoeuvre tracks. Everything drawn comes from the start
// model's draw list; the fonts are the start display's five (distance, times, countdown, label,
// bias).

#include <array>

#include <QColor>
#include <QFont>

#include "StartDrawList.h"
#include "StartModel.h"

class QPainter;

struct StartPictureFonts {
    std::array<QFont, kStartFontCount> fonts;
    std::array<QColor, kStartFontCount> colours;
};

/// The measures of the five fonts that the layout needs.
StartFontSet MeasureStartFonts(const StartPictureFonts& fonts);

/// Paints the whole picture of list (list.width x list.height pixels from (0, 0)).
void PaintStartPicture(QPainter& dc, const StartDrawList& list, const StartPictureFonts& fonts);
