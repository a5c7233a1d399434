#pragma once
// Hands a message to the user's mail program, which shows it for the user to send. The program
// holds one sender; tests put their own in its place.
#include <memory>
#include <string>
#include <string_view>

struct MailMessage {
    std::string subject;
    std::string body;
    std::string to;  ///< one recipient's address
};

/// True when address is one plain mail address "local@domain" that a mailto: link carries as
/// nothing but its recipient: one '@'; a local part of at most 64 letters, digits and
/// ".!$'*+-/=^_`{|}~" (no leading, trailing or doubled dot); a domain of dot-separated labels of
/// letters, digits and '-' (1-63 each, no '-' at either end); at most 254 bytes in all. So no
/// blank, control character, quote, comma, or '?', '&', '%' or '#' (which start a mailto: link's
/// parameters, escapes and fragment).
bool IsPlainMailAddress(std::string_view address);

class MailSender {
public:
    /// What Send reports: sent (or handed over), the user cancelled, no login, other failure.
    enum Result : int { kSuccess = 0, kUserAbort = 1, kFailure = 2, kLoginFailure = 3 };

    virtual ~MailSender() = default;
    /// True when a mail program can be started at all.
    virtual bool Available() const = 0;
    virtual Result Send(const MailMessage& message) = 0;
};

/// The desktop's mail program through "xdg-email", started with an argument vector (no shell
/// reads the texts). program: the tool to start, found on PATH when it holds no '/'.
class XdgEmailSender : public MailSender {
public:
    explicit XdgEmailSender(std::string program = "xdg-email");
    bool Available() const override;
    /// Waits for the tool (it returns once the mail program has the message). Exit status 0 is
    /// success; a tool that cannot be started, or any other status, is a failure. An address
    /// that is not one plain mail address is a failure, and the tool is not started.
    Result Send(const MailMessage& message) override;

private:
    std::string m_program;
};

/// The program's sender (an XdgEmailSender until one is put in its place).
MailSender& TheMailSender();
/// Puts a sender in place (null: back to the standard one); gives the previous one back.
std::unique_ptr<MailSender> SetMailSender(std::unique_ptr<MailSender> sender);
