#pragma once
// A document: the data behind one or more views. It is owned by its template; closing it
// closes its frames and deletes it.

#include <string>
#include <vector>

#include "CmdTarget.h"

class ChildFrame;
class DocTemplate;
class View;

class Document : public CmdTarget {
public:
    Document();
    ~Document() override;
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    /// A fresh, empty document; true on success.
    virtual bool OnNewDocument();
    /// Reads the document from a file; true on success. The default only checks that the file
    /// can be read, and says why when it cannot.
    virtual bool OnOpenDocument(const std::string& path);
    virtual bool OnSaveDocument(const std::string& path);
    /// Closes every frame of the document's views and deletes the document: after the base
    /// class's OnCloseDocument returns, `this` is gone.
    virtual void OnCloseDocument();
    /// The "Close" command (ID_FILE_CLOSE): closes the document with every window on it. A frame's
    /// own close button closes that window only.
    virtual void OnFileClose();
    /// Asked before a frame of this document closes by the user's request; false keeps it.
    virtual bool CanCloseFrame(ChildFrame* frame);
    /// Asked before the program closes: a document with unsaved changes may offer to save them;
    /// false keeps the program open. The default asks nothing.
    virtual bool SaveModified() { return true; }

    /// Tells every view but sender about a change (hint 0: redraw everything).
    void UpdateAllViews(View* sender, long hint = 0, void* object = nullptr);

    const std::vector<View*>& Views() const { return m_views; }
    View* FirstView() const { return m_views.empty() ? nullptr : m_views.front(); }

    const std::string& GetTitle() const { return m_title; }
    virtual void SetTitle(const std::string& title);
    const std::string& GetPathName() const { return m_path; }
    void SetPathName(const std::string& path) { m_path = path; }
    bool IsModified() const { return m_modified; }
    void SetModifiedFlag(bool modified = true) { m_modified = modified; }
    DocTemplate* GetDocTemplate() const { return m_template; }

    /// Keeps the document from deleting itself while its last frame goes (used while a frame is
    /// being created for it).
    bool m_autoDelete = true;

private:
    friend class View;
    friend class DocTemplate;
    void AddView(View* v);
    void RemoveView(View* v);

    std::vector<View*> m_views;
    std::string m_title;
    std::string m_path;
    bool m_modified = false;
    bool m_closing = false;
    DocTemplate* m_template = nullptr;
};
