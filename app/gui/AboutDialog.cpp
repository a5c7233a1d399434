/*
 * Builds a modal about box: a row with the program icon at 32 by 32 pixels and a two-line name
 * text, above a single OK button whose accepted signal calls accept to close the dialog.
 */
#include "AboutDialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "ProgramResources.h"

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("100");
    setWindowTitle("About Veltrane");
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    auto* icon = new QLabel;
    icon->setPixmap(ProgramIcon().pixmap(32, 32));
    row->addWidget(icon);
    row->addWidget(new QLabel("Veltrane 0.1\nNavigation and performance for racing yachts"));
    layout->addLayout(row);
    auto* ok = new QDialogButtonBox(QDialogButtonBox::Ok);
    connect(ok, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(ok);
}
