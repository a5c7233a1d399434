/*
 * A dialog with an editable grid for making the competitor list, one row per boat, with a row
 * added by "New". Column widths start at their design width or the header's width, whichever is
 * larger, and grow but never shrink as text is typed. After each change, KeepColumnsInView widens
 * the whole dialog up to the screen's width. On OK, Rows() reads the grid, and a grid with at
 * least one row is written to "competitors.txt". A failed write keeps the dialog open.
 */
#include "CompetitorListDialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>
#include <string>

#include "DataFolder.h"
#include "DialogButtons.h"
#include "UiServices.h"

namespace {
// Column titles and their design widths in twips (1440 an inch).
struct Column {
    const char* title;
    int twips;
};
// The order of these columns is the order Rows() reads them in.
constexpr Column kColumns[] = {{"Boat name", 1284}, {"File name", 1464}, {"Red", 516},
                               {"Green", 516},      {"Blue", 516},       {"Own", 396}};
}  // namespace

CompetitorListDialog::CompetitorListDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("1302");
    setWindowTitle("Make the competitor list");
    auto* layout = new QVBoxLayout(this);
    m_grid = new QTableWidget(0, static_cast<int>(std::size(kColumns)), this);
    m_grid->setObjectName(QString::number(kIdGrid));
    // Each column its design width, wider where its heading or a text typed in it needs more.
    const int dpi = logicalDpiX();
    for (int c = 0; c < m_grid->columnCount(); ++c) {
        m_grid->setHorizontalHeaderItem(c, new QTableWidgetItem(kColumns[c].title));
        // At 96 dpi, 516 twips is 34 px. A heading such as "Green" may need more, and then the
        // header's size hint wins.
        m_grid->setColumnWidth(c, std::max(kColumns[c].twips * dpi / 1440,
                                           m_grid->horizontalHeader()->sectionSizeHint(c)));
    }
    connect(m_grid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        const int c = item->column();
        const int width = m_grid->columnWidth(c);
        // resizeColumnToContents can also narrow a column. Taking the larger of the old and new
        // width means a column only ever grows.
        m_grid->resizeColumnToContents(c);
        m_grid->setColumnWidth(c, std::max(width, m_grid->columnWidth(c)));
        KeepColumnsInView();
    });
    layout->addWidget(m_grid);
    QDialogButtonBox* buttons = OkCancelButtons(this);
    QPushButton* add = buttons->addButton("New", QDialogButtonBox::ActionRole);
    add->setObjectName(QString::number(kIdNew));
    add->setAutoDefault(false);
    connect(add, &QPushButton::clicked, this, [this] { OnNew(); });
    layout->addWidget(buttons);
    resize(640, 320);
}

void CompetitorListDialog::OnNew() {
    m_grid->insertRow(m_grid->rowCount());
    KeepColumnsInView();  // the rows may have brought a vertical scroll bar
}

void CompetitorListDialog::KeepColumnsInView() {
    // The width the grid needs is the row header, both frame edges, every column, and the vertical
    // scroll bar when it shows.
    int needed = m_grid->verticalHeader()->sizeHint().width() + 2 * m_grid->frameWidth();
    for (int c = 0; c < m_grid->columnCount(); ++c) needed += m_grid->columnWidth(c);
    if (m_grid->verticalScrollBar()->isVisible())
        needed += m_grid->verticalScrollBar()->sizeHint().width();
    const int missing = needed - m_grid->width();
    if (missing <= 0) return;
    // The dialog grows by the missing amount, limited to the screen's available width, and never
    // shrinks. For example, if 700 px are needed on a 620 px grid, a 640 px dialog becomes 720 px.
    int widest = width() + missing;
    if (const QScreen* s = screen()) widest = std::min(widest, s->availableGeometry().width());
    if (widest > width()) resize(widest, height());
}

std::vector<CompetitorListRow> CompetitorListDialog::Rows() const {
    const auto cell = [this](int r, int c) {
        const QTableWidgetItem* item = m_grid->item(r, c);
        // A cell the user never typed in has no item and reads as an empty string.
        return item != nullptr ? item->text().toStdString() : std::string();
    };
    std::vector<CompetitorListRow> rows;
    for (int r = 0; r < m_grid->rowCount(); ++r)
        rows.push_back({cell(r, 0), cell(r, 1), cell(r, 2), cell(r, 3), cell(r, 4), cell(r, 5)});
    return rows;
}

void CompetitorListDialog::accept() {
    const auto rows = Rows();
    const std::filesystem::path file = DataFile("competitors.txt");
    std::string why;
    // An empty grid closes the dialog without writing, which leaves any existing list as it was. A
    // failed write shows its reason and keeps the dialog open.
    if (!rows.empty() && !WriteCompetitorList(file, rows, &why)) {
        Ui().MessageBox("Cannot write " + file.string() + ": " + why, MB_OK | MB_ICONERROR);
        return;
    }
    QDialog::accept();
}
