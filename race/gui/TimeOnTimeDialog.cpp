/*
 * Keeps a table of boats with their ratings and the time each owes, worked out from the race start
 * and an evaluation time. The constructor loads the handicaps file into the grid and the ratings
 * map. A one-second timer then calls Tick, which refreshes the owed times on each tenth second
 * while Update is ticked, or once after the user picks an evaluation time. Add, Edit and Delete
 * change the map and the grid together under m_lock and use EditRatingDialog through the
 * replaceable runRating. OK writes the ratings back and closes only if the write succeeds, while a
 * start time is written to its own file as soon as it is set.
 */
#include "TimeOnTimeDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "AtomicFile.h"
#include "CNumbers.h"
#include "DataFolder.h"
#include "DialogButtons.h"
#include "DialogControls.h"
#include "TimeOnTime.h"
#include "TypedNumber.h"
#include "UiServices.h"
#include "VariableDescriptor.h"

namespace {

// A keypad answer: the typed text, or nothing when cancelled or empty.
std::optional<std::string> Ask(const std::string& prompt) {
    auto text = Ui().AskNumber(prompt, {});
    if (!text || text->empty()) return std::nullopt;
    return text;
}

}  // namespace

// ---------------------------------------------------------------- Edit Rating

EditRatingDialog::EditRatingDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("2027");
    setWindowTitle("Edit Rating");
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel("Boat name", this), 0, 0);
    m_name = new QLineEdit(this);
    m_name->setObjectName(QString::number(kIdName));
    layout->addWidget(m_name, 1, 0);
    layout->addWidget(new QLabel("Rating", this), 0, 1);
    m_rating = new QPushButton(this);
    m_rating->setObjectName(QString::number(kIdRating));
    m_rating->setAutoDefault(false);
    layout->addWidget(m_rating, 1, 1);
    m_us = new QCheckBox("Us", this);
    m_us->setObjectName(QString::number(kIdUs));
    layout->addWidget(m_us, 1, 2);
    layout->addWidget(OkCancelButtons(this), 2, 0, 1, 3);
    connect(m_rating, &QPushButton::clicked, this, [this] { OnRating(); });
}

void EditRatingDialog::showEvent(QShowEvent* e) {
    // The public fields are copied into the controls each time the dialog is shown, so callers set
    // them before running it.
    m_name->setText(Q(name));
    m_name->setReadOnly(nameReadOnly);
    m_us->setChecked(us);
    m_rating->setText(Q(FormatText("%.4f", static_cast<double>(rating))));
    QDialog::showEvent(e);
}

void EditRatingDialog::OnRating() {
    // The keypad writes rating straight to the field, so a later Cancel does not undo it; callers
    // read the field only after an accepted run.
    const auto text = Ui().AskNumber(FormatText("Rating: %.4f", static_cast<double>(rating)), {});
    const std::optional<float> v = text ? ReadTypedFloat(*text) : std::nullopt;
    if (!v) return;
    rating = *v;
    m_rating->setText(Q(FormatText("%.4f", static_cast<double>(rating))));
}

void EditRatingDialog::accept() {
    // Name and Us are read back only on OK; on Cancel those fields keep what the caller set.
    name = m_name->text().toStdString();
    us = m_us->isChecked();
    QDialog::accept();
}

// ---------------------------------------------------------------- Time on time

