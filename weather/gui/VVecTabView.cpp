/*
 * Draws a plan's wind or current table by hand and turns mouse moves and clicks into hover,
 * selection and edit requests on the document. BuildRows lays out one TableRow per entry of the
 * list under edit, plus an empty last row, using the font measured in OnInitialUpdate. Paint goes
 * through Render and OnDraw, which read the rows' selected and highlighted flags. OnMouseMove
 * keeps m_hover and those flags in step, and the cut, insert and paste commands rebuild the rows
 * after changing the document. OnInitialUpdate must run before the rows exist, and every rebuild
 * is followed by UpdateScrollSizes.
 */
#include "VVecTabView.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPolygon>
#include <QScrollBar>

#include <algorithm>

namespace {

const QColor kTableGrey(128, 128, 128);
const QColor kLightYellow(255, 255, 128);

// The view's own pointer over the row markers: a small black triangle pointing at the row.
QCursor MarkerCursor() {
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setPen(Qt::white);
    p.setBrush(Qt::black);
    // The tip at (14, 8) is the cursor's hot spot below, so the triangle points at what is under
    // it.
    p.drawPolygon(QPolygon({QPoint(1, 1), QPoint(14, 8), QPoint(1, 15)}));
    p.end();
    return QCursor(picture, 14, 8);
}

}  // namespace

VVecTabView::VVecTabView(VPlnStpDoc& doc, QWidget* parent) : QAbstractScrollArea(parent), m_doc(doc) {
    setObjectName("199");
    setFrameShape(QFrame::Box);
    // Tracking on the viewport delivers moves without a button held, which the hover highlight
    // needs.
    viewport()->setMouseTracking(true);
    setMouseTracking(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);  // the host sizes it to its columns
    // Any scroll repaints, because Render translates by both scroll bar values.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, viewport(), [this] { viewport()->update(); });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, viewport(), [this] { viewport()->update(); });
}

void VVecTabView::OnInitialUpdate() {
    const QFontMetrics metrics(font());
    // Clamped to at least 1, so a font reporting zero cannot make rows or cells of no size.
    m_lineHeight = std::max(1, metrics.lineSpacing());
    m_charWidth = std::max(1, metrics.averageCharWidth());
    BuildRows();
    // The width leaves room for the scroll bar, 25 characters and both frame edges; the height
    // fits seven rows. For example, with a = 8, h = 16, a 15-pixel bar and a 1-pixel frame, the
    // host is asked for 217 by 170.
    if (m_setTableSize)
        m_setTableSize(m_charWidth, m_lineHeight,
                       verticalScrollBar()->sizeHint().width() + 25 * m_charWidth + 2 * frameWidth(),
                       7 * RowHeight() + 2 * frameWidth());
    UpdateScrollSizes();
    Changed();
}

VVecTabView::TableRow VVecTabView::MakeRow(int index, bool hasEntry) const {
    const int a = m_charWidth, h = m_lineHeight, r = RowHeight();
    TableRow row;
    row.hasEntry = hasEntry;
    // The row is never narrower than 23 characters, so the grid lines always reach past the last
    // column.
    row.rect = QRect(0, index * r, std::max(23 * a, viewport()->width()), r);
    const int top = index * r + h / 4 - 2;
    const int d = a / 2 + 3 * a;
    const int xs[4][2] = {{2, 3 * a - a / 2}, {d, d + 8 * a}, {d + 9 * a, d + 14 * a}, {d + 15 * a, d + 20 * a}};
    for (int k = 0; k < 4; ++k) {
        row.cells[k].kind = static_cast<CellKind>(k);
        // Worked for a = 8, h = 16 and row 0: r = 24 and d = 28; the cells start at y 2 and are 20
        // high. The marker spans x 2 to 20, time 28 to 92, speed 100 to 140 and direction 148 to
        // 188.
        row.cells[k].rect = QRect(xs[k][0], top, xs[k][1] - xs[k][0], h + 4);
    }
    return row;
}

