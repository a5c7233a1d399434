/*
 * Builds the dialogs that send commands to Ockam instruments through the manager's SendCommand.
 * The control dialog sends fixed one-character commands and the master reset text, and opens
 * MagnumsDialog. That dialog has 15 unit buttons, each opening a DisplayUnitDialog for its unit,
 * plus a light level button and a free command line. DisplayUnitDialog lists the variables read
 * from a data file and sends the display command for the selected one on OK. InstallOckamDialogs
 * registers a hook through which the driver opens the control dialog.
 */
#include "OckamDialogs.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "DataFolder.h"
#include "DialogButtons.h"
#include "InstrumentSystem.h"
#include "OckamInput.h"
#include "QtUiServices.h"
#include "StringTable.h"
#include "UiServices.h"

namespace {

constexpr int kMasterResetText = 616;
constexpr int kLightingPrompt = 622;

// An empty loaded string falls back to the built-in English text.
std::string StringOr(int id, const char* fallback) {
    const std::string s = LoadString(id);
    return s.empty() ? fallback : s;
}

QPushButton* Button(QWidget* parent, int id, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::number(id));
    // Without auto-default, a focused button does not become the default, so Enter goes to the
    // dialog's default button or to the command line's filter.
    b->setAutoDefault(false);
    return b;
}

/// Disables the button, sends, and enables it again half a second later.
void SendAndPause(InstrumentSystem& system, QPushButton* button, const std::string& command) {
    // An empty command still disables the button for the pause but sends nothing.
    button->setEnabled(false);
    if (!command.empty()) system.SendCommand(command.c_str());
    // With the button as context, the re-enable is dropped if the button is destroyed before the
    // 500 ms are up.
    QTimer::singleShot(500, button, [button] { button->setEnabled(true); });
}

/// The lighting level asked on the keypad; nullopt when cancelled or not a number.
std::optional<int> AskLightLevel() {
    // A cancelled prompt gives nullopt, and LightLevel decides whether the typed text is accepted.
    const auto typed = Ui().AskNumber(StringOr(kLightingPrompt, "Set lighting level 0 .. 9"));
    if (!typed) return std::nullopt;
    return LightLevel(*typed);
}

}  // namespace

