/*
 * Shows the start-up picture in a frameless pop-up with a black border, sized to the picture. When
 * the picture does not load, the pop-up keeps a fixed default size, and paintEvent draws nothing.
 */
#include "SplashWindow.h"

#include <QPainter>

#include "Pictures.h"

namespace {
// 354 x 259 dialog units: the window's size when the picture does not load.
constexpr int kTemplateWidthPx = 708;
constexpr int kTemplateHeightPx = 518;
}  // namespace

QPoint SplashWindow::Placement(int mainWidth, int mainHeight, int width, int height) {
    // Integer halving: a 1000 x 800 main window and a 708 x 518 picture give (146, 141); a picture
    // larger than the window gives negative values.
    return QPoint((mainWidth - width) / 2, (mainHeight - height) / 2);
}

SplashWindow::SplashWindow(QWidget* mainWindow)
    : QDialog(mainWindow, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setModal(false);
    setStyleSheet(QStringLiteral("QDialog { border: 1px solid black; }"));
    resize(kTemplateWidthPx, kTemplateHeightPx);
    m_bitmap = LoadBitmap(kBitmapId);
    m_loaded = !m_bitmap.isNull();
    if (m_loaded) {
        setFixedSize(m_bitmap.size());
        if (mainWindow != nullptr) {
            const QRect frame = mainWindow->frameGeometry();
            move(Placement(frame.width(), frame.height(), m_bitmap.width(), m_bitmap.height()));
        }
    }
    show();
}

void SplashWindow::paintEvent(QPaintEvent*) {
    if (!m_loaded) return;
    QPainter p(this);
    p.drawPixmap(0, 0, m_bitmap);
}
