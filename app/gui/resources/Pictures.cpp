// Pictures drawn for this program: icon bar, chart toolbar, time bar and the program icon.
#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "ProgramResources.h"

namespace {

// Returns a w x h pixmap cleared to transparent. A new QPixmap's pixels are undefined, so without
// the fill, whatever a picture leaves undrawn would show noise (for example, the corners outside
// the icon bar's rounded plate).
QPixmap Canvas(int w, int h) {
    QPixmap p(w, h);
    p.fill(Qt::transparent);
    return p;
}

// The pictures keep their own colours on a light plate, so that they read the same on a dark
// desktop's bars as on a light one's.
const QColor kIconPlate(246, 246, 242);
// The plate colour of the 16 x 15 chart toolbar and time bar buttons, which ToolPlate paints.
const QColor kToolPlate(235, 235, 220);

// A toolbar button's plate: framed in black.
void ToolPlate(QPainter& g) {
    // Saving and restoring leaves the caller's pen and brush as they were, so callers set their
    // own after the plate.
    g.save();
    g.setPen(Qt::black);
    g.setBrush(kToolPlate);
    // With an aliased one-pixel pen, a 15 x 14 rectangle covers 16 x 15 pixels, so the black frame
    // lies on the canvas's outer edge.
    g.drawRect(0, 0, 15, 14);
    g.restore();
}

// Draws a hull pointing up, s being half its length. The bow is at (c.x, c.y - s) and the flat
// stern spans c.x ± 0.3s at c.y + s, with sides curving out through ± 0.5s. For c = (16,16), s =
// 9, the bow is at (16,7) and the stern runs from (13.3,25) to (18.7,25). It is outlined with the
// caller's pen and leaves the brush set to colour.
void Boat(QPainter& g, QPointF c, double s, QColor colour) {
    QPainterPath hull;
    hull.moveTo(c.x(), c.y() - s);
    hull.quadTo(c.x() + s * 0.5, c.y(), c.x() + s * 0.3, c.y() + s);
    hull.lineTo(c.x() - s * 0.3, c.y() + s);
    hull.quadTo(c.x() - s * 0.5, c.y(), c.x(), c.y() - s);
    g.setBrush(colour);
    g.drawPath(hull);
}

}  // namespace

// Draws the shared plate and then the picture of index i. Any i other than 0 to 6, including 7 and
// negative values, gets the default menu picture.
QIcon IconBarPicture(int i) {
    QPixmap pix = Canvas(32, 32);
    QPainter g(&pix);
    g.setRenderHint(QPainter::Antialiasing);
    // The plate has no outline; the 0.5 offset keeps the antialiased rounded edge inside the 32 x
    // 32 canvas.
    g.setPen(Qt::NoPen);
    g.setBrush(kIconPlate);
    g.drawRoundedRect(QRectF(0.5, 0.5, 31, 31), 4, 4);
    // Every picture below is outlined in black at 1.5 pixels and left unfilled unless its case
    // sets a brush.
    g.setBrush(Qt::NoBrush);
    g.setPen(QPen(Qt::black, 1.5));
    switch (i) {
        case 0:  // nav: compass rose with a boat
            g.setBrush(QColor(200, 225, 255));
            g.drawEllipse(3, 3, 26, 26);
            Boat(g, {16, 16}, 9, QColor(230, 60, 40));
            break;
        case 1:  // what if: a leg and a question mark
            g.drawLine(4, 27, 26, 6);
            g.setFont(QFont("DejaVu Sans", 14, QFont::Bold));
            g.drawText(QRect(14, 12, 18, 20), Qt::AlignCenter, "?");
            break;
        case 2:  // route: marks joined by legs
            // The same four points serve the polyline and the dots drawn over its corners; change
            // both lists together.
            g.drawPolyline(QPolygon({QPoint(4, 26), QPoint(12, 8), QPoint(22, 20), QPoint(28, 5)}));
            g.setBrush(QColor(250, 200, 0));
            for (QPoint p : {QPoint(4, 26), QPoint(12, 8), QPoint(22, 20), QPoint(28, 5)})
                g.drawEllipse(p, 3, 3);
            break;
        case 3:  // start: line and flag
            g.drawLine(3, 26, 29, 26);
            g.drawLine(8, 26, 8, 5);
            g.setBrush(QColor(40, 160, 60));
            g.drawPolygon(QPolygon({QPoint(8, 5), QPoint(22, 9), QPoint(8, 13)}));
            break;
        case 4:  // data: bars
            g.setBrush(QColor(80, 130, 220));
            g.drawRect(5, 16, 5, 12);
            g.drawRect(13, 8, 5, 20);
            g.drawRect(21, 12, 5, 16);
            break;
        case 5:  // polars: a polar curve
            g.drawLine(8, 3, 8, 29);
            g.setBrush(Qt::NoBrush);
            g.setPen(QPen(QColor(200, 40, 40), 2));
            // Angles are in sixteenths of a degree: starting at -90° (the bottom) and sweeping
            // 180° counter-clockwise gives the right half of an ellipse centred at (8,16). It runs
            // from (8,29) to (8,3) on the axis line and bulges out to x = 24.
            g.drawArc(QRect(-8, 3, 32, 26), -90 * 16, 180 * 16);
            break;
        case 6:  // gmenu: globe
            g.setBrush(QColor(170, 220, 170));
            g.drawEllipse(4, 4, 24, 24);
            g.drawLine(4, 16, 28, 16);
            g.drawEllipse(11, 4, 10, 24);
            break;
        default:  // menu: lines of a menu
            g.setBrush(QColor(240, 240, 240));
            g.drawRect(5, 4, 22, 24);
            // Draws lines at y = 10, 15 and 20; 25 exceeds the limit.
            for (int y = 10; y <= 24; y += 5) g.drawLine(9, y, 23, y);
            break;
    }
    return QIcon(pix);
}