OckamControlDialog::OckamControlDialog(InstrumentSystem& system, QWidget* parent)
    : QDialog(parent), m_system(system) {
    setWindowTitle(tr("Ockam Instruments"));
    auto* grid = new QGridLayout(this);
    const struct {
        int id;
        const char* text;
        char code;
    } singles[] = {{kIdToggleStopwatch, "Toggle Stopwatch", 20},
                   {kIdSetStopwatch, "Set Stopwatch", 18},
                   {kIdResetBack, "Reset back rng and brg", 2},
                   {kIdResetTrip, "Reset Trip log", 12}};
    int row = 0;
    for (const auto& s : singles) {
        auto* b = Button(this, s.id, tr(s.text));
        // Each button sends a one-character command, copied into its own lambda.
        const std::string command(1, s.code);
        connect(b, &QPushButton::clicked, this, [this, command] { m_system.SendCommand(command.c_str()); });
        grid->addWidget(b, row++, 0);
    }
    auto* reset = Button(this, kIdMasterReset, tr("MASTER RESET"));
    connect(reset, &QPushButton::clicked, this, [this] {
        // The reset text is sent with a trailing carriage return.
        m_system.SendCommand((StringOr(kMasterResetText, "MASTER RESET") + "\r").c_str());
    });
    grid->addWidget(reset, row++, 0);
    auto* magnums = Button(this, kIdMagnums, tr("set magnums ..."));
    connect(magnums, &QPushButton::clicked, this, [this] {
        MagnumsDialog dlg(m_system, this);
        dlg.exec();
    });
    grid->addWidget(magnums, row++, 0);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("1"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    grid->addWidget(buttons, row, 0);
}

// Unit numbers outside 0 to 14 get -1.
int MagnumsDialog::UnitControl(int unit) {
    static constexpr int kControls[15] = {1037, 1021, 1022, 1023, 1024, 1025, 1026, 1027,
                                          1028, 1034, 1033, 1031, 1032, 1035, 1036};
    return unit >= 0 && unit < 15 ? kControls[unit] : -1;
}

MagnumsDialog::MagnumsDialog(InstrumentSystem& system, QWidget* parent) : QDialog(parent), m_system(system) {
    setWindowTitle(tr("Magnums"));
    auto* grid = new QGridLayout(this);
    for (int unit = 0; unit < 15; ++unit) {
        auto* b = Button(this, UnitControl(unit), QString::number(unit));
        connect(b, &QPushButton::clicked, this, [this, unit] {
            DisplayUnitDialog dlg(m_system, unit, this);
            dlg.exec();
        });
        // Units are laid out five per row. For example, unit 7 lands at row 1, column 2, and rows
        // 3 to 5 hold the remaining controls.
        grid->addWidget(b, unit / 5, unit % 5);
    }
    auto* light = Button(this, kIdLightLevel, tr("light level"));
    connect(light, &QPushButton::clicked, this, [this] {
        // This button passes -1 as the unit, where DisplayUnitDialog passes its own unit.
        if (const auto level = AskLightLevel()) m_system.SendCommand(LightLevelCommand(-1, *level).c_str());
    });
    grid->addWidget(light, 3, 0, 1, 2);
    m_command = new QLineEdit(this);
    m_command->setObjectName(QString::number(kIdCommand));
    // The filter lets Return in the command line send the command instead of reaching the dialog's
    // default OK.
    m_command->installEventFilter(this);
    grid->addWidget(m_command, 4, 0, 1, 3);
    m_send = Button(this, kIdSendCommand, tr("send user cmd"));
    connect(m_send, &QPushButton::clicked, this, &MagnumsDialog::SendUserCommand);
    grid->addWidget(m_send, 4, 3, 1, 2);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("1"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    grid->addWidget(buttons, 5, 0, 1, 5);
}

void MagnumsDialog::SendUserCommand() {
    // UserCommand turns the typed text into the command; an empty result sends nothing.
    const std::string command = UserCommand(m_command->text().toStdString());
    if (command.empty()) return;
    SendAndPause(m_system, m_send, command);
}

bool MagnumsDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_command && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            SendUserCommand();
            // Consuming the key keeps it from the line edit and from QDialog, which would
            // otherwise close the dialog.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

DisplayUnitDialog::DisplayUnitDialog(InstrumentSystem& system, int unit, QWidget* parent)
    : QDialog(parent), m_system(system), m_unit(unit), m_entries(ReadMagnumSection(DataFile("j_vars06.d"))) {
    setWindowTitle(tr("Choose Variable"));
    auto* layout = new QVBoxLayout(this);
    m_list = new QListWidget(this);
    m_list->setObjectName(QString::number(kIdList));
    for (const auto& e : m_entries) m_list->addItem(QString::fromStdString(e.name));
    layout->addWidget(m_list);
    auto* light = Button(this, kIdLightLevel, tr("light level"));
    connect(light, &QPushButton::clicked, this, [this, light] {
        // The button stays disabled while the prompt is open. A cancel re-enables it at once, and
        // a send keeps it off for SendAndPause's half second.
        light->setEnabled(false);
        if (const auto level = AskLightLevel()) {
            SendAndPause(m_system, light, LightLevelCommand(m_unit, *level));
            return;
        }
        light->setEnabled(true);
    });
    layout->addWidget(light);
    auto* reset = Button(this, kIdReset, tr("reset variable"));
    connect(reset, &QPushButton::clicked, this,
            [this, reset] { SendAndPause(m_system, reset, ResetUnitCommand(m_unit)); });
    layout->addWidget(reset);
    layout->addWidget(OkCancelButtons(this));
}

void DisplayUnitDialog::accept() {
    const int row = m_list->currentRow();
    // A current row alone is not enough: without a selected item, OK closes without sending.
    if (row >= 0 && row < static_cast<int>(m_entries.size()) && m_list->currentItem() &&
        m_list->currentItem()->isSelected())
        m_system.SendCommand(DisplayUnitCommand(m_unit, m_entries[static_cast<std::size_t>(row)]).c_str());
    QDialog::accept();
}

void InstallOckamDialogs() {
    // The hook receives the driver, and the dialog is parented to the active window with the
    // driver's manager as target.
    SetOckamControlHook([](OckamInput& driver) {
        CallOnUiThread([&] {
            OckamControlDialog dlg(driver.Manager(), QApplication::activeWindow());
            dlg.exec();
        });
    });
}
