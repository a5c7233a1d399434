/*
 * Two keypad-driven dialogs share this file. CompetitorInfoDialog shows the rows of CompetitorInfo
 * in a read-only grid and loads a report file into it, either one picked in a file dialog or the
 * file that EnterPositionsDialog has just written. The path of the last loaded file is kept, so
 * that a valid mark edit loads it again against the new mark. After a successful load, the grid is
 * saved to "competitorgrid.d" whenever the dialog ends, and it is read back the next time the
 * dialog opens. EnterPositionsDialog asks for a latitude and longitude for each boat of
 * "competitors.txt", plus a date and time, and on OK writes them as one file in "boats".
 */
#include "CompetitorInfoDialog.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cstdio>
#include <fstream>

#include "AtomicFile.h"
#include "CNumbers.h"
#include "DataFolder.h"
#include "DialogButtons.h"
#include "DialogControls.h"
#include "TypedPosition.h"
#include "UiServices.h"
#include "VariableDescriptor.h"

namespace {

constexpr char kNotFound[] = "Competitors file not found";
constexpr char kNoBoatsFolder[] = "Cannot create boats folder";

// A keypad number read as "%d"; false when cancelled or not a number.
bool AskWhole(const std::string& prompt, int& out) {
    // An empty answer means the keypad was cancelled. The function returns true only when the scan
    // matched a whole number, so out should be used only after a true result.
    const auto text = Ui().AskNumber(prompt, {});
    return text && CSscanf(text->c_str(), "%d", &out) == 1;
}

}  // namespace

// ---------------------------------------------------------------- Competitor Information

CompetitorInfoDialog::CompetitorInfoDialog(const position& activeWaypoint, QWidget* parent)
    : QDialog(parent), m_activeWaypoint(activeWaypoint), m_mark(activeWaypoint) {
    // The object names carry the numeric ids declared in the header.
    setObjectName("1300");
    setWindowTitle("Competitor Information");
    auto* layout = new QVBoxLayout(this);
    // The grid is never edited by the user. Cells are only filled by ShowRows.
    m_grid = new QTableWidget(0, CompetitorInfo::kColumns, this);
    m_grid->setObjectName(QString::number(kIdGrid));
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QStringList titles;
    for (const std::string& t : CompetitorInfo::Titles()) titles << Q(t);
    m_grid->setHorizontalHeaderLabels(titles);
    m_grid->verticalHeader()->hide();
    layout->addWidget(m_grid);

    auto* row = new QGridLayout;
    auto* file = new QPushButton("File data", this);
    file->setObjectName(QString::number(kIdFileData));
    auto* manual = new QPushButton("Manual data...", this);
    manual->setObjectName(QString::number(kIdManualData));
    m_lat = new QLineEdit(this);
    m_lat->setObjectName(QString::number(kIdMarkLat));
    m_lon = new QLineEdit(this);
    m_lon->setObjectName(QString::number(kIdMarkLon));
    row->addWidget(file, 0, 0);
    row->addWidget(manual, 0, 1);
    row->addWidget(new QLabel("Mark lat", this), 0, 2);
    row->addWidget(m_lat, 0, 3);
    row->addWidget(new QLabel("Mark lng", this), 0, 4);
    row->addWidget(m_lon, 0, 5);
    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("1");
    // QDialog::accept ends in done(), so OK saves the grid there like any other way of closing.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    row->addWidget(ok, 0, 6);
    layout->addLayout(row);
    // With auto-default off, Enter pressed while one of these buttons has focus does not press it.
    for (QPushButton* b : {file, manual}) b->setAutoDefault(false);
    connect(file, &QPushButton::clicked, this, [this] { OnFileData(); });
    connect(manual, &QPushButton::clicked, this, [this] { OnManualData(); });
    // editingFinished fires on Enter and on losing focus. keyPressEvent keeps that Enter from also
    // closing the dialog.
    connect(m_lat, &QLineEdit::editingFinished, this, [this] { OnMarkEdited(true); });
    connect(m_lon, &QLineEdit::editingFinished, this, [this] { OnMarkEdited(false); });
    resize(900, 400);

    m_lat->setText(m_mark.LatitudeText());
    m_lon->setText(m_mark.LongitudeText());
    // A missing competitor list is only reported. The dialog still opens.
    if (!m_info.Open(DataFolder())) Ui().MessageBox(kNotFound, MB_OK);
    ShowRows(m_info.ListRows());
    // This runs after ListRows, so a saved grid, when its file opens, replaces the rows just
    // shown.
    LoadGrid();
}

