/*
 * The application's main MDI window: a stack of top bars above the MDI area, a menu bar switched
 * to the active child's template, a status bar of indicator panes, and the Window and Exit
 * commands. Menu items and toolbar buttons share one QAction per command id, and each one routes
 * its id to the application when triggered. Enabled and checked states come from the application's
 * update routing, for a menu just before it opens and for toolbars and panes on a 250 ms timer.
 * Closing asks every document to save, closes them all, then hides the window and quits the event
 * loop.
 */
#include "MainFrame.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include "App.h"
#include "ChildFrame.h"
#include "MdiArrange.h"
#include "MenuTable.h"
#include "StringTable.h"

// With no margins or spacing, whatever is put in m_topArea takes only its own height, and the MDI
// area, with stretch 1, gets the rest.
MainFrame::MainFrame(int menuResource)
    : m_mdi(new QMdiArea), m_topArea(new QVBoxLayout), m_frameMenu(menuResource),
      m_idle(new QTimer(this)) {
    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_topArea->setContentsMargins(0, 0, 0, 0);
    m_topArea->setSpacing(0);
    layout->addLayout(m_topArea);
    layout->addWidget(m_mdi, 1);
    setCentralWidget(central);
    m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Activating another child switches the menu bar to the menu of that child's template.
    QObject::connect(m_mdi, &QMdiArea::subWindowActivated, this, [this] { OnChildActivated(); });

    OnCommand(ID_WINDOW_CASCADE, [this](int) { MDICascade(); });
    OnCommand(ID_WINDOW_TILE_HORZ, [this](int) { MDITile(); });
    OnCommand(ID_WINDOW_TILE_VERT, [this](int) { MDITile(); });
    OnCommand(ID_WINDOW_ARRANGE, [this](int) { MDICascade(); });
    OnCommand(ID_APP_EXIT, [this](int) { close(); });

    // Toolbar buttons and status panes follow their update handlers when the program is idle.
    m_idle->setInterval(250);
    QObject::connect(m_idle, &QTimer::timeout, this, [this] { UpdateIdle(); });
    m_idle->start();
}

// Clears the application's pointer only when it points to this window, so a different main window
// stays registered.
MainFrame::~MainFrame() {
    if (App* app = App::Get(); app != nullptr && app->m_pMainWnd == this)
        app->m_pMainWnd = nullptr;
}

// Null when no child is active or the active child is not a ChildFrame.
ChildFrame* MainFrame::MDIGetActive() const {
    return dynamic_cast<ChildFrame*>(m_mdi->activeSubWindow());
}

std::vector<ChildFrame*> MainFrame::ChildFrames() const {
    std::vector<ChildFrame*> frames;
    for (QMdiSubWindow* w : m_mdi->subWindowList(QMdiArea::CreationOrder))
        if (auto* f = dynamic_cast<ChildFrame*>(w)) frames.push_back(f);
    return frames;
}

void MainFrame::MDIActivate(ChildFrame* frame) {
    if (frame != nullptr) frame->ActivateFrame();
}

void MainFrame::MDINext() { m_mdi->activateNextSubWindow(); }
void MainFrame::MDIPrev() { m_mdi->activatePreviousSubWindow(); }
namespace {
// The child windows that Cascade and Tile arrange: the shown ones that are not minimised, from
// the back to the front, so that the window in front stays in front.
std::vector<ChildFrame*> ArrangedFrames(QMdiArea* mdi) {
    std::vector<ChildFrame*> frames;
    for (QMdiSubWindow* w : mdi->subWindowList(QMdiArea::StackingOrder))
        if (auto* f = dynamic_cast<ChildFrame*>(w); f != nullptr && f->isVisible() &&
                                                    !f->isMinimized())
            frames.push_back(f);
    return frames;
}

// Frames and rectangles are paired by position up to the shorter list; raising each in turn, from
// back to front, leaves the stacking as it was.
void Place(const std::vector<ChildFrame*>& frames, const std::vector<QRect>& rects) {
    for (size_t i = 0; i < frames.size() && i < rects.size(); ++i) {
        if (frames[i]->isMaximized()) frames[i]->showNormal();
        frames[i]->setGeometry(rects[i]);
        frames[i]->raise();
    }
}

std::vector<QSize> UsefulSizes(const std::vector<ChildFrame*>& frames) {
    std::vector<QSize> sizes;
    for (ChildFrame* f : frames) sizes.push_back(f->UsefulSize());
    return sizes;
}
}  // namespace

