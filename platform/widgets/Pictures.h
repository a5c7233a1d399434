#pragma once
// The pictures of the shared windows by their resource numbers: 130 the splash, 117, 200 and
// 2022 the chart notices' pictures, 2038 the notice's warning sign.

#include <QPixmap>

/// The picture with resource number id; a null pixmap when there is none.
QPixmap LoadBitmap(int id);
