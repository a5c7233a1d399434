#pragma once
// An MDI child frame: a sub-window of the main frame's MDI area whose widget is an inner main
// window, so the frame can carry its own toolbars and dialog bars around its view.

#include <QMdiSubWindow>
#include <QRect>

#include "CmdTarget.h"

class DocTemplate;
class Document;
class QMainWindow;
class View;

class ChildFrame : public QMdiSubWindow, public CmdTarget {
public:
    ChildFrame();
    ~ChildFrame() override;

    /// Makes the frame's contents for doc: OnCreateClient, which makes the view. False fails
    /// the frame.
    bool LoadFrame(DocTemplate* tmpl, Document* doc);
    /// Creates the view (the default) and whatever bars the frame carries; false fails.
    virtual bool OnCreateClient();

    View* GetActiveView() const { return m_view; }
    Document* GetActiveDocument() const;
    DocTemplate* GetDocTemplate() const { return m_template; }
    /// The inner main window that holds the view and the frame's bars.
    QMainWindow* Inner() const { return m_inner; }

    /// Closes and deletes the frame without asking the document (the document is closing).
    void DestroyFrame();
    /// Brings the frame forward; SW_RESTORE restores a minimised one first.
    void ActivateFrame(int showCmd = -1);
    /// Removes the "Close" item and the close button: the window cannot be closed by the user.
    void RemoveCloseCommand();
    bool HasCloseCommand() const;

    /// The smallest size at which the window is of use: its bars and title at their minimum,
    /// and room for the view to show something (kUsefulViewSize).
    QSize UsefulSize() const;
    static constexpr int kUsefulViewWidth = 240;
    static constexpr int kUsefulViewHeight = 120;

    QRect NormalGeometry() const { return m_normal; }
    void SetNormalGeometry(const QRect& r) { m_normal = r; }

protected:
    void closeEvent(QCloseEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

    DocTemplate* m_template = nullptr;
    Document* m_creatingDoc = nullptr;

private:
    void KeepNormal();
    QMainWindow* m_inner;
    View* m_view = nullptr;
    QRect m_normal;
    bool m_destroying = false;
};
