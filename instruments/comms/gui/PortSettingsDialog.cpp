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
        const int row = current != nullptr && current->isSelected() ? m_ports->currentRow() : -1;
        m_choice.portIndex = row;
        if (row >= kPortCount) {
            // A device by name: the COM number that names it, mapped now when it has none.
            const int com = MapComNumber(m_rowDevices[static_cast<std::size_t>(row - kPortCount)]);
            m_choice.portIndex = com - 1;
        }
        return;
    }
    m_filled = true;
    m_ports->clear();
    m_rowDevices.clear();
    // The COM numbers of the present devices; one named COM1 to COM10 shows on that row.
    std::vector<int> deviceCom;
    for (const auto& device : m_devices) deviceCom.push_back(ComNumberOfDevice(device));
    for (int i = 1; i <= kPortCount; ++i) {
        QString text = QStringLiteral("COM%1").arg(i);
        for (std::size_t d = 0; d < m_devices.size(); ++d)
            if (deviceCom[d] == i) text += QStringLiteral("  ") + QString::fromStdString(m_devices[d].string());
        m_ports->addItem(text);
    }
    int selected = m_choice.portIndex >= 0 && m_choice.portIndex < kPortCount ? m_choice.portIndex : -1;
    for (std::size_t d = 0; d < m_devices.size(); ++d) {
        if (deviceCom[d] >= 1 && deviceCom[d] <= kPortCount) continue;
        const QString name = QString::fromStdString(m_devices[d].string());
        m_ports->addItem(deviceCom[d] > 0 ? QStringLiteral("COM%1  %2").arg(deviceCom[d]).arg(name) : name);
        m_rowDevices.push_back(m_devices[d]);
        if (deviceCom[d] > 0 && deviceCom[d] == m_choice.portIndex + 1) selected = m_ports->count() - 1;
    }
    m_ports->setCurrentRow(selected);
    setWindowTitle(QString::fromStdString(m_choice.caption));
    SetGroupIndex(m_baud, m_choice.baudIndex);
    SetGroupIndex(m_parity, m_choice.parityIndex);
    SetGroupIndex(m_dataBits, m_choice.dataBitsIndex);
    SetGroupIndex(m_stop, m_choice.stopIndex);
}

void PortSettingsDialog::accept() {
    Exchange(true);
    QDialog::accept();
}

bool QtPortSettingsPrompt::Ask(PortSettingsChoice& choice) {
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
