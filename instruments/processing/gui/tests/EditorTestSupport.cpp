/*
 * Builds a test application holding just the polar editor's table template and a main window. It
 * opens table documents the way the table commands do, and finds a document's frame and a menu's
 * item by command id. WhenModal polls for the next modal window so a test can queue answers to a
 * dialog before running the command that opens it.
 */
#include "EditorTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QTimer>

#include "DocTemplate.h"
#include "MainFrame.h"
#include "MenuTable.h"
#include "PolarDocument.h"
#include "PolarEditor.h"
#include "View.h"

EditorApp::EditorApp() {
    m_table = AddDocTemplate(std::make_unique<DocTemplate>(
        112, "Table\nTable\n\n", [] { return std::make_unique<VSpreadDoc>(); }, [] { return new VSpreadFrm; },
        [] { return new VSpreadgrid; }));
    RegisterMenu(kMenuPolarEditor, {PolarEditorFileMenu()});
    m_pMainWnd = new MainFrame(1);
    m_pMainWnd->resize(1000, 700);
    m_pMainWnd->show();
}

EditorApp::~EditorApp() {
    // Documents close before the main window is deleted.
    CloseAllDocuments();
    delete m_pMainWnd;
}

VSpreadDoc* EditorApp::Open(int kind, const std::string& path) {
    auto* doc = dynamic_cast<VSpreadDoc*>(m_table->CreateNewDocument());
    doc->m_kind = kind;
    doc->m_path = path;
    doc->LoadTable();
    ChildFrame* frame = m_table->CreateNewFrame(doc);
    if (frame == nullptr) return nullptr;
    doc->SetTitle(PolarKind(kind)->title);
    m_table->InitialUpdateFrame(frame, doc, true);
    return doc;
}

QAction* MenuItem(QMenu* menu, int id) {
    if (menu == nullptr) return nullptr;
    for (QAction* a : menu->actions())
        if (a->data().toInt() == id) return a;
    return nullptr;
}

VSpreadFrm* EditorApp::Frame(VSpreadDoc* doc) {
    View* view = doc != nullptr ? doc->FirstView() : nullptr;
    return view != nullptr ? dynamic_cast<VSpreadFrm*>(view->GetParentFrame()) : nullptr;
}

void WhenModal(std::function<void(QWidget*)> act) {
    // Polls every 10 ms, and the shared clock lets the lambda measure how long it has waited.
    // After 20 seconds without a modal window the test fails. The timer stops and deletes itself
    // on its first success or failure, so act runs at most once.
    auto* poll = new QTimer;
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, clock, act] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr && clock->elapsed() < 20000) return;
        poll->stop();
        poll->deleteLater();
        if (modal == nullptr) {
            ADD_FAILURE() << "no dialog showed";
            return;
        }
        act(modal);
    });
    poll->start();
}
