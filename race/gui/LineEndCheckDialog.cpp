/*
 * Lists each place that one start-line end has had, taken from the caller's own history lists, and
 * lets the user step back and forward through them. FillList rebuilds the rows from
 * LineEndCheckRows, while OnUndo and OnRedo change the shared lists through UndoLineEnd and
 * RedoLineEnd. The Redo button is enabled only while the redo list holds a place.
 */
#include "LineEndCheckDialog.h"

#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "LineEndCheck.h"

LineEndCheckDialog::LineEndCheckDialog(std::vector<position>& history, std::vector<position>& redo,
                                       const position& otherEnd, int end, const std::string& title,
                                       QWidget* parent)
    : QDialog(parent), m_history(history), m_redoList(redo), m_other(otherEnd), m_end(end) {
    setObjectName("2024");
    setWindowTitle(QString::fromStdString(title));
    auto* layout = new QVBoxLayout(this);
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QString::number(kIdList));
    // The rows are flat, with no expand markers, since the list has no children.
    m_list->setRootIsDecorated(false);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setColumnCount(5);
    m_list->setHeaderLabels({"", "move m", QString::fromUtf8("brg \xC2\xB0"), "length m", "line WD"});
    m_list->setStyleSheet("QTreeView::item { border: 1px solid #d0d0d0; }");  // grid lines
    for (int c = 0; c < 5; ++c) m_list->headerItem()->setTextAlignment(c, Qt::AlignCenter);
    layout->addWidget(m_list);
    auto* row = new QHBoxLayout;
    auto* undo = new QPushButton("&Undo", this);
    undo->setObjectName(QString::number(kIdUndo));
    // Undo and Redo do not become the default button when they take focus.
    undo->setAutoDefault(false);
    m_redo = new QPushButton("&Redo", this);
    m_redo->setObjectName(QString::number(kIdRedo));
    m_redo->setAutoDefault(false);
    auto* ok = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    ok->button(QDialogButtonBox::Ok)->setObjectName("1");
    row->addWidget(undo);
    row->addWidget(m_redo);
    row->addStretch();
    row->addWidget(ok);
    layout->addLayout(row);
    connect(undo, &QPushButton::clicked, this, [this] { OnUndo(); });
    connect(m_redo, &QPushButton::clicked, this, [this] { OnRedo(); });
    connect(ok, &QDialogButtonBox::accepted, this, &QDialog::accept);
    FillList();
}

void LineEndCheckDialog::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Columns are sized on show, when the viewport has its real width.
    SizeColumns();
}

void LineEndCheckDialog::SizeColumns() {
    const int first = QFontMetrics(m_list->font()).horizontalAdvance(" ww ");
    // The remaining columns share the width equally: a 404-pixel viewport with a 24-pixel first
    // column gives (404 - 24 - 4) / 4 = 94 each.
    const int rest = (m_list->viewport()->width() - first - 4) / 4;
    m_list->setColumnWidth(0, first);
    for (int c = 1; c < 5; ++c) m_list->setColumnWidth(c, rest);
}

void LineEndCheckDialog::FillList() {
    m_list->clear();
    // One row per place in the history, newest first.
    for (const LineEndCheckRow& r : LineEndCheckRows(m_history, m_other, m_end)) {
        auto* item = new QTreeWidgetItem(m_list);
        for (int c = 0; c < 5; ++c) {
            item->setText(c, QString::fromUtf8(r[static_cast<std::size_t>(c)].c_str()));
            item->setTextAlignment(c, Qt::AlignCenter);
        }
    }
    m_redo->setEnabled(!m_redoList.empty());
}

void LineEndCheckDialog::OnUndo() {
    // The newest place is the top row, so a successful undo removes only that row and rebuilds
    // nothing else.
    if (UndoLineEnd(m_history, m_redoList)) delete m_list->takeTopLevelItem(0);
    m_redo->setEnabled(!m_redoList.empty());
}

void LineEndCheckDialog::OnRedo() {
    RedoLineEnd(m_history, m_redoList);
    // The whole list is rebuilt from the history, which also updates the Redo button.
    FillList();
}