void VVecTabView::BuildRows() {
    const int entries = static_cast<int>(m_doc.ListUnderEdit().size());
    m_rows.clear();
    // There are entries + 1 rows; only the last has no entry, and it is where appending happens.
    for (int i = 0; i <= entries; ++i) m_rows.push_back(MakeRow(i, i < entries));
    // The rows are rebuilt fresh, so the selected index is kept only while it still names a row,
    // and its flag is set again.
    if (m_selected >= static_cast<int>(m_rows.size())) m_selected = -1;
    if (m_selected >= 0) m_rows[static_cast<std::size_t>(m_selected)].selected = true;
}

int VVecTabView::ScrollOffset() const { return verticalScrollBar()->value(); }

void VVecTabView::UpdateScrollSizes() {
    const int r = RowHeight();
    const int total = static_cast<int>(m_rows.size()) * r;
    verticalScrollBar()->setSingleStep(r);
    verticalScrollBar()->setPageStep(7 * r);
    // The scroll range is the table height less what the viewport shows. With 10 rows of 24 and a
    // 168-pixel viewport, the maximum is 72.
    verticalScrollBar()->setRange(0, std::max(0, total - viewport()->height()));
    horizontalScrollBar()->setSingleStep(m_charWidth);
    horizontalScrollBar()->setPageStep(6 * m_charWidth);
    horizontalScrollBar()->setRange(0, std::max(0, 23 * m_charWidth - viewport()->width()));
}

void VVecTabView::Changed() {
    viewport()->update();
    if (m_stateChanged) m_stateChanged();
}

QString VVecTabView::CellText(int index, const TableCell& cell) const {
    const TableRow& row = m_rows[static_cast<std::size_t>(index)];
    // The empty row always shows "*", even when selected; an entry row shows ">" only while
    // selected.
    if (cell.kind == kMarker) return row.hasEntry ? (row.selected ? ">" : "") : "*";
    if (!row.hasEntry) return {};
    // A row index is also the entry's index in the list under edit, which holds because BuildRows
    // numbers rows from that list.
    const PlanEntry& e = m_doc.ListUnderEdit()[static_cast<std::size_t>(index)];
    switch (cell.kind) {
    case kTime: return QString::fromStdString(e.time);
    case kSpeed: return QString::fromStdString(e.SpeedText());
    default: return QString::fromStdString(e.DirectionText());
    }
}

void VVecTabView::DrawCell(QPainter& p, const TableRow& row, const TableCell& cell) const {
    // The row's index comes from pointer arithmetic, so row must be an element of m_rows and not a
    // copy.
    const int index = static_cast<int>(&row - m_rows.data());
    if (cell.highlighted && cell.kind != kMarker) {
        p.setPen(Qt::black);
        p.setBrush(kLightYellow);
        p.drawRect(cell.rect.adjusted(0, 0, -1, -1));
        p.setBrush(Qt::NoBrush);
    }
    p.setPen(Qt::black);
    const QString text = CellText(index, cell);
    if (cell.kind == kMarker) {
        p.drawText(cell.rect, Qt::AlignCenter, text);
    } else {
        // Values are right-aligned with a 2-pixel inset, so they clear the cell's right edge and
        // the yellow frame.
        const QRect r(cell.rect.left(), cell.rect.top() + 2, cell.rect.width() - 2, cell.rect.height() - 2);
        p.drawText(r, Qt::AlignRight | Qt::AlignTop, text);
    }
}

