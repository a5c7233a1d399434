/*
 * Shows the report definition as a tree and turns choosing, deleting and renaming items into
 * changes to the document. RebuildTree recreates every item from the document, and each item
 * stores an index into m_nodes, which records what the item stands for. Handlers change the
 * document and then call Changed, which marks it modified and schedules a rebuild on a zero timer
 * rather than rebuilding inside the signal. m_rebuilding makes the tree's signals ignored while
 * items are being cleared and added.
 */
#include "CLeftView.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QTimer>
#include <QVBoxLayout>

#include "CReportFinalDoc.h"
#include "ReportDialogs.h"

namespace {

// Holds each item's index into m_nodes.
constexpr int kNodeRole = Qt::UserRole;

// Keys of the tree go to the view first.
class ReportTree : public QTreeWidget {
public:
    ReportTree(std::function<bool(int)> key, QWidget* parent)
        : QTreeWidget(parent), m_key(std::move(key)) {}

protected:
    // A true result from the handler swallows the key; other keys get the tree's normal handling.
    void keyPressEvent(QKeyEvent* e) override {
        if (m_key(e->key())) return;
        QTreeWidget::keyPressEvent(e);
    }

private:
    std::function<bool(int)> m_key;
};

QFont Bold(QFont f) {
    f.setBold(true);
    return f;
}

}  // namespace

CLeftView::CLeftView() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_tree = new ReportTree(
        [this](int key) {
            // Only Delete is taken over; every other key reaches the tree.
            if (key != Qt::Key_Delete) return false;
            OnKeyDown(key);
            return true;
        },
        this);
    m_tree->setHeaderHidden(true);
    m_tree->setRootIsDecorated(true);
    // Labels are edited with the platform edit key or a click on an already selected item.
    m_tree->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    layout->addWidget(m_tree);
    connect(m_tree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* now, QTreeWidgetItem*) {
                // Clearing and refilling the tree fires both signals; these guards keep a rebuild
                // from acting as a user choice.
                if (!m_rebuilding) OnSelChanged(now);
            });
    connect(m_tree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int) {
        if (!m_rebuilding) OnEndLabelEdit(item);
    });
}

CLeftView::~CLeftView() = default;

CReportFinalDoc* CLeftView::GetDocument() const {
    return dynamic_cast<CReportFinalDoc*>(View::GetDocument());
}

void CLeftView::OnInitialUpdate() { RebuildTree(); }

// Hints from other views change nothing in the tree.
void CLeftView::OnUpdate(View*, long, void*) {}

const ReportTreeNode* CLeftView::NodeOf(const QTreeWidgetItem* item) const {
    if (item == nullptr) return nullptr;
    // An index out of range gives null. The pointer returned is valid only until the next rebuild
    // clears m_nodes.
    const int i = item->data(0, kNodeRole).toInt();
    return i >= 0 && i < static_cast<int>(m_nodes.size()) ? &m_nodes[static_cast<std::size_t>(i)]
                                                          : nullptr;
}

void CLeftView::RebuildLater() {
    // Deferred until control returns to the event loop: rebuilding now would delete the item, and
    // the node, that the running handler is using.
    QTimer::singleShot(0, this, [this] { RebuildTree(); });
}

void CLeftView::Changed() {
    if (CReportFinalDoc* doc = GetDocument()) doc->SetModifiedFlag(true);
    RebuildLater();
}

void CLeftView::RebuildTree() {
    CReportFinalDoc* doc = GetDocument();
    m_rebuilding = true;
    m_tree->clear();
    m_nodes.clear();
    QTreeWidgetItem* newest = nullptr;
    auto node = [this](QTreeWidgetItem* item, ReportTreeNode n) {
        item->setData(0, kNodeRole, static_cast<int>(m_nodes.size()));
        m_nodes.push_back(n);
    };
    if (doc != nullptr) {
        // Every node is stored before any item can ask for one.
        std::size_t count = 1;
        // One node per file, per interval and per "Add Interval..." item, plus one for "Add
        // File...". For example, two files with 3 and 1 intervals need 9. Reserving means
        // push_back never reallocates, so node pointers stay valid during the build.
        for (const auto& f : doc->Report().Files()) count += f->Intervals().size() + 2;
        m_nodes.reserve(count);
        for (const auto& f : doc->Report().Files()) {
            auto* fileItem = new QTreeWidgetItem(m_tree, {QString::fromStdString(f->Label())});
            fileItem->setFont(0, Bold(fileItem->font(0)));
            fileItem->setFlags(fileItem->flags() | Qt::ItemIsEditable);
            node(fileItem, {ReportTreeNode::kFileOrInterval, f.get(), nullptr});
            for (const auto& i : f->Intervals()) {
                auto* item = new QTreeWidgetItem(fileItem, {QString::fromStdString(i->IntervalText())});
                item->setFlags(item->flags() | Qt::ItemIsEditable);
                node(item, {ReportTreeNode::kFileOrInterval, f.get(), i.get()});
                // If several intervals report the flag, the last one becomes current.
                if (i->TakeNewFlag()) newest = item;
            }
            auto* add = new QTreeWidgetItem(fileItem, {QStringLiteral("Add Interval...")});
            node(add, {ReportTreeNode::kAddInterval, f.get(), nullptr});
            fileItem->setExpanded(true);
        }
    }
    auto* addFile = new QTreeWidgetItem(m_tree, {QStringLiteral("Add File...")});
    addFile->setFont(0, Bold(addFile->font(0)));
    node(addFile, {ReportTreeNode::kAddFile, nullptr, nullptr});
    // The current item is cleared while signals are still ignored. Selecting the newest interval
    // after m_rebuilding drops then goes through OnSelChanged, which makes its text editable in
    // the pane.
    m_tree->setCurrentItem(nullptr);
    m_tree->clearSelection();
    m_rebuilding = false;
    if (newest != nullptr) m_tree->setCurrentItem(newest);
}

