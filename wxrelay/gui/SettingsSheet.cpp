/*
 * Edits the shared ConnectionSettings in a two-tab dialog, one page for the gateway and one for
 * the dial-up connection. The gateway page loads at once, while the connection page loads only
 * when its tab is first shown. Apply takes each opened page into a copy, writes the copy back only
 * when every field is valid, then saves the sections of the opened pages. Edits made by the user
 * enable the Apply button, and a successful Apply disables it again.
 */
#include "SettingsSheet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "Dialer.h"
#include "SecretStore.h"
#include "ServiceLines.h"
#include "UiServices.h"

namespace {

QLineEdit* Edit(int id, bool hidden = false) {
    auto* e = new QLineEdit;
    // The numeric id becomes the widget's object name; the same ids appear on both pages.
    e->setObjectName(QString::number(id));
    if (hidden) e->setEchoMode(QLineEdit::Password);
    return e;
}

bool TakeInt(QLineEdit* e, int32_t& out) {
    bool ok = false;
    // Surrounding blanks are trimmed, so " 23 " gives 23, while "2.5", an empty field or a number
    // beyond int's range is refused.
    const int v = e->text().trimmed().toInt(&ok);
    // On refusal out keeps its value and focus moves to the field in question.
    if (!ok) {
        Ui().MessageBox("Please enter an integer.", MB_OK | MB_ICONWARNING);
        e->setFocus();
        return false;
    }
    out = v;
    return true;
}

// A user name or password goes into a protocol line: no blank or line break in it.
bool TakeAccount(QLineEdit* user, QLineEdit* password, std::string& u, std::string& p) {
    const std::string nu = user->text().toStdString(), np = password->text().toStdString();
    // Both fields are checked before either is stored, so a refusal changes neither.
    if (!service_lines::IsLineField(nu) || !service_lines::IsLineField(np)) {
        Ui().MessageBox("The user name and password cannot hold blanks.", MB_OK | MB_ICONWARNING);
        return false;
    }
    u = nu;
    p = np;
    return true;
}

QLabel* NoSecretNote() {
    auto* note = new QLabel(QStringLiteral(
        "No secret service runs: passwords are not kept and are asked for when needed."));
    note->setWordWrap(true);
    note->setObjectName(QStringLiteral("noSecretNote"));
    return note;
}

}  // namespace

CGatewayPage::CGatewayPage(ConnectionSettings& settings) : m_settings(settings) {
    setObjectName(QStringLiteral("1002"));
    m_user = Edit(1009);
    m_password = Edit(1011, true);
    m_host = Edit(1010);
    m_port = Edit(1015);
    m_connectTimeout = Edit(1013);
    m_transferTimeout = Edit(1014);
    auto* account = new QGroupBox(QStringLiteral("Account Information"));
    auto* a = new QFormLayout(account);
    a->addRow(QStringLiteral("User Name:"), m_user);
    a->addRow(QStringLiteral("Password:"), m_password);
    if (!Secrets().Available()) a->addRow(NoSecretNote());
    auto* gateway = new QGroupBox(QStringLiteral("Weather Gateway"));
    auto* g = new QFormLayout(gateway);
    g->addRow(QStringLiteral("Gateway:"), m_host);
    g->addRow(QStringLiteral("Port #:"), m_port);
    auto* timeouts = new QGroupBox(QStringLiteral("Network Timeouts"));
    auto* t = new QFormLayout(timeouts);
    t->addRow(QStringLiteral("Seconds before connection time out:"), m_connectTimeout);
    t->addRow(QStringLiteral("Seconds before receive/send time out:"), m_transferTimeout);
    auto* v = new QVBoxLayout(this);
    v->addWidget(account);
    v->addWidget(gateway);
    v->addWidget(timeouts);
    v->addStretch();
}

void CGatewayPage::Load() {
    m_user->setText(QString::fromStdString(m_settings.gatewayUser));
    m_password->setText(QString::fromStdString(m_settings.gatewayPassword));
    m_host->setText(QString::fromStdString(m_settings.host));
    m_port->setText(QString::number(m_settings.port));
    m_connectTimeout->setText(QString::number(m_settings.connectionTimeoutSec));
    m_transferTimeout->setText(QString::number(m_settings.transferTimeoutSec));
}

bool CGatewayPage::Take() {
    // The page works on a copy, so a refused field leaves the shared settings as they were. The
    // checks run in order and stop at the first failure.
    ConnectionSettings s = m_settings;
    if (!TakeAccount(m_user, m_password, s.gatewayUser, s.gatewayPassword)) return false;
    if (!TakeInt(m_port, s.port) || !TakeInt(m_connectTimeout, s.connectionTimeoutSec) ||
        !TakeInt(m_transferTimeout, s.transferTimeoutSec))
        return false;
    // The host is trimmed but not checked.
    s.host = m_host->text().trimmed().toStdString();
    m_settings = s;
    return true;
}

