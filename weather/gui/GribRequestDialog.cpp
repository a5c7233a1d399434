/*
 * Builds the dialog that turns a chart area and the choices kept in "sdsetup.txt" into one GRIB
 * request line. The area edits send their focus-in events through eventFilter to OnAreaFocus,
 * which opens the number keypad and writes the entry back to both the numeric field and the edit
 * text. The file is read once, on first show, by Initialise; if the file does not exist it is
 * first written with the defaults. On OK, accept takes the edit texts, formats the request from
 * them and the list selections, hands it to the caller's string if one was set and writes the
 * choices back to the file. SetArea therefore has to come before the first show.
 */
#include "GribRequestDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <filesystem>
#include <optional>

#include "AtomicFile.h"
#include "CNumbers.h"
#include "DataFolder.h"
#include "DialogButtons.h"
#include "DialogControls.h"
#include "UiServices.h"
#include "WholeFile.h"

namespace {

// The four area control ids in the order left, top, right, bottom, which is also the slot order of
// m_texts and of the value pointers in OnAreaFocus.
constexpr int kAreaControls[4] = {GribRequestDialog::kLeft, GribRequestDialog::kTop,
                                  GribRequestDialog::kRight, GribRequestDialog::kBottom};

// Gives the slot 0 to 3 of an area control, or -1 for any other id; for example kRight gives 2.
int AreaIndex(int control) {
    for (int i = 0; i < 4; ++i)
        if (kAreaControls[i] == control) return i;
    return -1;
}

}  // namespace

GribRequestDialog::GribRequestDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Saildocs Setup");
    auto* layout = new QVBoxLayout(this);
    auto* area = new QGroupBox("Area");
    auto* grid = new QGridLayout(area);
    // The loop places these two to a row: i / 2 picks the row and (i % 2) * 2 the label column, so
    // Left and Top share row 0 and Right and Bottom share row 1.
    const std::pair<int, const char*> edits[] = {{kLeft, "Left"}, {kTop, "Top"}, {kRight, "Right"}, {kBottom, "Bottom"}};
    for (int i = 0; i < 4; ++i) {
        // Edit finds this edit by its id used as the object name, and eventFilter reads the id
        // back from that name.
        auto* edit = Named(new QLineEdit, edits[i].first);
        // The dialog watches the edit's events, so that its focus-in reaches OnAreaFocus.
        edit->installEventFilter(this);
        grid->addWidget(new QLabel(edits[i].second), i / 2, (i % 2) * 2);
        grid->addWidget(edit, i / 2, (i % 2) * 2 + 1);
    }
    layout->addWidget(area);
    auto* resolution = new QGroupBox("Resolution");
    auto* rgrid = new QGridLayout(resolution);
    m_latResolution = Named(new QComboBox, kLatResolution);
    m_lonResolution = Named(new QComboBox, kLonResolution);
    for (auto* box : {m_latResolution, m_lonResolution}) {
        for (const char* r : {"1", "2", "3", "4", "5"}) box->addItem(r);
        box->setCurrentIndex(-1);  // chosen from the file
    }
    rgrid->addWidget(new QLabel("Diff latitude"), 0, 0);
    rgrid->addWidget(m_latResolution, 0, 1);
    rgrid->addWidget(new QLabel("Diff longitude"), 1, 0);
    rgrid->addWidget(m_lonResolution, 1, 1);
    layout->addWidget(resolution);
    auto* lists = new QGridLayout;
    m_times = Named(new QListWidget, kTimes);
    m_variables = Named(new QListWidget, kVariables);
    // With MultiSelection each click toggles one item without a modifier key, so that several
    // times and variables can be chosen.
    for (auto* list : {m_times, m_variables}) list->setSelectionMode(QAbstractItemView::MultiSelection);
    lists->addWidget(new QLabel("Times"), 0, 0);
    lists->addWidget(m_times, 1, 0);
    lists->addWidget(new QLabel("Variables"), 0, 1);
    lists->addWidget(m_variables, 1, 1);
    layout->addLayout(lists);
    layout->addWidget(OkCancelButtons(this));
}

