/*
 * Runs the dial and hang-up programs for dial-up entries and lists the pppd peers. CommandVector
 * turns a command text plus the entry name into an argument vector. RunProgram spawns that vector
 * in its own process group and polls it until it exits, is cancelled or times out. CommandDialer
 * remembers the entry it brought up, so HangUp acts only after a successful Dial.
 */
#include "Dialer.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>
#include <utility>

extern char** environ;

std::vector<std::string> CommandVector(const std::string& command, const std::string& extra) {
    std::vector<std::string> argv;
    std::string word;
    for (char c : command) {
        // Runs of blanks or tabs count as one separator. There is no quoting, so no single
        // argument can contain a blank.
        if (c == ' ' || c == '\t') {
            if (!word.empty()) argv.push_back(std::move(word));
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) argv.push_back(std::move(word));
    // Example: "nmcli connection up id" with "home" gives nmcli, connection, up, id, home. A blank
    // command stays empty, even when an entry name is given.
    if (!argv.empty() && !extra.empty()) argv.push_back(extra);
    return argv;
}

std::string RunProgram(const std::vector<std::string>& argv, int timeoutSec,
                       const std::atomic<bool>* cancel) {
    if (argv.empty()) return "no program named";
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // The child gets a process group of its own, so that ending it ends what it started.
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    // A process group of 0 makes the child's pid its group id, which is what kill(-pid) below
    // relies on.
    posix_spawnattr_setpgroup(&attr, 0);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, args[0], &actions, &attr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) return "cannot start " + argv[0] + ": " + std::strerror(rc);

    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::seconds(timeoutSec);
    int status = 0;
    while (true) {
        // WNOHANG lets the loop check for cancellation and the deadline every 50 ms instead of
        // blocking in waitpid.
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (done < 0 && errno != EINTR) return "cannot wait for " + argv[0];
        const bool cancelled = cancel != nullptr && cancel->load();
        // The deadline is only consulted when timeoutSec is positive, so 0 waits without limit.
        const bool late = timeoutSec > 0 && Clock::now() >= deadline;
        if (cancelled || late) {
            ::kill(-pid, SIGTERM);
            ::waitpid(pid, &status, 0);
            return cancelled ? "Call canceled." : argv[0] + " did not finish in time";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // Only a normal exit with status 0 counts as success. Any other status or a terminating signal
    // yields a text.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return {};
    if (WIFEXITED(status))
        return argv[0] + " failed with status " + std::to_string(WEXITSTATUS(status));
    return argv[0] + " ended by signal " + std::to_string(WTERMSIG(status));
}

CommandDialer::CommandDialer(std::string dialCommand, std::string hangUpCommand, int timeoutSec)
    : m_dialCommand(std::move(dialCommand)),
      m_hangUpCommand(std::move(hangUpCommand)),
      m_timeoutSec(timeoutSec) {}

std::string CommandDialer::Dial(const std::string& entry, const std::atomic<bool>& cancel,
                                const std::function<void(const std::string&)>& progress) {
    const auto argv = CommandVector(m_dialCommand, entry);
    // With no dial program set, dialling succeeds and nothing is remembered, so a later HangUp
    // does nothing.
    if (argv.empty()) return {};
    if (progress) progress("Connecting to device...");
    std::string failure = RunProgram(argv, m_timeoutSec, &cancel);
    if (!failure.empty()) return failure;
    // The entry is recorded only after the program succeeded, so a failed or cancelled Dial is
    // never hung up.
    m_dialled = entry;
    if (progress) progress("Connected.");
    return {};
}

std::string CommandDialer::HangUp() {
    if (m_dialled.empty()) return {};
    // The record is cleared before the program runs, so a second HangUp does nothing even if this
    // one fails. The hang-up run cannot be cancelled.
    const std::string entry = std::exchange(m_dialled, {});
    const auto argv = CommandVector(m_hangUpCommand, entry);
    if (argv.empty()) return {};
    return RunProgram(argv, m_timeoutSec);
}

std::vector<std::string> ListPhoneBookEntries(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    // The error_code forms never throw. A missing or unreadable folder ends the loop and gives
    // whatever names were collected, possibly none.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec)) names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}
