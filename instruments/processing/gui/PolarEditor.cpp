/*
 * The polar editor: a document holds one PolarSheet of kind m_kind, a grid view lays it out
 * through SpreadGridLayout and edits it on a click, a plot pane draws it through PolarPlot, and a
 * child frame puts grid and plot side by side in a splitter. Every edit ends in
 * VSpreadDoc::Changed, which marks the document modified and updates its views; the grid then
 * refits its character size and layout and repaints the plot. Saving holds the instrument port
 * while the sheet is written, then may hand the saved file to s_makeActive. The shared File pop-up
 * is set up and run through the document's handlers first and the frame's second.
 */
#include "PolarEditor.h"

#include <QFileDialog>
#include <QImage>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QSplitter>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "App.h"
#include "AtomicFile.h"
#include "CTchMenu.h"
#include "CommsChannel.h"
#include "CommsGlobals.h"
#include "DataFolder.h"
#include "DisplayFonts.h"
#include "HerculesPolarDialog.h"
#include "InstrumentSystem.h"
#include "MainFrame.h"
#include "PolarDocument.h"
#include "PolarEdits.h"
#include "PolarPlot.h"
#include "PolarTable.h"
#include "RuleColour.h"
#include "TypedNumber.h"
#include "UiServices.h"

// Each item carries a command id that VSpreadDoc or VSpreadFrm registers with OnCommand; the same
// pop-up serves every editor window.
MenuItemDef PolarEditorFileMenu() {
    return {"&File",
            0,
            {{"&save", kCmdTableSave, {}},
             {"save file &as...", kCmdTableSaveAs, {}},
             {"&close", kCmdTableClose, {}},
             {"&copy polar to", kCmdCopyPolar, {}},
             {"&download to Herc ...", kCmdHerculesDownload, {}},
             {"&upload from Herc ...", kCmdHerculesUpload, {}},
             {"save in MaxSea &format ...", kCmdMaxSeaExport, {}},
             {"use sec&onds/Nm", kCmdSecondsPerMile, {}},
             {"s&elect wind speeds ...", kCmdSelectWindSpeeds, {}}}};
}

// Hooks the program sets: s_makeActive gets the kind and path of a saved sheet the user chose to
// make active, and s_closed is told once per document when it closes.
std::function<bool(int kind, const std::string& path)> VSpreadDoc::s_makeActive;
std::function<void(Document* doc, int reopen)> VSpreadDoc::s_closed;

namespace {

// A keypad answer, with a point or a comma before its decimals; false when cancelled or refused.
bool AskValue(const std::string& prompt, double* value) {
    // When AskNumber gives no text, or ReadTypedDecimal cannot read it, the result is false and
    // *value keeps its old contents.
    const auto text = Ui().AskNumber(prompt);
    const std::optional<double> v = text ? ReadTypedDecimal(*text) : std::nullopt;
    if (v) *value = *v;
    return v.has_value();
}

/// A save-file dialog (asking before it overwrites); the chosen path, or "" when cancelled.
std::string AskSaveFile(QWidget* parent, const char* suffix, const QStringList& filters, const std::string& file,
                        const std::string& folder) {
    // The Qt dialog is used rather than the native one; Qt appends the default suffix when the
    // typed name has none.
    QFileDialog dialog(parent, "Save As");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setDefaultSuffix(suffix);
    dialog.setNameFilters(filters);
    if (!folder.empty()) dialog.setDirectory(QString::fromStdString(folder));
    if (!file.empty()) dialog.selectFile(QString::fromStdString(file));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().front().toStdString();
}

}  // namespace

