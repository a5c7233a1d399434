/*
 * Test subclasses of Document, View, ChildFrame, MainFrame and App that count the calls made on
 * them, so tests can check command routing, closing and updates. Each Handle(id) passes OnCommand
 * a handler that appends its target's name ("doc", "view", "frame", "main", "app") to the shared
 * Handled() list. TestApp's constructor registers both templates and creates and shows the main
 * frame. Its destructor closes every document before it deletes that frame.
 */
#pragma once
// A small program on the framework for its own tests: one main frame and two templates.

#include <memory>
#include <string>
#include <vector>

#include "App.h"
#include "ChildFrame.h"
#include "Document.h"
#include "MainFrame.h"
#include "View.h"

/// Records which target took a command.
inline std::vector<std::string>& Handled() {
    // A function-local static shared by every test in the process, so entries stay from one test
    // to the next unless a test clears the list.
    static std::vector<std::string> h;
    return h;
}

class TestDoc : public Document {
public:
    bool m_refuseClose = false;
    int m_closeAsks = 0;
    // Counts every ask, even a refused one; when m_refuseClose is set the base class is not asked
    // at all.
    bool CanCloseFrame(ChildFrame* f) override {
        ++m_closeAsks;
        return !m_refuseClose && Document::CanCloseFrame(f);
    }
    void Handle(int id) { OnCommand(id, [](int) { Handled().push_back("doc"); }); }
};

class TestView : public View {
public:
    int m_initial = 0;
    // -1 means OnUpdate has not been called yet.
    long m_lastHint = -1;
    void OnInitialUpdate() override {
        ++m_initial;
        View::OnInitialUpdate();
    }
    void OnUpdate(View* s, long hint, void* o) override {
        m_lastHint = hint;
        View::OnUpdate(s, hint, o);
    }
    void Handle(int id) { OnCommand(id, [](int) { Handled().push_back("view"); }); }
};

class TestFrame : public ChildFrame {
public:
    void Handle(int id) { OnCommand(id, [](int) { Handled().push_back("frame"); }); }
};

class TestMainFrame : public MainFrame {
public:
    TestMainFrame() : MainFrame(1) {}
    void Handle(int id) { OnCommand(id, [](int) { Handled().push_back("main"); }); }
};

class TestApp : public App {
public:
    TestApp() {
        m_docs = AddDocTemplate(std::make_unique<DocTemplate>(
            10, "Test\nTest\n", [] { return std::make_unique<TestDoc>(); },
            [] { return new TestFrame; }, [] { return new TestView; }));
        // This template has no frame or view factories, only a document factory.
        m_missing = AddDocTemplate(std::make_unique<DocTemplate>(
            11, "Later\nLater\n", [] { return std::make_unique<TestDoc>(); }, nullptr, nullptr));
        m_pMainWnd = new TestMainFrame;
        m_pMainWnd->resize(900, 700);
        m_pMainWnd->show();
    }
    ~TestApp() override {
        CloseAllDocuments();
        delete m_pMainWnd;
    }
    void Handle(int id) { OnCommand(id, [](int) { Handled().push_back("app"); }); }
    /// The titles of the documents that went, each read as it was told.
    void OnDocumentRemoved(Document* doc) override { m_removed.push_back(doc->GetTitle()); }
    void HandleUpdate(int id, UpdateHandler update) { OnUpdate(id, std::move(update)); }
    TestMainFrame* Main() const { return static_cast<TestMainFrame*>(m_pMainWnd); }

    // Non-owning pointers returned by AddDocTemplate; the templates themselves were handed over as
    // unique_ptr.
    DocTemplate* m_docs;
    DocTemplate* m_missing;
    std::vector<std::string> m_removed;
};
