/*
 * Builds the comms set-up wizard's pages as modal Qt dialogs and hands them to CommsWizard through
 * QtCommsWizardPages. Each page holds references to the caller's values, shows them when built,
 * and on Back, Advanced, Next or Finish calls its TakeValues to write them back; a false result
 * keeps the dialog open. SerialSettingsControls holds the baud, parity, data-bit and stop-bit
 * radio groups and the port list that the serial, GPS and server pages share. Show maps a page's
 * exec result to the button that closed it, with Cancel for a rejected dialog.
 */
#include "CommsWizardDialogs.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <cstdio>

#include "CNumbers.h"
#include "CommsProfile.h"
#include "UiServices.h"

namespace {

// Controls are found by object name, so each name is its number from wizard_ids as text.
QString Id(int id) { return QString::number(id); }

// The radio's id in its group is its position index, not its control number, so checkedId and
// button(index) work in positions 0, 1, 2 while the object name carries the control number.
QRadioButton* AddRadio(QWidget* parent, QLayout* layout, QButtonGroup* group, const QString& text,
                       int id, int index) {
    auto* radio = new QRadioButton(text, parent);
    radio->setObjectName(Id(id));
    group->addButton(radio, index);
    layout->addWidget(radio);
    return radio;
}

/// The four numbers of a dotted IPv4 address; false when the text is not one.
bool ParseDotted(const std::string& text, std::array<int, 4>& parts) {
    char tail = 0;
    if (CSscanf(text.c_str(), "%d.%d.%d.%d%c", &parts[0], &parts[1], &parts[2], &parts[3],
                &tail) != 4)
        return false;
    for (int p : parts)
        if (p < 0 || p > 255) return false;
    return true;
}

}  // namespace

// ---- serial settings ----------------------------------------------------------------------

void SerialSettingsControls::Build(QWidget* page, QBoxLayout* layout) {
    using namespace wizard_ids;
    // One radio group: its box title, the radio texts in order and the control number of the first
    // radio.
    struct Group {
        const char* title;
        std::vector<const char*> radios;
        int firstId;
    };
    // Radio i of a group gets control number firstId + i; for example, Parity "Odd" is 1006 with
    // group id 1.
    const Group groups[4] = {{"&Baud Rate", {"1200", "2400", "4800", "9600", "19200"}, kBaud},
                             {"&Parity", {"None", "Odd", "Even"}, kParity},
                             {"&Data Bits", {"7", "8"}, kDataBits},
                             {"&Stop Bits", {"1", "2"}, kStopBits}};
    auto* row = new QHBoxLayout;
    for (int g = 0; g < 4; ++g) {
        m_boxes[g] = new QGroupBox(groups[g].title, page);
        // The boxes are named 1016 to 1019 in the order baud, parity, data bits, stop bits.
        m_boxes[g]->setObjectName(Id(kGroups + g));
        auto* inner = new QVBoxLayout(m_boxes[g]);
        m_groups[g] = new QButtonGroup(page);
        for (int i = 0; i < static_cast<int>(groups[g].radios.size()); ++i)
            AddRadio(m_boxes[g], inner, m_groups[g], groups[g].radios[i], groups[g].firstId + i, i);
        row->addWidget(m_boxes[g]);
    }
    layout->addLayout(row);
    m_portLabel = new QLabel("Connection", page);
    m_portLabel->setObjectName(Id(kPortLabel));
    m_ports = new QListWidget(page);
    m_ports->setObjectName(Id(kPortList));
    // "No COM" is row 0 and COMn is row n, so the row number is the port index the record stores.
    m_ports->addItem("No COM");
    for (int i = 1; i <= 15; ++i) m_ports->addItem(QString("COM%1").arg(i));
    layout->addWidget(m_portLabel);
    layout->addWidget(m_ports);
}

// Each record index selects the radio with that position id in its group.
void SerialSettingsControls::Show(const CommsPortSettings& record) {
    const int radios[4] = {record.BaudRadio(), record.ParityRadio(), record.DataBitsRadio(),
                           record.StopBitsRadio()};
    for (int g = 0; g < 4; ++g) m_groups[g]->button(radios[g])->setChecked(true);
    // An index past the 16 rows clears the selection instead of choosing a row.
    m_ports->setCurrentRow(record.PortIndex() < m_ports->count() ? record.PortIndex() : -1);
}