VSpreadDoc::VSpreadDoc() {
    // Commands registered without an update handler keep their menu item's default state.
    OnCommand(kCmdTableSave, [this](int) { SaveCommand(); });
    OnCommand(kCmdTableSaveAs, [this](int) { SaveAs(); });
    // The File pop-up is shared by every editor window: each item is set for the window whose
    // menu opens.
    OnCommand(kCmdCopyPolar, [this](int) { CopyPolarToOther(); }, [this](CmdUI& ui) {
        // Only kinds 0 and 1 offer the copy: kind 0 shows "copy to &perfpol", kind 1 "copy to
        // &navpol", and any other kind hides and disables the item.
        const bool copies = m_kind == 0 || m_kind == 1;
        if (ui.m_action != nullptr) ui.m_action->setVisible(copies);
        if (copies) ui.SetText(m_kind == 0 ? "copy to &perfpol" : "copy to &navpol");
        ui.Enable(m_sheet != nullptr && copies);
    });
    // Shared by both Hercules commands: they are shown and enabled only when OffersHercules holds.
    auto hercules = [this](CmdUI& ui) {
        if (ui.m_action != nullptr) ui.m_action->setVisible(OffersHercules());
        ui.Enable(m_sheet != nullptr && OffersHercules());
    };
    OnCommand(kCmdHerculesDownload, [this](int) { DownloadToHercules(); }, hercules);
    OnCommand(kCmdHerculesUpload, [this](int) { UploadFromHercules(); }, hercules);
    OnCommand(kCmdSecondsPerMile, [this](int) { ToggleSecondsPerMile(); },
              [this](CmdUI& ui) { ui.SetCheck(m_secondsPerMile ? 1 : 0); });
    OnCommand(kCmdMaxSeaExport, [this](int) { ExportMaxSeaCommand(); });
}

// The modified flag is cleared even when loading fails; false then means there is no sheet.
bool VSpreadDoc::LoadTable() {
    m_sheet = LoadPolarSheet(m_kind, m_path);
    SetModifiedFlag(false);
    return m_sheet != nullptr;
}

// Hint 0 makes each grid refit and repaint in OnUpdate.
void VSpreadDoc::Changed() {
    SetModifiedFlag(true);
    UpdateAllViews(nullptr, 0, nullptr);
}

// The sheet's file name is appended once, on the first call after a sheet exists; later calls pass
// the title through unchanged, so it is not appended twice. For example, "Polar" with file
// "/x/a.d" becomes "Polar a.d".
void VSpreadDoc::SetTitle(const std::string& title) {
    if (m_titleExtended || m_sheet == nullptr) {
        Document::SetTitle(title);
        return;
    }
    m_titleExtended = true;
    Document::SetTitle(title + " " + std::filesystem::path(m_sheet->FileName()).filename().string());
}

QWidget* VSpreadDoc::DialogParent() const {
    View* view = FirstView();
    return view != nullptr ? view->window() : nullptr;
}

// An empty path writes to the sheet's own file name; a non-empty one writes there and renames the
// sheet. The result says whether the file was made active, not whether it was written: a written
// sheet whose question is answered No returns false. A failed write is reported through
// m_writeFailed, which SaveModified checks instead.
bool VSpreadDoc::Save(const std::string& path) {
    m_writeFailed = false;
    if (!m_sheet) return false;
    const PolarDocumentKind* kind = PolarKind(m_kind);
    const std::string file = path.empty() ? m_sheet->FileName() : path;
    std::string why;
    if (!m_sheet->WriteAs(file, &why)) {
        m_writeFailed = true;
        TellCannotWrite(file, why);
        return false;
    }
    if (!path.empty()) m_sheet->SetFileName(path);
    SetModifiedFlag(false);
    // A sheet saved in place with no document path is made active with an empty path, without
    // asking.
    if (path.empty() && m_path.empty()) return s_makeActive && s_makeActive(m_kind, {});
    if (kind == nullptr || Ui().MessageBox(kind->question, MB_YESNO) != IDYES) return false;
    return s_makeActive && s_makeActive(m_kind, path.empty() ? m_path : path);
}

bool VSpreadDoc::SaveCommand(const std::string& path) {
    // While the sheet is written the instrument port is held: a non-zero Acquire means it was
    // taken, and it is released once Save returns.
    CommsChannel* port = g_instrumentSystem != nullptr ? g_instrumentSystem->InstrumentPort() : nullptr;
    if (port == nullptr) return Save(path);
    if (port->Acquire(1, 1) != 0) {
        const bool saved = Save(path);
        port->Release(1);
        return saved;
    }
    // A busy port still lets the user save, once they agree.
    if (Ui().MessageBox("Comport is not available.\nSave without writing to instruments?", MB_YESNO) != IDYES)
        return false;
    return Save(path);
}

