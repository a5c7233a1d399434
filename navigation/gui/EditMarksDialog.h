#pragma once
// "Edit Marks": the areas of the waypoint file (new, rename, cut, paste) and the marks of one
// area at a time in a grid (name, code, latitude, longitude; new, cut, paste). The first area of
// the file is never listed (the start-line tools keep their marks there) and is written back
// unchanged.

#include <QDialog>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "WaypointEditDoc.h"

class QComboBox;
class QPushButton;
class GridEditView;
class WaypointGridModel;

/// "Waypoint Area": one name of at most 10 characters.
class WaypointAreaDialog : public QDialog {
public:
    static constexpr int kIdName = 1093;
    explicit WaypointAreaDialog(const std::string& name, QWidget* parent = nullptr);
    std::string Name() const;
};

class EditMarksDialog : public QDialog {
public:
    static constexpr int kIdAreas = 1084, kIdAreaNew = 1086, kIdAreaCut = 1087,
                         kIdAreaPaste = 1088, kIdAreaRename = 1094, kIdNew = 1089, kIdCut = 1090,
                         kIdPaste = 1091, kIdGrid = 200;

    explicit EditMarksDialog(std::filesystem::path file, QWidget* parent = nullptr);
    ~EditMarksDialog() override;

    /// Asks for an area name (the area dialog unless a test replaced it); nullopt: cancelled.
    std::function<std::optional<std::string>(const std::string& initial)> askAreaName;

    VEdWayDc& Document() { return m_doc; }
    WaypointArea* CurrentArea() const { return m_area; }
    GridEditView* Grid() const { return m_grid; }
    /// True once the file was written.
    bool saved = false;

    void OnAreaChoice();
    void OnAreaNew();
    void OnAreaRename();
    void OnAreaCut();
    void OnAreaPaste();
    void UpdateControls();

    void accept() override;
    void reject() override;

private:
    std::filesystem::path m_file;
    VEdWayDc m_doc;
    WaypointArea* m_area = nullptr;
    QComboBox* m_areas = nullptr;
    GridEditView* m_grid = nullptr;
    std::unique_ptr<WaypointGridModel> m_model;
};

/// Runs the editor on the data folder's waypoint file; when it saved, the waypoint store
/// compiles the waypoints, brings the route's names in line and compiles the route, and the
/// chart is told. Returns whether it saved.
bool EditWaypoints(QWidget* parent);
