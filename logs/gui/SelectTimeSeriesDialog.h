#pragma once
// "Select Time Series Variables" (dialog 131): the data log's series in list 1053; a selection
// there moves the series to the end of list 1055, a selection in list 1055 moves it back to its
// place. OK gives the series of list 1055, top to bottom.

#include <QDialog>

#include <vector>

class QListWidget;
class QListWidgetItem;

class SelectTimeSeriesDialog : public QDialog {
public:
    explicit SelectTimeSeriesDialog(QWidget* parent = nullptr);
    /// The chosen series in the order of list 1055 (after OK).
    const std::vector<int>& Chosen() const { return m_chosen; }
    void accept() override;

private:
    void Move(QListWidgetItem* item, bool toChosen);

    QListWidget* m_available;
    QListWidget* m_selected;
    std::vector<int> m_chosen;
};
