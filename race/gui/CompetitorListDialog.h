#pragma once
// "Make the competitor list" (dialog 1302): a grid of boats, "New" adds a row, OK writes
// "competitors.txt" of the data folder when the grid has a row.

#include <QDialog>
#include <filesystem>
#include <vector>

#include "CompetitorList.h"

class QTableWidget;

class CompetitorListDialog : public QDialog {
public:
    static constexpr int kIdGrid = 1404, kIdNew = 1405;

    explicit CompetitorListDialog(QWidget* parent = nullptr);

    void OnNew();
    std::vector<CompetitorListRow> Rows() const;
    void accept() override;

private:
    /// Widens the dialog, as far as its screen allows, until every column is in view: a column
    /// grows to the text typed in it, and at a large desktop font they may need more than the
    /// dialog's first width.
    void KeepColumnsInView();

    QTableWidget* m_grid;
};
