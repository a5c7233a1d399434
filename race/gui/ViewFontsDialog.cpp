/*
 * Builds one row per entry: a label and a "Set ..." button named after the entry's id. The row
 * index picks the font in the shared set, and a font chosen there runs the callback.
 */
#include "ViewFontsDialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ViewFontSet.h"

ViewFontsDialog::ViewFontsDialog(int dialogId, const char* title, const std::vector<Entry>& entries,
                                 ViewFontSet& fonts, std::function<void()> chosen, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QString::number(dialogId));
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
        grid->addWidget(new QLabel(entries[static_cast<std::size_t>(i)].label, this), i, 0);
        auto* set = new QPushButton("Set ...", this);
        set->setObjectName(QString::number(entries[static_cast<std::size_t>(i)].buttonId));
        // With auto-default off, Enter goes to OK rather than to a focused "Set ..." button.
        set->setAutoDefault(false);
        // The font set is captured by reference, so it must outlive the dialog. A row past the
        // set's count is ignored, and the callback runs only when ChooseFont returns 1.
        connect(set, &QPushButton::clicked, this, [this, &fonts, chosen, i] {
            if (i < fonts.Count() && fonts[i].ChooseFont(this) == 1 && chosen) chosen();
        });
        grid->addWidget(set, i, 1);
    }
    layout->addLayout(grid);
    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("1");
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(ok, 0, Qt::AlignRight);
}
