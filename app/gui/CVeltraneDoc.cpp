/*
 * Binds the comms-configuration command and saves the navigation window's placement. Closing its
 * frame stores it with reopen 0, while closing the document stores it with reopen 1, and only
 * during main-window shutdown.
 */
#include "CVeltraneDoc.h"

#include "CMainFrame.h"
#include "CVeltraneApp.h"
#include "ChildFrame.h"
#include "FramePlacement.h"

CVeltraneDoc::CVeltraneDoc() {
    // "con&figure comms ...": greyed for the simulator.
    OnCommand(32846, [](int) { CVeltraneApp::ConfigureComms(); },
              [](CmdUI& ui) { ui.Enable(CVeltraneApp::ConfigureCommsAvailable()); });
}

bool CVeltraneDoc::OnNewDocument() { return Document::OnNewDocument(); }

bool CVeltraneDoc::CanCloseFrame(ChildFrame* frame) {
    WindowPlacement p;
    if (GetFramePlacement(frame, p)) theApp.SaveWindowPlacement(p, kKeyNavigation, 0);
    return Document::CanCloseFrame(frame);
}

void CVeltraneDoc::OnCloseDocument() {
    CMainFrame* main = theApp.MainFrame();
    // Returning early keeps the document alive unless the main frame is shutting down.
    if (main == nullptr || main->m_closing == 0) return;
    theApp.OnMainDocumentClosed(this, 1);
    Document::OnCloseDocument();
}
