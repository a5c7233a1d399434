/*
 * Keeps a document's views, titles their frames, passes changes on to them and closes them all.
 * Views join and leave through AddView and RemoveView, which set and clear each view's pointer
 * back to the document. OnCloseDocument destroys each view's frame and then has the template
 * delete the document, so nothing may touch it after the call. The default open only checks that
 * the file can be read.
 */
#include "Document.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "UiServices.h"

#include "App.h"
#include "ChildFrame.h"
#include "DocTemplate.h"
#include "View.h"

Document::Document() {
    OnCommand(ID_FILE_CLOSE, [this](int) { OnFileClose(); });
}

Document::~Document() {
    // Views that outlive the document are left with no document rather than a pointer to a deleted
    // one.
    for (View* v : m_views) v->m_document = nullptr;
}

bool Document::OnNewDocument() {
    m_path.clear();
    m_modified = false;
    return true;
}

bool Document::OnOpenDocument(const std::string& path) {
    // A file that cannot be read opens no window: the user is told why.
    int error = 0;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        // A folder opens but cannot be read.
        if (std::fgetc(f) == EOF && std::ferror(f) != 0) error = errno;
        std::fclose(f);
    } else {
        error = errno;
    }
    if (error != 0) {
        Ui().MessageBox("Cannot open the file \"" + path + "\": " + std::strerror(error),
                        MB_OK | MB_ICONERROR);
        return false;
    }
    m_path = path;
    m_modified = false;
    return true;
}

bool Document::OnSaveDocument(const std::string& path) {
    m_path = path;
    m_modified = false;
    return true;
}

void Document::OnCloseDocument() {
    // m_closing makes any repeated or nested call return at once.
    if (m_closing) return;
    m_closing = true;
    // The loop walks a copy, and the list is emptied first, so changes to m_views while frames are
    // destroyed do not disturb it.
    const auto views = m_views;
    m_views.clear();
    for (View* v : views) {
        v->m_document = nullptr;
        if (ChildFrame* frame = v->GetParentFrame()) frame->DestroyFrame();
    }
    if (m_autoDelete && m_template != nullptr) m_template->RemoveDocument(this);  // deletes this
}

void Document::OnFileClose() { OnCloseDocument(); }

bool Document::CanCloseFrame(ChildFrame*) { return true; }

void Document::UpdateAllViews(View* sender, long hint, void* object) {
    // A copy, so a view that changes the view list in OnUpdate does not disturb the loop.
    const auto views = m_views;
    for (View* v : views)
        if (v != sender) v->OnUpdate(sender, hint, object);
}

void Document::SetTitle(const std::string& title) {
    m_title = title;
    for (View* v : m_views)
        if (ChildFrame* frame = v->GetParentFrame())
            frame->setWindowTitle(QString::fromStdString(title));
}

void Document::AddView(View* v) {
    m_views.push_back(v);
    v->m_document = this;
}

void Document::RemoveView(View* v) {
    std::erase(m_views, v);
    if (v->m_document == this) v->m_document = nullptr;
}
