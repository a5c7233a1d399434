#include "ChildFrame.h"

#include <algorithm>

#include <QAction>
#include <QCloseEvent>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenu>

#include "App.h"
#include "DocTemplate.h"
#include "Document.h"
#include "View.h"
#include "WindowPlacement.h"


ChildFrame::ChildFrame() : m_inner(new QMainWindow) {
    m_inner->setWindowFlags(Qt::Widget);
    setWidget(m_inner);
    resize(480, 320);
}

ChildFrame::~ChildFrame() {
    if (m_view != nullptr) m_view->SetDocument(nullptr);
}

bool ChildFrame::LoadFrame(DocTemplate* tmpl, Document* doc) {
    m_template = tmpl;
    m_creatingDoc = doc;
    const bool ok = OnCreateClient();
    m_creatingDoc = nullptr;
    return ok;
}

bool ChildFrame::OnCreateClient() {
    if (m_template == nullptr) return false;
    View* v = m_template->MakeView();
    if (v == nullptr) return false;
    m_view = v;
    m_inner->setCentralWidget(v);
    v->SetDocument(m_creatingDoc);
    return true;
}

Document* ChildFrame::GetActiveDocument() const {
    return m_view != nullptr ? m_view->GetDocument() : nullptr;
}

void ChildFrame::DestroyFrame() {
    if (m_destroying) return;
    m_destroying = true;
    if (m_view != nullptr) m_view->SetDocument(nullptr);
    if (QMdiArea* area = mdiArea()) area->removeSubWindow(this);
    hide();
    deleteLater();
}

void ChildFrame::ActivateFrame(int showCmd) {
    if (showCmd == SW_RESTORE || isMinimized()) showNormal();
    if (!isVisible()) show();
    if (QMdiArea* area = mdiArea()) area->setActiveSubWindow(this);
    raise();
}

void ChildFrame::RemoveCloseCommand() {
    // Styles draw a sub-window's close button with its system-menu button, so both go; the
    // menu that the title bar's context click opens loses its "Close" item below.
    setWindowFlags((windowFlags() & ~(Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint)) |
                   Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint);
    if (QMenu* menu = systemMenu()) {
        const auto actions = menu->actions();
        for (int i = 0; i < actions.size(); ++i) {
            if (actions[i]->shortcut() == QKeySequence::Close ||
                actions[i]->text().remove('&').startsWith("Close")) {
                if (i > 0 && actions[i - 1]->isSeparator()) menu->removeAction(actions[i - 1]);
                menu->removeAction(actions[i]);
                break;
            }
        }
    }
}

bool ChildFrame::HasCloseCommand() const {
    const auto flags = windowFlags();
    if ((flags & Qt::CustomizeWindowHint) == 0 ||
        (flags & (Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint)) != 0)
        return true;
    if (QMenu* menu = systemMenu())
        for (QAction* a : menu->actions())
            if (a->shortcut() == QKeySequence::Close || a->text().remove('&').startsWith("Close"))
                return true;
    return false;
}

void ChildFrame::closeEvent(QCloseEvent* e) {
    if (m_destroying) {
        e->accept();
        return;
    }
    // The document decides: it may keep the window, close only this frame or close itself
    // with all its frames. The frame goes away through DestroyFrame, never here.
    e->ignore();
    Document* doc = GetActiveDocument();
    if (doc == nullptr) {
        DestroyFrame();
        return;
    }
    if (!doc->CanCloseFrame(this)) return;
    // The document closes with its last frame: a frame may hold several of its views (panes).
    const auto& views = doc->Views();
    const bool lastFrame = std::all_of(views.begin(), views.end(),
                                       [this](View* v) { return v->GetParentFrame() == this; });
    if (lastFrame)
        doc->OnCloseDocument();
    else
        DestroyFrame();
}

QSize ChildFrame::UsefulSize() const {
    const QSize least = minimumSizeHint().expandedTo(minimumSize());
    const QSize borders = (least - m_inner->minimumSizeHint()).expandedTo(QSize(0, 0));
    const QSize viewLeast =
        m_view != nullptr ? m_view->minimumSizeHint().expandedTo(QSize(0, 0)) : QSize(0, 0);
    // The view sits between the bars above and below it, beside none: its room adds to the
    // height of the rest, while its width only has to fit within the borders.
    return QSize(std::max(least.width(), borders.width() + kUsefulViewWidth),
                 least.height() - viewLeast.height() + kUsefulViewHeight);
}

void ChildFrame::KeepNormal() {
    if (!isMinimized() && !isMaximized() && !isHidden()) m_normal = geometry();
}

void ChildFrame::moveEvent(QMoveEvent* e) {
    QMdiSubWindow::moveEvent(e);
    KeepNormal();
}

void ChildFrame::resizeEvent(QResizeEvent* e) {
    QMdiSubWindow::resizeEvent(e);
    KeepNormal();
}