CConnectionPage::CConnectionPage(ConnectionSettings& settings, std::vector<std::string> entries)
    : m_settings(settings), m_entries(std::move(entries)) {
    setObjectName(QStringLiteral("1003"));
    m_user = Edit(1009);
    m_password = Edit(1011, true);
    m_connection = new QComboBox;
    m_connection->setObjectName(QStringLiteral("1018"));
    m_type = new QComboBox;
    m_type->setObjectName(QStringLiteral("1019"));
    for (const auto& t : kLinkTypes) m_type->addItem(QString::fromUtf8(t.text));
    m_leaveOpen = new QCheckBox(QStringLiteral("Leave network connection active when done"));
    m_leaveOpen->setObjectName(QStringLiteral("1020"));
    m_useIfOpen = new QCheckBox(QStringLiteral("Use another connection if already open"));
    m_useIfOpen->setObjectName(QStringLiteral("1015"));
    m_attempts = Edit(1016);
    m_wait = Edit(1017);
    auto* account = new QGroupBox(QStringLiteral("Account Information"));
    auto* a = new QFormLayout(account);
    a->addRow(QStringLiteral("User Name:"), m_user);
    a->addRow(QStringLiteral("Password:"), m_password);
    if (!Secrets().Available()) a->addRow(NoSecretNote());
    auto* info = new QGroupBox(QStringLiteral("Connection Information"));
    auto* i = new QFormLayout(info);
    i->addRow(QStringLiteral("Default Connection:"), m_connection);
    i->addRow(QStringLiteral("Type:"), m_type);
    auto* params = new QGroupBox(QStringLiteral("Connection Parameters"));
    auto* p = new QFormLayout(params);
    p->addRow(m_leaveOpen);
    p->addRow(m_useIfOpen);
    p->addRow(QStringLiteral("Number of times to attempt connection:"), m_attempts);
    p->addRow(QStringLiteral("Seconds to wait between connections:"), m_wait);
    auto* v = new QVBoxLayout(this);
    v->addWidget(account);
    v->addWidget(info);
    v->addWidget(params);
    v->addStretch();
    connect(m_connection, &QComboBox::currentIndexChanged, this, [this] { ApplyEnableRule(); });
}

void CConnectionPage::Load() {
    m_user->setText(QString::fromStdString(m_settings.dialUser));
    m_password->setText(QString::fromStdString(m_settings.dialPassword));
    m_connection->clear();
    // Entry 0 is the network connection and the phone-book entries follow, so index > 0 means
    // dial-up.
    m_connection->addItem(QString::fromUtf8(kNetworkConnection));
    int selected = 0;
    for (const auto& e : m_entries) {
        m_connection->addItem(QString::fromStdString(e));
        // When no entry matches the stored name, the network connection stays selected.
        if (e == m_settings.connection) selected = m_connection->count() - 1;
    }
    // Setting an index that is already current sends no signal, so Load calls ApplyEnableRule
    // itself.
    m_connection->setCurrentIndex(selected);
    // A stored type out of range is clamped: with four types, 7 becomes 3.
    m_type->setCurrentIndex(std::clamp(m_settings.linkType, 0, kLinkTypeCount - 1));
    m_leaveOpen->setChecked(m_settings.leaveOpen != 0);
    m_useIfOpen->setChecked(m_settings.useIfOpen != 0);
    m_attempts->setText(QString::number(m_settings.attempts));
    m_wait->setText(QString::number(m_settings.waitSec));
    ApplyEnableRule();
}

void CConnectionPage::ApplyEnableRule() {
    // The account and connection parameters only mean something for a dial-up entry, so they are
    // disabled for the network connection.
    const bool dialUp = m_connection->currentIndex() > 0;
    for (QWidget* w : std::initializer_list<QWidget*>{m_user, m_password, m_useIfOpen, m_attempts,
                                                      m_wait, m_leaveOpen})
        w->setEnabled(dialUp);
}

