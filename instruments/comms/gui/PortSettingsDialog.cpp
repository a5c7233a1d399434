/*
 * Asks for a serial port's line settings and its COM port, using four radio groups and a port list
 * that are filled from a PortSettingsChoice and read back on OK. The constructor builds the
 * controls and lists the devices present once. The first show calls Exchange(false) to fill the
 * controls from m_choice, so m_choice must be set before the dialog is shown. accept calls
 * Exchange(true) before closing, and QtPortSettingsPrompt::Ask wraps this round trip.
 */
#include "PortSettingsDialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "DialogButtons.h"
#include "QtUiServices.h"
#include "SerialDevice.h"
#include "SerialDeviceList.h"

namespace {

// Radio buttons get group ids 0, 1, 2 and so on in caption order, so a checked id is the caption's
// index; for example, "9600" in the baud group is 3.
QButtonGroup* AddRadioGroup(QWidget* parent, QGridLayout* grid, int row, int col,
                            const QString& title, const char* namePrefix,
                            std::initializer_list<const char*> captions) {
    auto* box = new QGroupBox(title, parent);
    auto* layout = new QVBoxLayout(box);
    auto* group = new QButtonGroup(parent);
    int id = 0;
    for (const char* caption : captions) {
        auto* radio = new QRadioButton(QString::fromLatin1(caption), box);
        radio->setObjectName(QString::fromLatin1(namePrefix) + QString::number(id));
        group->addButton(radio, id++);
        layout->addWidget(radio);
    }
    grid->addWidget(box, row, col);
    return group;
}

// Checks button index of group, or none for -1 (an exclusive group needs its exclusivity
// lifted to clear).
void SetGroupIndex(QButtonGroup* group, int index) {
    // button returns null for -1 or for any index without a button, so every such index clears the
    // group.
    if (QAbstractButton* b = group->button(index)) {
        b->setChecked(true);
        return;
    }
    group->setExclusive(false);
    for (QAbstractButton* b : group->buttons()) b->setChecked(false);
    group->setExclusive(true);
}

}  // namespace

PortSettingsDialog::PortSettingsDialog(QWidget* parent)
    : QDialog(parent), m_devices(ListSerialDevices()) {
    setWindowTitle(tr("Communications"));
    auto* grid = new QGridLayout(this);
    m_baud = AddRadioGroup(this, grid, 0, 0, tr("&Baud Rate"), "baud",
                           {"1200", "2400", "4800", "9600", "19200"});
    m_parity = AddRadioGroup(this, grid, 0, 1, tr("&Parity"), "parity", {"None", "Odd", "Even"});
    m_dataBits = AddRadioGroup(this, grid, 1, 0, tr("&Data Bits"), "databits", {"7", "8"});
    m_stop = AddRadioGroup(this, grid, 1, 1, tr("&Stop Bits"), "stop", {"1", "2"});

    auto* connection = new QLabel(tr("Connection"), this);
    m_ports = new QListWidget(this);
    m_ports->setObjectName(QStringLiteral("connection"));
    connection->setBuddy(m_ports);
    grid->addWidget(connection, 0, 2, Qt::AlignBottom);
    grid->addWidget(m_ports, 1, 2);

    auto* buttons = OkCancelButtons(this);
    grid->addWidget(buttons, 2, 0, 1, 3);
}

void PortSettingsDialog::SetCaptionForKey(std::string_view key) {
    m_choice.caption = PortSettingsCaption(key);
}

void PortSettingsDialog::showEvent(QShowEvent* event) {
    // Filling only on the first show keeps the user's edits if the dialog is hidden and shown
    // again.
    if (!m_filled) Exchange(false);
    QDialog::showEvent(event);
}

