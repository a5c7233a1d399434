/*
 * Builds three selection dialogs: a palette choice of four radio buttons and two multi-select
 * lists of chart layers. Each control carries its numeric id as its object name. The palette
 * dialog reads m_radio when shown and writes it on OK; the layer dialogs fill their list once, on
 * first show, from the caller's states or the engine, and write the selection back only on OK, so
 * Cancel leaves the states unchanged.
 */
#include "ChartLayerDialogs.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "DialogButtons.h"
#include "Profile.h"
#include "StringTable.h"

namespace {

QString Number(int id) { return QString::number(id); }

/// "&Select All" and "&Deselect All" beside the OK / Cancel row.
QHBoxLayout* SelectButtons(QDialog* dialog, QListWidget* list, int selectId, int deselectId) {
    auto* row = new QHBoxLayout;
    auto* all = new QPushButton(QObject::tr("&Select All"), dialog);
    all->setObjectName(Number(selectId));
    // Without auto-default, Enter still reaches OK rather than the focused select button.
    all->setAutoDefault(false);
    auto* none = new QPushButton(QObject::tr("&Deselect All"), dialog);
    none->setObjectName(Number(deselectId));
    none->setAutoDefault(false);
    // The list is the connection's context, so the slot goes away with the list.
    QObject::connect(all, &QPushButton::clicked, list, [list] {
        for (int i = 0; i < list->count(); ++i) list->item(i)->setSelected(true);
    });
    QObject::connect(none, &QPushButton::clicked, list, [list] {
        for (int i = 0; i < list->count(); ++i) list->item(i)->setSelected(false);
    });
    row->addWidget(all);
    row->addWidget(none);
    row->addStretch(1);
    row->addWidget(OkCancelButtons(dialog));
    return row;
}

QListWidget* MultiList(QDialog* dialog, int id) {
    auto* list = new QListWidget(dialog);
    list->setObjectName(Number(id));
    // A click toggles an item without a modifier key, so several layers can be picked by plain
    // clicks.
    list->setSelectionMode(QAbstractItemView::MultiSelection);
    return list;
}

}  // namespace

SelectColourDialog::SelectColourDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(tr("Select Colour"));
    auto* group = new QGroupBox(tr("palette"), this);
    group->setObjectName(Number(kIdGroup));
    auto* inner = new QVBoxLayout(group);
    const char* texts[4] = {"chart colours", "VGA", "grey with sea tints", "grey no sea tint"};
    for (int i = 0; i < 4; ++i) {
        m_radios[i] = new QRadioButton(tr(texts[i]), group);
        m_radios[i]->setObjectName(Number(kIdFirstRadio + i));
        inner->addWidget(m_radios[i]);
    }
    auto* note = new QLabel(
        tr("The program must be restarted for colour changes to take effect."), this);
    note->setObjectName(Number(kIdNote));
    note->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(note);
    layout->addWidget(OkCancelButtons(this));
}

void SelectColourDialog::showEvent(QShowEvent* event) {
    // An out-of-range value leaves every radio unchecked.
    if (m_radio >= 0 && m_radio < 4) m_radios[m_radio]->setChecked(true);
    QDialog::showEvent(event);
}

void SelectColourDialog::accept() {
    // When none is checked, m_radio keeps the value it was shown with.
    for (int i = 0; i < 4; ++i)
        if (m_radios[i]->isChecked()) m_radio = i;
    QDialog::accept();
}

bool ChooseChartColour(QWidget* parent) {
    SelectColourDialog dialog(parent);
    // Must be set before exec, since showEvent reads it.
    dialog.m_radio = ReadPaletteRadio();
    if (dialog.exec() != QDialog::Accepted) return false;
    // A failed write is reported but the choice still counts as made.
    if (!WritePaletteRadio(dialog.m_radio)) TellProfileNotWritten(AppProfile());
    return true;
}

HydrographicLayersDialog::HydrographicLayersDialog(int32_t* states, QWidget* parent)
    : QDialog(parent), m_states(states) {
    setWindowTitle(tr("Select Hydrographic Layers"));
    m_list = MultiList(this, kIdList);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addLayout(SelectButtons(this, m_list, kIdSelectAll, kIdDeselectAll));
}

void HydrographicLayersDialog::showEvent(QShowEvent* event) {
    // Filled only on the first show, so showing the dialog again keeps the list as the user left
    // it.
    if (!m_filled) {
        m_filled = true;
        m_count = kHydroGroupCount;
        for (int i = 0; i < m_count; ++i) {
            const std::string text = LoadString(kHydroGroups[i].stringId);
            // An empty string from the table falls back to the built-in text.
            m_list->addItem(QString::fromStdString(text.empty() ? kHydroGroups[i].text : text));
            // Without a states array every item starts unselected and accept writes nothing back.
            m_list->item(i)->setSelected(m_states && m_states[i] != 0);
        }
    }
    QDialog::showEvent(event);
}

void HydrographicLayersDialog::accept() {
    // Bounded by both counts so neither the states array nor the list is read past its end.
    if (m_states)
        for (int i = 0; i < m_count && i < m_list->count(); ++i)
            m_states[i] = m_list->item(i)->isSelected() ? 1 : 0;
    QDialog::accept();
}

NordlyxLayersDialog::NordlyxLayersDialog(ChartEngineLayers* engine, QWidget* parent)
    : QDialog(parent), m_engine(engine) {
    setWindowTitle(tr("Select Nordlyx Layers"));
    m_list = MultiList(this, kIdList);
    // Many layers: laid out in columns.
    m_list->setFlow(QListView::TopToBottom);
    m_list->setWrapping(true);
    m_list->setResizeMode(QListView::Adjust);
    m_list->setMinimumSize(480, 320);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addLayout(SelectButtons(this, m_list, kIdSelectAll, kIdDeselectAll));
}

void NordlyxLayersDialog::showEvent(QShowEvent* event) {
    if (!m_filled) {
        m_filled = true;
        m_count = 0;
        // With no engine the list stays empty.
        if (m_engine) {
            // The entries are taken once here; accept pairs row i with entry i, which holds
            // because the rows are added in the same order.
            m_entries = ListEngineLayers(*m_engine);
            m_count = static_cast<int>(m_entries.size());
        }
        for (const EngineLayerEntry& e : m_entries) {
            m_list->addItem(QString::fromStdString(e.name));
            m_list->item(m_list->count() - 1)->setSelected(e.shown);
        }
    }
    QDialog::showEvent(event);
}

void NordlyxLayersDialog::accept() {
    // With no engine or no layers, OK applies nothing.
    if (m_engine && !m_entries.empty()) {
        std::vector<bool> selected(m_entries.size());
        for (size_t i = 0; i < m_entries.size(); ++i)
            selected[i] = m_list->item(static_cast<int>(i))->isSelected();
        ApplyEngineLayers(m_entries, selected, *m_engine);
    }
    QDialog::accept();
}
