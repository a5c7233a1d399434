/*
 * Builds and shows the modeless no-fix warning and keeps the caller's flag word in step with the
 * dialog's life. Construction sets bit 0, the destructor clears it, and the No button clears bit 1
 * before closing. Raise makes the dialog delete itself on close, so closing the window is what
 * runs the destructor and clears bit 0.
 */
#include "NoTelemetryDialog.h"

#include <QLabel>
#include <QPushButton>
#include <QHBoxLayout>
#include <QVBoxLayout>

NoTelemetryDialog* NoTelemetryDialog::Raise(QWidget* parent, const std::string& text, int* flags) {
    auto* dlg = new NoTelemetryDialog(parent, text, flags);
    // Once the dialog closes it is deleted, so callers must not use the returned pointer after
    // that.
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    dlg->show();
    dlg->raise();
    return dlg;
}

NoTelemetryDialog::NoTelemetryDialog(QWidget* parent, const std::string& text, int* flags)
    : QDialog(parent), m_flags(flags) {
    setObjectName(QString::number(kDialogId));
    setWindowTitle("WARNING");
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    auto* warning = new QLabel(QString::fromStdString(text));
    warning->setObjectName(QString::number(kIdText));
    QFont big = warning->font();
    // Doubling the label's own point size, 9 pt to 18 pt for example, keeps the text relative to
    // the style's font.
    big.setPointSizeF(big.pointSizeF() * 2);
    big.setBold(true);
    warning->setFont(big);
    warning->setAlignment(Qt::AlignCenter);
    layout->addWidget(warning);
    layout->addWidget(new QLabel("Show this warning in future"), 0, Qt::AlignCenter);
    auto* buttons = new QHBoxLayout;
    auto* yes = new QPushButton("Yes");
    yes->setObjectName("1");
    yes->setDefault(true);
    auto* no = new QPushButton("No");
    no->setObjectName("2");
    buttons->addWidget(yes);
    buttons->addWidget(no);
    layout->addLayout(buttons);
    QObject::connect(yes, &QPushButton::clicked, this, [this] { accept(); });
    QObject::connect(no, &QPushButton::clicked, this, [this] {
        // Only No touches bit 1; Yes leaves it set, so the warning stays on.
        if (m_flags != nullptr) *m_flags &= ~2;
        reject();
    });
    // Centred over the window that raised it.
    if (parent != nullptr) {
        adjustSize();
        // adjustSize runs first so that rect() has the laid-out size; subtracting its centre from
        // the parent's centre gives the top-left that lines the two centres up.
        move(parent->geometry().center() - rect().center());
    }
    if (m_flags != nullptr) *m_flags |= 1;
}

NoTelemetryDialog::~NoTelemetryDialog() {
    if (m_flags != nullptr) *m_flags &= ~1;
}