// An unchecked group gives -1 from checkedId, and no selected row gives -1 from currentRow; these
// reach TakeFromPage as they are.
void SerialSettingsControls::Take(CommsPortSettings& record) const {
    record.TakeFromPage(m_groups[0]->checkedId(), m_groups[1]->checkedId(),
                        m_groups[2]->checkedId(), m_groups[3]->checkedId(), m_ports->currentRow());
}

// Used by the GPS page to hide the serial controls while the GPS is on the instrument system.
void SerialSettingsControls::SetVisible(bool visible) {
    for (QGroupBox* box : m_boxes) box->setVisible(visible);
    m_ports->setVisible(visible);
    m_portLabel->setVisible(visible);
}

// ---- pages ----------------------------------------------------------------------------------

WizardPageDialog::WizardPageDialog(int dialogId, const QString& caption, QWidget* parent)
    : QDialog(parent) {
    setObjectName(Id(dialogId));
    setWindowTitle(caption);
    setModal(true);
}

// Back, Advanced and OK all close through Close, so each of them takes the page's values first;
// Cancel rejects straight away and leaves the caller's values untouched.
void WizardPageDialog::AddButtons(QBoxLayout* layout, const QString& okText, bool withAdvanced) {
    auto* row = new QHBoxLayout;
    m_backButton = new QPushButton("<-- Back", this);
    m_backButton->setObjectName(Id(wizard_ids::kBack));
    connect(m_backButton, &QPushButton::clicked, this, [this] { Close(WizardButton::Back); });
    row->addWidget(m_backButton);
    if (withAdvanced) {
        m_advancedButton = new QPushButton("Advanced", this);
        m_advancedButton->setObjectName(Id(wizard_ids::kAdvanced));
        connect(m_advancedButton, &QPushButton::clicked, this,
                [this] { Close(WizardButton::Advanced); });
        row->addWidget(m_advancedButton);
    }
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setObjectName("2");
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    row->addWidget(cancel);
    auto* ok = new QPushButton(okText, this);
    ok->setObjectName("1");
    // Enter presses OK, which closes the page as Next.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] { Close(WizardButton::Next); });
    row->addWidget(ok);
    layout->addLayout(row);
}

// When TakeValues refuses, the dialog stays open and the stored button keeps its last value.
void WizardPageDialog::Close(WizardButton button) {
    if (!TakeValues()) return;
    m_button = button;
    accept();
}

ModePage::ModePage(std::array<int, kDeviceCount>& modes, QWidget* parent)
    : WizardPageDialog(1327, "Advanced Comms Setup", parent), m_modes(modes) {
    auto* layout = new QVBoxLayout(this);
    auto* frame = new QGroupBox("Choose method of connection...", this);
    auto* grid = new QVBoxLayout(frame);
    const char* devices[kDeviceCount] = {"Instrument System", "GPS", "Laser",
                                         "Two Boat Telemetry"};
    const char* columns[4] = {"Direct", "Server", "Client", "Instrument System"};
    for (int d = 0; d < kDeviceCount; ++d) {
        auto* rowWidget = new QWidget(frame);
        auto* row = new QHBoxLayout(rowWidget);
        row->addWidget(new QLabel(devices[d], rowWidget));
        m_rows[d] = new QButtonGroup(this);
        // Only the GPS row has the fourth radio, "Instrument System".
        const int radios = d == kDeviceGps ? 4 : 3;
        for (int r = 0; r < radios; ++r)
            AddRadio(rowWidget, row, m_rows[d], columns[r], wizard_ids::kModes + 10 * d + r, r);
        // When the stored mode maps to a radio this row lacks, the first radio, Direct, is checked
        // instead.
        QAbstractButton* checked = m_rows[d]->button(CommsWizard::ModeRadioIndex(modes[d]));
        (checked ? checked : m_rows[d]->button(0))->setChecked(true);
        grid->addWidget(rowWidget);
        // The laser and the two-boat telemetry are not set up here.
        if (d == kDeviceLaser || d == kDeviceBoatLink) rowWidget->hide();
    }
    layout->addWidget(frame);
    layout->addWidget(new QLabel("Direct: the device is connected to a serial port of this "
                                 "computer.\nServer: it is connected here and shared with other "
                                 "computers.\nClient: it is used through another computer.",
                                 this));
    AddButtons(layout, "Next -->", false);
    // No Back on this page, only Next.
    m_backButton->hide();
}

// Hidden rows also have a checked radio, so every device's mode is rewritten from its row.
bool ModePage::TakeValues() {
    for (int d = 0; d < kDeviceCount; ++d) m_modes[d] = CommsWizard::ModeFromRadio(m_rows[d]->checkedId());
    return true;
}

