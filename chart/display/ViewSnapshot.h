#pragma once
// A saved copy of a window area: the chart without its overlays, kept so that the chart can be
// put back under moving drawings without drawing it again. The copy is (width + 1) x
// (height + 1) pixels from the window's origin.
#include <QImage>
#include <memory>

#include "ChartRect.h"

class QPainter;

class ViewSnapshot {
public:
    ViewSnapshot();
    ~ViewSnapshot();
    ViewSnapshot(const ViewSnapshot&) = delete;
    ViewSnapshot& operator=(const ViewSnapshot&) = delete;

    /// Copies the rectangle's area (from the origin, one pixel more each way) of the image the
    /// painter draws on; a new buffer when the size changed.
    void Save(QPainter* dc, const ChartRect& r);
    /// The same from an image.
    void Save(const QImage& window, const ChartRect& r);
    /// Puts the saved pixels of the rectangle back at the same place; nothing before a save or
    /// for an all-zero rectangle.
    void Restore(QPainter* dc, const ChartRect& r) const;
    /// A painter on the saved copy (null before a save); ended by EndDraw.
    QPainter* BeginDraw();
    void EndDraw();
    /// Saved, and of the rectangle's width and height.
    bool MatchesSize(const ChartRect& r) const;
    /// The whole copy white.
    void Clear();
    /// Drops the copy.
    void Release();

    bool Valid() const { return m_valid; }
    const QImage& Image() const { return m_bitmap; }

private:
    bool m_valid = false;
    int m_width = 0;
    int m_height = 0;
    QImage m_bitmap;
    std::unique_ptr<QPainter> m_memoryDC;
};
