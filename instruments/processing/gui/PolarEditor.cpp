#include "PolarEditor.h"

#include <QFileDialog>
#include <QHeaderView>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cstdio>
#include <filesystem>

#include "CTchMenu.h"
#include "CommsChannel.h"
#include "CommsGlobals.h"
#include "DataFolder.h"
#include "HerculesPolarDialog.h"
#include "InstrumentSystem.h"
#include "PolarDocument.h"
#include "PolarEdits.h"
#include "PolarPlot.h"
#include "PolarTable.h"
#include "UiServices.h"

std::function<bool(int kind, const std::string& path)> VSpreadDoc::s_makeActive;
std::function<void(Document* doc, int reopen)> VSpreadDoc::s_closed;

namespace {

bool AskValue(const std::string& prompt, double* value) {
    const auto text = Ui().AskNumber(prompt);
    return text && std::sscanf(text->c_str(), "%lf", value) == 1;
}

/// A save-file dialog (asking before it overwrites); the chosen path, or "" when cancelled.
std::string AskSaveFile(QWidget* parent, const char* suffix, const QStringList& filters, const std::string& file,
                        const std::string& folder) {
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
    OnCommand(kCmdTableSave, [this](int) { SaveCommand(); });
    OnCommand(kCmdTableSaveAs, [this](int) { SaveAs(); });
    OnCommand(kCmdCopyPolar, [this](int) { CopyPolarToOther(); },
              [this](CmdUI& ui) { ui.Enable(m_sheet != nullptr && (m_kind == 0 || m_kind == 1)); });
    OnCommand(kCmdHerculesDownload, [this](int) { DownloadToHercules(); },
              [this](CmdUI& ui) { ui.Enable(m_sheet != nullptr && OffersHercules()); });
    OnCommand(kCmdHerculesUpload, [this](int) { UploadFromHercules(); },
              [this](CmdUI& ui) { ui.Enable(m_sheet != nullptr && OffersHercules()); });
    OnCommand(kCmdSecondsPerMile, [this](int) { ToggleSecondsPerMile(); },
              [this](CmdUI& ui) { ui.SetCheck(m_secondsPerMile ? 1 : 0); });
    OnCommand(kCmdMaxSeaExport, [this](int) { ExportMaxSeaCommand(); });
}

bool VSpreadDoc::LoadTable() {
    m_sheet = LoadPolarSheet(m_kind, m_path);
    SetModifiedFlag(false);
    return m_sheet != nullptr;
}

void VSpreadDoc::Changed() {
    SetModifiedFlag(true);
    UpdateAllViews(nullptr, 0, nullptr);
}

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

bool VSpreadDoc::Save(const std::string& path) {
    if (!m_sheet) return false;
    const PolarDocumentKind* kind = PolarKind(m_kind);
    if (!path.empty()) m_sheet->SetFileName(path);
    if (!m_sheet->Write()) return false;
    SetModifiedFlag(false);
    if (path.empty() && m_path.empty()) return s_makeActive && s_makeActive(m_kind, {});
    if (kind == nullptr || Ui().MessageBox(kind->question, MB_YESNO) != IDYES) return false;
    return s_makeActive && s_makeActive(m_kind, path.empty() ? m_path : path);
}

bool VSpreadDoc::SaveCommand(const std::string& path) {
    CommsChannel* port = g_instrumentSystem != nullptr ? g_instrumentSystem->InstrumentPort() : nullptr;
    if (port == nullptr) return Save(path);
    if (port->Acquire(1, 1) != 0) {
        const bool saved = Save(path);
        port->Release(1);
        return saved;
    }
    if (Ui().MessageBox("Comport is not available.\nSave without writing to instruments?", MB_YESNO) != IDYES)
        return false;
    return Save(path);
}

bool VSpreadDoc::SaveAs() {
    if (!m_sheet) return false;
    const std::string path =
        AskSaveFile(DialogParent(), "d", {"data Files (*.d *.tab)", "All files (*)"}, m_sheet->FileName(), {});
    return !path.empty() && SaveAsFile(path);
}

bool VSpreadDoc::SaveAsFile(const std::string& path) {
    if (!SaveCommand(path)) return false;
    // The window is titled anew with the new file's name.
    const PolarDocumentKind* kind = PolarKind(m_kind);
    m_titleExtended = false;
    SetTitle(kind != nullptr ? kind->title : GetTitle());
    SetTitle(SecondsTitle(GetTitle(), m_secondsPerMile));
    return true;
}

bool VSpreadDoc::ExportMaxSeaCommand() {
    if (!m_sheet) return false;
    const std::string path =
        AskSaveFile(DialogParent(), "pol", {"Polar files (*.pol)", "All files (*)"}, {}, MaxSeaFolder());
    return !path.empty() && ExportMaxSea(path);
}

bool VSpreadDoc::OffersHercules() const {
    return m_kind == 0 && g_instrumentSystem != nullptr && g_instrumentSystem->Type() == kHercules;
}

void VSpreadDoc::DownloadToHercules() {
    if (!m_sheet || m_kind != 0) return;
    // The Hercules gets the curves the program navigates with: the sheet goes through a table
    // fitted from it. Without that table nothing is sent.
    const std::string temp = DataFile("polar.tmp").string();
    PolarTable table;
    if (!m_sheet->WriteAs(temp) || table.Load(temp) != 1) {
        Ui().MessageBox("cannot open file " + temp, MB_OK | MB_ICONWARNING);
        return;
    }
    HerculesPolarDialog dialog(g_instrumentSystem, *m_sheet, &table, HerculesPolarTransfer::kDownload,
                               DialogParent());
    dialog.exec();
}

void VSpreadDoc::UploadFromHercules() {
    if (!m_sheet || m_kind != 0) return;
    PolarSheet copy = *m_sheet;
    HerculesPolarDialog dialog(g_instrumentSystem, copy, nullptr, HerculesPolarTransfer::kUpload, DialogParent());
    dialog.exec();
    if (dialog.Mode() != HerculesPolarTransfer::kUploaded) return;
    *m_sheet = copy;
    Changed();
}

bool VSpreadDoc::SaveModified() {
    if (!IsModified()) return true;
    const int answer = Ui().MessageBox("Save changes to " + GetTitle() + "?", MB_YESNOCANCEL | MB_ICONWARNING);
    if (answer == IDCANCEL) return false;
    if (answer == IDYES) SaveCommand();
    return true;
}

bool VSpreadDoc::CanCloseFrame(ChildFrame* frame) {
    if (!SaveModified()) return false;
    m_reopen = 0;
    return Document::CanCloseFrame(frame);
}

void VSpreadDoc::OnFileClose() {
    if (!SaveModified()) return;
    m_reopen = 0;
    Document::OnFileClose();
}

void VSpreadDoc::OnCloseDocument() {
    if (!m_closeReported) {
        m_closeReported = true;
        if (s_closed) s_closed(this, m_reopen);
    }
    Document::OnCloseDocument();
}

void VSpreadDoc::ToggleSecondsPerMile() {
    m_secondsPerMile = !m_secondsPerMile;
    if (m_sheet) m_sheet->SetSecondsPerMile(m_secondsPerMile);
    SetTitle(SecondsTitle(GetTitle(), m_secondsPerMile));
    UpdateAllViews(nullptr, 0, nullptr);
}

bool VSpreadDoc::CopyPolarToOther() { return m_sheet && CopyPolar(*m_sheet, m_kind); }

bool VSpreadDoc::ExportMaxSea(const std::string& path) { return m_sheet && ::ExportMaxSea(*m_sheet, path); }

// ---- the grid ----

VSpreadgrid::VSpreadgrid() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_table = new QTableWidget(this);
    m_table->horizontalHeader()->hide();
    m_table->verticalHeader()->hide();
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(m_table);
    connect(m_table, &QTableWidget::cellClicked, this, [this](int row, int column) { Click(row, column); });
}

