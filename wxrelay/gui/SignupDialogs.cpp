/*
 * Builds the sign-up dialogs and runs the sign-up flow that uses them. SignupFlow steps through a
 * connection note, TermsDialog, SignupDialog and a plain-text warning, and any refusal ends it
 * without a message. SignupDialog fills itself from the application kept in the settings' info
 * field. On Submit it checks the record, writes its storage form back to the settings file and
 * keeps its wire form, which SignupFlow reads once exec returns. The application then goes out
 * through a DownloadSession on a worker thread while the calling thread pumps events and, for a
 * dial-up entry, shows DialStatusDialog; the outcome is told in a message box.
 */
#include "SignupDialogs.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <chrono>
#include <mutex>
#include <thread>

#include "AtomicFile.h"
#include "ConnectionSettings.h"
#include "Dialer.h"
#include "DownloadSession.h"
#include "UiServices.h"

namespace {

// First step of SignupFlow, shown with OK and Cancel; any answer but OK ends the flow before the
// terms are shown.
constexpr char kConnectionNote[] =
    "Important NOTE: To use this feature you must have successfully configured \nCorvane for use "
    "with your wireless device or have a direct internet connection.\nPlease refer to Corvane help "
    "for information on configuring your connection settings.\nPush CANCEL and then select the "
    "Settings menu if you have not yet configured your device.\nPush OK to continue with the "
    "registration.";
// Asked after the form was accepted. OnOK has already written the application to the settings file
// by then, so answering No still leaves it stored.
constexpr char kPlainTextApplicationWarning[] =
    "The weather service's connection is not encrypted: your application, with your card number "
    "and password, travels over the network as plain text. Continue?";
// Shown when Register returns false and also when the worker catches a socket exception.
constexpr char kFailed[] = "Registration failed. Please read the help file for possible problems.";
constexpr char kSucceeded[] =
    "Registration has succeeded. You will receive an e-mail with instructions as soon \nas your "
    "application is processed. Thank you for choosing Zelor Corvane(tm).";
// Shown by OnOK when Complete() is false; OnOK then returns without accept(), so the form stays
// open with its input.
constexpr char kMissing[] =
    "All \"*\" fields must have a value. Please correct your error and re-submit form";

// Word wrap lets the long notice paragraphs fit the dialog width instead of widening it.
QLabel* Text(const char* text) {
    auto* l = new QLabel(QString::fromUtf8(text));
    l->setWordWrap(true);
    return l;
}

// The numeric id becomes the widget's object name as text, so each field can be found by name.
QLineEdit* SignupEdit(int id) {
    auto* e = new QLineEdit;
    e->setObjectName(QString::number(id));
    return e;
}

// Ok and Cancel get the object names "1" and "2" when present. Only rejected is connected here, so
// each caller connects accepted itself; SignupDialog sends it to OnOK so a bad form can keep the
// dialog open.
QDialogButtonBox* Buttons(QDialog* d, QDialogButtonBox::StandardButtons which) {
    auto* b = new QDialogButtonBox(which);
    if (QPushButton* ok = b->button(QDialogButtonBox::Ok)) ok->setObjectName(QStringLiteral("1"));
    if (QPushButton* c = b->button(QDialogButtonBox::Cancel))
        c->setObjectName(QStringLiteral("2"));
    QObject::connect(b, &QDialogButtonBox::rejected, d, &QDialog::reject);
    return b;
}

// Converts the edit's text to std::string through QString::toStdString, which yields UTF-8.
std::string Plain(const QLineEdit* e) { return e->text().toStdString(); }

}  // namespace

// Fixed text with a single OK button; TransferDialog::exec shows it when both the account user and
// password are empty.
RegistrationNoticeDialog::RegistrationNoticeDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("1020"));
    setWindowTitle(QStringLiteral("Registration Notice"));
    auto* v = new QVBoxLayout(this);
    v->addWidget(Text("Downloads from the weather service are charged per item and billed to your "
                      "account monthly."));
    v->addWidget(Text("You must be a registered user with Zelor, Inc. to use this weather service."));
    v->addWidget(Text("If you already have a logon name and password, enter them under the Weather "
                      "Gateway tab of the connection settings."));
    v->addWidget(Text("To register:\n1. Configure your Connection Information under the Connection "
                      "tab of the connection settings (\"Connection Settings\" in the weather-file "
                      "service window, or Settings in the transfer dialog), then select \"Register "
                      "for Service\" from the transfer dialog's Transfer menu."));
    v->addWidget(Text("Thank you."));
    auto* b = Buttons(this, QDialogButtonBox::Ok);
    connect(b, &QDialogButtonBox::accepted, this, &QDialog::accept);
    v->addWidget(b);
}

