#pragma once
// A document template: a resource number (which is also the number of its menu), a document
// string ("window title\ndocument name\n..."), and the factories of its document, frame and
// view. It owns its documents.

#include <functional>
#include <memory>
#include <string>
#include <vector>

class ChildFrame;
class Document;
class View;

class DocTemplate {
public:
    using DocFactory = std::function<std::unique_ptr<Document>()>;
    using FrameFactory = std::function<ChildFrame*()>;
    using ViewFactory = std::function<View*()>;

    DocTemplate(int resourceId, std::string docString, DocFactory doc, FrameFactory frame,
                ViewFactory view);
    ~DocTemplate();

    int ResourceId() const { return m_resourceId; }
    /// Field n of the document string (0 window title, 1 document name, ...), "" when missing.
    std::string GetDocString(int n) const;
    /// True when the template can make windows (its classes exist in this build).
    bool IsAvailable() const { return m_docFactory && m_frameFactory && m_viewFactory; }

    /// A new document of this template, owned by the template; null when unavailable.
    Document* CreateNewDocument();
    /// A new child frame (with its view) for doc in the main frame's MDI area, not yet shown;
    /// null when none can be made.
    ChildFrame* CreateNewFrame(Document* doc);
    /// The first update of the frame's views, then shows and activates it when visible.
    void InitialUpdateFrame(ChildFrame* frame, Document* doc, bool visible = true);
    /// A document and window for a file (empty path: a new document). Null on failure.
    Document* OpenDocumentFile(const std::string& path, bool visible = true);

    /// A new view of the template's view class (null when it has none).
    View* MakeView() const { return m_viewFactory ? m_viewFactory() : nullptr; }

    const std::vector<std::unique_ptr<Document>>& Documents() const { return m_docs; }
    /// Deletes doc (called by Document::OnCloseDocument).
    void RemoveDocument(Document* doc);
    /// Told just before one of the template's documents is deleted, so that whoever keeps a
    /// pointer to it lets go (the application object sets it for its templates).
    void OnRemove(std::function<void(Document*)> removed) { m_removed = std::move(removed); }
    /// Closes every document of the template.
    void CloseAllDocuments();

private:
    int m_resourceId;
    std::string m_docString;
    DocFactory m_docFactory;
    FrameFactory m_frameFactory;
    ViewFactory m_viewFactory;
    std::vector<std::unique_ptr<Document>> m_docs;
    std::function<void(Document*)> m_removed;
    int m_untitledCount = 0;
};