void CLeftView::OnSelChanged(QTreeWidgetItem* item) {
    CReportFinalDoc* doc = GetDocument();
    const ReportTreeNode* n = NodeOf(item);
    if (doc == nullptr || n == nullptr) return;
    // The pane first commits its text to the block it was showing, and then drops that block,
    // before anything else happens.
    doc->UpdateAllViews(this, kHintCommit);
    doc->SetCurrentLines(nullptr);
    const bool firstFile = doc->Report().Files().empty();
    switch (n->kind) {
        case ReportTreeNode::kAddInterval: {
            doc->UpdateAllViews(this, kHintReadOnly);
            TimeIntervalDialog dlg(TimeIntervalDialog::kMax, true, this);
            // Cancelling adds nothing and leaves the definition unchanged.
            if (dlg.exec() != QDialog::Accepted) return;
            n->file->AddInterval(std::to_string(dlg.Value()));
            Changed();
            return;
        }
        case ReportTreeNode::kAddFile: {
            doc->UpdateAllViews(this, kHintReadOnly);
            // firstFile is true while the definition has no files, and it is passed negated to the
            // dialog. Quick Setup uses the typed name to build a whole file.
            FilenameDialog dlg(doc->ProposeFileName(), !firstFile, this);
            const int result = dlg.exec();
            if (result == QDialog::Accepted) {
                doc->AddFile(dlg.Name());
                Changed();
            } else if (result == FilenameDialog::kQuickSetup) {
                QuickSetup(dlg.Name(), firstFile);
            }
            return;
        }
        case ReportTreeNode::kFileOrInterval:
            // A file item shows no text and keeps the pane read-only. An interval item makes the
            // pane editable with its own lines.
            if (n->interval == nullptr) {
                doc->UpdateAllViews(this, kHintShow);
                doc->UpdateAllViews(this, kHintReadOnly);
            } else {
                doc->UpdateAllViews(this, kHintEditable);
                doc->SetCurrentLines(n->interval);
            }
            return;
    }
}

void CLeftView::QuickSetup(const std::string& name, bool first) {
    CReportFinalDoc* doc = GetDocument();
    TimeIntervalDialog interval(15, !first, this);
    // Cancelling either dialog adds nothing.
    if (interval.exec() != QDialog::Accepted) return;
    VariablesToLogDialog variables(doc->Names(), !first, this);
    if (variables.exec() != QDialog::Accepted) return;
    // A header block of 9,999 hours and a block of the chosen interval, each given its text as
    // the pane would be: committed, so that each "<name>" of the row becomes the average of its
    // variable (or goes, when the name has no number).
    const QuickSetupTexts texts = QuickSetupTextsFor(variables.Entries());
    ReportFileItem* file = doc->AddFile(name);
    ReportIntervalItem* header = file->AddInterval("99990000");
    ReportIntervalItem* rows = file->AddInterval(std::to_string(interval.Value()));
    // Each block is made current before SetText, because SetText writes into the current block.
    doc->SetCurrentLines(header);
    doc->SetText(texts.header);
    doc->SetCurrentLines(rows);
    doc->SetText(texts.row);
    Changed();
}

void CLeftView::OnKeyDown(int key) {
    CReportFinalDoc* doc = GetDocument();
    const ReportTreeNode* n = NodeOf(m_tree->currentItem());
    // Acts only on a file or interval item, and removes it at once without asking.
    if (key != Qt::Key_Delete || doc == nullptr || n == nullptr ||
        n->kind != ReportTreeNode::kFileOrInterval)
        return;
    if (n->interval == nullptr) {
        doc->RemoveFile(n->file);
    } else {
        n->file->RemoveInterval(n->interval);
        // Clears the current block so the pane stops showing the removed interval; RemoveFile does
        // this for files itself.
        doc->SetCurrentLines(nullptr);
    }
    Changed();
}

void CLeftView::OnEndLabelEdit(QTreeWidgetItem* item) {
    const ReportTreeNode* n = NodeOf(item);
    if (n == nullptr || n->kind != ReportTreeNode::kFileOrInterval) return;
    const std::string typed = item->text(0).toStdString();
    if (n->interval == nullptr) {
        // itemChanged also fires when the label is set to the same text, so an unchanged label is
        // ignored.
        if (typed == n->file->Label()) return;
        // The stored label is whatever FileLabelFrom makes of the typed text; the rebuild then
        // shows that stored label.
        n->file->SetLabel(FileLabelFrom(typed));
    } else {
        if (typed == n->interval->IntervalText()) return;
        // A refused label goes back to the old one.
        if (!IntervalLabelAccepted(typed)) {
            RebuildLater();
            return;
        }
        n->interval->SetIntervalText(typed);
    }
    Changed();
}