TimeOnTimeDialog::TimeOnTimeDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("2025");
    setWindowTitle("Time on time");
    // Returns true only when the rating dialog was accepted; the public member can replace it.
    runRating = [](EditRatingDialog& dlg) { return dlg.exec() == QDialog::Accepted; };
    auto* layout = new QVBoxLayout(this);
    m_grid = new QTableWidget(0, 3, this);
    m_grid->setObjectName(QString::number(kIdGrid));
    m_grid->setHorizontalHeaderLabels({"Boat", "time owed", "handicap"});
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Extended selection lets Delete remove several boats at once, while Edit takes the topmost of
    // them.
    m_grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_grid->verticalHeader()->hide();
    layout->addWidget(m_grid);

    auto* row = new QGridLayout;
    const struct {
        const char* text;
        int id;
    } buttons[] = {{"&Add...", kIdAdd}, {"&Edit...", kIdEdit}, {"&Delete", kIdDelete}};
    int column = 0;
    for (const auto& b : buttons) {
        auto* button = new QPushButton(b.text, this);
        button->setObjectName(QString::number(b.id));
        button->setAutoDefault(false);
        row->addWidget(button, 1, column++);
        const int id = b.id;
        connect(button, &QPushButton::clicked, this, [this, id] {
            if (id == kIdAdd) OnAdd();
            else if (id == kIdEdit) OnEdit();
            else OnDelete();
        });
    }
    row->addWidget(new QLabel("Start", this), 0, column);
    m_start = new QPushButton(this);
    m_start->setObjectName(QString::number(kIdStart));
    m_start->setAutoDefault(false);
    row->addWidget(m_start, 1, column++);
    m_update = new QCheckBox("&Update", this);
    m_update->setObjectName(QString::number(kIdUpdate));
    row->addWidget(m_update, 0, column);
    m_evaluationButton = new QPushButton(this);
    m_evaluationButton->setObjectName(QString::number(kIdEvaluation));
    m_evaluationButton->setAutoDefault(false);
    row->addWidget(m_evaluationButton, 1, column);
    layout->addLayout(row);
    layout->addWidget(OkCancelButtons(this));
    connect(m_start, &QPushButton::clicked, this, [this] { OnStartTime(); });
    connect(m_evaluationButton, &QPushButton::clicked, this, [this] { OnEvaluationTime(); });
    resize(420, 360);

    // The grid and the ratings must be loaded before the first Tick fills in the owed times.
    LoadHandicaps();
    m_start->setText(Q(TimeButtonText(g_raceStartTime)));
    m_evaluation = CurrentUtcTime();
    m_evaluationButton->setText(Q(TimeButtonText(m_evaluation)));
    m_update->setChecked(true);
    connect(m_update, &QCheckBox::toggled, this, [this](bool on) { OnUpdateToggled(on); });

    // Tick runs once here, before the timer's first interval.
    Tick();
    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, [this] { Tick(); });
    m_timer->start(1000);
    // A timer that fails to start is reported, but the dialog still opens.
    if (!m_timer->isActive()) Ui().MessageBox("ERROR: couldn't start timer", MB_OK);
}

TimeOnTimeDialog::~TimeOnTimeDialog() { StopTimer(); }

bool TimeOnTimeDialog::TimerRunning() const { return m_timer != nullptr && m_timer->isActive(); }

void TimeOnTimeDialog::StopTimer() {
    if (m_timer != nullptr) m_timer->stop();
}

void TimeOnTimeDialog::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    FitColumns();
}

void TimeOnTimeDialog::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    FitColumns();
}

void TimeOnTimeDialog::FitColumns() {
    // The time owed changes as the race goes on: its column holds the widest text it can show,
    // days included, from the start.
    m_grid->resizeColumnsToContents();
    // The margin covers the cell's focus frame on both sides.
    const int margin = 2 * (m_grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr,
                                                         m_grid) + 1);
    // The owed column is never narrower than its widest possible text.
    const int owed = m_grid->fontMetrics().horizontalAdvance("- 00 00:00:00") + margin;
    m_grid->setColumnWidth(kOwedColumn, std::max(m_grid->columnWidth(kOwedColumn), owed));
    const int name = m_grid->columnWidth(kNameColumn);
    const int shared = name + m_grid->columnWidth(kOwedColumn);
    const int room = m_grid->viewport()->width() - m_grid->columnWidth(kRatingColumn);
    // When there is no spare width, the columns keep their content widths.
    if (room <= shared) return;
    // Spare width is shared in proportion: a name of 100, owed of 150, a viewport of 500 and a
    // rating of 100 give a room of 400, so the name gets 160 and owed gets 240.
    const int nameWidth = name * room / shared;
    m_grid->setColumnWidth(kNameColumn, nameWidth);
    m_grid->setColumnWidth(kOwedColumn, room - nameWidth);
}

