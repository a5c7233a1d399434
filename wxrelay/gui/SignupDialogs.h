#pragma once
// The service account sign-up: the registration notice, the service's terms, the application
// form, the status of a dial-up while the application goes out, and the flow through them.

#include <QDialog>

#include <atomic>
#include <string>

#include "ApplicationRecord.h"

class QButtonGroup;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;

class RegistrationNoticeDialog : public QDialog {
public:
    explicit RegistrationNoticeDialog(QWidget* parent = nullptr);
};

class TermsDialog : public QDialog {
public:
    explicit TermsDialog(QWidget* parent = nullptr);
    /// True when "I have read and agree to these terms and conditions" is chosen.
    bool Agreed() const;

private:
    QRadioButton* m_agree;
};

class SignupDialog : public QDialog {
public:
    explicit SignupDialog(QWidget* parent = nullptr);
    /// Submit: a complete form is kept (its card number cut to the last 4 digits) and its wire
    /// form made; an incomplete one gets the message and stays open.
    void OnOK();
    const std::string& WireForm() const { return m_wire; }
    ApplicationRecord Record() const;

private:
    void Fill(const ApplicationRecord& r);
    std::string m_wire;
    QButtonGroup* m_title;
    QLineEdit *m_first, *m_last, *m_middle, *m_suffix, *m_card, *m_phone, *m_altPhone, *m_email,
        *m_user, *m_altUser, *m_password;
    QPlainTextEdit* m_address;
    QComboBox* m_cardType;
    QDateEdit* m_expiry;
};

/// "Connecting to <entry>": the status of a dial, with Cancel.
class DialStatusDialog : public QDialog {
public:
    DialStatusDialog(const std::string& entry, std::atomic<bool>& cancel, QWidget* parent);
    void SetStatus(const std::string& text);

private:
    QLabel* m_status;
};

/// The sign-up: the note on the connection, the terms, the form, and the application sent to the
/// service; every outcome is told in a message box.
void SignupFlow(QWidget* parent);
