/*
 * Builds a route from marks: an area list, the waypoints of the chosen area, and the route's
 * steps, all held in a RouteSelection. The constructor reads the marks file and the last route
 * before filling the lists. Each action (a waypoint click, delete, switch, clear, load) changes
 * the selection and then rebuilds the route list through ListRoute, which also sets which step is
 * selected. The next action reads that selection back. OK needs at least two steps and a
 * successful write of "selseq.d"; otherwise the dialog stays open.
 */
#include "SelectRouteDialog.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>
#include <string>
#include <vector>

#include "DataFolder.h"

namespace {
// The route list's selection seen last, kept from one dialog to the next.
int g_lastRouteSelection = -1;

// Makes a list wide enough for the widest of rows at its font (the desktop's), beside its frame,
// the item margins and a vertical scroll bar, so that no row is cut.
void FitRows(QListWidget* list, const std::vector<std::string>& rows) {
    // Each row is measured with the list's own font, so the width follows the desktop font size.
    const QFontMetrics fm = list->fontMetrics();
    int widest = 0;
    for (const auto& row : rows)
        widest = std::max(widest, fm.horizontalAdvance(QString::fromStdString(row)));
    // The horizontal focus-frame margin plus one pixel is counted on both sides, e.g. a margin of
    // 2 gives 6.
    const int itemMargins =
        2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1);
    // For example, a widest row of 120 plus margins of 6, a frame of 1 on each side and a scroll
    // bar 16 wide gives a minimum width of 144.
    list->setMinimumWidth(widest + itemMargins + 2 * list->frameWidth() +
                          list->verticalScrollBar()->sizeHint().width());
}
}  // namespace

SelectRouteDialog::SelectRouteDialog(std::filesystem::path dataFolder, QWidget* parent)
    : QDialog(parent), m_folder(std::move(dataFolder)) {
    setWindowTitle(QStringLiteral("Select Route"));
    auto* grid = new QGridLayout(this);
    m_areas = new QListWidget(this);
    m_waypoints = new QListWidget(this);
    m_route = new QListWidget(this);
    grid->addWidget(new QLabel(QStringLiteral("Area name:"), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Waypoints:"), this), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Route"), this), 0, 2);
    grid->addWidget(m_areas, 1, 0);
    grid->addWidget(m_waypoints, 1, 1);
    grid->addWidget(m_route, 1, 2);
    auto* buttons = new QVBoxLayout;
    // Each button is created, wired to a member function, and returned so that one of them can be
    // kept. OK and Cancel go through accept and reject in the same way.
    const auto add = [&](const char* text, void (SelectRouteDialog::*fn)()) {
        auto* b = new QPushButton(QString::fromLatin1(text), this);
        connect(b, &QPushButton::clicked, this, [this, fn] { (this->*fn)(); });
        buttons->addWidget(b);
        return b;
    };
    add("&delete", &SelectRouteDialog::OnDelete);
    add("&switch rnd", &SelectRouteDialog::OnSwitch);
    // The sort button is kept because OnSort relabels it.
    m_sort = add("unsor&ted", &SelectRouteDialog::OnSort);
    add("&clear all", &SelectRouteDialog::OnClear);
    add("load...", &SelectRouteDialog::OnLoad);
    add("save...", &SelectRouteDialog::OnSave);
    add("OK", &SelectRouteDialog::accept);
    add("Cancel", &SelectRouteDialog::reject);
    grid->addLayout(buttons, 1, 3);
    // The area list reports row changes, so the setCurrentRow(0) below already fills the waypoint
    // list.
    connect(m_areas, &QListWidget::currentRowChanged, this, &SelectRouteDialog::OnAreaChosen);
    // itemClicked fires on every click, so clicking the same waypoint again offers it to the route
    // again.
    connect(m_waypoints, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { OnWaypointChosen(m_waypoints->row(item)); });
    connect(m_route, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { OnRouteClicked(m_route->row(item)); });

    m_sel.ReadWaypoints(m_folder / "j_way01.d");
    // Each list has room for every row it can show: the areas, the marks of any area, and a step
    // to any mark on either side.
    std::vector<std::string> areas, names, steps;
    for (const auto& a : m_sel.Areas()) {
        areas.push_back(a.name);
        for (const auto& w : a.waypoints) {
            names.push_back(w.name);
            // Both roundings are measured, so switching a step's side never needs a wider list.
            for (int rounding : {0, 1}) steps.push_back(RouteSelection::StepText(w, rounding));
        }
    }
    FitRows(m_areas, areas);
    FitRows(m_waypoints, names);
    FitRows(m_route, steps);
    for (const auto& a : m_sel.Areas()) m_areas->addItem(QString::fromStdString(a.name));
    // With no areas, no row is set and the waypoint list stays empty.
    if (!m_sel.Areas().empty()) m_areas->setCurrentRow(0);
    // The last route is loaded after the lists are sized and is shown with no step selected.
    m_sel.LoadRoute(m_folder / "selseq.d");
    ListRoute(-1);
}