// The dialog starts on the sheet's current file name; a cancelled dialog returns false.
bool VSpreadDoc::SaveAs() {
    if (!m_sheet) return false;
    const std::string path =
        AskSaveFile(DialogParent(), "d", {"data Files (*.d *.tab)", "All files (*)"}, m_sheet->FileName(), {});
    return !path.empty() && SaveAsFile(path);
}

// Only a successful SaveCommand retitles the window with the new file's name.
bool VSpreadDoc::SaveAsFile(const std::string& path) {
    if (!SaveCommand(path)) return false;
    // The window is titled anew with the new file's name.
    const PolarDocumentKind* kind = PolarKind(m_kind);
    // Clearing the flag lets the next SetTitle append the new file name; the second SetTitle then
    // only passes the title through SecondsTitle.
    m_titleExtended = false;
    SetTitle(kind != nullptr ? kind->title : GetTitle());
    SetTitle(SecondsTitle(GetTitle(), m_secondsPerMile));
    return true;
}

// The export starts in MaxSeaFolder with no file name suggested.
bool VSpreadDoc::ExportMaxSeaCommand() {
    if (!m_sheet) return false;
    const std::string path =
        AskSaveFile(DialogParent(), "pol", {"Polar files (*.pol)", "All files (*)"}, {}, MaxSeaFolder());
    return !path.empty() && ExportMaxSea(path);
}

// Only kind 0, and only when the program's instrument system is of type kHercules.
bool VSpreadDoc::OffersHercules() const {
    return m_kind == 0 && g_instrumentSystem != nullptr && g_instrumentSystem->Type() == kHercules;
}

void VSpreadDoc::DownloadToHercules() {
    if (!m_sheet || m_kind != 0) return;
    // The Hercules gets the curves the program navigates with: the sheet goes through a table
    // fitted from it. Without that table nothing is sent.
    const std::string temp = DataFile("polar.tmp").string();
    PolarTable table;
    std::string why;
    // The sheet is written to a temporary file and read back as a PolarTable; Load must return 1
    // or nothing is sent.
    if (!m_sheet->WriteAs(temp, &why) || table.Load(temp) != 1) {
        Ui().MessageBox("cannot open file " + temp + (why.empty() ? "" : ": " + why),
                        MB_OK | MB_ICONWARNING);
        return;
    }
    HerculesPolarDialog dialog(g_instrumentSystem, *m_sheet, &table, HerculesPolarTransfer::kDownload,
                               DialogParent());
    dialog.exec();
}

void VSpreadDoc::UploadFromHercules() {
    if (!m_sheet || m_kind != 0) return;
    // The dialog works on a copy: the sheet is replaced, and the document marked changed, only
    // when the dialog ends in kUploaded.
    PolarSheet copy = *m_sheet;
    HerculesPolarDialog dialog(g_instrumentSystem, copy, nullptr, HerculesPolarTransfer::kUpload, DialogParent());
    dialog.exec();
    if (dialog.Mode() != HerculesPolarTransfer::kUploaded) return;
    *m_sheet = copy;
    Changed();
}

// Unmodified returns true at once. Cancel keeps the window, No closes it without saving, and Yes
// closes it unless the write failed. Declining to make the file active still closes it.
bool VSpreadDoc::SaveModified() {
    if (!IsModified()) return true;
    const int answer = Ui().MessageBox("Save changes to " + GetTitle() + "?", MB_YESNOCANCEL | MB_ICONWARNING);
    if (answer == IDCANCEL) return false;
    if (answer == IDYES) {
        m_writeFailed = false;
        SaveCommand();
        // A sheet that could not be written keeps its window, with its changes.
        if (m_writeFailed) return false;
    }
    return true;
}

bool VSpreadDoc::CanCloseFrame(ChildFrame* frame) {
    if (!SaveModified()) return false;
    // A window the user closes is not reopened at the next start.
    m_reopen = 0;
    return Document::CanCloseFrame(frame);
}

void VSpreadDoc::OnFileClose() {
    if (!SaveModified()) return;
    m_reopen = 0;
    Document::OnFileClose();
}

void VSpreadDoc::OnCloseDocument() {
    // The guard keeps s_closed to one call even when this runs more than once.
    if (!m_closeReported) {
        m_closeReported = true;
        if (s_closed) s_closed(this, m_reopen);
    }
    Document::OnCloseDocument();
}

