#pragma once
// The report editor's tree: each log file (bold, expanded) with its intervals and an
// "Add Interval..." item, and "Add File..." last. Choosing an item acts: a file shows nothing,
// an interval shows its text in the pane, the "Add ..." items ask for a new interval or file.
// Delete removes the chosen file or interval at once; labels of files and intervals can be
// edited in place.

#include <QTreeWidget>

#include <vector>

#include "View.h"

class CReportFinalDoc;
class ReportFileItem;
class ReportIntervalItem;

/// What one tree item stands for.
struct ReportTreeNode {
    enum Kind { kFileOrInterval = 0, kAddInterval = 1, kAddFile = 2 };
    Kind kind = kFileOrInterval;
    ReportFileItem* file = nullptr;
    ReportIntervalItem* interval = nullptr;  ///< null for a file item
};

class CLeftView : public View {
public:
    CLeftView();
    ~CLeftView() override;

    CReportFinalDoc* GetDocument() const;
    void OnInitialUpdate() override;
    void OnUpdate(View* sender, long hint, void* object) override;
    /// Rebuilds every item from the document; selects the interval made last, if any.
    void RebuildTree();

    QTreeWidget* Tree() const { return m_tree; }
    const ReportTreeNode* NodeOf(const QTreeWidgetItem* item) const;

private:
    void OnSelChanged(QTreeWidgetItem* item);
    void OnKeyDown(int key);
    void OnEndLabelEdit(QTreeWidgetItem* item);
    void QuickSetup(const std::string& name, bool first);
    void RebuildLater();
    /// The definition changed: unsaved, so closing the editor asks to save it.
    void Changed();

    QTreeWidget* m_tree;
    std::vector<ReportTreeNode> m_nodes;
    bool m_rebuilding = false;
};
