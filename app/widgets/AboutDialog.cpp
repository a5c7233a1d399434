/*
 * Builds the About dialog. The icon stands top-aligned beside a text holding the version, and an
 * OK button accepts the dialog.
 */
#include "AboutDialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "Pictures.h"

#ifndef VELTRANE_VERSION
// The version used when the build does not define one.
#define VELTRANE_VERSION "0.1"
#endif

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(tr("About Ravelin for Windows"));
    auto* icon = new QLabel(this);
    icon->setPixmap(LoadBitmap(2));
    auto* text = new QLabel(
        tr("Veltrane version %1\n\nNavigation and performance for racing yachts.")
            .arg(QStringLiteral(VELTRANE_VERSION)),
        this);
    auto* row = new QHBoxLayout;
    row->addWidget(icon, 0, Qt::AlignTop);
    row->addWidget(text, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    // The object name lets the OK button be found by name.
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("1"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(buttons);
}