void SelectRouteDialog::ListWaypoints() {
    m_waypoints->clear();
    // An area index out of range leaves the waypoint list empty.
    if (m_area < 0 || m_area >= static_cast<int>(m_sel.Areas().size())) return;
    const RouteArea& a = m_sel.Areas()[static_cast<std::size_t>(m_area)];
    // Waypoints are listed in the area's order, which OnSort toggles.
    for (int i : a.order)
        m_waypoints->addItem(QString::fromStdString(a.waypoints[static_cast<std::size_t>(i)].name));
}

void SelectRouteDialog::ListRoute(int select) {
    m_route->clear();
    for (int i = 0; i < static_cast<int>(m_sel.Steps().size()); ++i)
        m_route->addItem(QString::fromStdString(m_sel.StepText(i)));
    m_route->setCurrentRow(select);
    // Clearing the selection is needed as well, because the handlers treat an empty selectedItems
    // as "no step selected".
    if (select < 0) m_route->clearSelection();
}

void SelectRouteDialog::OnAreaChosen(int row) {
    // Picking the area already shown does nothing; a negative row (the list being cleared) falls
    // back to area 0.
    if (row == m_area) return;
    m_area = row < 0 ? 0 : row;
    ListWaypoints();
}

void SelectRouteDialog::OnWaypointChosen(int row) {
    // The selected step is passed to Choose, or -1 when none is selected. On success, a selected
    // step 2 is relisted and the selection then moves on to row 3.
    const int before = m_route->selectedItems().isEmpty() ? -1 : m_route->currentRow();
    if (!m_sel.Choose(m_area, row, before)) return;
    ListRoute(before);
    if (before >= 0) m_route->setCurrentRow(before + 1);
}

void SelectRouteDialog::OnRouteClicked(int row) {
    // A second click on the row clicked last deselects it. The remembered row outlives the dialog.
    if (row == g_lastRouteSelection) {
        m_route->clearSelection();
        m_route->setCurrentRow(-1);
        g_lastRouteSelection = -1;
        return;
    }
    g_lastRouteSelection = row;
}

void SelectRouteDialog::OnDelete() {
    // Delete needs both a route and a selected step.
    if (m_sel.Steps().empty() || m_route->selectedItems().isEmpty()) return;
    const int s = m_route->currentRow();
    m_sel.Delete(s);
    // After a delete the same index stays selected when it still exists; deleting the last of 3
    // steps (index 2) leaves 2 steps, so nothing is selected.
    ListRoute(s < static_cast<int>(m_sel.Steps().size()) ? s : -1);
}

void SelectRouteDialog::OnSwitch() {
    if (m_sel.Steps().empty()) return;
    // With no step selected, -1 is passed to SwitchRounding.
    const int s = m_route->selectedItems().isEmpty() ? -1 : m_route->currentRow();
    m_sel.SwitchRounding(s);
    const int last = static_cast<int>(m_sel.Steps().size()) - 1;
    // The selection is kept unless no step was selected or the last step was chosen; with 4 steps,
    // switching index 3 clears it.
    ListRoute(s < 0 || s == last ? -1 : s);
}

void SelectRouteDialog::OnSort() {
    // ToggleSort returns the new state, and the label names that state.
    m_sort->setText(m_sel.ToggleSort() ? QStringLiteral("sor&ted") : QStringLiteral("&unsorted"));
    ListWaypoints();
}

void SelectRouteDialog::OnClear() {
    m_sel.Clear();
    ListRoute(-1);
    // Clearing also drops the waypoint selection, so nothing looks chosen.
    m_waypoints->clearSelection();
}

void SelectRouteDialog::OnLoad() {
    const QString file = QFileDialog::getOpenFileName(this, QString(), QString::fromStdString(m_folder.string()),
                                                      QStringLiteral("Chart Files (*.rt)"));
    if (file.isEmpty()) return;
    // The route is emptied before the chosen file is read into it.
    m_sel.Clear();
    m_sel.LoadRoute(file.toStdString());
    ListRoute(-1);
}

void SelectRouteDialog::OnSave() {
    // With fewer than two steps, no file is asked for; Save with an empty path only gives its
    // message.
    if (m_sel.Steps().size() < 2) {
        m_sel.Save({});  // shows the message
        return;
    }
    QString file = QFileDialog::getSaveFileName(this, QString(), QString::fromStdString(m_folder.string()),
                                                QStringLiteral("Chart Files (*.rt)"));
    if (file.isEmpty()) return;
    // A name without the extension gets it, e.g. "race" becomes "race.rt".
    if (!file.endsWith(QStringLiteral(".rt"))) file += QStringLiteral(".rt");
    m_sel.Save(file.toStdString());
}

void SelectRouteDialog::accept() {
    if (m_sel.Steps().size() < 2) {
        m_sel.Save({});  // shows the message; the dialog stays
        return;
    }
    // A route that could not be written is told; the dialog stays with the route chosen.
    if (!m_sel.Save(m_folder / "selseq.d")) return;
    QDialog::accept();
}

bool RunSelectRouteDialog(QWidget* parent) {
    // True only when OK closed the dialog, which happens only after "selseq.d" was written.
    SelectRouteDialog dlg(DataFolder(), parent);
    return dlg.exec() == QDialog::Accepted;
}
