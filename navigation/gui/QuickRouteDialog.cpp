/*
 * Offers three radio choices (repeat, save as marks, save as route) with OK and Cancel. Choice
 * reports the index of the checked button. showEvent moves the dialog so it is centred on a given
 * screen point but stays on the primary screen. RunQuickRouteDialog runs it modally and turns
 * Cancel into -1.
 */
#include "QuickRouteDialog.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

QuickRouteDialog::QuickRouteDialog(QPoint centre, bool marksDisabled, QWidget* parent)
    : QDialog(parent), m_centre(centre) {
    setWindowTitle(QStringLiteral("Quick Route"));
    auto* row = new QHBoxLayout(this);
    auto* radios = new QVBoxLayout;
    const char* texts[] = {"repeat", "save as marks", "save as route"};
    for (int i = 0; i < 3; ++i) {
        m_buttons[i] = new QRadioButton(QString::fromLatin1(texts[i]), this);
        radios->addWidget(m_buttons[i]);
    }
    // "repeat" starts checked, so Choice returns 0 unless the user picks another.
    m_buttons[0]->setChecked(true);
    // The marks choice is only greyed, not removed, so the indices 0 to 2 keep their meaning.
    m_buttons[1]->setEnabled(!marksDisabled);
    auto* buttons = new QVBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    ok->setDefault(true);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addStretch();
    row->addLayout(radios);
    row->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

int QuickRouteDialog::Choice() const {
    for (int i = 0; i < 3; ++i)
        if (m_buttons[i]->isChecked()) return i;
    return -1;
}

void QuickRouteDialog::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Without a primary screen, a 1024 by 768 desktop is assumed.
    const QRect desktop = QGuiApplication::primaryScreen() != nullptr
                              ? QGuiApplication::primaryScreen()->geometry()
                              : QRect(0, 0, 1024, 768);
    // The position is centred and then clamped, e.g. on 1024 wide (right 1023) with width 300:
    // centre 100 gives -50, raised to 0; centre 1000 gives 850, lowered to 723.
    const int x = std::max(0, std::min(m_centre.x() - width() / 2, desktop.right() - width()));
    const int y = std::max(0, std::min(m_centre.y() - height() / 2, desktop.bottom() - height()));
    move(x, y);
}

int RunQuickRouteDialog(QWidget* parent, QPoint centre, bool marksDisabled) {
    QuickRouteDialog dlg(centre, marksDisabled, parent);
    // Cancel or closing gives -1; otherwise the checked index is returned.
    if (dlg.exec() != QDialog::Accepted) return -1;
    return dlg.Choice();
}