void VSpreadDoc::ToggleSecondsPerMile() {
    // The sheet's display follows the flag, and the title is rebuilt through SecondsTitle.
    m_secondsPerMile = !m_secondsPerMile;
    if (m_sheet) m_sheet->SetSecondsPerMile(m_secondsPerMile);
    SetTitle(SecondsTitle(GetTitle(), m_secondsPerMile));
    UpdateAllViews(nullptr, 0, nullptr);
}

bool VSpreadDoc::CopyPolarToOther() { return m_sheet && CopyPolar(*m_sheet, m_kind); }

bool VSpreadDoc::ExportMaxSea(const std::string& path) { return m_sheet && ::ExportMaxSea(*m_sheet, path); }

// ---- the grid ----

VSpreadgrid::VSpreadgrid() {
    // The grid draws its own scroll bars; they stay hidden until PlaceBars finds that the layout
    // can scroll.
    setAutoFillBackground(true);
    setMinimumSize(100, 80);
    m_hbar = new QScrollBar(Qt::Horizontal, this);
    m_vbar = new QScrollBar(Qt::Vertical, this);
    m_hbar->hide();
    m_vbar->hide();
    connect(m_hbar, &QAbstractSlider::actionTriggered, this, [this](int action) { OnBarAction(m_hbar, action); });
    connect(m_vbar, &QAbstractSlider::actionTriggered, this, [this](int action) { OnBarAction(m_vbar, action); });
}

VSpreadDoc* VSpreadgrid::Doc() const { return dynamic_cast<VSpreadDoc*>(GetDocument()); }

const PolarSheet* VSpreadgrid::Sheet() const {
    VSpreadDoc* doc = Doc();
    return doc != nullptr ? doc->Sheet() : nullptr;
}

// Order matters: the base character size comes from the font, FitCharSize can only enlarge it, Fit
// lays the grid out with it, and only then can the frame widen the grid's pane.
void VSpreadgrid::OnInitialUpdate() {
    const QFontMetrics metrics = fontMetrics();
    m_layout.SetCharSize(metrics.averageCharWidth(), metrics.height() + metrics.leading());
    FitCharSize();
    Fit(false);
    if (auto* frame = dynamic_cast<VSpreadFrm*>(GetParentFrame())) frame->FitGrid();
}

// Works on a copy of the layout so m_layout is left alone. The width is the left edge of grid
// column 3, which covers the key column, the percentage column and the first sheet column. When a
// layout that wide fits no sheet column, the vertical bar's width is added.
int VSpreadgrid::FirstColumnWidth() const {
    const PolarSheet* sheet = Sheet();
    if (sheet == nullptr || sheet->Columns() < 1) return 0;
    SpreadGridLayout layout = m_layout;
    layout.SetSheetSize(sheet->Rows(), sheet->Columns());
    const int width = layout.ColumnLeft(3);
    layout.Fit(width, height(), m_hbar->sizeHint().height(), m_vbar->sizeHint().width(), false);
    return layout.ColumnsFit() >= 1 ? width : width + m_vbar->sizeHint().width();
}

namespace {
// The display font the values are drawn in.
QFont ValueFont(const QWidget& view) {
    if (g_displayFonts) return g_displayFonts->Font(1);
    return DisplayFonts(view).Font(1);
}
}  // namespace

// Empty cells, and cells whose room is not wholly inside the area the bars leave, are skipped. The
// ink box is centred on cell.x or ends there: text 30 pixels wide at x 100 spans 85..115 centred
// and 70..100 right-aligned.
std::vector<VSpreadgrid::TextBox> VSpreadgrid::TextBoxes() const {
    std::vector<TextBox> boxes;
    if (Sheet() == nullptr) return boxes;
    const QFontMetrics view(font()), values(ValueFont(*this));
    const QRect visible(0, 0, width() - (m_vbar->isVisible() ? m_vbar->width() : 0),
                        height() - (m_hbar->isVisible() ? m_hbar->height() : 0));
    for (int i = 0; i < m_layout.GridRows(); ++i)
        for (int j = 0; j < m_layout.GridColumns(); ++j) {
            const SheetCellPlace cell = m_layout.Cell(i, j);
            if (cell.kind == SheetCellKind::kNone) continue;
            const QString text = QString::fromStdString(Text(i, j));
            if (text.trimmed().isEmpty()) continue;
            const QFontMetrics& fm = cell.kind == SheetCellKind::kValue ? values : view;
            const int w = fm.horizontalAdvance(text);
            const QRect ink(cell.centred ? cell.x - w / 2 : cell.x - w, cell.y, w, fm.height());
            const QRect room(m_layout.ColumnLeft(j), m_layout.RowTop(i),
                             m_layout.ColumnLeft(j + 1) - m_layout.ColumnLeft(j),
                             m_layout.RowTop(i + 1) - m_layout.RowTop(i));
            // A column or row only partly in the window is reached by scrolling.
            if (!visible.contains(room)) continue;
            boxes.push_back({text.toStdString(), ink, room});
        }
    return boxes;
}

