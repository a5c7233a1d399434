/*
 * Draws and drives the record grid. The view owns one GridRow per model record plus a trailing row
 * with record -1, and each row owns a selector cell and one GridTextCell per column, laid out from
 * the font's line height and character width. Mouse input runs through MouseMoveTo, which
 * hit-tests rows into m_hover, and mousePressEvent, which clicks that cell; a data-cell click
 * opens the shared QLineEdit over the cell, the event filter moves or closes it, and EndEdit hands
 * modified text back to the model. Rows are rebuilt after every insert, cut or model change, which
 * resets the hover, selection and edit pointers into the old rows. The selection lives both in
 * each row's selected flag and in m_selected, and SetSelectedRow keeps the two together. Two
 * helpers for editor dialogs come last.
 */
#include "GridEditView.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <algorithm>

#include "RuleColour.h"
#include "UiServices.h"

namespace {
// The cell under the mouse: black on light yellow, whatever the palette.
const QColor kHoverColour(255, 255, 128);
}  // namespace

// ---- cells --------------------------------------------------------------------------------

GridCell* GridTextCell::HitTest(QPainter*, QPoint p) {
    // Hover is set, and a repaint requested, only when the pointer enters the cell, and never on a
    // cell being edited, which draws no highlight.
    if (!m_rect.contains(p)) return nullptr;
    if (!hover && !editing) {
        hover = 1;
        m_row->View()->viewport()->update();
    }
    return this;
}

void GridTextCell::Leave(QPainter*) {
    hover = 0;
    // An edited cell was never highlighted, so leaving it needs no repaint.
    if (!editing) m_row->View()->viewport()->update();
}

