/*
 * Hands a message to the desktop mail tool and keeps the program's one sender. IsPlainMailAddress
 * checks the recipient with the local-part and domain rules. XdgEmailSender::Send refuses any
 * address that fails them, spawns the tool with one argument per text and waits for its exit
 * status. TheMailSender creates the default sender on first use. SetMailSender swaps in another
 * sender and returns the old one to the caller.
 */
#include "MailSender.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <vector>

// The process's environment, passed unchanged to the spawned tool.
extern char** environ;

namespace {

bool IsExecutable(const std::string& path) {
    struct stat st {};
    // Requires a regular file that this process may execute, so a directory with the x bit does
    // not count.
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

bool IsAsciiAlnum(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool IsPlainLocalPart(std::string_view local) {
    constexpr std::string_view kMarks = ".!$'*+-/=^_`{|}~";
    // A leading, trailing or doubled dot fails at once. The character check then admits only
    // letters, digits and kMarks.
    if (local.empty() || local.size() > 64 || local.front() == '.' || local.back() == '.' ||
        local.find("..") != std::string_view::npos)
        return false;
    for (const char c : local)
        if (!IsAsciiAlnum(c) && kMarks.find(c) == std::string_view::npos) return false;
    return true;
}

bool IsPlainDomain(std::string_view domain) {
    // Checks one label per pass. An empty domain, a trailing dot or ".." yields an empty label and
    // fails, as in "a@b." and "a@b..c".
    while (true) {
        const auto dot = domain.find('.');
        const std::string_view label = domain.substr(0, dot);
        if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-')
            return false;
        for (const char c : label)
            if (!IsAsciiAlnum(c) && c != '-') return false;
        if (dot == std::string_view::npos) return true;
        domain.remove_prefix(dot + 1);
    }
}

std::unique_ptr<MailSender>& Installed() {
    // A function-local static, so it exists before its first use even when that use comes during
    // static initialisation.
    static std::unique_ptr<MailSender> sender;
    return sender;
}

}  // namespace

bool IsPlainMailAddress(std::string_view address) {
    const auto at = address.find('@');
    // Splits at the first '@'. A second '@' lands in the domain, where it fails the label check.
    if (address.size() > 254 || at == std::string_view::npos) return false;
    return IsPlainLocalPart(address.substr(0, at)) && IsPlainDomain(address.substr(at + 1));
}

XdgEmailSender::XdgEmailSender(std::string program) : m_program(std::move(program)) {}

bool XdgEmailSender::Available() const {
    if (m_program.find('/') != std::string::npos) return IsExecutable(m_program);
    const char* path = std::getenv("PATH");
    if (path == nullptr) return false;
    std::string list = path;
    std::size_t from = 0;
    // Using "<=" gives a trailing ':' one last empty entry. Empty entries are skipped rather than
    // taken as the current folder.
    while (from <= list.size()) {
        std::size_t to = list.find(':', from);
        if (to == std::string::npos) to = list.size();
        const std::string folder = list.substr(from, to - from);
        if (!folder.empty() && IsExecutable(folder + "/" + m_program)) return true;
        from = to + 1;
    }
    return false;
}

MailSender::Result XdgEmailSender::Send(const MailMessage& message) {
    // Each text is one argument of its own: nothing in the subject, body or address can become
    // an option or a command (the address goes as a mailto: link, never as a leading '-'). The
    // link holds the address alone: one that would bring parameters of its own ("?attach=...")
    // or more recipients is not handed on.
    if (!IsPlainMailAddress(message.to)) return kFailure;
    std::vector<std::string> args = {m_program, "--utf8",     "--subject",
                                     message.subject, "--body", message.body,
                                     "mailto:" + message.to};
    std::vector<char*> argv;
    // posix_spawnp takes non-const char* arrays. The pointers point into args, which must live
    // until the spawn returns.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawnp searches PATH itself when the program name holds no '/', the same rule
    // Available applies.
    if (::posix_spawnp(&pid, m_program.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
        return kFailure;
    int status = 0;
    // Waits again when a signal interrupts the wait, so the tool's real status is read.
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return kFailure;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? kSuccess : kFailure;
}

MailSender& TheMailSender() {
    auto& s = Installed();
    // Created at the first call, and again after SetMailSender(nullptr) has emptied the slot.
    if (!s) s = std::make_unique<XdgEmailSender>();
    return *s;
}

std::unique_ptr<MailSender> SetMailSender(std::unique_ptr<MailSender> sender) {
    auto& s = Installed();
    std::unique_ptr<MailSender> previous = std::move(s);
    // Null leaves the slot empty. The next TheMailSender call then makes a new XdgEmailSender.
    s = std::move(sender);
    return previous;
}
