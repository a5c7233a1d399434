/*
 * Keeps the document templates, the main frame and a recent-file list held in profile strings, and
 * sends commands along a route of targets. The constructor registers File Open and the recent-file
 * range. The range's update handler rebuilds the menu from the list each time the menu is opened.
 * Route collects the view, its document, the child frame, the main frame and the application, in
 * that order. RouteCommand and RouteUpdate each walk that route until one target answers.
 */
#include "App.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QMenu>

#include "ChildFrame.h"
#include "DataFolder.h"
#include "DialogTitles.h"
#include "Document.h"
#include "MainFrame.h"
#include "Profile.h"
#include "View.h"

namespace {
// Set by each App constructor; the destructor clears it only while it still points at that App.
App* g_app = nullptr;
}

App::App() {
    g_app = this;
    OnCommand(ID_FILE_OPEN, [this](int) {
        const QString path = QFileDialog::getOpenFileName(
            m_pMainWnd, QString(), QString::fromStdString(DataFolder().string()));
        // A cancelled dialog returns an empty path, and nothing is opened.
        if (!path.isEmpty()) OpenDocumentFile(path.toStdString());
    });
    OnCommandRange(
        kRecentFileFirst, kRecentFileLast,
        [this](int id) {
            // The list is read again on each command. An id past its current length, such as the
            // last id while only two files are stored, does nothing.
            const auto files = RecentFiles();
            const size_t i = static_cast<size_t>(id - kRecentFileFirst);
            if (i < files.size()) OpenDocumentFile(files[i]);
        },
        [this](CmdUI& ui) { UpdateRecentFileMenu(ui); });
}

// Empty entries are skipped, so an index is a place in the packed list, not a File number: File1
// empty and File2 "a" puts "a" at index 0.
std::vector<std::string> App::RecentFiles() const {
    std::vector<std::string> files;
    for (int i = 1; i <= kRecentFiles; ++i) {
        const std::string e = GetProfileString("Recent File List", "File" + std::to_string(i));
        if (!e.empty()) files.push_back(e);
    }
    return files;
}

namespace {
// "&1 race.nav": the number, and the name shortened to the file and its folder.
QString RecentFileText(int index, const std::string& path) {
    std::string shown = path;
    // "/home/u/race.nav": last is 7 and before is 5, so it shows ".../u/race.nav". "/a/b.nav" has
    // before at 0 and is shown whole.
    const size_t last = path.find_last_of('/');
    if (last != std::string::npos && last > 0) {
        const size_t before = path.find_last_of('/', last - 1);
        if (before != std::string::npos && before > 0) shown = "..." + path.substr(before);
    }
    return QString("&%1 %2").arg(index + 1).arg(QString::fromStdString(shown));
}
}  // namespace

void App::UpdateRecentFileMenu(CmdUI& ui) {
    // The first item stands for the list: in a menu being opened, it and the items put after
    // it become one item for each recent file; without any, it is a greyed "Recent File".
    QMenu* menu = ui.m_menu;
    // Only the list's own first item rebuilds the menu. The other recent-file items are taken out
    // first, so opening the menu again neither doubles them nor keeps items for files no longer
    // listed.
    if (menu == nullptr || m_pMainWnd == nullptr || ui.Id() != kRecentFileFirst) return;
    for (int id = kRecentFileFirst + 1; id <= kRecentFileLast; ++id)
        menu->removeAction(m_pMainWnd->CommandAction(id));
    const auto files = RecentFiles();
    QAction* first = m_pMainWnd->CommandAction(kRecentFileFirst);
    if (files.empty()) {
        first->setText("Recent File");
        ui.Enable(false);
        return;
    }
    first->setText(RecentFileText(0, files[0]));
    ui.Enable(true);
    const auto actions = menu->actions();
    const int at = actions.indexOf(first);
    // value() gives null past the end, and insertAction then appends.
    QAction* before = at >= 0 ? actions.value(at + 1) : nullptr;
    for (size_t i = 1; i < files.size(); ++i) {
        QAction* a = m_pMainWnd->CommandAction(kRecentFileFirst + static_cast<int>(i));
        a->setText(RecentFileText(static_cast<int>(i), files[i]));
        a->setEnabled(true);
        menu->insertAction(before, a);
    }
    // The menu walk resumes after the last item put in: first at 2 with three files gives 4.
    ui.m_index = at + static_cast<int>(files.size()) - 1;
}

