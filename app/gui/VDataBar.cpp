/*
 * Implements the data bar widget and its cells. VDataBar reads the cell count and settings from
 * its layout file, computes a geometry for the present width and builds one DataBarCell per slot.
 * Each cell owns its variable, damping factor, optional smoothing object and last value text.
 * Refresh asks every cell for new text on each tick and repaints only the value boxes that
 * changed, while paintEvent draws the grid, names and values. A press goes through BeginPress and
 * a 500 ms timer to FinishPress, which either configures a cell through the replaceable chooser or
 * starts a drag. Drops reorder the settings through DropDataBarCell, and every change is written
 * back with SaveLayout.
 */
#include "VDataBar.h"

#include <QApplication>
#include <QCursor>
#include <QDrag>
#include <QDragEnterEvent>
#include <QFontMetrics>
#include <QMimeData>
#include <QPainter>
#include <QTimer>

#include "AtomicFile.h"
#include "Clock.h"
#include "DataFolder.h"
#include "DisplayFonts.h"
#include "DisplayVariables.h"
#include "FloatValue.h"
#include "VariableDampingDialog.h"

namespace {

// The hover colour is fixed and does not follow the palette.
const QColor kHoverColour(255, 255, 128);

// The variable dialog with "<none>" first and the damping choice.
std::optional<DataBarSetting> PlainVariableChooser(int variable, float factor) {
    VariableDampingDialog dlg(QApplication::activeWindow());
    dlg.m_listNone = 1;
    dlg.m_showDamping = 1;
    dlg.m_selection = variable + 1;
    dlg.m_dampingFactor = factor;
    for (int i = 0; i < Variables().Count(); ++i) dlg.m_names.push_back(Variables().Name(i));
    if (dlg.exec() != QDialog::Accepted) return std::nullopt;
    return DataBarSetting{dlg.m_selection, dlg.m_dampingFactor};
}

VDataBar::VariableChooser& Chooser() {
    // A function-local static, so the default exists before any SetVariableChooser call. It is
    // shared by every bar.
    static VDataBar::VariableChooser chooser = PlainVariableChooser;
    return chooser;
}

}  // namespace

// ---- DataBarCell ------------------------------------------------------------------------------

DataBarCell::DataBarCell(VDataBar* bar, QRect rect, int index, DataBarSetting setting)
    : m_bar(bar), m_rect(rect), m_index(index), m_variable(setting.variable),
      m_factor(setting.factor) {
    // Only variables the table holds get a smoothing object. Without one, UpdateValue formats the
    // current value directly.
    if (Variables().Holds(m_variable)) m_smoothing = Variables().NewSmoothingValue(m_variable);
}

DataBarCell::~DataBarCell() = default;

QRect DataBarCell::ValueBox() const {
    const int w = m_bar->DefaultCharWidth();
    // Six default characters wide and centred under the name rectangle. Example: left 0, width 90
    // and w 7 give a centre of 45 and a left edge of 24, so the box spans 42 pixels starting just
    // below the rectangle.
    const int left = (m_rect.left() + m_rect.left() + m_rect.width()) / 2 - 3 * w;
    const int lineHeight = QFontMetrics(m_bar->font()).height() + QFontMetrics(m_bar->font()).leading();
    return {left, m_rect.top() + m_rect.height(), 6 * w, lineHeight};
}

void DataBarCell::Paint(QPainter& painter) const {
    // A variable number past the end of the table paints nothing, leaving the face fill from
    // paintEvent.
    if (m_variable >= Variables().Count()) return;
    const QColor face = m_bar->palette().button().color();
    if (m_hover) {
        // Black on the fixed yellow, framed in black, whatever the palette.
        painter.setBrush(kHoverColour);
        painter.setPen(Qt::black);
        painter.drawRect(m_rect.adjusted(0, 0, -1, -1));
    } else {
        painter.fillRect(m_rect, face);
    }
    // An empty cell (-1) shows only the face or the hover frame.
    if (m_variable < 0) return;
    // The underlined font marks a damped cell, meaning any factor other than exactly 1.
    painter.setFont(m_bar->NameFont(m_factor != 1.0f));
    // On the button face, the face's text colour.
    if (!m_hover) painter.setPen(m_bar->palette().buttonText().color());
    painter.drawText(m_rect, Qt::AlignCenter | Qt::TextSingleLine,
                     QString::fromStdString(Variables().Name(m_variable)));
}