// Either size only grows, because each is the maximum of the current size and what the texts need.
void VSpreadgrid::FitCharSize() {
    // The columns are set in character widths of the window's font and the values drawn in a
    // larger one: the character width grows until the widest value keeps a character's gap to
    // the next column, the line height until a value fits its row.
    const PolarSheet* sheet = Sheet();
    if (sheet == nullptr) return;
    const QFontMetrics view(font()), values(ValueFont(*this));
    int widest = 0, keys = 0;
    for (int r = 0; r < sheet->Rows(); ++r) {
        keys = std::max(keys, view.horizontalAdvance(QString::fromStdString(sheet->KeyText(r))));
        for (int k = 0; k < sheet->Columns(); ++k)
            widest = std::max(widest,
                              values.horizontalAdvance(QString::fromStdString(sheet->CellText(r, k))));
    }
    for (int k = 0; k < sheet->Columns(); ++k)
        widest = std::max(widest, view.horizontalAdvance(QString::fromStdString(sheet->ColumnName(k))));
    // A value ends one character before its column's right edge: 6 characters of room, less a
    // little; a key ends at 6c in a column 7c wide.
    const int c = std::max({m_layout.C(), (widest + 4 + 5) / 6, (keys + 4 + 5) / 6});
    // A value's top stands a quarter line below its row's top; the line height grows until a
    // value fits its row, and a column name (its top half a line and a pixel below the grid's
    // top, in the window's font) the names' row.
    int h = std::max(m_layout.H(), (4 * (values.height() + 1) + 4) / 5);
    for (SpreadGridLayout names;; ++h) {
        names.SetCharSize(c, h);
        // Steps h up one pixel at a time until half a line, one pixel and the window font's height
        // fit above the second row.
        if (h / 2 + 1 + view.height() <= names.RowTop(1)) break;
    }
    m_layout.SetCharSize(c, h);
}

// Hint and sender are ignored: any document change refits the whole grid.
void VSpreadgrid::OnUpdate(View*, long, void*) {
    FitCharSize();
    Fit(false);
    update();
    // The plot beside the grid shows the change too.
    if (auto* frame = dynamic_cast<VSpreadFrm*>(GetParentFrame()))
        if (frame->PlotPane() != nullptr) frame->PlotPane()->update();
}

void VSpreadgrid::resizeEvent(QResizeEvent*) { Fit(true); }

void VSpreadgrid::Fit(bool sizeChange) {
    const PolarSheet* sheet = Sheet();
    // With no sheet the layout is sized 0 by 0.
    m_layout.SetSheetSize(sheet != nullptr ? sheet->Rows() : 0, sheet != nullptr ? sheet->Columns() : 0);
    m_layout.Fit(width(), height(), m_hbar->sizeHint().height(), m_vbar->sizeHint().width(), sizeChange);
    PlaceBars();
}

