#pragma once
// Views: a widget showing (part of) a document. paintEvent calls OnDraw with a painter; a scroll
// view adds scroll bars and prepares the painter for the scroll position.

#include <QPoint>
#include <QSize>
#include <QWidget>

#include "CmdTarget.h"

class ChildFrame;
class Document;
class QPainter;
class QScrollBar;

class View : public QWidget, public CmdTarget {
public:
    View();
    ~View() override;

    Document* GetDocument() const { return m_document; }
    /// The child frame the view lives in, or null.
    ChildFrame* GetParentFrame() const;

    /// Once, before the frame is first shown. The default calls OnUpdate(nullptr, 0, nullptr).
    virtual void OnInitialUpdate();
    /// A change of the document; the default repaints the whole view.
    virtual void OnUpdate(View* sender, long hint, void* object);
    /// Draws the view; the painter is already prepared (scroll position).
    virtual void OnDraw(QPainter& painter);
    /// Sets up a painter for drawing outside OnDraw (scroll offset).
    virtual void OnPrepareDC(QPainter& painter);

    /// Attaches the view to its document (the framework does it when it makes the frame).
    void SetDocument(Document* doc);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    friend class Document;
    Document* m_document = nullptr;
};

/// A view larger than its window: vertical and horizontal scroll bars along the right and
/// bottom edges, sizes in pixels.
class ScrollView : public View {
public:
    ScrollView();
    void SetScrollSizes(QSize total, QSize page, QSize line);
    QPoint GetScrollPosition() const;
    QSize TotalSize() const { return m_total; }
    QSize PageSize() const { return m_page; }
    QSize LineSize() const { return m_line; }
    void ScrollTo(QPoint pos);
    void OnPrepareDC(QPainter& painter) override;
    /// The area the view draws in (the widget without its scroll bars).
    QRect ClientRect() const;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

private:
    void LayoutBars();
    QScrollBar* m_vbar;
    QScrollBar* m_hbar;
    QSize m_total, m_page, m_line;
};
