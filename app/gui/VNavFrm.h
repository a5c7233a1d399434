#pragma once
// The navigation window's frame: the chart toolbar with its planning buttons, the animation
// time bar, the GRIB and grid-mesh bars, the set-waypoint pop-up and, for the Euronav chart
// source, the host window of the outside chart window.

#include <QRect>
#include <functional>
#include <string>

#include "VT_MDIChildWnd.h"

class QLabel;
class QMenu;
class QToolBar;
class QWidget;

class VNavFrm : public VT_MDIChildWnd {
public:
    /// chartSource: the application's chart-source setting (2 makes the chart host).
    explicit VNavFrm(int chartSource);
    ~VNavFrm() override;

    bool OnCreateClient() override;

    void ShowIsochroneButtons(bool on);
    void ShowTimeBar(bool show);
    void ShowGribBar(bool show);
    void ShowMeshBar(bool show);
    void SetGribBarTexts(const std::string& wind, const std::string& current,
                         const std::string& pressure, const std::string& temperature);
    void FitChartHost(int cx, int cy);
    /// Repaints the outside chart host and the library's chart window in it (chart source 2).
    void RequestHostRepaint();
    void RequestToolbarRedraw() { m_toolbarRedrawPending = 1; }
    /// The animation frame time (a posted message from the vector animation).
    void SetTimeText(const std::string& text);

    QToolBar* MainToolBar() const { return m_mainToolbar; }
    QToolBar* TimeBar() const { return m_timeBar; }
    QWidget* GribBar() const { return m_gribBar; }
    QWidget* MeshBar() const { return m_meshBar; }
    QWidget* ChartHost() const { return m_chartHost; }
    QLabel* TimeText() const { return m_timeText; }

    /// Set by the chart view when it initialises.
    QWidget* m_chartView = nullptr;
    /// The outside chart library's window, when it has made one.
    QWidget* m_outsideChartWindow = nullptr;
    /// Nonzero while the user works directly in the outside chart window.
    int16_t m_chartInteraction = 0;
    uint8_t m_waypointPopupOpen = 0;

    /// When set, the set-waypoint pop-up is handed here instead of being shown (tests).
    std::function<void(QMenu*)> m_popupHook;

    /// Controls of the GRIB View bar (their numbers are their object names).
    enum GribBarControl : int {
        kGribFileButton = 1408,
        kGribTimes = 1409,
        kGribWind = 1410,
        kGribPressure = 1411,
        kGribCurrent = 1412,
        kGribTemperature = 1413,
        kGribOptions = 1419,
        kGribWindContours = 1427,
        kGribCurrentContours = 1428,
    };

    /// Command buttons of the chart toolbar, planning off and on (0 separator).
    static const std::vector<int>& ToolbarCommands(bool planning);

private:
    void SetupTimeBar();
    void OnSetWaypoint();
    void IdleUpdate();

    int m_chartSource;
    QWidget* m_chartHost = nullptr;
    QToolBar* m_mainToolbar = nullptr;
    QToolBar* m_timeBar = nullptr;
    QWidget* m_gribBar = nullptr;
    QWidget* m_meshBar = nullptr;
    QLabel* m_timeText = nullptr;
    int m_toolbarRedrawPending = 0;
};