void VVecTabView::OnDraw(QPainter& p) const {
    p.setBackgroundMode(Qt::TransparentMode);
    p.setFont(font());
    const int r = RowHeight(), a = m_charWidth;
    const int right = std::max(23 * a, viewport()->width() + horizontalScrollBar()->value());
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        const TableRow& row = m_rows[i];
        for (const TableCell& cell : row.cells) {
            // Every cell is first drawn without its highlight, so the row inversion below never
            // inverts a yellow fill.
            TableCell plain = cell;
            plain.highlighted = false;
            DrawCell(p, row, plain);
        }
        if (row.selected) {
            // Inverts the row: white over it with exclusive or.
            p.save();
            p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
            // The inversion runs from the row's left edge to right, so it also covers the area
            // scrolled into view beyond the row's stored width.
            p.fillRect(QRect(row.rect.left(), row.rect.top(), right, row.rect.height()), Qt::white);
            p.restore();
        }
        p.setPen(kTableGrey);
        const int y = static_cast<int>(i + 1) * r;
        p.drawLine(0, y, right + 1, y);
    }
    const int bottom = static_cast<int>(m_rows.size()) * r;
    p.setPen(kTableGrey);
    // The three vertical lines fall in the gaps between marker, time, speed and direction, at 3a,
    // 12a and 18a.
    for (int x : {3 * a, 12 * a, 18 * a}) p.drawLine(x, 0, x, bottom);
    // The hovered value cell on its own, over the row's inversion.
    if (m_hover.first >= 0 && m_hover.first < static_cast<int>(m_rows.size()) && m_hover.second != kMarker) {
        const TableRow& row = m_rows[static_cast<std::size_t>(m_hover.first)];
        // Drawn last, so the hovered value stays yellow and upright even on a selected, inverted
        // row.
        DrawCell(p, row, row.cells[m_hover.second]);
    }
}

QImage VVecTabView::Render() const {
    // Sized at least 1 by 1, so a collapsed viewport still gives a valid image.
    QImage image(viewport()->size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    // Shifting by the scroll values maps table coordinates, which the rows and cells use, onto the
    // visible window.
    p.translate(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
    OnDraw(p);
    return image;
}

void VVecTabView::paintEvent(QPaintEvent*) {
    const QImage image = Render();
    QPainter p(viewport());
    p.drawImage(0, 0, image);
}

void VVecTabView::resizeEvent(QResizeEvent* e) {
    QAbstractScrollArea::resizeEvent(e);
    // Rows follow the viewport's width but never drop below 23 characters.
    for (auto& row : m_rows) row.rect.setWidth(std::max(23 * m_charWidth, viewport()->width()));
    UpdateScrollSizes();
}

void VVecTabView::ClearHover() {
    if (m_hover.first >= 0 && m_hover.first < static_cast<int>(m_rows.size()))
        m_rows[static_cast<std::size_t>(m_hover.first)].cells[m_hover.second].highlighted = false;
    m_hover = {-1, -1};
    if (m_cursorFlag) {
        m_cursorFlag = false;
        viewport()->unsetCursor();
    }
}

void VVecTabView::OnMouseMove(QPoint point) {
    // The point (-1, -1) sent on leave is kept unshifted; with the scroll offset added it could
    // land inside a cell. Any point with both coordinates negative lies left of x = 2 and matches
    // nothing.
    const QPoint at = point.x() < 0 && point.y() < 0
                          ? point
                          : point + QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
    // Staying inside the same cell changes nothing, which avoids a repaint on every move.
    if (m_hover.first >= 0 && m_hover.first < static_cast<int>(m_rows.size()) &&
        m_rows[static_cast<std::size_t>(m_hover.first)].cells[m_hover.second].rect.contains(at))
        return;
    const bool had = m_hover.first >= 0;
    ClearHover();
    for (std::size_t i = 0; i < m_rows.size() && m_hover.first < 0; ++i) {
        TableRow& row = m_rows[i];
        // The value cells first, then the marker.
        for (int k : {kTime, kSpeed, kDirection, kMarker}) {
            if (!row.cells[k].rect.contains(at)) continue;
            row.cells[k].highlighted = true;
            m_hover = {static_cast<int>(i), k};
            if (k == kMarker) {
                m_cursorFlag = true;
                viewport()->setCursor(MarkerCursor());
            }
            break;
        }
    }
    // A repaint is needed only when a highlight was removed or a new one set.
    if (had || m_hover.first >= 0) viewport()->update();
}

void VVecTabView::SetSelection(int row) {
    if (m_selected >= 0 && m_selected < static_cast<int>(m_rows.size()))
        m_rows[static_cast<std::size_t>(m_selected)].selected = false;
    // Choosing the selected row again, or an out-of-range row such as -1, leaves nothing selected.
    // The old row's flag was already cleared above.
    if (row == m_selected || row < 0 || row >= static_cast<int>(m_rows.size())) {
        m_selected = -1;
        return;
    }
    m_selected = row;
    m_rows[static_cast<std::size_t>(row)].selected = true;
}

void VVecTabView::ToggleSelect(int row, bool clear) {
    if (row < 0 || row >= static_cast<int>(m_rows.size())) return;
    if (clear) {
        m_rows[static_cast<std::size_t>(row)].selected = false;
        m_selected = -1;
        return;
    }
    SetSelection(row);
}

void VVecTabView::OnLButtonDown(QPoint point) {
    // The hover is refreshed at the click point first, so the click acts on the cell under it even
    // with no move before it.
    OnMouseMove(point);
    const auto [row, kind] = m_hover;
    // A click outside every cell changes nothing but still tells the host.
    if (row < 0) {
        if (m_stateChanged) m_stateChanged();
        return;
    }
    if (kind == kMarker) {
        ToggleSelect(row, false);
    } else {
        // The value's kind minus one gives the field index: time 0, speed 1, direction 2. The
        // empty row has no entry to edit.
        if (m_rows[static_cast<std::size_t>(row)].hasEntry) m_doc.EditEntry(row, kind - 1);
        // A value click on an unselected row drops the selection; a click on the selected row
        // keeps it.
        if (row != m_selected) SetSelection(-1);
    }
    Changed();
}

void VVecTabView::mouseMoveEvent(QMouseEvent* e) { OnMouseMove(e->position().toPoint()); }

void VVecTabView::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) OnLButtonDown(e->position().toPoint());
}

