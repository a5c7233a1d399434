#pragma once
// The About box: the program's icon, name and version, and one OK key.

#include <QDialog>

class AboutDialog : public QDialog {
public:
    explicit AboutDialog(QWidget* parent = nullptr);
};