void MainFrame::MDICascade() {
    const auto frames = ArrangedFrames(m_mdi);
    if (frames.empty()) return;
    // Each window down by its title bar's height, so every title stays readable.
    const int step = std::max(frames.front()->height() - frames.front()->widget()->height(), 20);
    Place(frames, CascadeRects(m_mdi->viewport()->size(), UsefulSizes(frames), step));
}

void MainFrame::MDITile() {
    const auto frames = ArrangedFrames(m_mdi);
    Place(frames, TileRects(m_mdi->viewport()->size(), UsefulSizes(frames)));
}

// SplitMenuText splits the item text into its label and its key. A shortcut is application-wide,
// so it works whichever child window has focus.
QAction* MainFrame::CommandAction(int id, const std::string& fullText) {
    std::string text, key;
    SplitMenuText(fullText, text, key);
    // Whoever asks first makes the action; a menu item that comes later still gives it the
    // menu's text and its key, so the key works and the menu shows it.
    if (auto it = m_actions.find(id); it != m_actions.end()) {
        QAction* a = it->second;
        if (!text.empty() && !a->property("veltraneMenuText").toBool()) {
            a->setText(QString::fromStdString(text));
            a->setProperty("veltraneMenuText", true);
        }
        if (!key.empty() && a->shortcut().isEmpty()) {
            a->setShortcut(QKeySequence(QString::fromStdString(key)));
            a->setShortcutContext(Qt::ApplicationShortcut);
        }
        return a;
    }
    const bool menuText = !text.empty();
    // Without menu text the label is the first line of the command's string: "Open\nOpens a file"
    // gives "Open". The property records this, so a later menu text still replaces it.
    if (text.empty()) {
        const std::string s = LoadString(id);
        text = s.substr(0, s.find('\n'));
    }
    auto* a = new QAction(QString::fromStdString(text), this);
    a->setData(id);
    a->setProperty("veltraneMenuText", menuText);
    if (!key.empty()) {
        a->setShortcut(QKeySequence(QString::fromStdString(key)));
        a->setShortcutContext(Qt::ApplicationShortcut);
    }
    // The lambda captures only id, so the command goes through the application's routing whichever
    // window is active when it fires.
    QObject::connect(a, &QAction::triggered, this, [id] {
        if (App* app = App::Get()) app->RouteCommand(id);
    });
    addAction(a);  // keeps the shortcut alive when the action is only in a pop-up
    m_actions[id] = a;
    return a;
}

// Routes each plain item's update just before the menu opens; submenus, separators and items
// without a positive id are skipped.
void MainFrame::UpdateMenu(QMenu* menu) {
    App* app = App::Get();
    if (app == nullptr || menu == nullptr) return;
    for (int i = 0; i < menu->actions().size(); ++i) {
        QAction* a = menu->actions()[i];
        if (a->menu() != nullptr || a->isSeparator()) continue;
        const int id = a->data().toInt();
        if (id <= 0) continue;
        CmdUI ui(id);
        ui.m_menu = menu;
        ui.m_index = i;
        ui.m_action = a;
        app->RouteUpdate(ui);
        // A handler may rebuild items around its own; it leaves m_index on the last item it
        // handled so the loop goes on after it.
        if (menu->actions().contains(a)) ui.Apply();
        // i takes the handler's m_index, at least -1, and ++i moves past it: a handler that
        // inserts two items after item 3 and leaves m_index at 5 makes the loop go on at 6.
        i = std::max(ui.m_index, -1);
    }
}

// A button that no handler updates is disabled, while a pane no handler updates keeps its text and
// state.
void MainFrame::UpdateIdle() {
    App* app = App::Get();
    if (app == nullptr || m_destroyed) return;
    // Each bar follows the route of the frame it sits in.
    auto updateBar = [app](QToolBar* t, ChildFrame* frame) {
        // Hidden bars are skipped, so their buttons are not routed on each tick.
        if (!t->isVisible()) return;
        for (QAction* a : t->actions()) {
            const int id = a->data().toInt();
            if (id <= 0) continue;
            CmdUI ui(id);
            ui.m_action = a;
            if (!app->RouteUpdateIfHandled(ui, frame)) ui.Enable(false);
            ui.Apply();
        }
    };
    for (QToolBar* t : findChildren<QToolBar*>(QString(), Qt::FindDirectChildrenOnly))
        updateBar(t, nullptr);
    for (ChildFrame* f : ChildFrames())
        for (QToolBar* t : f->Inner()->findChildren<QToolBar*>()) updateBar(t, f);
    for (auto& [id, label] : m_panes) {
        CmdUI ui(id);
        ui.m_pane = label;
        if (app->RouteUpdateIfHandled(ui)) ui.Apply();
    }
}

