/*
 * Edits the isochrone fan and timing values of a VPlnStpDoc in place. Each value shows on a push
 * button named by its control id; Show formats the button text from the document, and a click runs
 * OnButton, which prompts on the keypad, parses the entry, stores it in the document, redraws the
 * button and sets m_changed. The constructor asks the document to keep its present settings first,
 * so that reject can restore them when the user declines to save.
 */
#include "IsochroneConfigDialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>
#include <cstdio>

#include "CNumbers.h"
#include "DialogButtons.h"
#include "StringTable.h"
#include "TypedNumber.h"
#include "UiServices.h"

namespace {

// Keypad prompts registered by id for LoadString; id 638 serves both the fan steps and the time
// steps.
const StringRegistrar kConfigStrings{
    {635, "enter start time hhmm?"},
    {636, "enter start date yymmdd?"},
    {637, "enter time increment hhmm?"},
    {638, "enter number of steps"},
    {639, "enter direction?"},
    {640, "enter angle increment?"},
};

// Formats printf-style into a 128-character buffer and returns the result as a string.
template <typename... Args>
std::string Format(const char* format, Args... args) {
    char text[128];
    CSnprintf(text, sizeof text, format, args...);
    return text;
}

// Brings an angle into 0 up to but not including 360: -30 gives 330 and 725 gives 5; the last
// check catches a tiny negative remainder that rounds to exactly 360 when 360 is added.
float Wrap360(float d) {
    d = std::fmod(d, 360.0f);
    if (d < 0) d += 360.0f;
    return d >= 360.0f ? 0.0f : d;
}

// A time in minutes as the keypad and the button show it: hours x 100 + minutes.
int AsHhmm(int minutes) { return (minutes / 60) * 100 + minutes % 60; }

}  // namespace

IsochroneConfigDialog::IsochroneConfigDialog(VPlnStpDoc& doc, QWidget* parent)
    : QDialog(parent), m_doc(doc) {
    setWindowTitle("Configure Isochrones");
    auto* layout = new QVBoxLayout(this);
    // Builds one titled box of value buttons, each named by its id and wired to OnButton with that
    // id, with its label in the column to the right.
    const auto group = [&](const char* title, std::initializer_list<std::pair<int, const char*>> rows) {
        auto* box = new QGroupBox(title);
        auto* grid = new QGridLayout(box);
        int row = 0;
        for (const auto& [id, label] : rows) {
            auto* button = new QPushButton;
            button->setObjectName(QString::number(id));
            // The structured binding is copied into its own capture, since it cannot be captured
            // by name before C++20.
            connect(button, &QPushButton::clicked, this, [this, id = id] { OnButton(id); });
            grid->addWidget(button, row, 0);
            grid->addWidget(new QLabel(label), row++, 1);
        }
        layout->addWidget(box);
    };
    group("initial course fan", {{kFanDirection, "direction of left hand side of fan"},
                                 {kFanStep, "angle between steps in fan"},
                                 {kFanSteps, "number of steps in fan"}});
    group("time", {{kStartTime, "time at start of calculation (hhmm)"},
                   {kStartDate, "date (yymmdd)"},
                   {kTimeStep, "time between steps (hhmm)"},
                   {kSteps, "number of time steps"}});
    layout->addWidget(OkCancelButtons(this));
    // Every button gets its text before the dialog is shown.
    for (int id : {kFanDirection, kFanStep, kFanSteps, kStartTime, kStartDate, kTimeStep, kSteps}) Show(id);
    // The values as they stand on opening, for RestoreSettings in reject.
    m_doc.KeepSettings();
}

// An empty string for an id with no button.
QString IsochroneConfigDialog::ButtonText(int control) const {
    const auto* b = findChild<QPushButton*>(QString::number(control));
    return b != nullptr ? b->text() : QString();
}

void IsochroneConfigDialog::ShowText(int control, const QString& text) {
    if (auto* b = findChild<QPushButton*>(QString::number(control))) b->setText(text);
}

