/*
 * Builds the log-entry dialog: a multi-selection list of the given file names over a plain-text
 * edit, with OK and Cancel. accept takes one flag per row, in row order, and the typed text cut to
 * kMaxText characters, then closes.
 */
#include "SelectLogfileDialog.h"

#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <QDialogButtonBox>

#include "DialogButtons.h"

SelectLogfileDialog::SelectLogfileDialog(const std::vector<std::string>& names, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("Select Logfile..."));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel(QStringLiteral("Choose the logfile to which you wish to add an entry..."), this));
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("1459"));
    // MultiSelection makes each click toggle its row with no modifier key, so any number of files,
    // none included, can be flagged.
    m_list->setSelectionMode(QAbstractItemView::MultiSelection);
    for (const std::string& n : names) m_list->addItem(QString::fromStdString(n));
    layout->addWidget(m_list);
    layout->addWidget(new QLabel(QStringLiteral("Type your log entry here..."), this));
    m_edit = new QPlainTextEdit(this);
    m_edit->setObjectName(QStringLiteral("1460"));
    layout->addWidget(m_edit);
    layout->addWidget(OkCancelButtons(this));
}

void SelectLogfileDialog::accept() {
    // Cleared first so a second accept does not append flags after those of the first.
    m_selected.clear();
    for (int i = 0; i < m_list->count(); ++i) m_selected.push_back(m_list->item(i)->isSelected());
    // left() counts QString characters; the UTF-8 bytes from toStdString can be more than kMaxText
    // when the entry has non-ASCII text.
    m_text = m_edit->toPlainText().left(kMaxText).toStdString();
    QDialog::accept();
}
