#include "DialogTitles.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFontMetrics>
#include <QStyle>

namespace {

// Room the title bar takes besides the text: the icon and three buttons at the title bar's
// height each, and the margins.
int TitleBarExtra(const QWidget* window) {
    const int bar = std::max(window->style()->pixelMetric(QStyle::PM_TitleBarHeight), 20);
    return 4 * bar + 24;
}

class DialogTitleFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Only a dialog on the screen has its real size: before its first showing it still has
        // the size every new widget starts with, and a minimum width set then would keep its
        // layout from giving it its natural size.
        if (event->type() == QEvent::Show || event->type() == QEvent::WindowTitleChange)
            if (auto* dialog = qobject_cast<QDialog*>(watched);
                dialog != nullptr && dialog->isWindow() && dialog->isVisible())
                Widen(dialog);
        return false;
    }

private:
    static void Widen(QDialog* dialog) {
        const int need = TitleBarWidthFor(dialog);
        if (dialog->width() >= need) return;
        if (dialog->maximumWidth() < need) dialog->setMaximumWidth(need);
        dialog->setMinimumWidth(need);
        dialog->resize(need, dialog->height());
    }
};

}  // namespace

int TitleBarWidthFor(const QWidget* window) {
    if (window == nullptr || window->windowTitle().isEmpty()) return 0;
    // Window managers draw titles in a bold face of about the application's size.
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(window->windowTitle()) + TitleBarExtra(window);
}

void KeepDialogTitlesWhole() {
    static DialogTitleFilter* filter = nullptr;
    if (filter != nullptr || qApp == nullptr) return;
    filter = new DialogTitleFilter(qApp);
    qApp->installEventFilter(filter);
}
