#pragma once
// "Select Single Variable" (dialog 132): one data-log series from list 1057. OK or a double
// click ends it with the selected series; Chosen() is -1 when none is selected.

#include <QDialog>

class QListWidget;

class SelectVariableDialog : public QDialog {
public:
    explicit SelectVariableDialog(QWidget* parent = nullptr);
    int Chosen() const { return m_chosen; }
    void accept() override;

private:
    QListWidget* m_list;
    int m_chosen = -1;
};

/// The names of the data log's series' variables, in series order ("" for one without a name).
QStringList DataLogSeriesNames();