bool CConnectionPage::Take() {
    ConnectionSettings s = m_settings;
    if (!TakeAccount(m_user, m_password, s.dialUser, s.dialPassword)) return false;
    if (!TakeInt(m_attempts, s.attempts) || !TakeInt(m_wait, s.waitSec)) return false;
    // The entry is stored by its text, so the network connection is stored as kNetworkConnection's
    // text.
    s.connection = m_connection->currentText().toStdString();
    s.linkType = m_type->currentIndex();
    // The rate follows from the chosen type rather than being entered.
    s.linkRate = LinkRateOf(s.linkType);
    s.leaveOpen = m_leaveOpen->isChecked() ? 1 : 0;
    s.useIfOpen = m_useIfOpen->isChecked() ? 1 : 0;
    m_settings = s;
    return true;
}

CServerSettingsSheet::CServerSettingsSheet(ConnectionSettings& settings, QWidget* parent,
                                           std::vector<std::string> entries)
    : QDialog(parent), m_settings(settings) {
    setWindowTitle(QStringLiteral("Connection Settings"));
    m_tabs = new QTabWidget;
    m_gateway = new CGatewayPage(settings);
    m_connection = new CConnectionPage(settings, std::move(entries));
    m_tabs->addTab(m_gateway, QStringLiteral("Weather Gateway"));
    m_tabs->addTab(m_connection, QStringLiteral("Connection"));
    m_gateway->Load();
    m_gateway->opened = true;
    // The connection page is loaded the first time its tab is shown; a page never opened is
    // neither taken nor saved, so its stored section stays as it was.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == 1 && !m_connection->opened) {
            m_connection->Load();
            m_connection->opened = true;
        }
    });
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel |
                                     QDialogButtonBox::Apply);
    m_buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("1"));
    m_buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("2"));
    m_buttons->button(QDialogButtonBox::Apply)->setObjectName(QStringLiteral("12321"));
    // Apply starts disabled, since nothing has changed yet.
    m_buttons->button(QDialogButtonBox::Apply)->setEnabled(false);
    connect(m_buttons, &QDialogButtonBox::accepted, this, [this] {
        if (Apply()) accept();
    });
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_buttons->button(QDialogButtonBox::Apply), &QPushButton::clicked, this, [this] {
        if (Apply()) m_buttons->button(QDialogButtonBox::Apply)->setEnabled(false);
    });
    // Any command from a page's controls marks the page changed.
    for (QWidget* page : std::initializer_list<QWidget*>{m_gateway, m_connection}) {
        for (auto* e : page->findChildren<QLineEdit*>())
            connect(e, &QLineEdit::textEdited, this, [this] { Changed(); });
        for (auto* c : page->findChildren<QComboBox*>())
            connect(c, &QComboBox::activated, this, [this] { Changed(); });
        for (auto* c : page->findChildren<QCheckBox*>())
            connect(c, &QCheckBox::clicked, this, [this] { Changed(); });
    }
    auto* v = new QVBoxLayout(this);
    v->addWidget(m_tabs);
    v->addWidget(m_buttons);
}

void CServerSettingsSheet::Changed() {
    m_buttons->button(QDialogButtonBox::Apply)->setEnabled(true);
}

bool CServerSettingsSheet::Apply() {
    // Both pages are taken before anything is saved; a refused page is brought to the front for
    // correction.
    if (m_gateway->opened) {
        if (!m_gateway->Take()) {
            m_tabs->setCurrentWidget(m_gateway);
            return false;
        }
    }
    if (m_connection->opened) {
        if (!m_connection->Take()) {
            m_tabs->setCurrentWidget(m_connection);
            return false;
        }
    }
    bool ok = true;
    std::string why;
    // Both saves are attempted even when the first fails, since the save call comes before "&&
    // ok".
    if (m_gateway->opened) ok = m_settings.SaveGateway(&why) && ok;
    // The error text goes to the second save only while why is still empty, so the message gives
    // the first failure's reason.
    if (m_connection->opened) ok = m_settings.SaveConnection(why.empty() ? &why : nullptr) && ok;
    if (!ok)
        Ui().MessageBox("Cannot store the connection settings in \"" +
                            ConnectionSettings::File().string() + "\": " + why,
                        MB_OK | MB_ICONWARNING);
    return ok;
}

ConnectionSettings& LibrarySettings() {
    // The settings are loaded once, on first use, into a function-local static shared by all
    // callers.
    static ConnectionSettings settings = [] {
        ConnectionSettings s;
        s.Load();
        return s;
    }();
    return settings;
}

void RunSettingsSheet(QWidget* parent) {
    // Other users of the settings (the transfer dialog's position, a sign-up) write their own
    // sections; the sheet starts from what is stored now.
    LibrarySettings().Load();
    // The sheet edits the shared settings in place, so a successful Apply is seen at once by other
    // users of LibrarySettings.
    CServerSettingsSheet sheet(LibrarySettings(), parent, ListPhoneBookEntries());
    sheet.exec();
}
