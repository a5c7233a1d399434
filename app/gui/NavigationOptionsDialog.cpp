/*
 * The navigation options dialog has nine push buttons, each showing a number and asking for a new
 * one through Ui().AskNumber, and three radio groups. Every control is found by an object name
 * equal to its control number. The values live in m_fields, except the update time, which is read
 * and written through the m_updateTime callbacks. The caller fills m_fields and calls InitDialog
 * to show them; a button edit changes m_fields, or calls the update-time setter, at once, while
 * radio choices are copied back only by Exchange(true), on accept or on a click of the server
 * radio.
 */
#include "NavigationOptionsDialog.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "DialogButtons.h"
#include "StringTable.h"
#include "UiServices.h"

namespace {

struct ButtonPlace {
    int control;
    const char* label;
};
// This order sets the rows of the layout; it differs from the order of NavigationOptionsButtons.
const ButtonPlace kButtonLabels[] = {
    {1001, "variation"}, {1004, "rate"},     {1005, "direction"}, {1013, "scale"},
    {1014, "gap"},       {1025, "lat"},      {1026, "long"},      {1126, "update"},
    {1130, "spacing"},
};

struct RadioDef {
    int control;
    const char* text;
};

// Each group box spans 3 grid rows in column 2, starting at row. The group's button ids are the
// radios' positions 0, 1, ..., which are the field values that Exchange reads and writes.
QButtonGroup* RadioGroup(QWidget* parent, QGridLayout* grid, int row, const char* title,
                         std::initializer_list<RadioDef> radios) {
    auto* box = new QGroupBox(title, parent);
    auto* layout = new QVBoxLayout(box);
    auto* group = new QButtonGroup(parent);
    int i = 0;
    for (const auto& r : radios) {
        auto* b = new QRadioButton(r.text, box);
        // The object name is the control number, so Radio() can find the button.
        b->setObjectName(QString::number(r.control));
        layout->addWidget(b);
        group->addButton(b, i++);
    }
    grid->addWidget(box, row, 2, 3, 1);
    return group;
}

}  // namespace

NavigationOptionsDialog::NavigationOptionsDialog(QWidget* parent, UpdateTime updateTime,
                                                 std::function<bool()> serverLoaded)
    : QDialog(parent), m_updateTime(std::move(updateTime)),
      m_serverLoaded(std::move(serverLoaded)) {
    setObjectName("107");
    setWindowTitle("Navigation Options");
    auto* grid = new QGridLayout(this);
    int row = 0;
    for (const auto& b : kButtonLabels) {
        grid->addWidget(new QLabel(b.label, this), row, 0);
        auto* button = new QPushButton(this);
        button->setObjectName(QString::number(b.control));
        // With autoDefault off, pressing Enter does not click a field button.
        button->setAutoDefault(false);
        const int control = b.control;
        connect(button, &QPushButton::clicked, this, [this, control] { EditButton(control); });
        grid->addWidget(button, row, 1);
        ++row;
    }
    QButtonGroup* position =
        RadioGroup(this, grid, 0, "position", {{1010, "dead rk"}, {1011, "GPS"}});
    QButtonGroup* current = RadioGroup(this, grid, 3, "current",
                                       {{1006, "manual"}, {1007, "meas"}, {1008, "diam"},
                                        {1150, "LKCS"}});
    QButtonGroup* gridType = RadioGroup(this, grid, 6, "grid layer",
                                        {{1131, "great circles"}, {1132, "latitude circles"}});
    position->setObjectName("position");
    current->setObjectName("current");
    gridType->setObjectName("grid");
    // Only the current-server radio checks, on a click, whether the server is loaded.
    connect(Radio(1150), &QRadioButton::clicked, this, [this] { OnCurrentServer(); });
    auto* buttons = OkCancelButtons(this);
    grid->addWidget(buttons, row, 0, 1, 3);
}

QPushButton* NavigationOptionsDialog::Button(int control) const {
    // The lookup by name depends on each control number being used by only one widget.
    return findChild<QPushButton*>(QString::number(control));
}