// Null for an id that names no line edit among the dialog's children.
QLineEdit* GribRequestDialog::Edit(int control) const { return findChild<QLineEdit*>(QString::number(control)); }

// Only stores the values; the edits show them when Initialise runs on the first show, so a call
// after that changes the fields but not the texts.
void GribRequestDialog::SetArea(int left, int top, int right, int bottom) {
    m_left = left, m_top = top, m_right = right, m_bottom = bottom;
}

void GribRequestDialog::showEvent(QShowEvent* e) {
    // Runs only once, so later shows keep what the user has changed.
    if (!m_initialised) Initialise();
    QDialog::showEvent(e);
}

void GribRequestDialog::Initialise() {
    // Set before any step can fail, so that an early return on a file error still keeps a later
    // show from trying again.
    m_initialised = true;
    // As set from the chart: longitudes with three digits, latitudes with two.
    m_texts[0] = GribAreaText(m_left, true, 3);
    m_texts[1] = GribAreaText(m_top, false, 2);
    m_texts[2] = GribAreaText(m_right, true, 3);
    m_texts[3] = GribAreaText(m_bottom, false, 2);
    for (int i = 0; i < 4; ++i) Edit(kAreaControls[i])->setText(QString::fromStdString(m_texts[i]));
    const auto path = DataFile("sdsetup.txt");
    std::optional<std::string> text = ReadWholeFile(path);
    // Defaults are written only when the file is absent; a file that exists but cannot be read is
    // left as it is and reaches the error below.
    if (!text && !std::filesystem::exists(path)) {
        std::string why;
        if (!WriteFileAtomically(path, FormatGribRequestSetup(DefaultGribRequestSetup()), &why)) {
            Ui().MessageBox(
                "ERROR: cannot create sdsetup.txt file \"" + path.string() + "\": " + why,
                MB_OK | MB_ICONERROR);
            return;
        }
        // Read back, so that the lists are filled from the file as it was written.
        text = ReadWholeFile(path);
    }
    if (!text) {
        Ui().MessageBox("ERROR: cannot read sdsetup.txt file", MB_OK | MB_ICONERROR);
        return;
    }
    const GribRequestSetup setup = ParseGribRequestSetup(*text);
    for (std::size_t i = 0; i < kGribRequestHours.size(); ++i) {
        char hours[8];
        // Each forecast hour shows with at least two digits, e.g. 6 as "06".
        CSnprintf(hours, sizeof hours, "%02d", kGribRequestHours[i]);
        auto* item = new QListWidgetItem(hours, m_times);
        // Flags are matched to hours by position; a stored list shorter than kGribRequestHours
        // leaves the remaining hours unselected.
        item->setSelected(i < setup.times.size() && setup.times[i] != 0);
    }
    for (std::size_t i = 0; i < kGribRequestFieldNames.size(); ++i) {
        auto* item = new QListWidgetItem(kGribRequestFieldNames[i], m_variables);
        item->setSelected(i < setup.fields.size() && setup.fields[i] != 0);
    }
    // A stored resolution outside 1 to 5 leaves its list without a choice.
    m_latResolution->setCurrentIndex(setup.latResolution >= 1 && setup.latResolution <= 5 ? setup.latResolution - 1 : -1);
    m_lonResolution->setCurrentIndex(setup.lonResolution >= 1 && setup.lonResolution <= 5 ? setup.lonResolution - 1 : -1);
}

void GribRequestDialog::TakeTexts() {
    // Copies each edit's text over m_texts, so that a value typed straight into an edit replaces
    // the text set from the area or the keypad.
    for (int i = 0; i < 4; ++i) m_texts[i] = Edit(kAreaControls[i])->text().toStdString();
}