void GridTextCell::Draw(QPainter& dc, bool inRowPass) {
    GridEditView* view = m_row->View();
    // The pen is saved because the highlight switches it to black; it is restored before the
    // selection inversion.
    const QPen ink = dc.pen();
    if (hover && !editing) {
        dc.setPen(Qt::black);
        dc.setBrush(kHoverColour);
        dc.drawRect(m_rect);
        dc.setBrush(Qt::NoBrush);
    }
    // hideWhileEditing leaves the cell blank under the edit control; the trailing row (record -1)
    // shows no text.
    const bool hide = editing && view->Columns()[static_cast<std::size_t>(m_column)].hideWhileEditing;
    if (m_row->Record() >= 0 && !hide && view->Model() != nullptr)
        dc.drawText(m_rect.adjusted(2, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                    view->Model()->Text(m_row->Record(), m_column));
    dc.setPen(ink);
    // Outside the row pass, a cell of a selected row inverts itself with a not-destination fill
    // unless it is hovered. GridRow::Draw instead inverts the whole row after drawing its cells.
    if (!inRowPass && m_row->selected && !hover) {
        dc.setCompositionMode(QPainter::RasterOp_NotDestination);
        dc.fillRect(m_rect, Qt::black);
        dc.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
}

bool GridTextCell::Click() {
    GridEditView* view = m_row->View();
    // A click on a data cell ends the row selection, clearing both the row's flag and the view's
    // pointer. The trailing row has no record, so no edit opens there.
    m_row->selected = false;
    view->SetSelectedRow(nullptr);
    if (m_row->Record() >= 0 && view->Model() != nullptr) {
        editing = true;
        view->StartEdit(this, view->Model()->Text(m_row->Record(), m_column),
                        view->Columns()[static_cast<std::size_t>(m_column)].editLimit);
    }
    return true;
}

void GridTextCell::SetText(const QString& text) {
    GridEditView* view = m_row->View();
    if (m_row->Record() >= 0 && view->Model() != nullptr)
        view->Model()->SetText(m_row->Record(), m_column, text);
}

// Unlike data cells, the selector requests no repaint itself; MouseMoveTo repaints after each hit
// test.
GridCell* GridSelectorCell::HitTest(QPainter*, QPoint p) {
    if (!m_rect.contains(p)) return nullptr;
    hover = 1;
    return this;
}

void GridSelectorCell::Draw(QPainter& dc, bool) {
    QString mark;
    if (m_row->Record() < 0) mark = QStringLiteral("*");
    else if (m_row->selected) mark = QStringLiteral(">");
    dc.drawText(m_rect, Qt::AlignCenter, mark);
}

bool GridSelectorCell::Click() {
    // One click selects the row, a second one clears the selection.
    m_row->selected = !m_row->selected;
    m_row->View()->SetSelectedRow(m_row->selected ? m_row : nullptr);
    return true;
}

// ---- rows ---------------------------------------------------------------------------------

GridRow::GridRow(GridEditView* view, int record, QRect rect)
    : m_view(view), m_record(record), m_rect(rect) {
    // Example with h = 16 and w = 8: cells start 2 below the row top and are 20 high; the selector
    // starts at x 2 and is 18 wide. The first data column starts at 28, a 14-wide column ends at
    // 140, and the next column starts at 148.
    const int h = view->LineHeight(), w = view->CharWidth();
    const int top = rect.top() + h / 4 - 2;
    const int height = h + 4;
    m_selector = std::make_unique<GridSelectorCell>(this, QRect(2, top, 3 * w - w / 2 - 2, height));
    int x = 3 * w + w / 2;
    int column = 0;
    for (const GridColumn& c : view->Columns()) {
        m_cells.push_back(std::make_unique<GridTextCell>(this, column++,
                                                         QRect(x, top, c.width * w, height)));
        x += c.width * w + w;
    }
}

GridCell* GridRow::HitTest(QPainter* dc, QPoint p) {
    // Data cells are tried first and the selector last; the first cell that takes the point wins.
    for (auto& c : m_cells)
        if (GridCell* hit = c->HitTest(dc, p)) return hit;
    return m_selector->HitTest(dc, p);
}

void GridRow::Draw(QPainter& dc) {
    m_selector->Draw(dc, true);
    for (auto& c : m_cells) c->Draw(dc, true);
    // The inversion comes after the cells so it covers their text too, turning the whole row rect
    // into inverse colours.
    if (selected) {
        dc.setCompositionMode(QPainter::RasterOp_NotDestination);
        dc.fillRect(m_rect, Qt::black);
        dc.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
}

// ---- view ---------------------------------------------------------------------------------

GridEditView::GridEditView(std::vector<GridColumn> columns, QWidget* parent)
    : QAbstractScrollArea(parent), m_columns(std::move(columns)) {
    const QFontMetrics fm(font());
    m_h = fm.lineSpacing();
    m_w = std::max(fm.averageCharWidth(), fm.horizontalAdvance(QLatin1Char('0')));
    // Mouse tracking delivers moves without a pressed button, which hover needs.
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(true);
    viewport()->setBackgroundRole(QPalette::Base);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The single edit control is a child of the viewport, so its position is in viewport
    // coordinates and it is moved by hand when the view scrolls. The filter lets the view take the
    // keys it uses for movement.
    m_edit = new QLineEdit(viewport());
    m_edit->setObjectName(QString::number(kIdEdit));
    m_edit->setFrame(false);
    m_edit->hide();
    m_edit->installEventFilter(this);
    BuildRows();
}

// The edit is a child widget and outlives this body, so its filter pointing at the view is removed
// first.
GridEditView::~GridEditView() { m_edit->removeEventFilter(this); }

int GridEditView::GridWidth() const {
    // The width is the 3w selector column plus each column's width and a w gap. With w = 8 and
    // widths 14, 5, 11 and 12 that is 24 + 336 + 32 = 392.
    int x = 3 * m_w;
    for (const auto& c : m_columns) x += c.width * m_w + m_w;
    return x;
}

QSize GridEditView::sizeHint() const {
    return QSize(GridWidth() + verticalScrollBar()->sizeHint().width() + 2 * frameWidth(),
                 kVisibleRows * RowPitch() + 2 * frameWidth());
}

void GridEditView::SetModel(GridModel* model) {
    // m_model is replaced before BuildRows runs, so with a null model the EndEdit inside BuildRows
    // writes no open text.
    m_model = model;
    BuildRows();
}

void GridEditView::BuildRows() {
    // Every pointer into the old rows is cleared before they are destroyed. With a model there are
    // RecordCount() + 1 rows, the last with record -1; without one there are none, not even the
    // trailing row.
    EndEdit();
    m_hover = nullptr;
    m_selected = nullptr;
    m_editCell = nullptr;
    m_rows.clear();
    const int count = m_model != nullptr ? m_model->RecordCount() : 0;
    const int p = RowPitch();
    const int width = GridWidth() + verticalScrollBar()->sizeHint().width();
    if (m_model != nullptr)
        for (int i = 0; i <= count; ++i)
            m_rows.push_back(std::make_unique<GridRow>(this, i < count ? i : -1,
                                                       QRect(0, i * p, width, p)));
    SetScrollSizes();
    // The view returns to the top after each rebuild.
    verticalScrollBar()->setValue(0);
    viewport()->update();
}

void GridEditView::SetScrollSizes() {
    const int p = RowPitch();
    const int total = static_cast<int>(m_rows.size()) * p;
    // The scroll bar ranges over what does not fit: 12 rows of pitch 24 in a 240-high viewport
    // give 0 to 48. A page is 9 rows.
    verticalScrollBar()->setRange(0, std::max(0, total - viewport()->height()));
    verticalScrollBar()->setPageStep(9 * p);
    verticalScrollBar()->setSingleStep(p);
}

void GridEditView::SetSelectedRow(GridRow* row) {
    // Selecting the selected row again clears it. Otherwise the previous row's flag is cleared
    // before the new one is set, so at most one row carries the flag.
    if (row != nullptr && row == m_selected) {
        row->selected = false;
        m_selected = nullptr;
    } else {
        if (m_selected != nullptr) m_selected->selected = false;
        m_selected = row;
        if (row != nullptr) row->selected = true;
    }
    viewport()->update();
}

void GridEditView::StartEdit(GridTextCell* cell, const QString& text, int limit) {
    m_editCell = cell;
    const int p = RowPitch();
    const int scroll = verticalScrollBar()->value();
    const QRect r = cell->Rect();
    // A cell below the visible part is scrolled to the top. A cell above it is placed so the view
    // starts 9 rows above its bottom. Example: with scroll 0, a 240-high viewport and a cell top
    // of 250, the scroll becomes 250.
    if (r.top() >= scroll + viewport()->height())
        verticalScrollBar()->setValue(r.top());
    else if (r.bottom() <= scroll)
        verticalScrollBar()->setValue(r.bottom() - 9 * p);
    m_edit->setMaxLength(limit);
    m_edit->setText(text);
    // Modified is reset so EndEdit writes only text the user changed.
    m_edit->setModified(false);
    // The cell rect is shifted into viewport coordinates by the scroll value and inset 2 on each
    // side.
    m_edit->setGeometry(r.translated(2, 2 - verticalScrollBar()->value()).adjusted(0, 0, -2, -2));
    m_edit->show();
    m_edit->setFocus();
    m_edit->selectAll();
}

void GridEditView::EndEdit() {
    if (m_editCell == nullptr) return;
    GridTextCell* cell = m_editCell;
    // The pointer is cleared before the write, so a nested EndEdit returns at once.
    m_editCell = nullptr;
    if (m_edit->isModified()) cell->SetText(m_edit->text());
    m_edit->setModified(false);
    m_edit->hide();
    cell->editing = false;
    // Focus goes back to the view from the hidden edit.
    setFocus();
    viewport()->update();
}

GridTextCell* GridEditView::Neighbour(GridTextCell* cell, int key, bool shift) {
    // The row index is looked up by comparing row pointers.
    int row = 0;
    while (row < static_cast<int>(m_rows.size()) && m_rows[static_cast<std::size_t>(row)].get() != cell->Row())
        ++row;
    int column = cell->Column();
    const int columns = static_cast<int>(m_columns.size());
    // Up and Down keep the column. Tab steps right, wrapping from the last column to column 0 of
    // the next row; with shift it steps left, wrapping to the last column of the previous row.
    // With 4 columns, Tab on column 3 of row 2 gives column 0 of row 3.
    if (key == Qt::Key_Up) --row;
    else if (key == Qt::Key_Down) ++row;
    else if (shift) {
        if (--column < 0) column = columns - 1, --row;
    } else if (++column >= columns) {
        column = 0;
        ++row;
    }
    // Moving above the first row or below the trailing row gives null; the trailing row itself is
    // a valid target.
    if (row < 0 || row >= static_cast<int>(m_rows.size())) return nullptr;
    return m_rows[static_cast<std::size_t>(row)]->Cells()[static_cast<std::size_t>(column)].get();
}

void GridEditView::MoveEdit(int key, bool shift) {
    GridTextCell* cell = m_editCell;
    // The neighbour is found while m_editCell still names the open cell; EndEdit does not rebuild
    // rows, so the pointer stays valid. A click on a trailing-row cell opens nothing, so Tab into
    // that row just ends the edit.
    GridTextCell* next = cell != nullptr ? Neighbour(cell, key, shift) : nullptr;
    EndEdit();
    if (next != nullptr) next->Click();
    viewport()->update();
    Changed();
}

bool GridEditView::eventFilter(QObject* watched, QEvent* e) {
    if (watched == m_edit && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        switch (k->key()) {
            case Qt::Key_Tab:
            case Qt::Key_Return:
            case Qt::Key_Enter:
                // Tab, Return and Enter all advance; Shift reverses the direction.
                MoveEdit(Qt::Key_Tab, k->modifiers() & Qt::ShiftModifier);
                return true;
            case Qt::Key_Backtab:
                // Shift+Tab arrives as Backtab.
                MoveEdit(Qt::Key_Tab, true);
                return true;
            case Qt::Key_Up:
            case Qt::Key_Down:
                MoveEdit(k->key(), false);
                return true;
            case Qt::Key_Escape:
                // Clearing modified makes EndEdit drop the typed text.
                m_edit->setModified(false);
                EndEdit();
                return true;
            default: break;
        }
    }
    if (watched == m_edit && e->type() == QEvent::ShortcutOverride) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Escape || k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            e->accept();  // the edit takes every key, the dialog's default buttons none
            return true;
        }
    }
    return QAbstractScrollArea::eventFilter(watched, e);
}

void GridEditView::Insert(bool fromClipboard) {
    // A selected row is needed; the trailing row inserts at RecordCount(), which appends.
    if (m_selected == nullptr || m_model == nullptr) return;
    EndEdit();
    const int count = m_model->RecordCount();
    const int record = m_selected->Record() < 0 ? count : m_selected->Record();
    const bool onTrailing = m_selected->Record() < 0;
    if (!m_model->Insert(record, fromClipboard)) return;
    BuildRows();
    // The selection moves with the record it was on; the trailing row stays selected.
    const int row = onTrailing ? static_cast<int>(m_rows.size()) - 1 : record + 1;
    if (row < static_cast<int>(m_rows.size())) SetSelectedRow(m_rows[static_cast<std::size_t>(row)].get());
    if (m_rows.size() > 7) verticalScrollBar()->setValue(verticalScrollBar()->value() + RowPitch());
    viewport()->update();
    Changed();
}

void GridEditView::Cut() {
    // The trailing row has nothing to cut.
    if (m_selected == nullptr || m_selected->Record() < 0 || m_model == nullptr) return;
    EndEdit();
    const int record = m_selected->Record();
    if (!m_model->Cut(record)) return;
    BuildRows();
    // The selection stays at the same index, which now holds the following record. Cutting the
    // last record, for example index 2 of 3, leaves 2 records and no selection, because the
    // rebuild cleared it.
    if (record < m_model->RecordCount()) SetSelectedRow(m_rows[static_cast<std::size_t>(record)].get());
    viewport()->update();
    Changed();
}

void GridEditView::ConnectRowButtons(QPushButton* insert, QPushButton* cut, QPushButton* paste) {
    connect(insert, &QPushButton::clicked, this, [this] { Insert(false); });
    connect(cut, &QPushButton::clicked, this, [this] { Cut(); });
    connect(paste, &QPushButton::clicked, this, [this] { Paste(); });
}

void GridEditView::MouseMoveTo(QPoint viewportPoint) {
    // Rows are laid out in content coordinates, so the scroll value is added. A negative
    // coordinate, such as leaveEvent's (-1, -1), means the pointer has left.
    const QPoint p = viewportPoint + QPoint(0, verticalScrollBar()->value());
    const bool outside = viewportPoint.x() < 0 || viewportPoint.y() < 0;
    if (m_hover != nullptr) {
        // Staying on the same cell changes nothing. Otherwise the old cell is told it was left,
        // and the cursor is reset.
        if (!outside && m_hover->HitTest(nullptr, p) == m_hover) return;
        m_hover->Leave(nullptr);
        m_hover = nullptr;
        viewport()->unsetCursor();
    }
    if (outside) return;
    for (auto& row : m_rows)
        if (GridCell* hit = row->HitTest(nullptr, p)) {
            m_hover = hit;
            // The pointing-hand cursor marks the selector.
            if (hit == &row->Selector()) viewport()->setCursor(Qt::PointingHandCursor);
            break;
        }
    viewport()->update();
}

void GridEditView::mouseMoveEvent(QMouseEvent* e) { MouseMoveTo(e->position().toPoint()); }

void GridEditView::leaveEvent(QEvent* e) {
    MouseMoveTo(QPoint(-1, -1));
    QAbstractScrollArea::leaveEvent(e);
}

void GridEditView::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) {
        // The hover is refreshed at the press point first, so a click without a preceding move
        // still hits. An edit on another cell is ended before the click opens the next one, and
        // Changed runs after any press, whatever the button.
        MouseMoveTo(e->position().toPoint());
        if (m_hover != nullptr) {
            if (m_editCell != nullptr && m_editCell != m_hover) EndEdit();
            if (m_hover->Click()) viewport()->update();
        }
    }
    Changed();
}