void CompetitorInfoDialog::ShowRows(const std::vector<CompetitorInfo::Row>& rows) {
    // Each cell gets a new item owned by the grid. The old items go with clearContents.
    m_grid->clearContents();
    m_grid->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r)
        for (int c = 0; c < CompetitorInfo::kColumns; ++c)
            m_grid->setItem(r, c, new QTableWidgetItem(Q(rows[r][c])));
}

// "competitorgrid.d": the grid's cells, a row a line, separated by tabs. A grid that cannot be
// kept is told; the dialog closes all the same.
void CompetitorInfoDialog::SaveGrid() const {
    // Empty cells have no item and are written as nothing between tabs, so each line still has
    // columnCount - 1 tabs. For example, cells "a", empty, "c" give "a\t\tc\n".
    std::string text;
    for (int r = 0; r < m_grid->rowCount(); ++r) {
        for (int c = 0; c < m_grid->columnCount(); ++c) {
            if (c > 0) text += '\t';
            const QTableWidgetItem* item = m_grid->item(r, c);
            if (item != nullptr) text += item->text().toStdString();
        }
        text += '\n';
    }
    // A failed write is reported, and done() still closes the dialog.
    WriteFileOrTell(DataFile("competitorgrid.d"), text);
}

void CompetitorInfoDialog::LoadGrid() {
    std::ifstream in(DataFile("competitorgrid.d"));
    // With no saved grid, the rows from ListRows stay.
    if (!in) return;
    std::vector<CompetitorInfo::Row> rows;
    std::string line;
    while (std::getline(in, line)) {
        CompetitorInfo::Row row;
        std::size_t start = 0;
        // At most kColumns fields are taken from each line. Text after the kColumns-th tab is
        // dropped. Columns past the last tab keep their default-constructed value, so with three
        // columns "a\tb" fills only the first two. A blank line still becomes a row.
        for (int c = 0; c < CompetitorInfo::kColumns; ++c) {
            const std::size_t tab = line.find('\t', start);
            row[c] = line.substr(start, tab == std::string::npos ? std::string::npos : tab - start);
            if (tab == std::string::npos) break;
            start = tab + 1;
        }
        rows.push_back(row);
    }
    ShowRows(rows);
}

void CompetitorInfoDialog::LoadFile(const std::filesystem::path& file) {
    // The path is kept even if the load fails, so a later mark edit tries this file again.
    m_current = file;
    const auto result = m_info.LoadFile(file, m_activeWaypoint, m_mark);
    // Only a missing boats folder is reported. Any other result that is not kLoaded leaves the
    // grid as it was.
    if (result == CompetitorInfo::kNoBoatsFolder) Ui().MessageBox(kNoBoatsFolder, MB_OK);
    if (result != CompetitorInfo::kLoaded) return;
    ShowRows(m_info.Rows());
    // Only from here on does done() save the grid.
    m_loaded = true;
}

void CompetitorInfoDialog::OnFileData() {
    const QString file = QFileDialog::getOpenFileName(
        this, QString(), QString(), "Text files (*.txt);;All files (*.*)");
    // An empty name means the file dialog was cancelled.
    if (!file.isEmpty() && QFileInfo::exists(file)) LoadFile(file.toStdString());
}

void CompetitorInfoDialog::OnManualData() {
    EnterPositionsDialog dlg(this);
    // exec returns Accepted only after accept() has written the file, so File() names an existing
    // file here.
    if (dlg.exec() == QDialog::Accepted) LoadFile(dlg.File());
}

