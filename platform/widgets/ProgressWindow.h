#pragma once
// A modeless progress bar for long operations on the user-interface thread: the operation makes
// a ProgressWindow, sets its range, steps its position and deletes it at the end.

#include <QDialog>
#include <QPointer>

#include <memory>
#include <string>

class QProgressBar;

/// The "Progress" window: one smooth bar (control number 1) inset on every side by a third of
/// the window's height.
class ProgressDialog : public QDialog {
public:
    static constexpr int kIdBar = 1;
    explicit ProgressDialog(QWidget* parent = nullptr);
    QProgressBar* Bar() const { return m_bar; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QProgressBar* m_bar = nullptr;
};

class ProgressWindow {
public:
    /// Creates and shows the progress window over the main window (the active window when null).
    explicit ProgressWindow(QWidget* mainWindow = nullptr);
    ~ProgressWindow();
    ProgressWindow(const ProgressWindow&) = delete;
    ProgressWindow& operator=(const ProgressWindow&) = delete;

    void SetRange(int lower, int upper);
    void SetPos(int position);
    ProgressDialog* Dialog() const { return m_dialog; }

private:
    QPointer<ProgressDialog> m_dialog;
};

/// The UI services' progress calls on a ProgressWindow, for the program's UI services to forward
/// to on the user-interface thread: Begin makes the window with range 0 to range, Set steps it,
/// End deletes it. A Begin while a window is open replaces it.
class ProgressWindowCalls {
public:
    void Begin(const std::string& title, int range, QWidget* mainWindow = nullptr);
    void Set(int position);
    void End();
    ProgressWindow* Window() const { return m_window.get(); }

private:
    std::unique_ptr<ProgressWindow> m_window;
};