std::string TimeOnTimeDialog::Cell(int row, int column) const {
    const QTableWidgetItem* item = m_grid->item(row, column);
    // A cell that was never set reads as empty text.
    return item != nullptr ? item->text().toStdString() : std::string();
}

void TimeOnTimeDialog::SetCell(int row, int column, const std::string& text) {
    // Each call replaces the cell's item, and the grid deletes the old one.
    m_grid->setItem(row, column, new QTableWidgetItem(Q(text)));
}

void TimeOnTimeDialog::AddGridRow(const std::string& name, float rating) {
    const std::string text = HandicapGridRow(name, rating);
    const int row = m_grid->rowCount();
    m_grid->insertRow(row);
    int column = 0;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = text.find('\t', start);
        // Each tab ends a cell, and the piece after the last tab runs to the end of the text.
        SetCell(row, column++, text.substr(start, tab == std::string::npos ? tab : tab - start));
        // At most three cells are filled, one per column.
        if (tab == std::string::npos || column == 3) break;
        start = tab + 1;
    }
}

void TimeOnTimeDialog::LoadHandicaps() {
    const auto file = ReadHandicaps(DataFile("handicaps.d"));
    // When there is no readable file, the grid and the ratings stay as they were.
    if (!file) return;
    std::lock_guard lock(m_lock);
    m_ownRating = file->ownRating;
    m_ratings = file->ratings;
    for (const auto& [name, rating] : file->lines) AddGridRow(name, rating);
}

void TimeOnTimeDialog::Tick() {
    // A pending recompute skips the Update and tenth-second checks and uses the chosen evaluation
    // time.
    if (!m_recompute) {
        if (!m_update->isChecked()) return;
        m_evaluation = CurrentUtcTime();
        // With Update ticked, the owed times change only on whole tens of seconds, such as
        // 12:00:10 but not 12:00:11.
        if (m_evaluation.second % 10 != 0) return;
    }
    std::lock_guard lock(m_lock);
    m_evaluationButton->setText(Q(TimeButtonText(m_evaluation)));
    // At or before the start, the owed times are left as they were.
    const long long elapsed = UtcSeconds(m_evaluation) - UtcSeconds(g_raceStartTime);
    if (elapsed > 0) {
        // Rows beyond the number of ratings are left out.
        const int rows = std::min(m_grid->rowCount(), static_cast<int>(m_ratings.size()));
        for (int i = 0; i < rows; ++i) {
            // The rating is read from the cell text, so it matches what the grid shows.
            const auto r = static_cast<float>(CAtoF(Cell(i, kRatingColumn).c_str()));
            SetCell(i, kOwedColumn, TimeOwedText(elapsed, m_ownRating, r));
        }
    }
    m_recompute = false;
}

void TimeOnTimeDialog::OnAdd() {
    EditRatingDialog dlg(this);
    dlg.name.clear();
    dlg.rating = 1.0f;
    dlg.us = false;
    dlg.nameReadOnly = false;
    // A cancelled dialog or an empty name adds nothing.
    if (!runRating(dlg) || dlg.name.empty()) return;
    std::lock_guard lock(m_lock);
    m_ratings.emplace(dlg.name, dlg.rating);
    AddGridRow(dlg.name, dlg.rating);
    // Ticking Us makes this boat's rating the own rating that every owed time is worked out
    // against.
    if (dlg.us) m_ownRating = dlg.rating;
    FitColumns();
}

void TimeOnTimeDialog::OnEdit() {
    const auto selected = m_grid->selectionModel()->selectedRows();
    if (selected.isEmpty()) return;
    int row = selected.front().row();
    // When several rows are selected, the one highest in the grid is edited.
    for (const QModelIndex& i : selected) row = std::min(row, i.row());
    const std::string name = Cell(row, kNameColumn);
    const auto it = m_ratings.find(name);
    // A row whose name is not in the ratings is not edited.
    if (it == m_ratings.end()) return;
    EditRatingDialog dlg(this);
    dlg.name = name;
    dlg.nameReadOnly = true;
    dlg.rating = it->second;
    // Us starts unticked, so editing changes the own rating only when the user ticks it again.
    dlg.us = false;
    if (!runRating(dlg)) return;
    std::lock_guard lock(m_lock);
    if (dlg.us) m_ownRating = dlg.rating;
    m_ratings[name] = dlg.rating;
    SetCell(row, kRatingColumn, FormatText("%.4f", static_cast<double>(dlg.rating)));
}

