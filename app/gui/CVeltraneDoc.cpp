#include "CVeltraneDoc.h"

#include "CMainFrame.h"
#include "CVeltraneApp.h"
#include "ChildFrame.h"
#include "FramePlacement.h"

CVeltraneDoc::CVeltraneDoc() {
    // "con&figure comms ...": the comms set-up wizard rebuilds the instrument ports. It is greyed
    // for the simulator, and until the wizard is part of the program.
    OnUpdate(32846, [](CmdUI& ui) { ui.Enable(CVeltraneApp::ConfigureCommsAvailable()); });
}

bool CVeltraneDoc::OnNewDocument() { return Document::OnNewDocument(); }

bool CVeltraneDoc::CanCloseFrame(ChildFrame* frame) {
    WindowPlacement p;
    if (GetFramePlacement(frame, p)) theApp.SaveWindowPlacement(p, kKeyNavigation, 0);
    return Document::CanCloseFrame(frame);
}

void CVeltraneDoc::OnCloseDocument() {
    CMainFrame* main = theApp.MainFrame();
    if (main == nullptr || main->m_closing == 0) return;
    theApp.OnMainDocumentClosed(this, 1);
    Document::OnCloseDocument();
}
