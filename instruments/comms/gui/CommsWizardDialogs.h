#pragma once
// The pages of the comms set-up wizard as modal dialogs. Controls carry their numbers as object
// names: the buttons "1" (Next, Finish), "2" (Cancel) and the numbers below.

#include <QDialog>

#include <array>
#include <string>

#include "CommsWizard.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace wizard_ids {
inline constexpr int kBaud = 1000;       ///< 1000 to 1004: 1200 to 19200
inline constexpr int kParity = 1005;     ///< 1005 to 1007: None, Odd, Even
inline constexpr int kDataBits = 1008;   ///< 1008, 1009: 7, 8
inline constexpr int kStopBits = 1010;   ///< 1010, 1011: 1, 2
inline constexpr int kPortList = 1012;
inline constexpr int kPortLabel = 1013;  ///< "Connection"
inline constexpr int kAdvanced = 1014;
inline constexpr int kBack = 1015;
inline constexpr int kGroups = 1016;     ///< 1016 to 1019: the four serial group boxes
inline constexpr int kGpsOnInstruments = 1020;
inline constexpr int kGpsOwnPort = 1021;
inline constexpr int kHeader = 1022;
inline constexpr int kFullServer = 1030;
inline constexpr int kTimeout = 1031;
inline constexpr int kAddress = 1040;    ///< 1040 to 1043: the address's four numbers
inline constexpr int kAutodetect = 1044;
/// Mode radios: kModes + 10 * device + radio (radio 0 Direct, 1 Server, 2 Client, 3 Instrument
/// System).
inline constexpr int kModes = 1100;
}  // namespace wizard_ids

/// The serial settings controls shared by the serial, GPS and server pages.
class SerialSettingsControls {
public:
    /// Builds the four radio groups and the port list ("No COM", COM1 to COM15) into page.
    void Build(QWidget* page, class QBoxLayout* layout);
    void Show(const CommsPortSettings& record);
    void Take(CommsPortSettings& record) const;
    void SetVisible(bool visible);

private:
    std::array<QButtonGroup*, 4> m_groups{};
    std::array<QGroupBox*, 4> m_boxes{};
    QListWidget* m_ports = nullptr;
    QLabel* m_portLabel = nullptr;
};

/// What all pages share: the buttons and how the page was closed.
class WizardPageDialog : public QDialog {
public:
    WizardPageDialog(int dialogId, const QString& caption, QWidget* parent);
    WizardButton Button() const { return m_button; }

protected:
    /// Adds "<-- Back", "Advanced", "Cancel" and OK (with its text) in a row.
    void AddButtons(class QBoxLayout* layout, const QString& okText, bool withAdvanced);
    /// Takes the page's values; false keeps the page open.
    virtual bool TakeValues() = 0;
    QPushButton* m_backButton = nullptr;
    QPushButton* m_advancedButton = nullptr;

private:
    void Close(WizardButton button);
    WizardButton m_button = WizardButton::Cancel;
};

class ModePage : public WizardPageDialog {
public:
    ModePage(std::array<int, kDeviceCount>& modes, QWidget* parent = nullptr);

private:
    bool TakeValues() override;
    std::array<int, kDeviceCount>& m_modes;
    std::array<QButtonGroup*, kDeviceCount> m_rows{};
};

class SerialPage : public WizardPageDialog {
public:
    SerialPage(CommsPortSettings& record, const std::string& title, bool showAdvanced,
               bool showBack, QWidget* parent = nullptr);

private:
    bool TakeValues() override;
    CommsPortSettings& m_record;
    SerialSettingsControls m_serial;
};

class GpsPage : public WizardPageDialog {
public:
    GpsPage(CommsPortSettings& record, bool& onInstruments, QWidget* parent = nullptr);

private:
    bool TakeValues() override;
    CommsPortSettings& m_record;
    bool& m_onInstruments;
    SerialSettingsControls m_serial;
    QButtonGroup* m_where = nullptr;
};

/// The "Timeout" field of the server and client pages: 5 to 600 seconds.
bool TakeTimeout(QLineEdit* edit, int& timeout);

class ServerPage : public WizardPageDialog {
public:
    ServerPage(CommsPortSettings& record, int& fullServer, int& timeout, QWidget* parent = nullptr);

private:
    bool TakeValues() override;
    CommsPortSettings& m_record;
    int& m_fullServer;
    int& m_timeout;
    SerialSettingsControls m_serial;
    QCheckBox* m_full = nullptr;
    QLineEdit* m_timeoutEdit = nullptr;
};

class ClientPage : public WizardPageDialog {
public:
    ClientPage(std::string& serverName, int& timeout, QWidget* parent = nullptr);
    /// Offers the address that the current wizard detected: shown to the user, used only when
    /// the user agrees; without one the address is blanked and the user told.
    void Autodetect();

private:
    bool TakeValues() override;
    void ShowAddress(const std::string& address);
    std::string& m_serverName;
    int& m_timeout;
    std::array<QLineEdit*, 4> m_address{};
    QLineEdit* m_timeoutEdit = nullptr;
};

/// The wizard's pages as these dialogs.
class QtCommsWizardPages : public CommsWizardPages {
public:
    explicit QtCommsWizardPages(QWidget* parent) : m_parent(parent) {}
    WizardButton ModePage(std::array<int, kDeviceCount>& modes) override;
    WizardButton SerialPage(CommsPortSettings& record, const std::string& title,
                            bool showAdvanced, bool showBack) override;
    WizardButton GpsPage(CommsPortSettings& record, bool& onInstruments) override;
    WizardButton ServerPage(CommsPortSettings& record, int& fullServer, int& timeout) override;
    WizardButton ClientPage(std::string& serverName, int& timeout) override;

private:
    QWidget* m_parent;
};

/// Runs the wizard on these dialogs: 1 when the user finished and the keys were written.
int RunCommsWizard(QWidget* parent, const std::string& detectedServer);
