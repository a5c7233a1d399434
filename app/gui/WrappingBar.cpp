#include "WrappingBar.h"

#include <QLayout>
#include <QResizeEvent>
#include <algorithm>
#include <vector>

namespace {

// Places its items in rows at their size hints, each row as full as the width allows, the items
// of a row centred on its middle.
class WrappingLayout : public QLayout {
public:
    explicit WrappingLayout(QWidget* parent) : QLayout(parent) {}
    ~WrappingLayout() override {
        while (QLayoutItem* item = takeAt(0)) delete item;
    }

    void addItem(QLayoutItem* item) override { m_items.push_back(item); }
    int count() const override { return static_cast<int>(m_items.size()); }
    QLayoutItem* itemAt(int index) const override {
        return index >= 0 && index < count() ? m_items[static_cast<std::size_t>(index)] : nullptr;
    }
    QLayoutItem* takeAt(int index) override {
        if (index < 0 || index >= count()) return nullptr;
        QLayoutItem* item = m_items[static_cast<std::size_t>(index)];
        m_items.erase(m_items.begin() + index);
        return item;
    }
    Qt::Orientations expandingDirections() const override { return {}; }
    // The rows' height at a width. Not offered as Qt's height for width: a tool bar asks none,
    // and a box layout would ask it at the width of the size hint, every piece on one row.
    int HeightAt(int width) const { return Place(QRect(0, 0, width, 0), false); }

    // Every item on one row.
    QSize sizeHint() const override {
        int width = 0, height = 0, shown = 0;
        for (QLayoutItem* item : m_items) {
            if (item->isEmpty()) continue;
            width += item->sizeHint().width();
            height = std::max(height, item->sizeHint().height());
            ++shown;
        }
        width += std::max(shown - 1, 0) * Gap();
        const QMargins m = contentsMargins();
        return QSize(width + m.left() + m.right(), height + m.top() + m.bottom());
    }
    // The widest and the tallest item (the rows' height comes with the width).
    QSize minimumSize() const override {
        QSize size;
        for (QLayoutItem* item : m_items)
            if (!item->isEmpty()) size = size.expandedTo(item->sizeHint());
        return size.grownBy(contentsMargins());
    }
    void setGeometry(const QRect& rect) override {
        QLayout::setGeometry(rect);
        Place(rect, true);
    }

private:
    int Gap() const { return std::max(spacing(), 0); }

    // The height the items take in rect's width; with move, they are put there.
    int Place(const QRect& rect, bool move) const {
        const QRect area = rect.marginsRemoved(contentsMargins());
        int top = area.top();
        std::size_t first = 0;  // the current row's first item
        while (first < m_items.size()) {
            // The row: items while they fit, and at least one.
            int width = 0, height = 0;
            std::size_t end = first;
            for (; end < m_items.size(); ++end) {
                QLayoutItem* item = m_items[end];
                if (item->isEmpty()) continue;
                const QSize hint = item->sizeHint();
                const int wider = width + (width > 0 ? Gap() : 0) + hint.width();
                if (width > 0 && wider > area.width()) break;
                width = wider;
                height = std::max(height, hint.height());
            }
            if (move) {
                int x = area.left();
                for (std::size_t i = first; i < end; ++i) {
                    QLayoutItem* item = m_items[i];
                    if (item->isEmpty()) continue;
                    const QSize hint = item->sizeHint();
                    const int w = std::min(hint.width(), area.width());
                    const int y = top + (height - hint.height()) / 2;
                    item->setGeometry(QRect(x, y, w, hint.height()));
                    x += w + Gap();
                }
            }
            if (height > 0) top += height + Gap();
            first = end;
        }
        const int used = top > area.top() ? top - Gap() - area.top() : 0;
        const QMargins m = contentsMargins();
        return used + m.top() + m.bottom();
    }

    std::vector<QLayoutItem*> m_items;
};

}  // namespace

WrappingBar::WrappingBar(QMargins margins, QWidget* parent) : QWidget(parent) {
    auto* layout = new WrappingLayout(this);
    layout->setContentsMargins(margins);
}

QSize WrappingBar::sizeHint() const {
    QSize hint = QWidget::sizeHint();
    if (m_laidOutWidth > 0)
        hint.setHeight(static_cast<const WrappingLayout*>(layout())->HeightAt(m_laidOutWidth));
    return hint;
}

void WrappingBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int width = event->size().width();
    if (width == m_laidOutWidth) return;
    const int before = sizeHint().height();
    m_laidOutWidth = width;
    // The rows change with the width: the bar asks its tool bar for the height they take.
    if (sizeHint().height() != before) updateGeometry();
}
