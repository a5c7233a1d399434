#pragma once
// Drawing a boat outline into a painter: the hull as one filled polygon, and its label box.

class BoatOutline;
class ExtentBox;
class QFont;
class QPainter;

/// The hull: origin + (point - box minimum) x scale pixels (scale in pixels per metre), one
/// polygon with winding fill in the outline's fill colour unless it is hollow, edged in black with
/// the outline's pen width when it is outlined, else without an edge. The painter's pen and brush
/// are left as they were.
void DrawBoatOutline(QPainter& dc, const BoatOutline& outline, int originX, int originY,
                     double scale, const ExtentBox& box);

/// The label (bearing and range) in font, in a box drawn with the painter's own pen and brush
/// around the label point; nothing when font is null.
void DrawBoatOutlineLabel(QPainter& dc, const BoatOutline& outline, const QFont* font,
                          int originX, int originY, double scale, const ExtentBox& box);