// The refusal radio starts checked, so pressing OK without choosing the agreement leaves Agreed()
// false and SignupFlow stops.
TermsDialog::TermsDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("1023"));
    setWindowTitle(QStringLiteral("Terms and Conditions"));
    auto* terms = new QPlainTextEdit;
    terms->setObjectName(QStringLiteral("1044"));
    terms->setReadOnly(true);
    terms->setPlainText(QStringLiteral(
        "All products downloaded from the weather service are charged and billed monthly to the "
        "credit card given with this application.\n\n"
        "Please review each invoice: charges not questioned within 60 days of the invoice are "
        "taken as accepted.\n\n"
        "You agree to indemnify the service provider against claims arising from your use of the "
        "products.\n\n"
        "Weather products are forecasts and observations given as they are. The provider's "
        "liability is limited to the charges paid for the product concerned."));
    // Both radio buttons share one parent widget and are auto-exclusive, so exactly one of them
    // stays checked.
    auto* refuse = new QRadioButton(QStringLiteral("I do NOT agree to these terms and conditions"));
    refuse->setObjectName(QStringLiteral("1045"));
    refuse->setChecked(true);
    m_agree = new QRadioButton(QStringLiteral("I have read and agree to these terms and conditions"));
    m_agree->setObjectName(QStringLiteral("1046"));
    auto* v = new QVBoxLayout(this);
    v->addWidget(terms);
    v->addWidget(refuse);
    v->addWidget(m_agree);
    auto* b = Buttons(this, QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(b, &QDialogButtonBox::accepted, this, &QDialog::accept);
    v->addWidget(b);
}

// Read after exec; SignupFlow treats Cancel and OK-with-refusal alike and ends the flow.
bool TermsDialog::Agreed() const { return m_agree->isChecked(); }

SignupDialog::SignupDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("1021"));
    setWindowTitle(QStringLiteral("Corvane Registration"));
    m_title = new QButtonGroup(this);
    auto* titles = new QHBoxLayout;
    int id = 0;
    // The five titles get button-group ids 0 to 4 and object names 1031 to 1035; Fill clamps a
    // stored title into this id range.
    for (const char* t : {"Mr.", "Mrs.", "Ms.", "Dr.", "Other"}) {
        auto* r = new QRadioButton(QString::fromUtf8(t));
        r->setObjectName(QString::number(1031 + id));
        m_title->addButton(r, id++);
        titles->addWidget(r);
    }
    m_first = SignupEdit(1037);
    m_last = SignupEdit(1038);
    m_middle = SignupEdit(1039);
    m_suffix = SignupEdit(1040);
    m_address = new QPlainTextEdit;
    m_address->setObjectName(QStringLiteral("1041"));
    m_cardType = new QComboBox;
    m_cardType->setObjectName(QStringLiteral("1042"));
    m_cardType->addItems({QStringLiteral("Visa"), QStringLiteral("Mastercard")});
    m_expiry = new QDateEdit;
    m_expiry->setObjectName(QStringLiteral("1043"));
    // Shows two-digit years, matching the two-digit year the record keeps.
    m_expiry->setDisplayFormat(QStringLiteral("yy/MM/dd"));
    m_card = SignupEdit(1044);
    // Caps the card number at 16 characters.
    m_card->setMaxLength(16);
    m_email = SignupEdit(1045);
    m_password = SignupEdit(1046);
    m_password->setEchoMode(QLineEdit::Password);
    m_phone = SignupEdit(1047);
    m_user = SignupEdit(1048);
    m_altPhone = SignupEdit(1049);
    m_altUser = SignupEdit(1050);

    auto* form = new QFormLayout;
    form->addRow(titles);
    form->addRow(QStringLiteral("First Name: *"), m_first);
    form->addRow(QStringLiteral("Last Name: *"), m_last);
    form->addRow(QStringLiteral("Middle Initial:"), m_middle);
    form->addRow(QStringLiteral("Suffix:"), m_suffix);
    form->addRow(QStringLiteral("Billing Address: *"), m_address);
    form->addRow(QStringLiteral("Credit Card:"), m_cardType);
    form->addRow(QStringLiteral("Exp:"), m_expiry);
    form->addRow(QStringLiteral("Card #: *"), m_card);
    form->addRow(QStringLiteral("Primary Contact Phone #: *"), m_phone);
    form->addRow(QStringLiteral("Alternate Contact Phone #:"), m_altPhone);
    form->addRow(QStringLiteral("E-Mail Address: *"), m_email);
    form->addRow(QStringLiteral("Prefered Account User Name: *"), m_user);
    form->addRow(QStringLiteral("Alternate Account User Name: *\n(In case your prefered choice is "
                                "taken)"),
                 m_altUser);
    form->addRow(QStringLiteral("Account Password: *"), m_password);
    auto* v = new QVBoxLayout(this);
    v->addLayout(form);
    v->addWidget(Text("Your valid E-Mail address is VERY imporant since account activation and "
                      "other notices will be mailed to this address."));
    auto* b = Buttons(this, QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    b->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Submit"));
    connect(b, &QDialogButtonBox::accepted, this, &SignupDialog::OnOK);
    v->addWidget(b);

    // A fresh form, filled from the last application when there is one; the card number is
    // never filled in (only its last digits were kept, and they show as a hint).
    ApplicationRecord r;
    // Defaults for a first application: the expiry is today, with the year cut to two digits, for
    // example 2031 becomes 31.
    const QDate today = QDate::currentDate();
    r.expiryYear = today.year() % 100;
    r.expiryMonth = today.month();
    r.expiryDay = today.day();
    // A local settings copy loaded only to read the stored application; nothing is written back
    // from here.
    ConnectionSettings s;
    s.Load();
    // With no stored application the defaults above are filled in as they are.
    if (!s.info.empty()) r.Decode(s.info);
    Fill(r);
}