bool DataBarCell::Configure() {
    const auto chosen = VDataBar::ChooseVariable(m_variable, m_factor);
    // Cancel leaves the cell untouched and reports no change.
    if (!chosen) return false;
    // Any negative choice is normalised to -1.
    m_variable = chosen->variable < 0 ? -1 : chosen->variable;
    m_smoothing.reset();
    m_smoothingStarted = false;
    if (m_variable == -1) {
        m_clearPending = true;  // the old value goes at the next refresh; the factor stays
    } else {
        m_smoothing = Variables().NewSmoothingValue(m_variable);
        // The factor is taken only when a variable is chosen.
        m_factor = chosen->factor;
    }
    // The choice is recorded in the bar's settings and saved at once. A failed save is reported,
    // but the cell keeps the choice.
    m_bar->SetCell(m_index, m_variable, m_factor);
    m_bar->SaveLayout();
    return true;
}

// Used by drops. Unlike Configure, it takes the factor even for -1 and neither saves nor touches
// the bar's settings.
void DataBarCell::SetVariable(int variable, float factor) {
    m_variable = variable;
    m_factor = factor;
    m_smoothing.reset();
    m_smoothingStarted = false;
    if (variable != -1 && Variables().Holds(variable))
        m_smoothing = Variables().NewSmoothingValue(variable);
    if (variable == -1) m_clearPending = true;
}

void DataBarCell::UpdateValue(bool newSecond) {
    // An empty cell with nothing to clear leaves its text alone, so Refresh sees no change.
    if (m_variable == -1 && !m_clearPending) return;
    // The clear happens once, on the first tick after the cell was emptied.
    if (m_clearPending) {
        m_clearPending = false;
        m_text.clear();
        return;
    }
    // A variable the table lacks shows no value.
    if (!Variables().Holds(m_variable)) {
        m_text.clear();
        return;
    }
    const float now = Variables().Value(m_variable);
    std::string text;
    if (m_smoothing) {
        // A damped cell changes only when the wall-clock second changes. A factor of exactly 1
        // updates on every tick.
        if (m_factor != 1.0f && !newSecond) return;
        // The smoothing starts on the first reading an instrument gave: until then the variable
        // holds 0 or the no-value marker, and smoothing from there would take minutes to catch
        // up (an angle would even go round the long way).
        if (!m_smoothingStarted) {
            m_smoothing->Set(now);
            // The state is reset on every tick until a nonzero, real reading arrives. Only after
            // that does MoveToward damp the value.
            m_smoothingStarted = now != 0.0f && now != FloatValue::kNoValue;
        } else {
            m_smoothing->MoveToward(now, m_factor);
        }
        text = Variables().Format(m_variable, m_smoothing->Value(), 5);
    } else {
        text = Variables().FormatCurrent(m_variable, 5);
    }
    // Truncated to the five characters requested from the formatter. paintEvent draws half a
    // character in from the box's left edge, clipped to the six-character box.
    m_text = text.substr(0, 5);
}

// ---- VDataBar ---------------------------------------------------------------------------------

VDataBar::VDataBar(QWidget* parent) : QWidget(parent) {
    setAcceptDrops(true);
    setMouseTracking(true);
    setAutoFillBackground(true);
    // The bar has zero height until a layout is loaded, and Layout then sets the real height.
    setFixedHeight(0);
    setObjectName("59392");
    // Measures with the default font so that the character sizes exist before any layout.
    Measure();
}

VDataBar::~VDataBar() = default;

QFont VDataBar::NameFont(bool damped) const {
    // Display fonts 0 (names) and 3 (underlined, for damped cells).
    if (g_displayFonts) return g_displayFonts->Font(damped ? 3 : 0);
    QFont f = font();
    f.setBold(true);
    f.setUnderline(damped);
    return f;
}