void GridEditView::scrollContentsBy(int, int) {
    // The edit follows its cell. dx and dy are unused because the position comes from the scroll
    // value.
    if (m_editCell != nullptr)
        m_edit->move(m_editCell->Rect().left() + 2,
                     m_editCell->Rect().top() + 2 - verticalScrollBar()->value());
    viewport()->update();
}

std::vector<GridEditView::TextBox> GridEditView::TextBoxes() const {
    std::vector<TextBox> boxes;
    if (m_model == nullptr) return boxes;
    const QFontMetrics fm(font());
    const QPoint scroll(0, -verticalScrollBar()->value());
    for (const auto& row : m_rows) {
        // Skips the trailing row and empty texts. ink uses the same inset and flags as
        // GridTextCell::Draw, so it matches where the text is drawn.
        if (row->Record() < 0) continue;
        for (const auto& cell : row->Cells()) {
            const QString text = m_model->Text(row->Record(), cell->Column());
            if (text.isEmpty()) continue;
            const QRect room = cell->Rect().translated(scroll);
            boxes.push_back({text,
                             fm.boundingRect(room.adjusted(2, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                                             text),
                             room});
        }
    }
    return boxes;
}

void GridEditView::paintEvent(QPaintEvent*) {
    // Texts in the palette's text colour on its base colour (the viewport's ground).
    QPainter dc(viewport());
    const QColor ink = viewport()->palette().color(QPalette::Text);
    const QColor rule = RuleColour(viewport()->palette().color(QPalette::Base), ink);
    dc.setPen(ink);
    // Drawing is done in content coordinates by shifting the painter up by the scroll value.
    dc.translate(0, -verticalScrollBar()->value());
    const int p = RowPitch();
    const int width = viewport()->width() + 1;
    int i = 0;
    for (auto& row : m_rows) {
        row->Draw(dc);
        dc.setPen(rule);
        // A rule is drawn under each row, one pixel past the viewport width.
        dc.drawLine(0, (i + 1) * p, width, (i + 1) * p);
        dc.setPen(ink);
        ++i;
    }
    const int bottom = static_cast<int>(m_rows.size()) * p;
    dc.setPen(rule);
    // Vertical rules fall at the selector's end and after each column's gap, down to the last row.
    // With w = 8 and a first width of 14 they are at 24 and 144.
    int x = 3 * m_w;
    dc.drawLine(x, 0, x, bottom);
    for (const auto& c : m_columns) {
        x += c.width * m_w + m_w;
        dc.drawLine(x, 0, x, bottom);
    }
}

QPushButton* EditorButton(QWidget* parent, int id, const char* text) {
    auto* b = new QPushButton(QString::fromLatin1(text), parent);
    b->setObjectName(QString::number(id));
    // The button is not auto-default, so Return in the dialog never presses it.
    b->setAutoDefault(false);
    return b;
}

bool MayCloseAfterSavePrompt(bool modified, const std::string& what,
                             const std::function<bool()>& write, bool& saved) {
    // Cancel or a failed write keeps the dialog open; No closes without writing and leaves saved
    // as it was.
    if (!modified) return true;
    const int answer =
        Ui().MessageBox("Save changes to " + what + "?", MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer == IDCANCEL) return false;
    if (answer == IDYES) {
        if (!write()) return false;
        saved = true;
    }
    return true;
}
