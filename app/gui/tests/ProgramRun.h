#pragma once
// One start of the program in a test process, ended by closing the main window. Runs without
// the worker threads and the start-up loader unless the test asks for them.

#include <QApplication>
#include <string>

#include "CMainFrame.h"
#include "CVeltraneApp.h"
#include "ChildFrame.h"
#include "Document.h"
#include "View.h"

inline void Settle() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class ProgramRun {
public:
    explicit ProgramRun(std::string commandLine = {}) {
        theApp.m_runShell = false;
        theApp.m_splashMs = 0;
        theApp.m_windowClass = "VeltraneTest" + std::to_string(QCoreApplication::applicationPid());
        theApp.m_commandLine = std::move(commandLine);
        m_started = theApp.InitInstance();
        Settle();
    }
    ~ProgramRun() { Exit(); }
    void Exit() {
        if (m_exited) return;
        m_exited = true;
        if (CMainFrame* main = theApp.MainFrame()) {
            main->close();
            Settle();
            delete main;
        }
        theApp.m_pMainWnd = nullptr;
        theApp.ExitInstance();
        Settle();
    }
    bool Started() const { return m_started; }
    CMainFrame* Main() const { return theApp.MainFrame(); }
    static ChildFrame* FrameOf(Document* doc) {
        return doc != nullptr && doc->FirstView() != nullptr ? doc->FirstView()->GetParentFrame()
                                                             : nullptr;
    }

private:
    bool m_started = false;
    bool m_exited = false;
};

