#include "App.h"

#include <QApplication>
#include <QFileDialog>

#include "ChildFrame.h"
#include "Document.h"
#include "MainFrame.h"
#include "Profile.h"
#include "View.h"

namespace {
App* g_app = nullptr;
}

App::App() {
    g_app = this;
    OnCommand(ID_FILE_OPEN, [this](int) {
        const QString path = QFileDialog::getOpenFileName(m_pMainWnd);
        if (!path.isEmpty()) OpenDocumentFile(path.toStdString());
    });
}

App::~App() {
    if (g_app == this) g_app = nullptr;
}

App* App::Get() { return g_app; }

int App::Run() {
    if (!InitInstance()) {
        delete m_pMainWnd;
        m_pMainWnd = nullptr;
        return ExitInstance();
    }
    if (m_pMainWnd != nullptr && !m_pMainWnd->isHidden()) QApplication::exec();
    delete m_pMainWnd;
    m_pMainWnd = nullptr;
    return ExitInstance();
}

DocTemplate* App::AddDocTemplate(std::unique_ptr<DocTemplate> t) {
    m_templates.push_back(std::move(t));
    return m_templates.back().get();
}

Document* App::OpenDocumentFile(const std::string& path) {
    if (m_templates.empty()) return nullptr;
    return m_templates.front()->OpenDocumentFile(path);
}

void App::CloseAllDocuments() {
    for (auto& t : m_templates) t->CloseAllDocuments();
}

void App::AddToRecentFileList(const std::string& path) {
    std::vector<std::string> list{path};
    for (int i = 1; i <= kRecentFiles; ++i) {
        const std::string e = GetProfileString("Recent File List", "File" + std::to_string(i));
        if (!e.empty() && e != path) list.push_back(e);
    }
    list.resize(kRecentFiles);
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
    if (!RouteUpdateIfHandled(ui)) ui.Enable(false);
}