void CompetitorInfoDialog::OnMarkEdited(bool latitude) {
    QLineEdit* edit = latitude ? m_lat : m_lon;
    const std::string text = edit->text().toStdString();
    // The second argument is true for the longitude edit.
    const auto typed = ReadTypedAngle(text, !latitude);
    if (typed) {
        if (latitude)
            m_mark.SetLat(*typed);
        else
            m_mark.SetLon(*typed);
    }
    // A refused or empty text leaves the mark as it was and shows it again (before the message,
    // whose box takes the focus from the edit).
    edit->setText(latitude ? m_mark.LatitudeText() : m_mark.LongitudeText());
    if (!typed) {
        // Blank text is not reported; the edit simply shows the current mark again.
        if (!IsBlankAnswer(text))
            Ui().MessageBox(TypedAngleRefusal(text, !latitude), MB_OK | MB_ICONWARNING);
        return;
    }
    // A changed mark reloads the current report file so that its rows are measured against the new
    // mark. Before any load, there is nothing to redo.
    if (!m_current.empty()) LoadFile(m_current);
}

void CompetitorInfoDialog::keyPressEvent(QKeyEvent* e) {
    // Enter in a mark edit takes the mark (editingFinished); elsewhere it closes the dialog.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) &&
        (m_lat->hasFocus() || m_lon->hasFocus()))
        return;
    QDialog::keyPressEvent(e);
}

void CompetitorInfoDialog::done(int result) {
    // done() runs for OK, Escape and closing the window alike. Without a successful load, the
    // saved grid is left untouched.
    if (m_loaded) SaveGrid();
    QDialog::done(result);
}

// ---------------------------------------------------------------- Enter positions

EnterPositionsDialog::EnterPositionsDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("1304");
    setWindowTitle("Enter positions");
    auto* layout = new QVBoxLayout(this);
    m_grid = new QTableWidget(0, 3, this);
    m_grid->setObjectName(QString::number(kIdGrid));
    m_grid->setHorizontalHeaderLabels({"Boat name", "Latitude", "Longitude"});
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    const int dpi = logicalDpiX();
    // Design widths in twips are turned into pixels at the screen's dpi. At 96 dpi, 1008 gives 67
    // px and 1404 gives 93 px.
    const int twips[] = {1008, 1404, 1404};
    for (int c = 0; c < 3; ++c) m_grid->setColumnWidth(c, twips[c] * dpi / 1440);
    layout->addWidget(m_grid);
    auto* when = new QGridLayout;
    m_date = new QLineEdit(this);
    m_date->setObjectName(QString::number(kIdDate));
    m_time = new QLineEdit(this);
    m_time->setObjectName(QString::number(kIdTime));
    for (QLineEdit* e : {m_date, m_time}) {
        // The edits can only be changed through the keypad opened by eventFilter. Read-only keeps
        // typed text out.
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::ClickFocus);  // the keypad comes when the user picks it
        e->installEventFilter(this);
    }
    when->addWidget(new QLabel("Date (yymmdd)", this), 0, 0);
    when->addWidget(m_date, 0, 1);
    when->addWidget(new QLabel("Time (hhmm)", this), 0, 2);
    when->addWidget(m_time, 0, 3);
    layout->addLayout(when);
    layout->addWidget(OkCancelButtons(this));
    connect(m_grid, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int column) { EditCell(row, column); });

    std::vector<CompetitorListEntry> list;
    if (!ReadCompetitorList(DataFile("competitors.txt"), list)) Ui().MessageBox(kNotFound, MB_OK);
    // Row count is set first so setItem has rows to fill. m_rows grows in step with the grid, so a
    // grid row index is also an index into m_rows, with empty latitude and longitude until they
    // are typed.
    m_grid->setRowCount(static_cast<int>(list.size()));
    for (const CompetitorListEntry& e : list) {
        m_grid->setItem(static_cast<int>(m_rows.size()), 0, new QTableWidgetItem(Q(e.name)));
        m_rows.push_back({e.code, {}, {}});
    }
    const SystemTime now = CurrentUtcTime();
    // The date starts as today's UTC date with a two-digit year, so 2025 gives 25.
    m_year = now.year % 100;
    m_month = now.month;
    m_day = now.day;
    m_hour = now.hour;
    m_minute = now.minute;
    m_date->setText(Q(FormatText("%02d/%02d/%02d", m_year, m_month, m_day)));
    m_time->setText(Q(FormatText("%02d:%02d", m_hour, m_minute)));
}