void VDataBar::Measure() {
    const QFontMetrics def(font());
    m_defaultCharWidth = std::max(1, def.averageCharWidth());
    m_defaultLineHeight = def.height() + def.leading();
    const QFontMetrics name(NameFont(false));
    m_nameCharWidth = std::max(1, name.averageCharWidth());
    m_nameLineHeight = name.height() + name.leading();
    // A cell is nine name characters wide, less two pixels each side; in a proportional bold
    // font the longer names ("BoatSpeed") need more than nine average characters, so the
    // character width grows until the widest name of the table fits.
    int widest = 0;
    for (int i = 0; i < Variables().Count(); ++i)
        widest = std::max(widest,
                          name.horizontalAdvance(QString::fromStdString(Variables().Name(i))));
    // This is the ceiling of (widest + 4) / 9, where the 4 covers two pixels on each side.
    // Example: a widest name of 150 pixels gives 162 / 9 = 18, which is used if it exceeds the
    // average width.
    m_nameCharWidth = std::max(m_nameCharWidth, (widest + 4 + 8) / 9);
}

void VDataBar::SetLayoutFile(const std::string& name) {
    m_file = DataFile(name);
    Measure();
    m_layoutLoaded = true;
    // Assumes 800 pixels before the widget has a width. resizeEvent lays out again once the width
    // changes.
    Layout(width() > 0 ? width() : 800);
}

void VDataBar::Layout(int width) {
    // Does nothing until SetLayoutFile has run.
    if (!m_layoutLoaded) return;
    const int n = ReadDataBarCount(m_file);
    m_geometry = ComputeDataBarGeometry(n, std::max(width, 1), m_defaultCharWidth,
                                        m_defaultLineHeight, m_nameCharWidth, m_nameLineHeight);
    // Every cell is rebuilt, so the old hover index may no longer exist and each cell's smoothing
    // restarts.
    m_cells.clear();
    m_hovered = -1;
    // Read to exactly the cell count, so SetCell indices match the cells.
    m_settings = ReadDataBarLayout(m_file, m_geometry.CellCount());
    for (int i = 0; i < m_geometry.CellCount(); ++i) {
        const auto r = m_geometry.CellRect(i);
        m_cells.push_back(std::make_unique<DataBarCell>(
            this, QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)), i,
            m_settings[static_cast<size_t>(i)]));
    }
    setFixedHeight(m_geometry.rows * m_geometry.rowHeight);
    update();
}

QSize VDataBar::sizeHint() const {
    // Width 32767 asks for as much width as the parent layout will give.
    return {32767, m_layoutLoaded ? m_geometry.rows * m_geometry.rowHeight : 0};
}

void VDataBar::Refresh() {
    // Ticks are skipped while a press is being handled, from BeginPress until FinishPress.
    if (m_busy) return;
    const long long now = WallSeconds();
    // The first refresh counts as a new second because m_lastRefresh starts at 0.
    const bool newSecond = now > m_lastRefresh;
    m_lastRefresh = now;
    for (auto& cell : m_cells) {
        const std::string before = cell->ValueText();
        cell->UpdateValue(newSecond);
        // Only a cell whose text changed repaints its value box.
        if (cell->ValueText() != before) update(cell->ValueBox());
    }
}

void VDataBar::SetCell(int index, int variable, float factor) {
    // Out-of-range indices are ignored.
    if (index < 0 || index >= static_cast<int>(m_settings.size())) return;
    m_settings[static_cast<size_t>(index)] = {variable, factor};
}

void VDataBar::SaveLayout() {
    // With no layout there are no settings, and nothing is written.
    if (m_settings.empty()) return;
    // The bar shows the navigator's choice either way; a layout that cannot be kept is told.
    std::string why;
    if (!SaveDataBarLayout(m_file, m_settings, &why)) TellCannotWrite(m_file, why);
}

void VDataBar::SetVariableChooser(VariableChooser chooser) {
    // An empty chooser restores the plain dialog.
    Chooser() = chooser ? std::move(chooser) : PlainVariableChooser;
}

std::optional<DataBarSetting> VDataBar::ChooseVariable(int variable, float factor) {
    return Chooser()(variable, factor);
}