void IsochroneConfigDialog::Show(int control) {
    const std::tm& t = m_doc.start;
    std::string text;
    switch (control) {
    case kFanDirection: text = Format("%3.0f", m_doc.fanDirection); break;
    case kFanStep: text = Format("%3.0f", m_doc.fanStep); break;
    case kFanSteps: text = Format("%3d", m_doc.fanSteps); break;
    // Start time as hhmm, e.g. 9 hours 5 minutes shows "0905".
    case kStartTime: text = Format("%04d", t.tm_hour * 100 + t.tm_min); break;
    // tm_year counts years from 1900 and is shown modulo 100; tm_mon counts from 0, so 1 is added.
    case kStartDate: text = Format("%02d%02d%02d", t.tm_year % 100, t.tm_mon + 1, t.tm_mday); break;
    // A step of 90 minutes shows "0130".
    case kTimeStep: text = Format("%04d", AsHhmm(m_doc.timeStep)); break;
    case kSteps: text = Format("%3d", m_doc.steps); break;
    default: return;
    }
    ShowText(control, QString::fromStdString(text));
}

void IsochroneConfigDialog::OnButton(int control) {
    std::tm& t = m_doc.start;
    std::string prompt;
    switch (control) {
    case kFanDirection: prompt = Format("%s %3.0f", LoadString(639).c_str(), m_doc.fanDirection); break;
    case kFanStep: prompt = Format("%s %3.0f", LoadString(640).c_str(), m_doc.fanStep); break;
    case kFanSteps: prompt = Format("%s %2d", LoadString(638).c_str(), m_doc.fanSteps); break;
    case kSteps: prompt = Format("%s %2d", LoadString(638).c_str(), m_doc.steps); break;
    case kTimeStep: prompt = Format("%s %04d", LoadString(637).c_str(), AsHhmm(m_doc.timeStep)); break;
    case kStartTime: prompt = Format("%s %02d%02d", LoadString(635).c_str(), t.tm_hour, t.tm_min); break;
    case kStartDate:
        prompt = Format("%s %02d%02d%02d", LoadString(636).c_str(), t.tm_year % 100, t.tm_mon + 1, t.tm_mday);
        break;
    default: return;
    }
    const auto entry = Ui().AskNumber(prompt);
    if (!entry) return;
    const char* text = entry->c_str();
    // The two angles are read as floats; every other value is read as an integer.
    if (control == kFanDirection || control == kFanStep) {
        const std::optional<float> typed = ReadTypedFloat(*entry);
        if (!typed) return;
        const float v = *typed;
        // Only the direction is wrapped into the circle; the angle step is stored as entered.
        if (control == kFanDirection) m_doc.fanDirection = Wrap360(v);
        else m_doc.fanStep = v;
        // The button shows the value as it was entered.
        ShowText(control, QString::fromStdString(Format("%3.0f", v)));
    } else if (control == kStartDate) {
        long v = 0;
        if (CSscanf(text, "%ld", &v) != 1) return;
        // A month of 00 names no month: such a date is not taken.
        const long month = (v / 100) % 100;
        if (month < 1) return;
        long day = v % 100;
        // A day of 00 becomes 31.
        if (day <= 0) day = 31;
        // An entry of 50315 gives day 15, month 3 and years 5, which become 105 as tm_year counts
        // from 1900.
        long years = v / 10000;
        if (years < 92) years += 100;  // 00-91: 2000-2091, 92-99: 1992-1999
        t.tm_mday = static_cast<int>(day);
        t.tm_mon = static_cast<int>(month - 1);
        // The cap keeps a very long entry within int before it is stored.
        t.tm_year = static_cast<int>(std::min(years, 10000L));
        Show(control);
    } else {
        int v = 0;
        if (CSscanf(text, "%d", &v) != 1) return;
        switch (control) {
        case kFanSteps: m_doc.fanSteps = v; break;
        case kSteps: m_doc.steps = v; break;
        // hhmm to minutes, e.g. 130 gives 90; minute digits above 59 are not rejected, so 190
        // gives 150.
        case kTimeStep: m_doc.timeStep = (v / 100) * 60 + v % 100; break;
        case kStartTime:
            // Hours and minutes are stored without range checks.
            t.tm_hour = v / 100;
            t.tm_min = v % 100;
            break;
        }
        Show(control);
    }
    // Set for every accepted entry, also one equal to the value before.
    m_changed = true;
}

void IsochroneConfigDialog::accept() {
    m_doc.SetModified();
    QDialog::accept();
}

void IsochroneConfigDialog::reject() {
    // Without an accepted entry, Cancel closes without a question and without restoring.
    if (m_changed) {
        const int answer =
            Ui().MessageBox("Save changes to " + LoadString(631) + "?", MB_YESNOCANCEL | MB_ICONQUESTION);
        // Cancel at the question keeps the dialog open.
        if (answer == IDCANCEL) return;
        if (answer == IDYES)
            m_doc.SetModified();
        else
            m_doc.RestoreSettings();
    }
    QDialog::reject();
}
