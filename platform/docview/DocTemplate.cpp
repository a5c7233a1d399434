/*
 * Makes and keeps a template's documents and their MDI child frames. OpenDocumentFile creates a
 * document through the factory and a frame for it in the main frame's MDI area, runs the
 * document's new or open step, titles it, and gives the frame its first update. A failure at any
 * step undoes what came before it: the frame is destroyed and the document removed. The template
 * owns every document in m_docs; RemoveDocument tells m_removed and then deletes the document.
 */
#include "DocTemplate.h"

#include <QMdiArea>

#include "App.h"
#include "ChildFrame.h"
#include "Document.h"
#include "MainFrame.h"
#include "View.h"

DocTemplate::DocTemplate(int resourceId, std::string docString, DocFactory doc,
                         FrameFactory frame, ViewFactory view)
    : m_resourceId(resourceId),
      m_docString(std::move(docString)),
      m_docFactory(std::move(doc)),
      m_frameFactory(std::move(frame)),
      m_viewFactory(std::move(view)) {}

DocTemplate::~DocTemplate() = default;

// Skips n newline-separated fields, then takes text up to the next newline or the end. For
// "Doc\nText\nx" and n 1, the first newline is at 3, so start becomes 4, and the next newline at 8
// gives "Text"; n 3 finds no third newline and gives "".
std::string DocTemplate::GetDocString(int n) const {
    size_t start = 0;
    for (int i = 0; i < n; ++i) {
        const size_t nl = m_docString.find('\n', start);
        if (nl == std::string::npos) return {};
        start = nl + 1;
    }
    const size_t end = m_docString.find('\n', start);
    return m_docString.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// The document learns its template before it is kept, so OnCloseDocument can find its way back to
// RemoveDocument; the returned pointer stays valid until then.
Document* DocTemplate::CreateNewDocument() {
    if (!m_docFactory) return nullptr;
    auto doc = m_docFactory();
    if (!doc) return nullptr;
    doc->m_template = this;
    m_docs.push_back(std::move(doc));
    return m_docs.back().get();
}

// The frame joins the MDI area before LoadFrame and stays hidden until InitialUpdateFrame shows
// it; on a failed load it is taken out of the area and deleted here, so a caller only has to undo
// the document.
ChildFrame* DocTemplate::CreateNewFrame(Document* doc) {
    App* app = App::Get();
    if (!m_frameFactory || !m_viewFactory || app == nullptr || app->m_pMainWnd == nullptr)
        return nullptr;
    ChildFrame* frame = m_frameFactory();
    if (frame == nullptr) return nullptr;
    app->m_pMainWnd->MdiArea()->addSubWindow(frame);
    // A frame without an icon of its own shows the program's, not the toolkit's.
    if (!frame->testAttribute(Qt::WA_SetWindowIcon))
        frame->setWindowIcon(app->m_pMainWnd->windowIcon());
    frame->hide();
    if (!frame->LoadFrame(this, doc)) {
        app->m_pMainWnd->MdiArea()->removeSubWindow(frame);
        delete frame;
        return nullptr;
    }
    return frame;
}


void DocTemplate::InitialUpdateFrame(ChildFrame* frame, Document* doc, bool visible) {
    if (frame == nullptr) return;
    if (doc != nullptr) frame->setWindowTitle(QString::fromStdString(doc->GetTitle()));
    // Only the active view gets its first update; with visible false the frame stays hidden, as
    // CreateNewFrame left it.
    if (View* v = frame->GetActiveView()) v->OnInitialUpdate();
    if (visible) {
        if (!frame->isVisible()) frame->show();
        frame->ActivateFrame();
    }
}

Document* DocTemplate::OpenDocumentFile(const std::string& path, bool visible) {
    Document* doc = CreateNewDocument();
    if (doc == nullptr) return nullptr;
    ChildFrame* frame = CreateNewFrame(doc);
    if (frame == nullptr) {
        RemoveDocument(doc);
        return nullptr;
    }
    // An empty path makes a new document, titled with the document name (field 1) or "Untitled"
    // and a count kept per template: Text1, then Text2.
    if (path.empty()) {
        if (!doc->OnNewDocument()) {
            frame->DestroyFrame();
            RemoveDocument(doc);
            return nullptr;
        }
        const std::string name = GetDocString(1).empty() ? "Untitled" : GetDocString(1);
        doc->SetTitle(name + std::to_string(++m_untitledCount));
    } else {
        // As in the new-document branch, the frame is destroyed before the document is removed.
        if (!doc->OnOpenDocument(path)) {
            frame->DestroyFrame();
            RemoveDocument(doc);
            return nullptr;
        }
        doc->SetPathName(path);
        // The title is what follows the last slash of either kind: "/tmp/a.txt" and "C:\d\a.txt"
        // both give "a.txt".
        const size_t slash = path.find_last_of("/\\");
        doc->SetTitle(slash == std::string::npos ? path : path.substr(slash + 1));
        if (App* app = App::Get()) app->AddToRecentFileList(path);
    }
    InitialUpdateFrame(frame, doc, visible);
    return doc;
}

// m_removed is told while the document is still whole; moving it out before erase keeps it alive
// until it has left m_docs, and it is deleted on return. A pointer not in the list is ignored.
void DocTemplate::RemoveDocument(Document* doc) {
    for (auto it = m_docs.begin(); it != m_docs.end(); ++it)
        if (it->get() == doc) {
            if (m_removed) m_removed(doc);
            auto owned = std::move(*it);
            m_docs.erase(it);
            return;  // owned goes here
        }
}

// Each pointer from the copy is looked up in m_docs again, so the loop never calls into a document
// an earlier close has already removed.
void DocTemplate::CloseAllDocuments() {
    // A document may refuse to close (it then stays in the list): walk a copy.
    std::vector<Document*> docs;
    for (auto& d : m_docs) docs.push_back(d.get());
    for (Document* d : docs) {
        const bool stillThere = std::any_of(m_docs.begin(), m_docs.end(),
                                            [d](const auto& p) { return p.get() == d; });
        if (stillThere) d->OnCloseDocument();
    }
}