void EnterPositionsDialog::EditCell(int row, int column) {
    // Only the latitude and longitude columns of an existing row open the keypad. The name column
    // does not.
    if (row < 0 || row >= static_cast<int>(m_rows.size()) || (column != 1 && column != 2)) return;
    const bool longitude = column == 2;
    const auto typed = AskTypedAngle(longitude ? "lng: [-]dddmm.mm" : "lat: [-]ddmm.mm", longitude);
    // A cancelled or refused entry leaves the cell as it was.
    if (!typed) return;
    // The angle is set on a scratch position so that both m_rows and the grid hold the text as
    // position formats it.
    position p;
    std::string shown;
    if (longitude) {
        p.SetLon(*typed);
        shown = m_rows[row].longitude = p.LongitudeText();
    } else {
        p.SetLat(*typed);
        shown = m_rows[row].latitude = p.LatitudeText();
    }
    m_grid->setItem(row, column, new QTableWidgetItem(Q(shown)));
}

void EnterPositionsDialog::EditDate() {
    int n = 0;
    if (AskWhole("Date yymmdd: " + m_date->text().toStdString(), n)) {
        // The number is split by hundreds. For example, 250314 gives day 14, month 3 and year 25.
        m_day = n % 100;
        m_month = (n / 100) % 100;
        m_year = n / 10000;
        m_date->setText(Q(FormatText("%02d/%02d/%02d", m_year, m_month, m_day)));
    }
}

void EnterPositionsDialog::EditTime() {
    int n = 0;
    if (AskWhole("Time hhmm: " + m_time->text().toStdString(), n)) {
        // Minutes and hours wrap rather than being refused. 1275 gives 12:15, and 2530 gives
        // 01:30.
        m_minute = (n % 100) % 60;
        m_hour = (n / 100) % 24;
        m_time->setText(Q(FormatText("%02d:%02d", m_hour, m_minute)));
    }
}

bool EnterPositionsDialog::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::FocusIn && (watched == m_date || watched == m_time)) {
        // Focus-in opens the keypad for the edit that was picked.
        if (watched == m_date) EditDate();
        else EditTime();
        // Focus is moved away so the edit does not keep it, and a later click focuses it again and
        // reopens the keypad. Returning true consumes the focus event.
        if (auto* ok = findChild<QPushButton*>("1")) ok->setFocus();
        return true;
    }
    return QDialog::eventFilter(watched, e);
}

void EnterPositionsDialog::accept() {
    const std::filesystem::path boats = DataFile("boats");
    std::error_code ec;
    // The error_code overload keeps a failure from throwing. is_directory then decides whether to
    // go on.
    std::filesystem::create_directories(boats, ec);
    if (!std::filesystem::is_directory(boats)) {
        Ui().MessageBox(kNoBoatsFolder, MB_OK);
        // The dialog stays open when the folder cannot be made.
        return;
    }
    // The file name comes from the chosen date and time, so the same minute gives the same file.
    m_file = ResolveIn(boats, ManualPositionFileName(m_year, m_month, m_day, m_hour, m_minute));
    // Positions that could not be written are told; the dialog stays with them.
    if (!WriteFileOrTell(m_file,
                         FormatManualPositions(m_rows, m_year, m_month, m_day, m_hour, m_minute)))
        return;
    // The dialog is accepted only once the positions are written.
    QDialog::accept();
}
