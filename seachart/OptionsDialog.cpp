/*
 * Shows a LayerChoice as a multiple-selection list. Each click passes the clicked row and its new
 * selection state to the choice. After every click or button, Refresh copies the choice's lines
 * back into the list, so lines the buoys rule changed show up at once. done writes the lines into
 * the switches on accept and on reject alike.
 */
#include "OptionsDialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

OptionsDialog::OptionsDialog(int32_t* switches, QWidget* parent)
    : QDialog(parent), m_choice(switches) {
    setWindowTitle("Chart Options");
    m_list = new QListWidget(this);
    m_list->setObjectName("layers");
    m_list->setSelectionMode(QAbstractItemView::MultiSelection);
    for (int i = 0; i < LayerChoice::kCount; ++i) m_list->addItem(LayerChoice::Name(i));
    Refresh();
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        // m_refreshing is true only while Refresh is writing the list, and clicks that arrive
        // during that time are ignored.
        if (m_refreshing) return;
        m_choice.Changed(m_list->row(item), item->isSelected());
        Refresh();
    });
    auto* buttons = new QHBoxLayout;
    auto add = [&](const char* text, auto action) {
        auto* b = new QPushButton(text, this);
        buttons->addWidget(b);
        connect(b, &QPushButton::clicked, this, action);
        return b;
    };
    add("Select All", [this] { m_choice.SelectAll(); Refresh(); });
    add("Clear All", [this] { m_choice.ClearAll(); Refresh(); });
    add("Reset", [this] { m_choice.Reset(); Refresh(); });
    add("Close", [this] { accept(); })->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addLayout(buttons);
}

void OptionsDialog::Refresh() {
    m_refreshing = true;
    for (int i = 0; i < LayerChoice::kCount; ++i) m_list->item(i)->setSelected(m_choice.Line(i));
    m_refreshing = false;
}

void OptionsDialog::done(int result) {
    m_choice.Close();
    QDialog::done(result);
}