void VSpreadgrid::PlaceBars() {
    // A bar is shown only when the layout can scroll that way; the other bar's length leaves room
    // for it.
    const bool horizontal = m_layout.MaxFirstColumn() > 0, vertical = m_layout.MaxFirstRow() > 0;
    const int barHeight = horizontal ? m_hbar->sizeHint().height() : 0;
    const int barWidth = vertical ? m_vbar->sizeHint().width() : 0;
    // Signals are blocked so setting range and value does not reach the slot.
    const QSignalBlocker blockH(m_hbar), blockV(m_vbar);
    m_hbar->setRange(0, m_layout.MaxFirstColumn());
    m_hbar->setSingleStep(2);
    // A page is the visible grid columns less 3, at least 1: 10 visible grid columns give a page
    // step of 7.
    m_hbar->setPageStep(std::max(m_layout.GridColumns() - 3, 1));
    m_hbar->setValue(m_layout.FirstColumn());
    m_hbar->setGeometry(0, height() - barHeight, width() - barWidth, barHeight);
    m_hbar->setVisible(horizontal);
    m_vbar->setRange(0, m_layout.MaxFirstRow());
    m_vbar->setSingleStep(1);
    m_vbar->setPageStep(std::max(m_layout.GridRows() - 3, 1));
    m_vbar->setValue(m_layout.FirstRow());
    m_vbar->setGeometry(width() - barWidth, 0, barWidth, height() - barHeight);
    m_vbar->setVisible(vertical);
}

void VSpreadgrid::OnBarAction(QScrollBar* bar, int action) {
    GridScroll how = GridScroll::kTo;
    // Any other action, such as dragging the slider, scrolls to the slider's position.
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub: how = GridScroll::kLineBack; break;
    case QAbstractSlider::SliderSingleStepAdd: how = GridScroll::kLineOn; break;
    case QAbstractSlider::SliderPageStepSub: how = GridScroll::kPageBack; break;
    case QAbstractSlider::SliderPageStepAdd: how = GridScroll::kPageOn; break;
    case QAbstractSlider::SliderToMinimum: how = GridScroll::kFirst; break;
    case QAbstractSlider::SliderToMaximum: how = GridScroll::kLast; break;
    default: break;
    }
    // The bar has moved its slider already; the grid says where it goes.
    const int to = bar->sliderPosition();
    const bool moved = bar == m_hbar ? m_layout.ScrollColumns(how, to) : m_layout.ScrollRows(how, to);
    // The slider is put back where the layout actually scrolled, so a position the layout limited
    // is shown as it is.
    bar->setSliderPosition(bar == m_hbar ? m_layout.FirstColumn() : m_layout.FirstRow());
    if (moved) repaint();
}

// Grid cells map to the sheet through the layout; cells of kind kNone, and any cell when there is
// no sheet, give an empty string.
std::string VSpreadgrid::Text(int gridRow, int gridColumn) const {
    const PolarSheet* sheet = Sheet();
    const SheetCellPlace cell = m_layout.Cell(gridRow, gridColumn);
    if (sheet == nullptr) return {};
    switch (cell.kind) {
    case SheetCellKind::kHeader: return sheet->ColumnName(cell.sheetColumn);
    case SheetCellKind::kPercentColumn: return sheet->UnitText(cell.sheetColumn);
    case SheetCellKind::kKey: return sheet->KeyText(cell.sheetRow);
    case SheetCellKind::kPercentRow: return "%";
    case SheetCellKind::kValue: return sheet->CellText(cell.sheetRow, cell.sheetColumn);
    case SheetCellKind::kNone: break;
    }
    return {};
}

void VSpreadgrid::OnDraw(QPainter& painter) {
    const int c = m_layout.C(), h = m_layout.H();
    const int right = m_layout.ColumnLeft(m_layout.GridColumns());
    const int bottom = m_layout.RowTop(m_layout.GridRows());
    // The headings on the button face, the values on the view's base colour, all in the
    // palette's colours.
    const QColor face = palette().color(QPalette::Button);
    // The heading band is 3 lines high across the grid, and the key band 12 characters wide down
    // the window.
    painter.fillRect(QRect(0, 0, right, 3 * h), face);
    painter.fillRect(QRect(0, 0, 12 * c, height()), face);
    painter.setPen(RuleColour(face, palette().color(QPalette::WindowText)));
    // The rules are drawn even without a sheet, so an empty grid still shows its cells.
    for (int j = 1; j <= m_layout.GridColumns(); ++j)
        painter.drawLine(m_layout.ColumnLeft(j), 0, m_layout.ColumnLeft(j), bottom);
    for (int i = 1; i <= m_layout.GridRows(); ++i) painter.drawLine(0, m_layout.RowTop(i), right, m_layout.RowTop(i));
    if (Sheet() == nullptr) return;
    painter.setPen(palette().color(QPalette::WindowText));
    for (int i = 0; i < m_layout.GridRows(); ++i)
        for (int j = 0; j < m_layout.GridColumns(); ++j) {
            const SheetCellPlace cell = m_layout.Cell(i, j);
            if (cell.kind == SheetCellKind::kNone) continue;
            // Values are drawn in display font 1, other texts in the window's font.
            const unsigned align = (cell.centred ? TA_CENTER : TA_RIGHT) | TA_TOP;
            const QString text = QString::fromStdString(Text(i, j));
            if (cell.kind == SheetCellKind::kValue)
                FontTextOut(painter, align, cell.x, cell.y, text, 1);
            else
                DrawAlignedText(painter, align, cell.x, cell.y, text);
        }
}

