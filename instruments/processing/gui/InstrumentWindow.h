#pragma once
// The instrument window: the instrument system's outputs, damping, calibrations, options, bounds
// and settings, and the Hercules true wind correction table, one mode at a time; or, opened on
// the user variables, their damping and calibration lists. Which modes, menu items and toolbar
// buttons a system offers comes from InstrumentWindowLayout; the rows are the lines of
// InstrumentLines, the cell under the mouse is drawn highlighted and a click edits its value.
// While the window is active its "&Instruments" pop-up takes the place of the main menu's first.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ChildFrame.h"
#include "Document.h"
#include "HerculesTables.h"
#include "InstrumentLines.h"
#include "View.h"

class InstrumentSystem;
class UserVariables;
class QLabel;
class QTimer;
class QToolBar;

class VInstrDoc : public Document {
public:
    /// Told when the document closes (its window's X, the inactivity close, the main window
    /// closing), with its reopen flag, so that the program lets go of it.
    static std::function<void(Document* doc, int reopen)> s_closed;

    bool CanCloseFrame(ChildFrame* frame) override;
    void OnCloseDocument() override;

    /// Always 0 when the window closes: it is not opened again at the next start.
    int m_reopen = 0;

private:
    bool m_closeReported = false;
};

class VInstrView : public ScrollView {
public:
    /// system may be null (no instrument system): the window then shows empty modes. In
    /// user-variable mode the lists are those of the program's user variables.
    VInstrView(InstrumentSystem* system, bool userVariables);
    ~VInstrView() override;

    void OnInitialUpdate() override;
    /// Hint 1 (once a second) redraws the live data of output and bound rows; any other hint
    /// the whole window.
    void OnUpdate(View* sender, long hint, void* object) override;
    void OnDraw(QPainter& painter) override;

    /// Runs a window command (mode switches, reset bounds, wake up, the dialogs).
    void RunCommand(int command);
    /// Switches to a mode (nothing when it is the current one).
    void SwitchMode(int mode);
    /// Edits the value of cell cell of line line, as a click on it does; true when changed.
    bool EditCell(int line, int cell);

    int Mode() const { return m_mode; }
    bool UserVariableMode() const { return m_userVariables; }
    int SystemType() const;
    bool ClientPort() const;
    QString StatusText() const { return m_statusText; }
    const InstrumentLines& Lines() const { return m_lines; }
    /// The texts the window draws now, in the view's coordinates.
    std::vector<InstrumentTextBox> TextBoxes() const;
    InstrumentSources Sources() const;
    /// The cell under the mouse (-1, -1: none).
    int CurrentLine() const { return m_currentLine; }
    int CurrentCell() const { return m_currentCell; }
    QTimer* InactivityTimer() const { return m_inactivity; }
    /// The character width and line height the rows are laid out with (pixels).
    int CharWidth() const { return m_c; }
    int LineHeight() const { return m_h; }

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void AddCommands();
    void TearDown();
    void Build();
    void FitFrame(int rows, int widthChars, int pageChars);
    void FitTexts(int rows);
    void ResizeFrame();
    void SetStatus(const std::string& text);
    void Hover(QPoint logical);
    int KeepAlivePeriod() const;
    ::UserVariables* ListOwner() const;

    InstrumentSystem* m_system;
    bool m_userVariables;
    int m_mode = 1;
    bool m_built = false;
    bool m_fitPending = false;
    int m_c = 8;
    int m_h = 16;
    std::unique_ptr<TrueWindCorrectionTable> m_windTable;
    InstrumentLines m_lines;
    int m_currentLine = -1;
    int m_currentCell = -1;
    QString m_statusText = "Output";
    QTimer* m_inactivity = nullptr;
};

class VInstrFrm : public ChildFrame {
public:
    VInstrFrm();
    bool OnCreateClient() override;
    /// The frame's "&Instruments" pop-up in the main window's menu bar (null before the frame
    /// was first activated).
    QMenu* InstrumentsMenu() const;
    QToolBar* ToolBar() const { return m_toolbar; }
    /// The status line of the dialog bar.
    QLabel* StatusLine() const { return m_statusLine; }
    /// The toolbar's commands as laid out now (0 for a separator).
    std::vector<int> ToolbarCommands() const;
    /// Lays the toolbar out for the view's system and mode.
    void SetButtons();
    /// The width the toolbar needs: the right edge of its last button + 8 pixels.
    int ToolbarWidth() const;

private:
    VInstrView* InstrView() const;
    void OnActivated();
    QToolBar* m_toolbar = nullptr;
    QLabel* m_statusLine = nullptr;
    int m_menuBuilt = 0;
    bool m_watching = false;
};