QRadioButton* NavigationOptionsDialog::Radio(int control) const {
    return findChild<QRadioButton*>(QString::number(control));
}

// 1126 has no field here and gives nullptr, so every caller handles 1126 before dereferencing.
float* NavigationOptionsDialog::FieldOf(int control) {
    switch (control) {
        case 1005: return &m_fields.direction;
        case 1004: return &m_fields.rate;
        case 1001: return &m_fields.variation;
        case 1013: return &m_fields.scale;
        case 1014: return &m_fields.gap;
        case 1025: return &m_fields.latOffset;
        case 1026: return &m_fields.longOffset;
        case 1130: return &m_fields.spacing;
        default: return nullptr;
    }
}

void NavigationOptionsDialog::InitDialog() {
    for (const auto& b : NavigationOptionsButtons()) {
        // With no getter, the update time shows as 0.
        const float value = b.control == 1126 ? (m_updateTime.get ? m_updateTime.get() : 0.0f)
                                              : *FieldOf(b.control);
        Button(b.control)->setText(QString::fromStdString(FormatFloat(b.openFormat, value)));
    }
    Exchange(false);
    // The server radio can be chosen only when the server reports it is loaded, or when no check
    // is given it stays disabled.
    Radio(1150)->setEnabled(m_serverLoaded && m_serverLoaded());
}

// save true copies the checked radios into m_fields, and false checks the radios from m_fields.
void NavigationOptionsDialog::Exchange(bool save) {
    struct Group {
        int* field;
        std::initializer_list<int> controls;
    };
    const Group groups[] = {
        {&m_fields.positionSource, {1010, 1011}},
        {&m_fields.currentSource, {1006, 1007, 1008, 1150}},
        {&m_fields.gridType, {1131, 1132}},
    };
    for (const auto& g : groups) {
        int i = 0;
        // A group with no radio checked saves -1.
        if (save) *g.field = -1;
        for (int control : g.controls) {
            QRadioButton* r = Radio(control);
            if (save) {
                if (r->isChecked()) *g.field = i;
            } else {
                // Auto-exclusive radios cannot be unchecked by setChecked(false), so exclusivity
                // is switched off for the update; this lets a field of -1 clear every radio.
                r->setAutoExclusive(false);
                r->setChecked(*g.field == i);
                r->setAutoExclusive(true);
            }
            ++i;
        }
    }
}

void NavigationOptionsDialog::EditButton(int control) {
    for (const auto& b : NavigationOptionsButtons()) {
        if (b.control != control) continue;
        const bool isUpdate = control == 1126;
        const float old = isUpdate ? (m_updateTime.get ? m_updateTime.get() : 0.0f)
                                   : *FieldOf(control);
        // The prompt is the string table text followed by the old value in the edit format.
        const std::string prompt = LoadString(b.prompt) + FormatFloat(b.editFormat, old);
        const auto text = Ui().AskNumber(prompt, {});
        float value = 0;
        // A cancelled prompt, or text that cannot be read as a number, leaves the value and the
        // button unchanged.
        if (!text || !ReadFloat(*text, value)) return;
        if (isUpdate) {
            if (m_updateTime.set) m_updateTime.set(value);
        } else {
            *FieldOf(control) = value;
        }
        // After an edit, the button shows the edit format: for 1126 it opens as "%4.1f" and then
        // shows " %3.0f".
        Button(control)->setText(QString::fromStdString(FormatFloat(b.editFormat, value)));
        return;
    }
}

void NavigationOptionsDialog::OnCurrentServer() {
    // The previous source is kept before Exchange(true) overwrites it with the click; that call
    // also saves the other two groups.
    const int kept = m_fields.currentSource;
    Exchange(true);
    if (m_serverLoaded && m_serverLoaded()) return;
    Ui().MessageBox("Local Knowledge current server not loaded", MB_OK);
    // Without the server, the previous source is restored in m_fields and in the radios.
    m_fields.currentSource = kept;
    Exchange(false);
}

void NavigationOptionsDialog::accept() {
    // Only on accept, or on a click of the server radio, are the radio choices copied into
    // m_fields.
    Exchange(true);
    QDialog::accept();
}