void VSpreadgrid::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    int i = 0, j = 0;
    const QPoint at = event->position().toPoint();
    // Only the left button edits, and only on a cell of a kind other than kNone.
    if (m_layout.HitTest(at.x(), at.y(), &i, &j) && m_layout.Cell(i, j).kind != SheetCellKind::kNone) Click(i, j);
    // The plot takes the window's commands again.
    if (auto* frame = dynamic_cast<VSpreadFrm*>(GetParentFrame()))
        if (frame->PlotPane() != nullptr) frame->PlotPane()->setFocus();
}

// Grid rows and columns 0 and 1 are headings; from 2 on they map to sheet rows and columns offset
// by the scroll position. Grid row 3 with FirstRow 4 gives sheet row 5. A value cell is set, a key
// in column 0 replaced, column 1 scales its row and row 1 scales its column. Anything else, a
// cancelled answer, or a row or column past the sheet returns false without marking a change.
bool VSpreadgrid::Click(int gridRow, int gridColumn) {
    VSpreadDoc* doc = Doc();
    PolarSheet* sheet = doc != nullptr ? doc->Sheet() : nullptr;
    if (sheet == nullptr) return false;
    const int r = gridRow >= 2 ? gridRow - 2 + m_layout.FirstRow() : -1;
    const int c = gridColumn >= 2 ? gridColumn - 2 + m_layout.FirstColumn() : -1;
    if (r >= sheet->Rows() || c >= sheet->Columns()) return false;
    double v = 0;
    if (r >= 0 && c >= 0) {
        if (!AskValue(sheet->KeyText(r) + " " + sheet->ColumnName(c) + ": " + sheet->CellText(r, c), &v)) return false;
        EditSheetValue(*sheet, r, c, v);
    } else if (r >= 0 && gridColumn == 0) {
        if (!AskValue("row: " + sheet->KeyText(r), &v)) return false;
        sheet->KeyAt(r) = static_cast<float>(v);
    } else if (r >= 0 && gridColumn == 1) {
        if (!AskValue("row " + sheet->KeyText(r) + " %", &v)) return false;
        ScaleSheetRow(*sheet, r, v);
    } else if (gridRow == 1 && c >= 0) {
        if (c % 2 != 0) return false;  // an angle column has no percentage
        if (!AskValue("col " + sheet->ColumnName(c) + " %", &v)) return false;
        ScaleSheetColumn(*sheet, c, v);
    } else {
        return false;
    }
    doc->Changed();
    return true;
}

// ---- the plot pane ----

VSpreadplt::VSpreadplt(VSpreadDoc* doc, QWidget* parent) : QWidget(parent) {
    // Without a document or sheet there is no plot, and the pane only paints white.
    if (doc != nullptr && doc->Sheet() != nullptr) {
        m_sheet = doc->Sheet();
        m_plot = std::make_unique<PolarPlot>(*m_sheet, doc->m_kind);
    }
    setAutoFillBackground(true);
    setMinimumSize(200, 150);
}

VSpreadplt::~VSpreadplt() = default;

void VSpreadplt::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (m_plot) m_plot->Draw(painter, rect());
}

std::vector<PolarPlot::PlotText> VSpreadplt::TextBoxes() const {
    std::vector<PolarPlot::PlotText> texts;
    if (!m_plot) return texts;
    // The plot is drawn into a scratch image so that its texts and their places are collected
    // without painting on screen.
    QImage scratch(size(), QImage::Format_RGB32);
    QPainter painter(&scratch);
    painter.setFont(font());
    m_plot->Draw(painter, rect(), &texts);
    return texts;
}