void VVecTabView::leaveEvent(QEvent* e) {
    OnMouseMove(QPoint(-1, -1));
    QAbstractScrollArea::leaveEvent(e);
}

void VVecTabView::CutSelected() {
    // The empty row holds nothing to cut.
    if (m_selected < 0 || !m_rows[static_cast<std::size_t>(m_selected)].hasEntry) return;
    // The hover indices may name a row that no longer exists after the rebuild, so the hover is
    // dropped first.
    ClearHover();
    const int row = m_selected;
    m_doc.CutEntry(row);
    BuildRows();
    UpdateScrollSizes();
    // The row now shows the entry that followed; on the empty row the selection ends.
    if (!m_rows[static_cast<std::size_t>(row)].hasEntry) SetSelection(-1);
    Changed();
}

void VVecTabView::InsertBefore(std::optional<PlanEntry> entry) {
    if (m_selected < 0) return;
    const int row = m_selected;
    // The old row's flag is cleared before the document changes; BuildRows then marks row + 1 from
    // m_selected.
    m_rows[static_cast<std::size_t>(row)].selected = false;
    m_selected = -1;
    const PlanEntry e = entry ? *entry : m_doc.NewEntry();
    const bool onEntry = m_rows[static_cast<std::size_t>(row)].hasEntry;
    if (onEntry)
        m_doc.InsertEntry(e, row);
    else
        m_doc.AddEntry(e);
    // The selection stays with the row it was on: below the new entry, or the new empty row.
    m_selected = row + 1;
    BuildRows();
    UpdateScrollSizes();
    // Once the table is taller than the seven rows the host shows, the view scrolls down one row,
    // so the selection moves by the same amount as the row.
    if (m_rows.size() > 7) verticalScrollBar()->setValue(verticalScrollBar()->value() + RowHeight());
    Changed();
}

void VVecTabView::Paste() {
    // Without a row to paste at, the cut entry stays where it is rather than being lost.
    if (m_selected < 0) return;
    if (auto e = m_doc.TakeCutEntry()) InsertBefore(*e);
}