void VDataBar::paintEvent(QPaintEvent* e) {
    QPainter painter(this);
    const QRect area = e->rect();
    // The whole damaged area is filled first, and the cells then paint over it.
    painter.fillRect(area, palette().button());
    if (area.isEmpty() || m_cells.empty()) return;
    const QRect client = rect();
    // The grid is drawn only when the damaged area is wider than one cell, so hover and value
    // updates of a single cell skip it. Light lines sit one pixel right of each column start and
    // on each row top; dark lines sit on column starts, the right edge, row bottoms and the bottom
    // edge.
    if (area.width() > m_cells.front()->GetRect().width()) {
        const auto& g = m_geometry;
        const QColor light = palette().light().color();
        const QColor dark = palette().dark().color();
        for (int c = 0; c < g.columns; ++c) {
            const int x = static_cast<int>(client.left() + c * g.columnWidth + 1);
            painter.fillRect(x, client.top(), 1, client.height(), light);
        }
        for (int r = 0; r < g.rows; ++r)
            painter.fillRect(client.left(), client.top() + r * g.rowHeight, client.width(), 1, light);
        for (int c = 0; c < g.columns; ++c) {
            const int x = static_cast<int>(client.left() + c * g.columnWidth);
            painter.fillRect(x, client.top(), 1, client.height(), dark);
        }
        painter.fillRect(client.right(), client.top(), 1, client.height(), dark);
        for (int r = 0; r + 1 < g.rows; ++r)
            painter.fillRect(client.left(), client.top() + (r + 1) * g.rowHeight - 1, client.width(),
                             1, dark);
        painter.fillRect(client.left(), client.bottom() - 1, client.width(), 1, dark);
    }
    for (const auto& cell : m_cells) {
        if (cell->GetRect().intersects(area)) cell->Paint(painter);
        const QRect box = cell->ValueBox();
        if (!cell->ValueText().empty() && box.intersects(area)) {
            painter.setFont(font());
            painter.setPen(palette().buttonText().color());
            // The clip keeps long values inside their own box.
            painter.setClipRect(box);
            painter.drawText(QPoint(box.left() + m_defaultCharWidth / 2,
                                    box.top() + QFontMetrics(font()).ascent()),
                             QString::fromStdString(cell->ValueText()));
            painter.setClipping(false);
        }
    }
}

void VDataBar::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // Only width changes rebuild the layout, because Layout itself fixes the height.
    if (m_layoutLoaded && e->size().width() != e->oldSize().width()) Layout(width());
}

void VDataBar::HoverAt(QPoint p) {
    // While the pointer stays in the hovered cell nothing changes, which avoids a repaint on every
    // move.
    if (m_hovered >= 0 && m_hovered < CellCount() && Cell(m_hovered)->HitTest(p)) return;
    bool changed = false;
    if (m_hovered >= 0 && m_hovered < CellCount()) {
        Cell(m_hovered)->ResetState();
        update(Cell(m_hovered)->GetRect());
        changed = true;
    }
    m_hovered = -1;
    for (auto& cell : m_cells)
        if (cell->HitTest(p)) {
            cell->SetHover(true);
            m_hovered = cell->Index();
            update(cell->GetRect());
            changed = true;
            break;
        }
    // Paints at once rather than waiting for the queued updates.
    if (changed) repaint();
}

void VDataBar::mouseMoveEvent(QMouseEvent* e) { HoverAt(e->position().toPoint()); }

void VDataBar::leaveEvent(QEvent*) {
    if (m_hovered >= 0 && m_hovered < CellCount()) {
        Cell(m_hovered)->ResetState();
        update(Cell(m_hovered)->GetRect());
    }
    m_hovered = -1;
}

void VDataBar::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    // The pointer position half a second later tells a click from a drag.
    if (BeginPress(e->position().toPoint()))
        QTimer::singleShot(500, this, [this] { FinishPress(mapFromGlobal(QCursor::pos())); });
}

bool VDataBar::BeginPress(QPoint p) {
    // Stays true through the half second until FinishPress clears it, pausing Refresh. It is
    // cleared at once when no cell is hit.
    m_busy = true;
    HoverAt(p);
    if (m_hovered < 0) {
        m_busy = false;
        return false;
    }
    m_pressPoint = p;
    return true;
}

