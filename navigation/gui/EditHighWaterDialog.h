#pragma once
// "Edit High Water": the high-water tables of one reference port at a time: its start day and its
// high waters (time and height) in a grid. Ports are not added, removed or renamed here, and their
// springs and neaps are written back as read.

#include <QDialog>

#include <filesystem>
#include <memory>

#include "HighWaterDoc.h"

class QComboBox;
class QLineEdit;
class GridEditView;
class HighWaterGridModel;

class EditHighWaterDialog : public QDialog {
public:
    static constexpr int kIdPorts = 1095, kIdDate = 1096, kIdNew = 1098, kIdCut = 1099,
                         kIdPaste = 1100, kIdGrid = 201;

    explicit EditHighWaterDialog(std::filesystem::path file, QWidget* parent = nullptr);
    ~EditHighWaterDialog() override;

    VEdHWDoc& Document() { return m_doc; }
    HighWaterPort* CurrentPort() const { return m_port; }
    GridEditView* Grid() const { return m_grid; }
    bool saved = false;

    void OnPortChoice();
    void UpdateControls();
    void accept() override;
    void reject() override;

private:
    /// Applies a changed start-day text to the current port; a text that is not a date is
    /// refused with a warning.
    void ApplyDate();

    std::filesystem::path m_file;
    VEdHWDoc m_doc;
    HighWaterPort* m_port = nullptr;
    QComboBox* m_ports = nullptr;
    QLineEdit* m_date = nullptr;
    bool m_dateChanged = false;
    GridEditView* m_grid = nullptr;
    std::unique_ptr<HighWaterGridModel> m_model;
};

/// Runs the editor on the data folder's "tides.d"; when it saved, the tide ports are loaded
/// again. Returns whether it saved.
bool EditHighWater(QWidget* parent);