void SignupDialog::Fill(const ApplicationRecord& r) {
    // Clamping keeps a stored title inside the ids 0 to 4, for example 7 selects the fifth button;
    // button() can still return null, hence the check.
    if (QAbstractButton* b = m_title->button(std::clamp(r.title, 0, 4))) b->setChecked(true);
    m_first->setText(QString::fromStdString(r.firstName));
    m_last->setText(QString::fromStdString(r.lastName));
    m_middle->setText(QString::fromStdString(r.middleInitial));
    m_suffix->setText(QString::fromStdString(r.suffix));
    QString address = QString::fromStdString(r.billingAddress);
    // The stored address uses CRLF line ends; the editor is given LF only, and Record converts
    // them back.
    address.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_address->setPlainText(address);
    // Card type clamped to the two combo items, 0 or 1.
    m_cardType->setCurrentIndex(std::clamp(r.cardType, 0, 1));
    // The stored year has two digits: it is this century's.
    const QDate expiry(2000 + r.expiryYear, std::clamp(r.expiryMonth, 1, 12),
                       std::clamp(r.expiryDay, 1, 31));
    // Clamping month and day does not make every date valid: a stored 31 for February gives
    // QDate(2031, 2, 31), which is invalid, so today is shown instead.
    m_expiry->setDate(expiry.isValid() ? expiry : QDate::currentDate());
    m_card->clear();
    // Only the last four characters appear as a hint; for example a stored "1234567812345678"
    // shows "5678", while a stored "12" shows whole.
    if (!r.cardNumber.empty())
        m_card->setPlaceholderText(QStringLiteral("last used card ends in %1")
                                       .arg(QString::fromStdString(r.cardNumber.substr(
                                           r.cardNumber.size() > 4 ? r.cardNumber.size() - 4 : 0))));
    m_phone->setText(QString::fromStdString(r.primaryPhone));
    m_altPhone->setText(QString::fromStdString(r.alternatePhone));
    m_email->setText(QString::fromStdString(r.email));
    m_user->setText(QString::fromStdString(r.preferredUser));
    m_altUser->setText(QString::fromStdString(r.alternateUser));
    m_password->setText(QString::fromStdString(r.password));
}

ApplicationRecord SignupDialog::Record() const {
    ApplicationRecord r;
    // checkedId() is -1 when no title is checked; max turns that into 0, the first title.
    r.title = std::max(0, m_title->checkedId());
    r.firstName = Plain(m_first);
    r.lastName = Plain(m_last);
    r.middleInitial = Plain(m_middle);
    r.suffix = Plain(m_suffix);
    QString address = m_address->toPlainText();
    // Existing CRLF is first folded to LF so the next step cannot turn it into CR CR LF; for
    // example "a\r\nb\nc" becomes "a\nb\nc" and then "a\r\nb\r\nc".
    address.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    address.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    r.billingAddress = address.toStdString();
    r.cardType = m_cardType->currentIndex();
    // Only two year digits are kept; Fill adds 2000 when it reads them back.
    r.expiryYear = m_expiry->date().year() % 100;
    r.expiryMonth = m_expiry->date().month();
    r.expiryDay = m_expiry->date().day();
    r.cardNumber = Plain(m_card);
    r.primaryPhone = Plain(m_phone);
    r.alternatePhone = Plain(m_altPhone);
    r.email = Plain(m_email);
    r.preferredUser = Plain(m_user);
    r.alternateUser = Plain(m_altUser);
    r.password = Plain(m_password);
    return r;
}

