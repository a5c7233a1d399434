#pragma once
// "About Veltrane" (dialog 100): the program's icon, name and version, one OK button.

#include <QDialog>

class AboutDialog : public QDialog {
public:
    explicit AboutDialog(QWidget* parent);
};