App::~App() {
    // Frames closed last are only scheduled for deletion: they go with the application, while
    // what their views use still exists.
    if (QCoreApplication::instance() != nullptr)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (g_app == this) g_app = nullptr;
}

App* App::Get() { return g_app; }

int App::Run() {
    KeepDialogTitlesWhole();
    // A failed start-up still deletes the main window and returns ExitInstance's code.
    if (!InitInstance()) {
        delete m_pMainWnd;
        m_pMainWnd = nullptr;
        return ExitInstance();
    }
    // The event loop runs only when a main window exists and is shown.
    if (m_pMainWnd != nullptr && !m_pMainWnd->isHidden()) QApplication::exec();
    delete m_pMainWnd;
    m_pMainWnd = nullptr;
    return ExitInstance();
}

DocTemplate* App::AddDocTemplate(std::unique_ptr<DocTemplate> t) {
    t->OnRemove([this](Document* doc) { OnDocumentRemoved(doc); });
    m_templates.push_back(std::move(t));
    return m_templates.back().get();
}

Document* App::OpenDocumentFile(const std::string& path) {
    if (m_templates.empty()) return nullptr;
    // Only the first template opens files, whatever their kind.
    return m_templates.front()->OpenDocumentFile(path);
}

void App::CloseAllDocuments() {
    for (auto& t : m_templates) t->CloseAllDocuments();
}

bool App::SaveAllModified() {
    // Stops at the first document that refuses; documents before it have already had their turn.
    for (auto& t : m_templates)
        for (auto& d : t->Documents())
            if (!d->SaveModified()) return false;
    return true;
}

void App::AddToRecentFileList(const std::string& path) {
    // The path goes first and an older copy of it is dropped: a,b,c,d plus c gives c,a,b,d. Past
    // four, the oldest is dropped.
    std::vector<std::string> list{path};
    for (int i = 1; i <= kRecentFiles; ++i) {
        const std::string e = GetProfileString("Recent File List", "File" + std::to_string(i));
        if (!e.empty() && e != path) list.push_back(e);
    }
    list.resize(kRecentFiles);
    // A slot is written only when it gets a name or already had one, so unused slots are never
    // created as empty entries.
    for (int i = 0; i < kRecentFiles; ++i)
        if (!list[i].empty() ||
            !GetProfileString("Recent File List", "File" + std::to_string(i + 1)).empty())
            WriteProfileString("Recent File List", "File" + std::to_string(i + 1), list[i]);
}

namespace {
// The targets a command visits, first to last.
std::vector<CmdTarget*> Route(App* app, ChildFrame* start = nullptr) {
    std::vector<CmdTarget*> route;
    if (MainFrame* main = app->m_pMainWnd) {
        // A given start frame replaces the active child frame; a frame without a view still joins
        // the route.
        if (ChildFrame* frame = start != nullptr ? start : main->MDIGetActive()) {
            if (View* view = frame->GetActiveView()) {
                route.push_back(view);
                if (Document* doc = view->GetDocument()) route.push_back(doc);
            }
            route.push_back(frame);
        }
        route.push_back(main);
    }
    route.push_back(app);
    return route;
}
}  // namespace

bool App::RouteCommand(int id) {
    for (CmdTarget* t : Route(this))
        if (t->OnCmdMsg(id, nullptr)) return true;
    return false;
}

bool App::RouteUpdateIfHandled(CmdUI& ui, ChildFrame* frame) {
    for (CmdTarget* t : Route(this, frame))
        if (t->OnCmdMsg(ui.Id(), &ui)) return true;
    return false;
}

void App::RouteUpdate(CmdUI& ui) {
    // A command no target knows is greyed.
    if (!RouteUpdateIfHandled(ui)) ui.Enable(false);
}
