#pragma once
// The grid mesh editor's dialogs: "New Mesh..." (the grid type), "Edit GRIB Node", "Group
// Change" and "Save Options", and the hooks that run them for the editor (MeshEditing.h).
#include <QDialog>

#include "MeshEditing.h"

class QLineEdit;

class NewMeshDialog : public QDialog {
public:
    enum Control : int { kWind = 1445, kCurrent = 1446 };
    explicit NewMeshDialog(QWidget* parent = nullptr);
    /// 0 wind (the preset), 1 current.
    int GridType() const;
};

class EditNodeDialog : public QDialog {
public:
    enum Control : int { kSpeed = 1438, kDirection = 1436, kDelete = 1437 };
    EditNodeDialog(float speed, float direction, QWidget* parent = nullptr);
    float Speed() const { return m_speed; }
    float Direction() const { return m_direction; }
    bool DeleteNode() const { return m_delete; }
    /// Speed 0 to 100 knots, direction 0 to 359.9 degrees.
    void accept() override;

private:
    float m_speed, m_direction;
    bool m_delete = false;
};

class GroupChangeDialog : public QDialog {
public:
    enum Control : int { kScale = 1451, kRotate = 1452, kDeleteGroup = 1453 };
    explicit GroupChangeDialog(QWidget* parent = nullptr);
    float Scale() const { return m_scale; }
    float Rotate() const { return m_rotate; }
    bool DeleteGroup() const { return m_delete; }
    /// Scale 0.1 to 20, rotation -181 to 181 degrees (also for "Delete group").
    void accept() override;

private:
    float m_scale = 1.0f, m_rotate = 0.0f;
    bool m_delete = false;
};

class SaveOptionsDialog : public QDialog {
public:
    enum Control : int {
        kDate = 1444,
        kTime = 1441,
        kOverwrite = 1447,
        kAppend = 1448,
        kGroup = 1450,
        kNewFile = 1449,
    };
    /// The texts and choice of the options; the radios show only for a file that exists.
    SaveOptionsDialog(const MeshSaveOptions& options, QWidget* parent = nullptr);
    const MeshSaveOptions& Options() const { return m_options; }
    /// The date must have 6 characters and the time 4.
    void accept() override;

private:
    void UpdateOk();
    MeshSaveOptions m_options;
};

/// The hooks that run these dialogs over the parent, and the grid file chooser.
MeshDialogs MakeMeshDialogs(QWidget* parent);
