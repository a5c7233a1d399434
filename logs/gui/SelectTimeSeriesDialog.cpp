/*
 * Lays out two lists side by side and fills the left one with the data log's series names, each
 * tagged with its series index. Each click moves the clicked item to the other list: to the end of
 * the right list, or back into the left list at the place its index gives, so the left list stays
 * in series order. accept reads the indices from the right list, top to bottom.
 */
#include "SelectTimeSeriesDialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>

#include <QDialogButtonBox>

#include "DialogButtons.h"
#include "SelectVariableDialog.h"

namespace {
// The series index rides on the item under this role, so it survives every move whatever row the
// item ends up in.
constexpr int kSeriesRole = Qt::UserRole;
}

SelectTimeSeriesDialog::SelectTimeSeriesDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Select Time Series Variables"));
    auto* grid = new QGridLayout(this);
    m_available = new QListWidget(this);
    m_available->setObjectName(QStringLiteral("1053"));
    m_selected = new QListWidget(this);
    m_selected->setObjectName(QStringLiteral("1055"));
    grid->addWidget(new QLabel(QStringLiteral("Select one or more variables from list:"), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Selected variables"), this), 0, 1);
    grid->addWidget(m_available, 1, 0);
    grid->addWidget(m_selected, 1, 1);
    grid->addWidget(OkCancelButtons(this), 2, 0, 1, 2);
    const QStringList names = DataLogSeriesNames();
    for (int i = 0; i < names.size(); ++i) {
        auto* item = new QListWidgetItem(names[i], m_available);
        // Row i of DataLogSeriesNames is series i, so the third name is tagged 2.
        item->setData(kSeriesRole, i);
    }
    // The move happens after the list has finished with the click that selected the item.
    connect(m_available, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { Move(item, true); });
    connect(m_selected, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { Move(item, false); });
}

void SelectTimeSeriesDialog::Move(QListWidgetItem* item, bool toChosen) {
    QListWidget* from = toChosen ? m_available : m_selected;
    QListWidget* to = toChosen ? m_selected : m_available;
    const int row = from->row(item);
    // A row of -1 means the item is not in the source list, and nothing moves.
    if (row < 0) return;
    QListWidgetItem* taken = from->takeItem(row);
    if (toChosen) {
        to->addItem(taken);
    } else {
        // Back to its place in series order.
        const int series = taken->data(kSeriesRole).toInt();
        // Finds the first item with a larger index; e.g. with series 1 and 3 left, a returned 0
        // goes to row 0 and a returned 2 to row 1.
        int at = 0;
        while (at < to->count() && to->item(at)->data(kSeriesRole).toInt() < series) ++at;
        to->insertItem(at, taken);
    }
    // Both selections are cleared so neither list keeps a highlighted row after the move.
    from->clearSelection();
    to->clearSelection();
}

void SelectTimeSeriesDialog::accept() {
    // Rebuilt on each accept so indices from an earlier accept do not remain.
    m_chosen.clear();
    for (int i = 0; i < m_selected->count(); ++i)
        m_chosen.push_back(m_selected->item(i)->data(kSeriesRole).toInt());
    QDialog::accept();
}