VSpreadDoc* VSpreadgrid::Doc() const { return dynamic_cast<VSpreadDoc*>(GetDocument()); }

void VSpreadgrid::OnInitialUpdate() { Fill(); }
void VSpreadgrid::OnUpdate(View*, long, void*) {
    Fill();
    // The plot beside the grid shows the change too.
    if (auto* frame = dynamic_cast<VSpreadFrm*>(GetParentFrame()))
        if (frame->PlotPane() != nullptr) frame->PlotPane()->update();
}

void VSpreadgrid::Fill() {
    m_table->clear();
    VSpreadDoc* doc = Doc();
    const PolarSheet* sheet = doc != nullptr ? doc->Sheet() : nullptr;
    if (sheet == nullptr) {
        m_table->setRowCount(0);
        m_table->setColumnCount(0);
        return;
    }
    m_table->setRowCount(sheet->Rows() + 2);
    m_table->setColumnCount(sheet->Columns() + 2);
    auto set = [&](int r, int c, const std::string& text, Qt::Alignment align) {
        auto* item = new QTableWidgetItem(QString::fromStdString(text));
        item->setTextAlignment(align | Qt::AlignVCenter);
        m_table->setItem(r, c, item);
    };
    for (int j = 0; j < sheet->Columns(); ++j) {
        set(0, j + 2, sheet->ColumnName(j), Qt::AlignHCenter);
        set(1, j + 2, sheet->UnitText(j), Qt::AlignHCenter);
    }
    for (int r = 0; r < sheet->Rows(); ++r) {
        set(r + 2, 0, sheet->KeyText(r), Qt::AlignRight);
        set(r + 2, 1, "%", Qt::AlignHCenter);
        for (int j = 0; j < sheet->Columns(); ++j) set(r + 2, j + 2, sheet->CellText(r, j), Qt::AlignRight);
    }
}

