#pragma once
// The "Chart Options" dialog over a LayerChoice: a multiple-selection list of the 13 layers and
// the buttons Select All, Clear All, Reset and Close.

#include <QDialog>

#include "LayerChoice.h"

class QListWidget;

class OptionsDialog : public QDialog {
public:
    OptionsDialog(int32_t* switches, QWidget* parent = nullptr);
    /// The lines' states go into the switches however the dialog closes.
    void done(int result) override;

private:
    void Refresh();
    LayerChoice m_choice;
    QListWidget* m_list = nullptr;
    bool m_refreshing = false;
};
