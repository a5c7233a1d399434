#pragma once
// The "Select Route" dialog: areas and waypoints of the marks file, the route being built, its
// side changes, sorting, and route files to load and save. On OK it writes "selseq.d".
#include <QDialog>
#include <filesystem>

#include "SelectRoute.h"

class QListWidget;
class QPushButton;

class SelectRouteDialog : public QDialog {
public:
    static constexpr int kIdAreas = 1000, kIdWaypoints = 1002, kIdRoute = 1004, kIdDelete = 1007,
                         kIdSwitch = 1008, kIdSort = 1009, kIdLoad = 1495, kIdSave = 1496,
                         kIdClear = 1497;
    SelectRouteDialog(std::filesystem::path dataFolder, QWidget* parent = nullptr);

    RouteSelection& Selection() { return m_sel; }
    QListWidget* Areas() const { return m_areas; }
    QListWidget* Waypoints() const { return m_waypoints; }
    QListWidget* Route() const { return m_route; }
    QPushButton* SortButton() const { return m_sort; }

    void OnAreaChosen(int row);
    void OnWaypointChosen(int row);
    void OnRouteClicked(int row);
    void OnDelete();
    void OnSwitch();
    void OnSort();
    void OnClear();
    void OnLoad();
    void OnSave();
    void accept() override;

private:
    void ListWaypoints();
    void ListRoute(int select);
    std::filesystem::path m_folder;
    RouteSelection m_sel;
    int m_area = -1;
    QListWidget* m_areas;
    QListWidget* m_waypoints;
    QListWidget* m_route;
    QPushButton* m_sort;
};

/// Runs the dialog on the data folder; true when it wrote the route.
bool RunSelectRouteDialog(QWidget* parent);
