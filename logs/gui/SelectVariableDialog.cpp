/*
 * Supplies the series-name list shared by the series dialogs, where row i is series i, and a
 * single-choice dialog over it. accept turns the current row into Chosen, or -1 when no item is
 * both current and selected.
 */
#include "SelectVariableDialog.h"

#include <QListWidget>
#include <QVBoxLayout>

#include "DataLog.h"
#include <QDialogButtonBox>

#include "DialogButtons.h"
#include "VariableTable.h"

QStringList DataLogSeriesNames() {
    QStringList names;
    // With no data log the count is 0 and the list is empty.
    const int n = g_dataLog ? g_dataLog->GetCount() : 0;
    for (int i = 0; i < n; ++i) {
        // A null name becomes "", so the row still exists and rows keep matching series indices.
        const char* name = g_variables.GetName(g_dataLog->GetSeries(i)->GetVariable());
        names << QString::fromLatin1(name != nullptr ? name : "");
    }
    return names;
}

SelectVariableDialog::SelectVariableDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Select Single Variable"));
    auto* layout = new QVBoxLayout(this);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("1057"));
    m_list->addItems(DataLogSeriesNames());
    layout->addWidget(m_list);
    layout->addWidget(OkCancelButtons(this));
    // A double click goes through accept and records the row the same way OK does.
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
}

void SelectVariableDialog::accept() {
    // A list can have a current item after its selection was cleared, so both conditions are
    // checked before taking the row.
    m_chosen = m_list->currentItem() != nullptr && m_list->currentItem()->isSelected()
                   ? m_list->currentRow()
                   : -1;
    QDialog::accept();
}
