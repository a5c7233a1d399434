#pragma once
// Acting on a modal dialog from a test: f runs as soon as the dialog's event loop is up.

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>

template <class Dialog>
void WhenModalShows(std::function<void(Dialog&)> f) {
    QTimer::singleShot(0, [f] {
        auto* dlg = dynamic_cast<Dialog*>(QApplication::activeModalWidget());
        if (dlg == nullptr) {
            ADD_FAILURE() << "no modal dialog of the expected kind";
            if (QWidget* other = QApplication::activeModalWidget()) other->close();
            return;
        }
        f(*dlg);
    });
}

/// Clicks a button where a user would: near its left end, on a radio button's or check box's
/// indicator, inside the part of the button that takes clicks.
inline void ClickButton(QAbstractButton* button) {
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(6, button->height() / 2));
}