// The table holds 21 glyphs and the bound below is written as 21, so both must change together.
// Any i outside 0 to 20 draws "?". Indices 8 and 9 draw the same letter.
QIcon ChartToolPicture(int i) {
    static const char* const kGlyphs[] = {"MM", "BM", "ZR", "CB", "+",  "-",  "ZC",
                                          "MV", "S",  "S",  ">",  "<",  "C",  "W",
                                          "IS", "SU", "AN", "EG", "WP", "LZ", "NZ"};
    QPixmap pix = Canvas(16, 15);
    QPainter g(&pix);
    ToolPlate(g);
    g.setPen(Qt::black);
    QFont f("DejaVu Sans");
    // A pixel size, unlike a point size, does not grow with the screen's DPI, so the letters stay
    // inside the 15-pixel plate.
    f.setPixelSize(8);
    f.setBold(true);
    g.setFont(f);
    const char* glyph = i >= 0 && i < 21 ? kGlyphs[i] : "?";
    g.drawText(QRect(0, 0, 16, 15), Qt::AlignCenter, glyph);
    return QIcon(pix);
}

QIcon TimeBarPicture(int i) {
    QPixmap pix = Canvas(16, 15);
    QPainter g(&pix);
    ToolPlate(g);
    // Antialiasing is turned on only after the plate, so the frame stays on whole pixels while the
    // shapes are smoothed.
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(Qt::black);
    // A black brush fills the polygons and rectangles solid. The letters use the painter's default
    // font.
    g.setBrush(Qt::black);
    switch (i) {
        case 0: g.drawText(QRect(0, 0, 16, 15), Qt::AlignCenter, "C"); break;
        case 1: g.drawText(QRect(0, 0, 16, 15), Qt::AlignCenter, "W"); break;
        // Draws a diagonal with an arrowhead at its top-right end, (13,3).
        case 2: g.drawLine(2, 12, 13, 3); g.drawLine(13, 3, 9, 3); g.drawLine(13, 3, 13, 7); break;
        case 3: g.drawLine(2, 12, 13, 3); break;
        case 4: g.drawLine(2, 12, 13, 3); g.drawLine(3, 11, 3, 6); g.drawLine(5, 9, 5, 5); break;
        case 5: g.drawRect(2, 3, 2, 9); g.drawPolygon(QPolygon({QPoint(13, 3), QPoint(5, 7), QPoint(13, 12)})); break;
        case 6: g.drawPolygon(QPolygon({QPoint(12, 3), QPoint(4, 7), QPoint(12, 12)})); break;
        case 7: g.drawRect(4, 4, 8, 7); break;
        case 8: g.drawPolygon(QPolygon({QPoint(4, 3), QPoint(12, 7), QPoint(4, 12)})); break;
        // Two right-pointing triangles, the second starting where the first one's tip lies, at x =
        // 8.
        case 9: g.drawPolygon(QPolygon({QPoint(2, 3), QPoint(8, 7), QPoint(2, 12)})); g.drawPolygon(QPolygon({QPoint(8, 3), QPoint(14, 7), QPoint(8, 12)})); break;
        default: g.drawPolygon(QPolygon({QPoint(3, 3), QPoint(11, 7), QPoint(3, 12)})); g.drawRect(12, 3, 2, 9); break;
    }
    return QIcon(pix);
}

// The program icon is the icon bar's picture 0, so both always look the same.
QIcon ProgramIcon() { return IconBarPicture(0); }
