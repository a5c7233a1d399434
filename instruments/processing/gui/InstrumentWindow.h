#pragma once
// The instrument window: the instrument system's outputs, damping, calibrations, options, bounds
// and settings, and the Hercules true wind correction table, one mode at a time. Which modes,
// menu items and toolbar buttons a system offers comes from InstrumentWindowLayout; the view
// shows the rows of the mode and edits a value when its cell is clicked.

#include <memory>
#include <string>
#include <vector>

#include "ChildFrame.h"
#include "Document.h"
#include "HerculesTables.h"
#include "View.h"

class InstrumentSystem;
class QLabel;
class QMenu;
class QTimer;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

class VInstrDoc : public Document {
public:
    int m_reopen = 0;
};

class VInstrView : public View {
public:
    /// system may be null (no instrument system): the window then shows empty modes.
    VInstrView(InstrumentSystem* system, bool userVariables);
    ~VInstrView() override;

    void OnInitialUpdate() override;
    /// Hint 1 (once a second) refreshes the live data of output and bound rows.
    void OnUpdate(View* sender, long hint, void* object) override;

    /// Runs a window command (mode switches, reset bounds, wake up, the dialogs).
    void RunCommand(int command);
    /// Switches to a mode (nothing when it is the current one).
    void SwitchMode(int mode);
    /// Edits the value of a shown row and column (as a click on its cell does); true when changed.
    bool EditCell(int row, int column);

    int Mode() const { return m_mode; }
    bool UserVariables() const { return m_userVariables; }
    int SystemType() const;
    bool ClientPort() const;
    QString StatusText() const;
    QTreeWidget* Rows() const { return m_rows; }
    QTimer* InactivityTimer() const { return m_inactivity; }
    /// Called when the toolbar must be laid out again (bounds state changed).
    std::function<void()> m_toolbarChanged;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void TearDown();
    void Build();
    void FillLive();
    int KeepAlivePeriod() const;

    InstrumentSystem* m_system;
    bool m_userVariables;
    int m_mode = 1;
    int m_listCount = 0;
    std::unique_ptr<TrueWindCorrectionTable> m_windTable;
    QLabel* m_status = nullptr;
    QTreeWidget* m_rows = nullptr;
    QTimer* m_inactivity = nullptr;
};

class VInstrFrm : public ChildFrame {
public:
    bool OnCreateClient() override;
    QMenu* InstrumentsMenu() const { return m_menu; }
    QToolBar* ToolBar() const { return m_toolbar; }
    /// The toolbar's commands as laid out now (0 for a separator).
    std::vector<int> ToolbarCommands() const;
    /// Lays the toolbar out for the view's system and mode.
    void SetButtons();

private:
    VInstrView* InstrView() const;
    QMenu* m_menu = nullptr;
    QToolBar* m_toolbar = nullptr;
};