void VDataBar::FinishPress(QPoint now) {
    m_busy = true;
    if (m_hovered >= 0 && m_hovered < CellCount()) {
        const int dx = now.x() - m_pressPoint.x();
        const int dy = now.y() - m_pressPoint.y();
        // 100 is 10 pixels squared. Example: a move of (6, 8) gives exactly 100, which is not
        // greater, so the cell is configured.
        if (dx * dx + dy * dy > 100) {
            StartDrag();
        } else {
            DataBarCell* cell = Cell(m_hovered);
            if (cell->Configure()) {
                // A configured cell in the last column rebuilds the whole layout from the file.
                // Example: with 3 columns, index 5 gives 5 % 3 = 2, which is the last column. Any
                // other cell only repaints its name and value.
                if (cell->Index() % m_geometry.columns == m_geometry.columns - 1) {
                    cell->ResetState();
                    m_hovered = -1;
                    Layout(width());
                } else {
                    update(cell->GetRect().united(cell->ValueBox()));
                }
            }
        }
    }
    m_busy = false;
}

QMimeData* VDataBar::MakeDragData() const {
    auto* data = new QMimeData;
    if (m_hovered >= 0 && m_hovered < CellCount()) {
        const auto bytes = EncodeDataBarDrag(Cell(m_hovered)->GetSetting());
        data->setData(kDataBarMimeType,
                      QByteArray(reinterpret_cast<const char*>(bytes.data()), 8));
    }
    return data;
}

void VDataBar::StartDrag() {
    // Marks the drag as coming from this bar for OnDrop. exec blocks until the drag ends, after
    // which the mark is reset.
    m_dragSource = m_hovered;
    auto* drag = new QDrag(this);
    drag->setMimeData(MakeDragData());
    drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
    m_dragSource = -1;
}

void VDataBar::dragEnterEvent(QDragEnterEvent* e) {
    if (e->mimeData()->hasFormat(kDataBarMimeType))
        e->acceptProposedAction();
    else
        e->ignore();
}

void VDataBar::dragMoveEvent(QDragMoveEvent* e) {
    // The hover follows the drag so the target is highlighted. The drag is accepted only over a
    // cell.
    HoverAt(e->position().toPoint());
    if (m_hovered >= 0 && e->mimeData()->hasFormat(kDataBarMimeType))
        e->acceptProposedAction();
    else
        e->ignore();
}

void VDataBar::dropEvent(QDropEvent* e) {
    HoverAt(e->position().toPoint());
    if (OnDrop(e->mimeData(), m_hovered))
        e->acceptProposedAction();
    else
        e->ignore();
}

bool VDataBar::OnDrop(const QMimeData* data, int target) {
    if (data == nullptr || !data->hasFormat(kDataBarMimeType)) return false;
    const QByteArray bytes = data->data(kDataBarMimeType);
    const auto dragged = DecodeDataBarDrag(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                           static_cast<size_t>(bytes.size()));
    // Only a cell of this bar can be dropped: the move needs its place.
    const int source = m_dragSource;
    // Drops from elsewhere fail because m_dragSource is -1 outside a drag started here.
    if (!dragged || source < 0 || source >= CellCount() || target < 0 || target >= CellCount())
        return false;
    std::vector<DataBarSetting> cells;
    for (const auto& c : m_cells) cells.push_back(c->GetSetting());
    // The source slot takes the decoded data before DropDataBarCell rearranges the list.
    cells[static_cast<size_t>(source)] = *dragged;
    if (!DropDataBarCell(cells, source, target)) return false;
    for (int i = 0; i < CellCount(); ++i) {
        const auto& s = cells[static_cast<size_t>(i)];
        // Cells whose setting is unchanged are skipped and keep their smoothing state.
        if (Cell(i)->GetSetting() == s) continue;
        Cell(i)->SetVariable(s.variable, s.factor);
        SetCell(i, s.variable, s.factor);
    }
    // Saved once, after every cell has been updated.
    SaveLayout();
    update();
    return true;
}
