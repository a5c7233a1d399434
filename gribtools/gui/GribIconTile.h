#pragma once
// The tile both GRIB programs draw their icon on: a 32 x 32 pixmap with a framed light-blue square,
// and a painter on it left with antialiasing on.
#include <QColor>
#include <QPainter>
#include <QPen>
#include <QPixmap>
#include <QRectF>

inline QPixmap GribIconTile() {
    QPixmap p(32, 32);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(QColor(40, 40, 120), 1));
    g.setBrush(QColor(200, 225, 255));
    g.drawRect(QRectF(1.5, 1.5, 29, 29));
    return p;
}
