/*
 * Paints a boat outline's hull as one polygon with its fill and edge style, and paints its label
 * text in a box whose size comes from the font's measures. Both functions save and restore the
 * painter around their changes.
 */
#include "BoatOutlinePainter.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>

#include "BoatOutline.h"

void DrawBoatOutline(QPainter& dc, const BoatOutline& outline, int originX, int originY,
                     double scale, const ExtentBox& box) {
    QPolygon polygon;
    for (const OutlinePixel& p : outline.Pixels(originX, originY, scale, box))
        polygon << QPoint(p.x, p.y);
    dc.save();
    if (outline.hollow)
        dc.setBrush(Qt::NoBrush);
    else
        dc.setBrush(QColor(outline.fillRed, outline.fillGreen, outline.fillBlue));
    if (outline.outlined)
        dc.setPen(QPen(Qt::black, outline.penWidth, Qt::SolidLine));
    else
        dc.setPen(Qt::NoPen);
    // Winding fill also fills any parts of the hull that overlap themselves.
    dc.drawPolygon(polygon, Qt::WindingFill);
    dc.restore();
}

void DrawBoatOutlineLabel(QPainter& dc, const BoatOutline& outline, const QFont* font,
                          int originX, int originY, double scale, const ExtentBox& box) {
    if (font == nullptr) return;
    const QString text = QString::fromStdString(outline.LabelText());
    const QFontMetrics metrics(*font);
    const int w = metrics.horizontalAdvance(text);
    const int h = metrics.height();
    const OutlineLabelBox b = outline.LabelBox(w, h, originX, originY, scale, box);
    dc.save();
    // A QRect built from two corners includes both of them, so subtracting 1 keeps the label box's
    // right and bottom exclusive.
    dc.drawRect(QRect(QPoint(b.left, b.top), QPoint(b.right - 1, b.bottom - 1)));
    dc.setFont(*font);
    // drawText takes a baseline, so adding the ascent puts the top of the text at textY.
    dc.drawText(b.textX, b.textY + metrics.ascent(), text);
    dc.restore();
}