void VSpreadplt::SelectWindSpeeds() {
    if (!m_plot || m_sheet == nullptr) return;
    // A multiple-choice menu of the sheet's row keys, each item's value being its row index;
    // cancelling or choosing nothing leaves the plot's choice as it was.
    CTchMenu menu("select wind speeds", this);
    menu.m_multiple = 1;
    for (int r = 0; r < m_sheet->Rows(); ++r) menu.AddItem(r, 0, m_sheet->KeyText(r));
    if (menu.exec() != QDialog::Accepted) return;
    std::vector<int> rows;
    for (const PickListItem& item : menu.Result()) rows.push_back(item.value);
    if (rows.empty()) return;
    m_plot->Choose(rows);
    update();
}

// ---- the frame ----

VSpreadFrm::VSpreadFrm() {
    // Without a plot pane the command does nothing.
    OnCommand(kCmdSelectWindSpeeds, [this](int) {
        if (m_plot != nullptr) m_plot->SelectWindSpeeds();
    });
}

// The grid view is taken out of the central widget into the left of a splitter, with the plot on
// the right and equal starting shares; no grid or no document fails the creation.
bool VSpreadFrm::OnCreateClient() {
    if (!ChildFrame::OnCreateClient()) return false;
    View* grid = GetActiveView();
    auto* doc = dynamic_cast<VSpreadDoc*>(GetActiveDocument());
    if (grid == nullptr || doc == nullptr) return false;
    auto* splitter = m_splitter = new QSplitter(Qt::Horizontal);
    Inner()->takeCentralWidget();
    splitter->addWidget(grid);
    m_plot = new VSpreadplt(doc, splitter);
    splitter->addWidget(m_plot);
    splitter->setSizes({1, 1});
    Inner()->setCentralWidget(splitter);

    return true;
}

void VSpreadFrm::FitGrid() {
    auto* grid = dynamic_cast<VSpreadgrid*>(GetActiveView());
    if (m_splitter == nullptr || grid == nullptr) return;
    // Before the window shows, the splitter's sizes mean nothing, so the fit is tried again from
    // the event loop once it is visible.
    if (!isVisible()) {
        // The panes have their sizes once the window shows.
        QTimer::singleShot(0, this, [this] {
            if (isVisible()) FitGrid();
        });
        return;
    }
    const QList<int> sizes = m_splitter->sizes();
    const int need = grid->FirstColumnWidth();
    // When the grid pane is short, the frame grows by the shortfall and the grid pane gets exactly
    // what it needs: a need of 300 with sizes 250 and 250 widens the frame by 50 and makes the
    // sizes 300 and 250.
    if (sizes.size() != 2 || sizes[0] >= need) return;
    resize(width() + need - sizes[0], height());
    m_splitter->setSizes({need, sizes[1]});
}

QMenu* VSpreadFrm::FileMenu() const {
    App* app = App::Get();
    MainFrame* main = app != nullptr ? app->m_pMainWnd : nullptr;
    // Only while the main window shows the polar editor's menu; its first menu-bar pop-up is taken
    // as File.
    if (main == nullptr || main->MenuResource() != kMenuPolarEditor) return nullptr;
    const auto actions = main->menuBar()->actions();
    return actions.isEmpty() ? nullptr : actions.front()->menu();
}

void VSpreadFrm::UpdateFileMenu() {
    QMenu* file = FileMenu();
    Document* doc = GetActiveDocument();
    if (file == nullptr || doc == nullptr) return;
    for (QAction* action : file->actions()) {
        CmdUI ui(action->data().toInt());
        ui.m_menu = file;
        ui.m_action = action;
        // The document's handler is asked first, then the frame's; an item neither handles keeps
        // its state.
        if (doc->OnCmdMsg(ui.Id(), &ui) || OnCmdMsg(ui.Id(), &ui)) ui.Apply();
    }
}

bool VSpreadFrm::RunCommand(int id) {
    Document* doc = GetActiveDocument();
    // The document's handlers take precedence over the frame's, as in UpdateFileMenu.
    if (doc != nullptr && doc->OnCmdMsg(id, nullptr)) return true;
    return OnCmdMsg(id, nullptr);
}