void PortSettingsDialog::Exchange(bool save) {
    if (save) {
        m_choice.baudIndex = m_baud->checkedId();
        m_choice.parityIndex = m_parity->checkedId();
        m_choice.dataBitsIndex = m_dataBits->checkedId();
        m_choice.stopIndex = m_stop->checkedId();
        const QListWidgetItem* current = m_ports->currentItem();
        // A current item that is not selected counts as no port, like an unchecked group whose
        // checkedId is -1.
        const int row = current != nullptr && current->isSelected() ? m_ports->currentRow() : -1;
        m_choice.portIndex = row;
        // Rows after COM10 index m_extraRows in list order, so row 11 is m_extraRows[1]; the
        // stored index is the COM number minus one, so COM12 is saved as 11.
        if (row >= kPortCount) {
            // A mapped number as it stands; a device by name gets its number now.
            const ExtraRow& extra = m_extraRows[static_cast<std::size_t>(row - kPortCount)];
            const int com = extra.com > 0 ? extra.com : MapComNumber(extra.device);
            m_choice.portIndex = com - 1;
        }
        return;
    }
    // Both lists are rebuilt together so that each row after COM10 keeps matching its m_extraRows
    // entry.
    m_filled = true;
    m_ports->clear();
    m_extraRows.clear();
    const auto text = [](int com, const std::filesystem::path& device) {
        QString t = QStringLiteral("COM%1").arg(com);
        if (!device.empty()) t += QStringLiteral("  ") + QString::fromStdString(device.string());
        return t;
    };
    // COM1 to COM10, each with the device it names: one mapped by hand, or its ttyS port when
    // that is present.
    std::vector<std::filesystem::path> named(kPortCount + 1);
    // named is indexed by COM number and slot 0 is unused; a device present fills its number's
    // slot first, and a hand mapping in the next loop replaces it.
    for (const auto& device : m_devices)
        if (const int com = ComNumberOfDevice(device); com >= 1 && com <= kPortCount)
            named[static_cast<std::size_t>(com)] = device;
    for (const MappedComNumber& m : MappedComNumbers()) {
        if (m.com <= kPortCount) named[static_cast<std::size_t>(m.com)] = m.device;
        else m_extraRows.push_back({m.com, m.device});
    }
    for (int i = 1; i <= kPortCount; ++i)
        m_ports->addItem(text(i, named[static_cast<std::size_t>(i)]));
    for (const ExtraRow& extra : m_extraRows) m_ports->addItem(text(extra.com, extra.device));
    // The devices present that no number names yet, by name.
    for (const auto& device : m_devices)
        if (ComNumberOfDevice(device) == 0) {
            // These are the devices for which ComNumberOfDevice gives 0; their rows get com 0 and
            // are saved through MapComNumber.
            m_extraRows.push_back({0, device});
            m_ports->addItem(QString::fromStdString(device.string()));
        }
    // A portIndex of 0 to 9 selects its own row; a larger one selects the extra row whose COM
    // number is portIndex + 1, so portIndex 11 selects the COM12 row. With no match the value
    // stays -1, and no row is current.
    int selected =
        m_choice.portIndex >= 0 && m_choice.portIndex < kPortCount ? m_choice.portIndex : -1;
    for (std::size_t r = 0; r < m_extraRows.size(); ++r)
        if (m_extraRows[r].com > 0 && m_extraRows[r].com == m_choice.portIndex + 1)
            selected = kPortCount + static_cast<int>(r);
    m_ports->setCurrentRow(selected);
    setWindowTitle(QString::fromStdString(m_choice.caption));
    SetGroupIndex(m_baud, m_choice.baudIndex);
    SetGroupIndex(m_parity, m_choice.parityIndex);
    SetGroupIndex(m_dataBits, m_choice.dataBitsIndex);
    SetGroupIndex(m_stop, m_choice.stopIndex);
}

void PortSettingsDialog::accept() {
    // Saving before QDialog::accept leaves m_choice holding the user's values when exec returns.
    Exchange(true);
    QDialog::accept();
}

bool QtPortSettingsPrompt::Ask(PortSettingsChoice& choice) {
    // The caller's choice is overwritten only when the dialog is accepted; on Cancel it stays as
    // passed and Ask returns false.
    bool ok = false;
    CallOnUiThread([&] {
        PortSettingsDialog dlg(QApplication::activeWindow());
        dlg.m_choice = choice;
        if (dlg.exec() == QDialog::Accepted) {
            choice = dlg.m_choice;
            ok = true;
        }
    });
    return ok;
}