void TimeOnTimeDialog::OnDelete() {
    std::vector<int> rows;
    for (const QModelIndex& i : m_grid->selectionModel()->selectedRows()) rows.push_back(i.row());
    // Rows are removed from the bottom up, so removing one does not move the rows still to be
    // removed.
    std::sort(rows.rbegin(), rows.rend());
    std::lock_guard lock(m_lock);
    for (int row : rows) {
        const auto it = m_ratings.find(Cell(row, kNameColumn));
        // Rows whose names are not in the ratings stay in the grid.
        if (it == m_ratings.end()) continue;
        m_grid->removeRow(row);
        m_ratings.erase(it);
    }
}

void TimeOnTimeDialog::AskTime(SystemTime& local) const {
    // The time and the date are asked for separately, and cancelling either one keeps that part as
    // it was.
    if (const auto text = Ask(FormatText("time (hhmmss): %02d%02d%02d", local.hour, local.minute,
                                         local.second))) {
        int h = local.hour, m = local.minute, s = local.second;
        ApplyTypedDigits(*text, h, m, s);
        local.hour = static_cast<uint16_t>(h);
        local.minute = static_cast<uint16_t>(m);
        local.second = static_cast<uint16_t>(s);
    }
    if (const auto text = Ask(FormatText("date (yymmdd): %02d%02d%02d", local.year - 2000,
                                         local.month, local.day))) {
        // The year is shown and typed as two digits counted from 2000: 2031 shows as 31, and 31 is
        // stored back as 2031.
        int y = local.year - 2000, mo = local.month, d = local.day;
        ApplyTypedDigits(*text, y, mo, d);
        local.year = static_cast<uint16_t>(y + 2000);
        local.month = static_cast<uint16_t>(mo);
        local.day = static_cast<uint16_t>(d);
    }
}

void TimeOnTimeDialog::OnStartTime() {
    // The time is entered as local time and stored as UTC.
    SystemTime local = LocalFromUtc(g_raceStartTime);
    AskTime(local);
    g_raceStartTime = UtcFromLocal(local);
    m_start->setText(Q(TimeButtonText(g_raceStartTime)));
    const std::filesystem::path file = DataFile("starttimeutc.d");
    std::string why;
    // The new start time stays in memory even if the file cannot be written.
    if (!WriteStartTimeFile(file, g_raceStartTime, &why)) TellCannotWrite(file, why);
}

void TimeOnTimeDialog::OnEvaluationTime() {
    // Unticking Update stops Tick from replacing the chosen time with the clock's time.
    m_update->setChecked(false);
    SystemTime local = LocalFromUtc(m_evaluation);
    AskTime(local);
    m_evaluation = UtcFromLocal(local);
    m_evaluationButton->setText(Q(TimeButtonText(m_evaluation)));
    // The next Tick recomputes at once with this time.
    m_recompute = true;
}

void TimeOnTimeDialog::OnUpdateToggled(bool on) {
    // Ticking Update again takes the clock's time and recomputes on the next Tick.
    if (!on) return;
    m_evaluation = CurrentUtcTime();
    m_recompute = true;
}

void TimeOnTimeDialog::accept() {
    // The timer stops first, so no Tick runs while the ratings are written.
    StopTimer();
    const std::filesystem::path file = DataFile("handicaps.d");
    std::string why;
    bool written = false;
    {
        std::lock_guard lock(m_lock);
        written = WriteHandicaps(file, m_ownRating, m_ratings, &why);
    }
    if (!written) {
        // Told once the ratings are free again; the dialog stays with them, its times going on.
        TellCannotWrite(file, why);
        // The timer restarts with its earlier one-second interval.
        m_timer->start();
        return;
    }
    QDialog::accept();
}

void TimeOnTimeDialog::done(int result) {
    // Every close, Cancel included, stops the timer before the dialog closes.
    StopTimer();
    QDialog::done(result);
}
