#pragma once
// The program's main window: menu bar, status bar, the data bar along the top, the icon bar at
// the left, the 200 ms timer that drives the tick, and the icon bar's pop-up menus.

#include <QToolBar>
#include <atomic>
#include <string>

#include "IconBar.h"
#include "KeyboardLocks.h"
#include "MainFrame.h"

class Document;
class DocTemplate;
class QTimer;
class VDataBar;

/// The menu text of the report's log file number index (from 0): "&1 <name>", "&2 <name>"...
std::string LogFileItemText(int index, const std::string& name);

class CMainFrame : public MainFrame {
public:
    CMainFrame();
    ~CMainFrame() override;

    /// Window creation: title suffix, status bar, data bar, icon bar. False fails the frame.
    bool OnCreate();
    void LoadDataBarLayout();
    void RestorePlacement(int showCmd);
    /// Starts the 200 ms timer; without one the program runs without the tick.
    void StartTimer();
    /// Stops the timer: no tick after this.
    void StopTimer();
    bool TimerRunning() const;
    /// One timer message: the application's tick.
    void OnTimer();
    void ActivateDocumentFrames(Document* doc);
    void SetPositionPane(const std::string& text);
    void SetRangeBearingPane(const std::string& text);
    void SetWindPane(const std::string& text);
    void RefreshDataBar();
    /// The report editor saved the report definition (it posts this): the log files are read
    /// again.
    void OnReportDefinitionSaved();

    void ShowPolarsMenu();
    void ShowGlobalMenu();
    void ShowDataMenu(DocTemplate* timeSeries);
    void ShowContextMenu();

    /// Runs the GPS status pane's update (the idle update does it too).
    void UpdateGpsPane(CmdUI& ui);

    VDataBar* DataBar() const { return m_dataBar; }
    IconBar* IconBarWidget() const { return m_iconBar; }

    int m_startupComplete = 0;
    int m_closing = 0;
    int m_gpsAlarmState = 2;
    int m_dgpsAlarmState = 2;
    /// 1 while there is a GPS port (or the KRX): the instrument-system manager's flag, which
    /// its poll on the instruments thread keeps, read at each update of the pane.
    std::atomic<uint8_t> m_gpsPaneEnabled{0};

    /// The keyboard indicator panes (caps, num and scroll lock), after the GPS pane.
    static constexpr int kPaneCaps = 59137, kPaneNum = 59138, kPaneScroll = 59139;
    /// Where the indicator panes read the locks (tests replace it).
    std::function<std::optional<KeyboardLocks>()> m_keyboardLocks;

    /// When set, a pop-up menu is handed here instead of being shown (tests).
    std::function<void(QMenu*)> m_popupHook;

protected:
    /// Files dropped on the main window open as the File Open command opens them.
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    void OnClose() override;
    void OnDestroy() override;

private:
    void ShowPopup(QMenu* menu, int button);

    VDataBar* m_dataBar = nullptr;
    IconBar* m_iconBar = nullptr;
    QTimer* m_timer = nullptr;
};