// The checks run before anything is stored, so an incomplete form or a stray line break changes
// neither the settings file nor the wire form.
void SignupDialog::OnOK() {
    const ApplicationRecord r = Record();
    if (!r.Complete()) {
        Ui().MessageBox(kMissing, MB_OK | MB_ICONWARNING);
        return;
    }
    if (!r.LineBreaksValid()) {
        Ui().MessageBox("Only the billing address may have several lines.", MB_OK | MB_ICONWARNING);
        return;
    }
    // Settings are reloaded before the write so only the info field changes; a failed write is
    // reported but the sign-up still goes on to accept().
    ConnectionSettings s;
    s.Load();
    s.info = r.ForStorage().Encode();
    if (std::string why; !s.SaveMisc(&why)) TellCannotWrite(ConnectionSettings::File(), why);
    // The wire form is made from the full record r, not from its storage form.
    m_wire = r.WireForm();
    accept();
}

// Cancel only sets the caller's cancel flag, which the worker's session watches; the flag is held
// by reference and must outlive this dialog.
DialStatusDialog::DialStatusDialog(const std::string& entry, std::atomic<bool>& cancel,
                                   QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("1015"));
    setWindowTitle(QString::fromStdString("Connecting to " + entry));
    m_status = new QLabel;
    m_status->setObjectName(QStringLiteral("1006"));
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Status:")));
    row->addWidget(m_status, 1);
    auto* b = Buttons(this, QDialogButtonBox::Cancel);
    // Buttons() has already connected rejected to reject(), so Cancel both sets the flag and hides
    // this dialog.
    connect(b, &QDialogButtonBox::rejected, this, [&cancel] { cancel = true; });
    auto* v = new QVBoxLayout(this);
    v->addLayout(row);
    v->addWidget(b);
}

void DialStatusDialog::SetStatus(const std::string& text) {
    m_status->setText(QString::fromStdString(text));
}

// Each dialog runs modally in turn, and a refusal at any step returns at once with no message.
void SignupFlow(QWidget* parent) {
    if (Ui().MessageBox(kConnectionNote, MB_OKCANCEL | MB_ICONINFORMATION) != IDOK) return;
    TermsDialog terms(parent);
    if (terms.exec() != QDialog::Accepted || !terms.Agreed()) return;
    SignupDialog form(parent);
    if (form.exec() != QDialog::Accepted) return;
    if (Ui().MessageBox(kPlainTextApplicationWarning, MB_YESNO | MB_ICONWARNING) != IDYES) return;

    // The application goes out on a thread of its own, so that the window stays served while
    // the connection (and a dial-up) is made; the user can cancel a dial.
    ConnectionSettings settings;
    // A separate load from the form's own, so the account and connection values are read after
    // OnOK wrote the application.
    settings.Load();
    // The flags are atomics because both threads touch them; note is a plain string and is read
    // and written only under noteMutex.
    std::atomic<bool> cancel{false};
    std::atomic<bool> finished{false};
    std::mutex noteMutex;
    std::string note;
    // A plain bool written by the worker and read only after join, which orders the two accesses.
    bool registered = false;
    const std::string wire = form.WireForm();
    // Captures every local by reference; the join further down keeps them alive for the thread's
    // whole run.
    std::thread worker([&] {
        // The dialer is built on the worker from the settings' dial and hang-up commands and
        // connection time-out.
        CommandDialer dialer(settings.dialCommand, settings.hangUpCommand,
                             settings.connectionTimeoutSec);
        try {
            DownloadSession session(settings, &dialer);
            session.CancelWith(cancel);
            // Called on the worker thread; the latest text replaces the previous one, and the loop
            // below copies it out under the same lock.
            session.m_note = [&](const std::string& text) {
                std::lock_guard lock(noteMutex);
                note = text;
            };
            registered = session.Register(wire);
        } catch (const CBlockingSocketException&) {
            registered = false;
        }
        // Set last, after registered, so the polling loop ends only once the result is in place.
        finished = true;
    });
    std::unique_ptr<DialStatusDialog> status;
    // The status dialog appears only for a dial-up connection; otherwise the user sees only the
    // wait cursor.
    if (settings.UsesDialUp()) {
        status = std::make_unique<DialStatusDialog>(settings.connection, cancel, parent);
        status->show();
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Each pass handles events for up to 50 ms and then sleeps 5 ms, keeping the windows served
    // and the status text current without spinning.
    while (!finished.load()) {
        if (status) {
            std::lock_guard lock(noteMutex);
            status->SetStatus(note);
        }
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    QApplication::restoreOverrideCursor();
    // finished is already true here, so the thread has ended its work and join returns promptly.
    worker.join();
    // Closes the status dialog before the final message is shown.
    status.reset();
    Ui().MessageBox(registered ? kSucceeded : kFailed, MB_OK | MB_ICONINFORMATION);
}