// The message label is made on the first call and takes the stretch; each pane is added as a
// permanent widget on the right, named by its id and at least as wide as its first text. A later
// call adds panes and does not replace them.
void MainFrame::SetIndicators(const std::vector<std::pair<int, std::string>>& panes) {
    QStatusBar* bar = statusBar();
    if (m_message == nullptr) {
        m_message = new QLabel;
        bar->addWidget(m_message, 1);
    }
    for (const auto& [id, text] : panes) {
        auto* label = new QLabel(QString::fromStdString(text));
        label->setObjectName(QString::number(id));
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setMinimumWidth(label->sizeHint().width());
        bar->addPermanentWidget(label);
        m_panes.emplace_back(id, label);
    }
}

// Every pane with the id is changed, and repaint draws it at once rather than on a later pass of
// the event loop.
void MainFrame::SetPaneText(int id, const std::string& text) {
    for (auto& [pid, label] : m_panes)
        if (pid == id) {
            label->setText(QString::fromStdString(text));
            label->repaint();
        }
}

// The text of the first pane with the id; "" when there is none.
std::string MainFrame::PaneText(int id) const {
    for (const auto& [pid, label] : m_panes)
        if (pid == id) return label->text().toStdString();
    return {};
}

void MainFrame::SetMessageText(const std::string& text) {
    if (m_message != nullptr) m_message->setText(QString::fromStdString(text));
}

// An id with no menu falls back to the frame's own menu; when the id is the current one nothing
// happens, so moving between windows of one template does not rebuild the bar.
void MainFrame::SetMenuResource(int id) {
    if (id <= 0 || FindMenu(id) == nullptr) id = m_frameMenu;
    if (id == m_currentMenu) return;
    m_currentMenu = id;
    QMenuBar* bar = menuBar();
    bar->clear();
    FillMenuBar(bar, id, [this](int cid, const std::string& text) { return CommandAction(cid, text); });
    // Every menu, submenus included, gets the update hook; HookMenu marks each menu, so it is
    // connected only once.
    for (QMenu* m : bar->findChildren<QMenu*>()) HookMenu(m);
}

void MainFrame::HookMenu(QMenu* menu) {
    if (menu == nullptr || menu->property("veltraneUpdates").toBool()) return;
    menu->setProperty("veltraneUpdates", true);
    QObject::connect(menu, &QMenu::aboutToShow, this, [this, menu] { UpdateMenu(menu); });
}

// Setting m_currentMenu to -1 gets past the same-id check, so SetMenuResource rebuilds the menu
// that is shown now.
void MainFrame::RebuildMenu() {
    const int id = m_currentMenu;
    m_currentMenu = -1;
    SetMenuResource(id <= 0 ? m_frameMenu : id);
}

void MainFrame::OnChildActivated() {
    ChildFrame* f = MDIGetActive();
    SetMenuResource(f != nullptr && f->GetDocTemplate() != nullptr
                        ? f->GetDocTemplate()->ResourceId()
                        : m_frameMenu);
}

// A refusal from SaveAllModified keeps the window open. Otherwise OnClose runs, and the event is
// accepted only once m_destroyed has become true; a close that leaves it false keeps the window.
void MainFrame::closeEvent(QCloseEvent* e) {
    if (!m_destroyed && App::Get() != nullptr && !App::Get()->SaveAllModified()) {
        e->ignore();
        return;
    }
    if (!m_destroyed) OnClose();
    if (m_destroyed)
        e->accept();
    else
        e->ignore();
}

void MainFrame::OnClose() {
    if (App* app = App::Get()) app->CloseAllDocuments();
    DestroyWindow();
}

// Runs once: it stops the idle updates, calls OnDestroy, hides the window and asks the event loop
// to quit, without deleting the window.
void MainFrame::DestroyWindow() {
    if (m_destroyed) return;
    m_destroyed = true;
    m_idle->stop();
    OnDestroy();
    hide();
    QCoreApplication::quit();
}

// Empty by default; DestroyWindow calls it after the idle timer stops and before the window hides.
void MainFrame::OnDestroy() {}