// The title serves as both the window caption and the header label.
SerialPage::SerialPage(CommsPortSettings& record, const std::string& title, bool showAdvanced,
                       bool showBack, QWidget* parent)
    : WizardPageDialog(1328, QString::fromStdString(title), parent), m_record(record) {
    auto* layout = new QVBoxLayout(this);
    auto* header = new QLabel(QString::fromStdString(title), this);
    header->setObjectName(Id(wizard_ids::kHeader));
    layout->addWidget(header);
    m_serial.Build(this, layout);
    m_serial.Show(record);
    AddButtons(layout, "Next -->", true);
    // The caller decides through the two flags whether Advanced and Back are offered.
    m_advancedButton->setVisible(showAdvanced);
    m_backButton->setVisible(showBack);
}

bool SerialPage::TakeValues() {
    m_serial.Take(m_record);
    return true;
}

GpsPage::GpsPage(CommsPortSettings& record, bool& onInstruments, QWidget* parent)
    : WizardPageDialog(1329, "GPS Settings", parent), m_record(record),
      m_onInstruments(onInstruments) {
    auto* layout = new QVBoxLayout(this);
    auto* box = new QGroupBox("GPS is connected to...", this);
    auto* inner = new QHBoxLayout(box);
    m_where = new QButtonGroup(this);
    // Group id 1 means the instrument system and id 0 the program's own port; TakeValues reads
    // them back that way.
    AddRadio(box, inner, m_where, "Instrument System", wizard_ids::kGpsOnInstruments, 1);
    AddRadio(box, inner, m_where, "Veltrane", wizard_ids::kGpsOwnPort, 0);
    layout->addWidget(box);
    m_serial.Build(this, layout);
    m_serial.Show(record);
    m_where->button(onInstruments ? 1 : 0)->setChecked(true);
    // The serial controls show only when the GPS has its own port.
    m_serial.SetVisible(!onInstruments);
    connect(m_where, &QButtonGroup::idClicked, this, [this](int id) { m_serial.SetVisible(id == 0); });
    AddButtons(layout, "Finish", false);
}

// The serial settings are taken even when hidden, so the record keeps what the controls hold.
bool GpsPage::TakeValues() {
    m_onInstruments = m_where->checkedId() == 1;
    m_serial.Take(m_record);
    return true;
}

// Trims the text and parses an integer; empty or non-numeric text fails. For example, " 30 " gives
// 30. On failure the user is warned, the field gets focus and timeout is unchanged.
bool TakeTimeout(QLineEdit* edit, int& timeout) {
    bool ok = false;
    const int value = edit->text().trimmed().toInt(&ok);
    if (!ok || value < kMinTcpTimeoutS || value > kMaxTcpTimeoutS) {
        Ui().MessageBox("Please enter an integer between 5 and 600.", MB_OK | MB_ICONWARNING);
        edit->setFocus();
        return false;
    }
    timeout = value;
    return true;
}

namespace {
// Returns the edit so that the page's TakeValues can check it.
QLineEdit* AddTimeout(QWidget* page, QBoxLayout* layout, int timeout) {
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel("Timeout", page));
    auto* edit = new QLineEdit(QString::number(timeout), page);
    edit->setObjectName(Id(wizard_ids::kTimeout));
    row->addWidget(edit);
    row->addWidget(new QLabel("seconds", page));
    layout->addLayout(row);
    return edit;
}
}  // namespace

ServerPage::ServerPage(CommsPortSettings& record, int& fullServer, int& timeout, QWidget* parent)
    : WizardPageDialog(1330, "Instrument System Communications (Server)", parent),
      m_record(record), m_fullServer(fullServer), m_timeout(timeout) {
    auto* layout = new QVBoxLayout(this);
    m_serial.Build(this, layout);
    m_serial.Show(record);
    m_full = new QCheckBox("Full Server", this);
    m_full->setObjectName(Id(wizard_ids::kFullServer));
    // Any non-zero fullServer checks the box.
    m_full->setChecked(fullServer != 0);
    layout->addWidget(m_full);
    m_timeoutEdit = AddTimeout(this, layout, timeout);
    AddButtons(layout, "Next -->", false);
}

bool ServerPage::TakeValues() {
    // The timeout is checked first, so an invalid one writes nothing, not even the serial
    // settings.
    if (!TakeTimeout(m_timeoutEdit, m_timeout)) return false;
    m_serial.Take(m_record);
    m_fullServer = m_full->isChecked() ? 1 : 0;
    return true;
}