bool VSpreadgrid::Click(int gridRow, int gridColumn) {
    VSpreadDoc* doc = Doc();
    PolarSheet* sheet = doc != nullptr ? doc->Sheet() : nullptr;
    if (sheet == nullptr) return false;
    const int r = gridRow - 2, c = gridColumn - 2;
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

void VSpreadplt::SelectWindSpeeds() {
    if (!m_plot || m_sheet == nullptr) return;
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
    OnCommand(kCmdSelectWindSpeeds, [this](int) {
        if (m_plot != nullptr) m_plot->SelectWindSpeeds();
    });
}

bool VSpreadFrm::OnCreateClient() {
    if (!ChildFrame::OnCreateClient()) return false;
    View* grid = GetActiveView();
    auto* doc = dynamic_cast<VSpreadDoc*>(GetActiveDocument());
    if (grid == nullptr || doc == nullptr) return false;
    auto* splitter = new QSplitter(Qt::Horizontal);
    Inner()->takeCentralWidget();
    splitter->addWidget(grid);
    m_plot = new VSpreadplt(doc, splitter);
    splitter->addWidget(m_plot);
    splitter->setSizes({1, 1});
    Inner()->setCentralWidget(splitter);

    // The File menu, in its order; which items show is settled each time it opens.
    m_file = Inner()->menuBar()->addMenu("&File");
    struct Item {
        int id;
        const char* text;
    };
    static const Item kItems[] = {
        {kCmdTableSave, "&save"},
        {kCmdTableSaveAs, "save file &as..."},
        {kCmdTableClose, "&close"},
        {kCmdCopyPolar, "copy"},
        {kCmdHerculesDownload, "&download to Herc ..."},
        {kCmdHerculesUpload, "&upload from Herc ..."},
        {kCmdMaxSeaExport, "save in MaxSea &format ..."},
        {kCmdSecondsPerMile, "use sec&onds/Nm"},
        {kCmdSelectWindSpeeds, "s&elect wind speeds ..."},
    };
    for (const Item& item : kItems) {
        QAction* action = m_file->addAction(item.text);
        action->setObjectName(QString::number(item.id));
        const int id = item.id;
        // Queued: a command may close this window.
        connect(action, &QAction::triggered, this, [this, id] { RunCommand(id); }, Qt::QueuedConnection);
    }
    if (doc->m_kind == 0) m_file->actions()[3]->setText("copy to &perfpol");
    if (doc->m_kind == 1) m_file->actions()[3]->setText("copy to &navpol");
    connect(m_file, &QMenu::aboutToShow, this, [this] { UpdateFileMenu(); });
    UpdateFileMenu();
    return true;
}

void VSpreadFrm::UpdateFileMenu() {
    auto* doc = dynamic_cast<VSpreadDoc*>(GetActiveDocument());
    if (m_file == nullptr || doc == nullptr) return;
    for (QAction* action : m_file->actions()) {
        const int id = action->objectName().toInt();
        if (id == kCmdCopyPolar) action->setVisible(doc->m_kind == 0 || doc->m_kind == 1);
        if (id == kCmdHerculesDownload || id == kCmdHerculesUpload) action->setVisible(doc->OffersHercules());
        CmdUI ui(id);
        ui.m_menu = m_file;
        ui.m_action = action;
        if (doc->OnCmdMsg(id, &ui) || OnCmdMsg(id, &ui)) ui.Apply();
    }
}

bool VSpreadFrm::RunCommand(int id) {
    Document* doc = GetActiveDocument();
    if (doc != nullptr && doc->OnCmdMsg(id, nullptr)) return true;
    return OnCmdMsg(id, nullptr);
}
