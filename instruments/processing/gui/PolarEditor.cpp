#include "PolarEditor.h"

#include <QHeaderView>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cstdio>

#include "PolarDocument.h"
#include "PolarEdits.h"
#include "PolarPlot.h"
#include "UiServices.h"

std::function<bool(int kind, const std::string& path)> VSpreadDoc::s_makeActive;

namespace {

bool AskValue(const std::string& prompt, double* value) {
    const auto text = Ui().AskNumber(prompt);
    return text && std::sscanf(text->c_str(), "%lf", value) == 1;
}

}  // namespace

bool VSpreadDoc::LoadTable() {
    m_sheet = LoadPolarSheet(m_kind, m_path);
    SetModifiedFlag(false);
    return m_sheet != nullptr;
}

void VSpreadDoc::Changed() {
    SetModifiedFlag(true);
    UpdateAllViews(nullptr, 0, nullptr);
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
    if (doc != nullptr && doc->Sheet() != nullptr) m_plot = std::make_unique<PolarPlot>(*doc->Sheet(), doc->m_kind);
    setAutoFillBackground(true);
    setMinimumSize(200, 150);
}

VSpreadplt::~VSpreadplt() = default;

void VSpreadplt::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (m_plot) m_plot->Draw(painter, rect());
}

// ---- the frame ----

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

    QMenu* file = Inner()->menuBar()->addMenu("&File");
    file->addAction("&save", this, [doc] { doc->Save(); });
    if (doc->m_kind == 0 || doc->m_kind == 1)
        file->addAction(doc->m_kind == 0 ? "copy to &perfpol" : "copy to &navpol", this,
                        [doc] { doc->CopyPolarToOther(); });
    QAction* seconds = file->addAction("use sec&onds/Nm", this, [doc] { doc->ToggleSecondsPerMile(); });
    seconds->setCheckable(true);
    return true;
}
