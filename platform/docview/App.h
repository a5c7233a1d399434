#pragma once
// The application object: the templates, the main frame, command routing and the recent-file
// list. One object of a derived class exists per program.
//
// A program on the framework:
//   class MyApp : public App {                   // one global object: MyApp theApp;
//       MyApp() { OnCommand(ID_FILE_NEW, [this](int) { ... }); }   // commands by number
//       bool InitInstance() override {
//           RegisterMenu(2, {...});              // menus by resource number (MenuTable.h)
//           AddDocTemplate(std::make_unique<DocTemplate>(2, "Title\nDoc\n",
//               [] { return std::make_unique<MyDoc>(); },   // Document subclass
//               [] { return new ChildFrame; },              // or a ChildFrame subclass
//               [] { return new MyView; }));                // View / ScrollView subclass
//           m_pMainWnd = new MainFrame(2);       // or a subclass; SetMenuResource(2), show()
//           Templates().front()->OpenDocumentFile({});
//           return true;
//       }
//   };
//   int main(int argc, char** argv) {
//       QApplication qt(argc, argv);
//       QtUiServices ui; SetUi(&ui);             // message boxes from any thread
//       return theApp.Run();                     // InitInstance, event loop, ExitInstance
//   }
// Commands route view -> document -> child frame -> main frame -> application; update handlers
// (OnUpdate) enable, check and rename menu items, toolbar buttons and status panes. A second
// running copy is found with SingleInstance; posted messages are PostCall.

#include <memory>
#include <string>
#include <vector>

#include "CmdTarget.h"
#include "DocTemplate.h"

class MainFrame;

class App : public CmdTarget {
public:
    App();
    ~App() override;
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    /// The program's application object (null before one is constructed).
    static App* Get();

    /// Start-up; false ends the program.
    virtual bool InitInstance() { return true; }
    /// Release at exit; returns the exit code.
    virtual int ExitInstance() { return 0; }
    /// InitInstance, the event loop while the main window lives, ExitInstance. Needs a
    /// QApplication.
    int Run();

    /// Adds a template; OnDocumentRemoved hears of each of its documents that goes.
    DocTemplate* AddDocTemplate(std::unique_ptr<DocTemplate> t);
    /// A document of one of the templates is about to be deleted.
    virtual void OnDocumentRemoved(class Document*) {}
    const std::vector<std::unique_ptr<DocTemplate>>& Templates() const { return m_templates; }
    /// The framework's file opening: the first template opens the file.
    virtual class Document* OpenDocumentFile(const std::string& path);
    /// Closes every document of every template.
    void CloseAllDocuments();
    /// Lets every document ask whether to save its changes before the program closes; false
    /// when the user cancelled one (the program stays).
    bool SaveAllModified();

    /// Adds path to the recent-file list (profile "Recent File List", File1 to File4).
    void AddToRecentFileList(const std::string& path);
    static constexpr int kRecentFiles = 4;
    /// The recent files' commands, one a file: a menu item of the first stands for the list.
    static constexpr int kRecentFileFirst = 57616;
    static constexpr int kRecentFileLast = kRecentFileFirst + kRecentFiles - 1;
    /// The recent-file list, most recent first (empty entries left out).
    std::vector<std::string> RecentFiles() const;

    /// Runs command id along the route: active view, its document, its child frame, the main
    /// frame, the application. False when nobody handles it.
    bool RouteCommand(int id);
    /// Runs the update handler of ui's command along the same route; a command that nobody
    /// handles is disabled.
    void RouteUpdate(CmdUI& ui);
    /// The same, but true only when a target knew the command (the item is left alone else).
    /// With frame set, the route starts at that child frame's view instead of the active one
    /// (the bars of a frame that is not the active one).
    bool RouteUpdateIfHandled(CmdUI& ui, class ChildFrame* frame = nullptr);

    MainFrame* m_pMainWnd = nullptr;

protected:
    /// Forgets every template and its documents (a program that starts again in one process).
    void RemoveAllTemplates() { m_templates.clear(); }

private:
    void UpdateRecentFileMenu(CmdUI& ui);
    std::vector<std::unique_ptr<DocTemplate>> m_templates;
};

// Command numbers the framework itself knows.
enum FrameworkCommand : int {
    ID_FILE_NEW = 57600,
    ID_FILE_OPEN = 57601,
    ID_FILE_CLOSE = 57602,
    ID_WINDOW_ARRANGE = 57649,
    ID_WINDOW_CASCADE = 57650,
    ID_WINDOW_TILE_HORZ = 57651,
    ID_WINDOW_TILE_VERT = 57652,
    ID_APP_ABOUT = 57664,
    ID_APP_EXIT = 57665,
};
