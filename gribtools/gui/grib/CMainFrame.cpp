/*
 * Sets up the viewer's main window in its constructor: title and icon, both menus' command actions
 * with their status tips, a fixed toolbar built from the shared button list, the status bar
 * indicators, and the handlers for toggling the bars and opening another window on a document. The
 * menus are set first, so the prompt loop and the toolbar find the commands' actions already
 * present.
 */
#include "CMainFrame.h"

#include <QAction>
#include <QStatusBar>
#include <QToolBar>

#include "App.h"
#include "ChildFrame.h"
#include "DocTemplate.h"
#include "Document.h"
#include "GribResources.h"
#include "StringTable.h"

namespace grib_viewer {

CMainFrame::CMainFrame() : MainFrame(IDR_MAINFRAME) {
    setWindowTitle(kProgramTitle);
    setWindowIcon(GribIcon());

    // Both menus make their actions now, with the menu texts; then the prompts go on them.
    SetMenuResource(IDR_GRIBTYPE);
    SetMenuResource(IDR_MAINFRAME);
    for (int id : std::initializer_list<int>{ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_CLOSE, ID_FILE_SAVE, ID_FILE_SAVE_AS,
                   ID_FILE_PRINT_SETUP, ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW, ID_EDIT_CUT,
                   ID_EDIT_COPY, ID_EDIT_PASTE, ID_APP_ABOUT, ID_APP_EXIT, ID_VIEW_TOOLBAR,
                   ID_VIEW_STATUS_BAR, ID_VIEW_SELECT_DATA, ID_WINDOW_NEW}) {
        const std::string prompt = LoadString(id);
        // Keeps the status text before '\n'. "Open an existing document\nOpen" becomes "Open an
        // existing document". A prompt with no '\n' (Select Data) is kept whole, because find
        // returns npos.
        CommandAction(id)->setStatusTip(QString::fromStdString(prompt.substr(0, prompt.find('\n'))));
    }

    m_toolBar = addToolBar("Standard");
    m_toolBar->setObjectName(QString::number(IDR_MAINFRAME));
    m_toolBar->setMovable(false);
    // Each button asks CommandAction for the action of its id, so toolbar and menu work through
    // the same command ids.
    FillToolBar(m_toolBar, ToolbarButtons(),
                [this](int id, const std::string& text) { return CommandAction(id, text); },
                ToolbarImage);

    SetIndicators({{ID_INDICATOR_CAPS, LoadString(ID_INDICATOR_CAPS)},
                   {ID_INDICATOR_NUM, LoadString(ID_INDICATOR_NUM)},
                   {ID_INDICATOR_SCRL, LoadString(ID_INDICATOR_SCRL)}});
    SetMessageText("Ready");

    OnCommand(
        ID_VIEW_TOOLBAR, [this](int) { m_toolBar->setVisible(m_toolBar->isHidden()); },
        [this](CmdUI& ui) { ui.SetCheck(!m_toolBar->isHidden()); });
    OnCommand(
        ID_VIEW_STATUS_BAR, [this](int) { statusBar()->setVisible(statusBar()->isHidden()); },
        [this](CmdUI& ui) { ui.SetCheck(!statusBar()->isHidden()); });
    OnCommand(
        ID_WINDOW_NEW,
        [this](int) {
            ChildFrame* active = MDIGetActive();
            Document* doc = active != nullptr ? active->GetActiveDocument() : nullptr;
            // Needs an active child frame whose document has a template; otherwise nothing is
            // opened.
            if (doc == nullptr || doc->GetDocTemplate() == nullptr) return;
            DocTemplate* tmpl = doc->GetDocTemplate();
            // CreateNewFrame may return null, and then no initial update is made.
            if (ChildFrame* frame = tmpl->CreateNewFrame(doc)) tmpl->InitialUpdateFrame(frame, doc);
        },
        [this](CmdUI& ui) { ui.Enable(MDIGetActive() != nullptr); });
}

}  // namespace grib_viewer
