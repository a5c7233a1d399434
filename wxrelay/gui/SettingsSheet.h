#pragma once
// "Connection Settings": the Weather Gateway page (the service account, host, port and
// time-outs) and the Connection page (the network or a dial-up entry with its own account, the
// link type and the dial options). Each page that was opened writes its own section on OK or
// Apply.

#include <QDialog>
#include <QWidget>

#include "ConnectionSettings.h"

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLineEdit;
class QTabWidget;

class CGatewayPage : public QWidget {
public:
    explicit CGatewayPage(ConnectionSettings& settings);
    void Load();
    /// Takes the controls into the settings; false (with a message) when a value is not valid.
    bool Take();
    bool opened = false;
    bool changed = false;

private:
    ConnectionSettings& m_settings;
    QLineEdit *m_user, *m_password, *m_host, *m_port, *m_connectTimeout, *m_transferTimeout;
};

class CConnectionPage : public QWidget {
public:
    /// entries: the dial-up entries of the machine.
    CConnectionPage(ConnectionSettings& settings, std::vector<std::string> entries);
    void Load();
    bool Take();
    /// The account and dial options are enabled only while a dial-up entry is chosen.
    void ApplyEnableRule();
    bool opened = false;
    bool changed = false;

private:
    ConnectionSettings& m_settings;
    std::vector<std::string> m_entries;
    QLineEdit *m_user, *m_password, *m_attempts, *m_wait;
    QComboBox *m_connection, *m_type;
    QCheckBox *m_leaveOpen, *m_useIfOpen;
};

class CServerSettingsSheet : public QDialog {
public:
    /// settings: the library's own copy, which the pages edit and write.
    CServerSettingsSheet(ConnectionSettings& settings, QWidget* parent = nullptr,
                         std::vector<std::string> entries = {});
    CGatewayPage* Gateway() const { return m_gateway; }
    CConnectionPage* Connection() const { return m_connection; }
    QTabWidget* Tabs() const { return m_tabs; }
    /// OK and Apply: every opened page takes its controls and writes its section.
    bool Apply();

private:
    void Changed();
    ConnectionSettings& m_settings;
    QTabWidget* m_tabs;
    CGatewayPage* m_gateway;
    CConnectionPage* m_connection;
    QDialogButtonBox* m_buttons;
};

/// The library's copy of the settings (read when the library starts).
ConnectionSettings& LibrarySettings();
/// Shows the sheet modally over parent, on the library's copy and the machine's dial-up entries.
void RunSettingsSheet(QWidget* parent);