bool GribRequestDialog::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::FocusIn) {
        // A watched object whose name is not a number gives 0, which AreaIndex rejects.
        const int control = watched->objectName().toInt();
        if (AreaIndex(control) >= 0) OnAreaFocus(control);
    }
    // The event is passed on, not consumed, so the edit still takes the focus.
    return QDialog::eventFilter(watched, e);
}

void GribRequestDialog::OnAreaFocus(int control) {
    const int i = AreaIndex(control);
    if (i < 0) return;
    if (m_focusGuard) {
        // The focus that comes back after the keypad goes on to OK.
        m_focusGuard = false;
        if (auto* ok = findChild<QPushButton*>("1")) ok->setFocus();
        return;
    }
    // Set before the keypad opens; it stays set when the entry is cancelled too, and the focus-in
    // that follows the keypad clears it.
    m_focusGuard = true;
    // Texts are taken first, so that the prompt shows what the edit holds now.
    TakeTexts();
    static const char* const kPrompts[4] = {"left ('-' is West): %s", "top ('-' is South): %s",
                                            "right ('-' is West): %s", "bottom ('-' is South): %s"};
    char prompt[160];
    CSnprintf(prompt, sizeof prompt, kPrompts[i], m_texts[i].c_str());
    const auto entry = Ui().AskNumber(prompt);
    int value = 0;
    // A cancelled keypad, or an entry that does not start with an integer, leaves the field and
    // the text unchanged; %d reads only the leading integer, so "12.5" gives 12.
    if (!entry || CSscanf(entry->c_str(), "%d", &value) != 1) return;
    int* fields[4] = {&m_left, &m_top, &m_right, &m_bottom};
    *fields[i] = value;
    // After a keypad entry latitudes have three digits too.
    m_texts[i] = GribAreaText(value, i == 0 || i == 2, 3);
    // Edit(control) is found, since AreaIndex has accepted the control.
    Edit(control)->setText(QString::fromStdString(m_texts[i]));
}

void GribRequestDialog::accept() {
    // The request is built from these texts, not from the numeric fields, so a value typed into an
    // edit is sent as typed.
    TakeTexts();
    std::vector<int> times, fields;
    GribRequestSetup setup;
    // A list with no choice has index -1 and is stored as 0.
    setup.latResolution = m_latResolution->currentIndex() + 1;
    setup.lonResolution = m_lonResolution->currentIndex() + 1;
    for (int i = 0; i < m_times->count(); ++i) {
        const bool on = m_times->item(i)->isSelected();
        setup.times.push_back(on ? 1 : 0);
        // times holds the indices of the selected items and setup.times a 0 or 1 flag for every
        // item; with the first and third selected, times is {0, 2} and the flags begin {1, 0, 1}.
        if (on) times.push_back(i);
    }
    for (int i = 0; i < m_variables->count(); ++i) {
        const bool on = m_variables->item(i)->isSelected();
        setup.fields.push_back(on ? 1 : 0);
        if (on) fields.push_back(i);
    }
    // The texts go in slot order 3, 1, 0, 2: bottom, top, left, right.
    const std::string line = FormatGribRequest(m_texts[3], m_texts[1], m_texts[0], m_texts[2],
                                               setup.latResolution, setup.lonResolution, times, fields);
    // The caller's string is set before the file is written, so it already holds the line when a
    // failed write keeps the dialog open.
    if (m_request != nullptr) *m_request = line;
    const auto path = DataFile("sdsetup.txt");
    std::string why;
    if (!WriteFileAtomically(path, FormatGribRequestSetup(setup), &why)) {
        // The dialog stays open with the choices, to be tried again or cancelled.
        Ui().MessageBox("ERROR: cannot write sdsetup.txt file \"" + path.string() + "\": " + why,
                        MB_OK | MB_ICONERROR);
        return;
    }
    QDialog::accept();
}