ClientPage::ClientPage(std::string& serverName, int& timeout, QWidget* parent)
    : WizardPageDialog(1331, "Instrument System Communications (Client)", parent),
      m_serverName(serverName), m_timeout(timeout) {
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel("Server IP Address", this));
    for (int i = 0; i < 4; ++i) {
        m_address[i] = new QLineEdit(this);
        m_address[i]->setObjectName(Id(wizard_ids::kAddress + i));
        // Each box takes at most three characters, validated against 0 to 255.
        m_address[i]->setMaxLength(3);
        m_address[i]->setValidator(new QIntValidator(0, 255, m_address[i]));
        row->addWidget(m_address[i]);
        if (i < 3) row->addWidget(new QLabel(".", this));
    }
    auto* detect = new QPushButton("Autodetect", this);
    detect->setObjectName(Id(wizard_ids::kAutodetect));
    connect(detect, &QPushButton::clicked, this, &ClientPage::Autodetect);
    row->addWidget(detect);
    layout->addLayout(row);
    m_timeoutEdit = AddTimeout(this, layout, timeout);
    // A server name that is not a dotted address shows four empty boxes.
    ShowAddress(serverName);
    AddButtons(layout, "Next -->", false);
}

// The four boxes are either all filled from a valid address or all blanked.
void ClientPage::ShowAddress(const std::string& address) {
    std::array<int, 4> parts{};
    const bool valid = ParseDotted(address, parts);
    for (int i = 0; i < 4; ++i)
        m_address[i]->setText(valid ? QString::number(parts[i]) : QString());
}

void ClientPage::Autodetect() {
    const CommsWizard* wizard = CommsWizard::Current();
    // Without a current wizard the text is empty, so parsing fails and the failure branch runs.
    const std::string found = wizard ? wizard->DetectedServer() : std::string();
    std::array<int, 4> parts{};
    if (!ParseDotted(found, parts)) {
        ShowAddress("");
        Ui().MessageBox("Autodetection failed. Is the server running?", MB_OK | MB_ICONWARNING);
        return;
    }
    // A broadcast can come from any computer on the network: the user sees the sender first.
    if (Ui().MessageBox("A server was found at " + found + ".\nUse this address?",
                        MB_YESNO | MB_ICONQUESTION) == IDYES)
        ShowAddress(found);
}

bool ClientPage::TakeValues() {
    if (!TakeTimeout(m_timeoutEdit, m_timeout)) return false;
    char text[32];
    CSnprintf(text, sizeof text, "%d.%d.%d.%d", m_address[0]->text().toInt(),
              m_address[1]->text().toInt(), m_address[2]->text().toInt(),
              m_address[3]->text().toInt());
    m_serverName = text;
    return true;
}

// ---- the pages behind the wizard ----------------------------------------------------------

namespace {
// exec returns Accepted only through Close, which stores the button first; any rejection counts as
// Cancel.
WizardButton Show(WizardPageDialog& page) {
    return page.exec() == QDialog::Accepted ? page.Button() : WizardButton::Cancel;
}
}  // namespace

// ::ModePage names the dialog class, which this member function's own name would otherwise hide;
// the page lives on the stack while exec runs.
WizardButton QtCommsWizardPages::ModePage(std::array<int, kDeviceCount>& modes) {
    ::ModePage page(modes, m_parent);
    return Show(page);
}
WizardButton QtCommsWizardPages::SerialPage(CommsPortSettings& record, const std::string& title,
                                            bool showAdvanced, bool showBack) {
    ::SerialPage page(record, title, showAdvanced, showBack, m_parent);
    return Show(page);
}
WizardButton QtCommsWizardPages::GpsPage(CommsPortSettings& record, bool& onInstruments) {
    ::GpsPage page(record, onInstruments, m_parent);
    return Show(page);
}
WizardButton QtCommsWizardPages::ServerPage(CommsPortSettings& record, int& fullServer,
                                            int& timeout) {
    ::ServerPage page(record, fullServer, timeout, m_parent);
    return Show(page);
}
WizardButton QtCommsWizardPages::ClientPage(std::string& serverName, int& timeout) {
    ::ClientPage page(serverName, timeout, m_parent);
    return Show(page);
}

// The pages are parented to parent; CommsWizard decides the order of the pages, and its Run result
// is returned unchanged.
int RunCommsWizard(QWidget* parent, const std::string& detectedServer) {
    QtCommsWizardPages pages(parent);
    CommsWizard wizard(pages);
    return wizard.Run(detectedServer);
}
