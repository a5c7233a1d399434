#pragma once
// The main frame: a main window holding the MDI area of the child frames, the menu bar of the
// active template, the status bar panes by number and the actions of every command number.

#include <QMainWindow>
#include <map>
#include <string>
#include <vector>

#include "CmdTarget.h"

class ChildFrame;
class QLabel;
class QMdiArea;
class QTimer;
class QToolBar;
class QVBoxLayout;

class MainFrame : public QMainWindow, public CmdTarget {
public:
    explicit MainFrame(int menuResource);
    ~MainFrame() override;

    QMdiArea* MdiArea() const { return m_mdi; }
    /// The area above the MDI area where a program may put fixed bars (a data bar).
    QVBoxLayout* TopArea() const { return m_topArea; }
    ChildFrame* MDIGetActive() const;
    std::vector<ChildFrame*> ChildFrames() const;
    void MDIActivate(ChildFrame* frame);
    void MDINext();
    void MDIPrev();
    void MDICascade();
    void MDITile();

    /// The one action of a command number (made with text at its first use).
    QAction* CommandAction(int id, const std::string& text = {});
    /// Runs the update handlers of the actions in menu (as when it is about to show).
    void UpdateMenu(QMenu* menu);
    /// Makes menu run its items' update handlers whenever it is about to show.
    void HookMenu(QMenu* menu);
    /// Runs the update handlers of every toolbar button and status pane (idle update).
    void UpdateIdle();

    /// Status bar: the message pane (stretching) and indicator panes by command number, each as
    /// wide as its initial text.
    void SetIndicators(const std::vector<std::pair<int, std::string>>& panes);
    void SetPaneText(int id, const std::string& text);
    std::string PaneText(int id) const;
    void SetMessageText(const std::string& text);

    /// Switches the menu bar to menu resource id (0: the frame's own).
    void SetMenuResource(int id);
    int MenuResource() const { return m_currentMenu; }

    /// Rebuilds the menu bar (after menus are registered).
    void RebuildMenu();

protected:
    void closeEvent(QCloseEvent* e) override;
    /// The program's close: the default closes every document, then the window.
    virtual void OnClose();
    /// Takes the window down: OnDestroy, hide, leave the event loop.
    void DestroyWindow();
    /// After the window is gone from the screen, before the application leaves its loop.
    virtual void OnDestroy();

    bool m_destroyed = false;

private:
    void OnChildActivated();

    QMdiArea* m_mdi;
    QVBoxLayout* m_topArea;
    int m_frameMenu;
    int m_currentMenu = -1;
    std::map<int, QAction*> m_actions;
    std::vector<std::pair<int, QLabel*>> m_panes;
    QLabel* m_message = nullptr;
    QTimer* m_idle;
};
