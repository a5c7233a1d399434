/*
 * Runs a one-thread loopback TCP server that answers the service's line protocol according to the
 * public fields a test sets beforehand. The constructor binds a free port and starts Serve. Serve
 * accepts connections one after another and hands each to Handle, so a connection waits until the
 * previous one is finished. Handle reads the request, writes replies, headers and file bytes, and
 * on closing appends a Session under m_mutex and wakes WaitSessions. The server thread reads the
 * script fields without a lock, so they are only changed in good order between sessions, for
 * example after WaitSessions.
 */
#include "FakeService.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

namespace {

// Loops because send may take only part of the buffer. MSG_NOSIGNAL turns a write to a closed peer
// into a failed call instead of SIGPIPE, and any error or zero-byte send returns false.
bool SendAll(int fd, const char* data, std::size_t n) {
    while (n > 0) {
        const ssize_t sent = ::send(fd, data, n, MSG_NOSIGNAL);
        if (sent <= 0) return false;
        data += sent;
        n -= static_cast<std::size_t>(sent);
    }
    return true;
}

// Reads one line with its LF; nothing when the peer closed first (a bounded wait).
std::optional<std::string> ReadLine(int fd, std::string& held) {
    // Bytes past the first LF stay in held for the next call, so two lines that arrive in one recv
    // are handed out one at a time. Each poll waits at most 10 seconds. A timeout, an error or a
    // close returns nothing, even when held still has a partial line.
    while (true) {
        const auto lf = held.find('\n');
        if (lf != std::string::npos) {
            std::string line = held.substr(0, lf + 1);
            held.erase(0, lf + 1);
            return line;
        }
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 10000) <= 0) return std::nullopt;
        char buf[4096];
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) return std::nullopt;
        held.append(buf, static_cast<std::size_t>(n));
    }
}

std::string Unescape(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == ' ') continue;
        out += s[i];
    }
    return out;
}

// Splits a get line at unescaped blanks.
std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    std::string w;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '\\' && i + 1 < line.size() && line[i + 1] == ' ') {
            w += "\\ ";
            ++i;
        } else if (c == ' ' || c == '\r' || c == '\n') {
            words.push_back(w);
            w.clear();
        } else {
            w += c;
        }
    }
    if (!w.empty()) words.push_back(w);
    return words;
}

std::string Escape(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == ' ') out += '\\';
        out += c;
    }
    return out;
}

}  // namespace

// The zeroed address leaves port 0, so the kernel picks a free loopback port, which getsockname
// reads back into m_port. The thread starts last, once m_listen and m_port are set.
FakeService::FakeService() {
    m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int one = 1;
    ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(m_listen, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(m_listen, 8);
    socklen_t len = sizeof a;
    ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&a), &len);
    m_port = ntohs(a.sin_port);
    m_thread = std::thread([this] { Serve(); });
}

// m_stop is set before the shutdown so that Serve, which polls with a 100 ms timeout, leaves its
// loop. join waits for any connection in progress to end, and the socket is closed only after
// that, when no thread uses it.
FakeService::~FakeService() {
    m_stop = true;
    ::shutdown(m_listen, SHUT_RDWR);
    m_thread.join();
    ::close(m_listen);
}

// Returns a copy taken under the lock, so the caller can read it while the server thread keeps
// appending.
std::vector<FakeService::Session> FakeService::Sessions() const {
    std::lock_guard lock(m_mutex);
    return m_sessions;
}

// True once n sessions have ended, false if timeoutMs passes first. The predicate is checked under
// m_mutex, which Handle holds while it appends and notifies.
bool FakeService::WaitSessions(std::size_t n, int timeoutMs) const {
    std::unique_lock lock(m_mutex);
    return m_cv.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                         [&] { return m_sessions.size() >= n; });
}

// Handles connections serially in this thread; a failed accept is skipped and the loop polls
// again.
void FakeService::Serve() {
    while (!m_stop) {
        pollfd p{m_listen, POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0) continue;
        const int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        Handle(fd);
    }
}

// finish closes the socket before it records the session, so a waiter woken through m_cv sees a
// connection that has really ended. s is moved out and is not used afterwards.
void FakeService::Handle(int fd) {
    Session s;
    std::string held;
    auto finish = [&] {
        ::close(fd);
        std::lock_guard lock(m_mutex);
        m_sessions.push_back(std::move(s));
        m_cv.notify_all();
    };
    // With rawReply set, nothing of the request is parsed: the bytes go out at once, and every
    // line that comes back is only recorded.
    if (rawReply) {
        SendAll(fd, rawReply->data(), rawReply->size());
        // Keep reading until the client goes, so that it sees everything that was sent.
        while (auto line = ReadLine(fd, held)) s.lines.push_back(*line);
        finish();
        return;
    }
    // The request: login, pos, get lines, an empty line; or a register line.
    while (auto line = ReadLine(fd, held)) {
        s.lines.push_back(*line);
        // A register line ends the request at once. With no registerAnswer the connection closes
        // unanswered. Otherwise the single answer byte goes out, and the remaining lines are
        // recorded until the client closes, with BYE setting bye.
        if (line->rfind("register ", 0) == 0) {
            if (!registerAnswer) {
                finish();  // goes without a word
                return;
            }
            SendAll(fd, &*registerAnswer, 1);
            while (auto more = ReadLine(fd, held)) {
                s.lines.push_back(*more);
                if (*more == "BYE\r\n") s.bye = true;
            }
            finish();
            return;
        }
        // The empty CR LF line ends the request. Lines other than get, such as login and pos, are
        // only kept in s.lines.
        if (*line == "\r\n") break;
        if (line->rfind("get ", 0) == 0) {
            // Fields after "get " are path, offset, price and compression. Missing ones keep their
            // defaults, and atol gives 0 for an offset that is not a number.
            const auto w = Words(line->substr(4));
            GetLine g;
            g.raw = *line;
            if (w.size() > 0) g.path = Unescape(w[0]);
            if (w.size() > 1) g.offset = std::atol(w[1].c_str());
            if (w.size() > 2) g.price = w[2];
            if (w.size() > 3) g.compression = w[3];
            s.gets.push_back(g);
        }
    }
    struct Plan {
        std::string sendName;
        std::string data;  // the whole file
        long start = 0;
        bool refused = false;
        std::string requested;
    };
    std::vector<Plan> plans;
    std::string replies;
    for (const auto& g : s.gets) {
        Plan p;
        const auto slash = g.path.find_last_of('/');
        // Files are keyed by the last part of the path, so "/grib/gfs.grb.bz2" is looked up as
        // "gfs.grb.bz2", after a rename if renames has one. A name missing from files is refused.
        p.requested = slash == std::string::npos ? g.path : g.path.substr(slash + 1);
        const auto renamed = renames.find(p.requested);
        p.sendName = renamed != renames.end() ? renamed->second : p.requested;
        const auto file = files.find(p.sendName);
        p.refused = file == files.end();
        if (!p.refused) {
            p.data = file->second;
            p.start = g.offset;
        }
        // A custom reply line takes the place of the normal one, even for a refused file. The
        // normal reply is the name, the start and the whole file length, so resuming a 10,000-byte
        // b.grb from 4000 reads "b.grb 4000 10000".
        const auto custom = replyLines.find(p.requested);
        if (custom != replyLines.end()) {
            replies += custom->second;
        } else if (p.refused) {
            replies += "ERROR: no such product " + Escape(p.requested) + "\r\n";
        } else {
            replies += Escape(p.sendName) + " " + std::to_string(p.start) + " " +
                       std::to_string(p.data.size()) + "\r\n";
        }
        plans.push_back(std::move(p));
    }
    // All reply lines and the end line go out in one send, before any file body.
    replies += endOfReplies;
    bool open = SendAll(fd, replies.data(), replies.size());
    for (const auto& p : plans) {
        // Refused files get no header and no bytes. Once a send fails, the remaining files are
        // skipped.
        if (!open || p.refused) continue;
        const auto custom = headerLines.find(p.requested);
        const std::string header =
            custom != headerLines.end()
                ? custom->second
                : Escape(p.sendName) + " " + std::to_string(p.start) + " " +
                      std::to_string(p.data.size()) + "\r\n";
        open = SendAll(fd, header.data(), header.size());
        // A negative start sends from byte 0, and a start past the end sends no bytes.
        std::size_t from = static_cast<std::size_t>(std::max<long>(0, p.start));
        std::size_t to = p.data.size();
        const auto cut = cutAfter.find(p.requested);
        const bool cutting = cut != cutAfter.end();
        // With cutAfter, the bytes stop that many after the start, for example after 4000 of a
        // 10,000-byte file sent from 0. The connection is then treated as closed, so later files
        // and the final read are skipped and finish closes it.
        if (cutting) to = std::min(to, from + cut->second);
        while (open && from < to) {
            const std::size_t n = std::min(chunkBytes, to - from);
            open = SendAll(fd, p.data.data() + from, n);
            from += n;
            if (chunkPauseMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(chunkPauseMs));
        }
        if (cutting) {
            open = false;
            break;
        }
    }
    // Only an exchange with no failed send waits for the client's closing lines, marking BYE if
    // one comes.
    if (open) {
        while (auto line = ReadLine(fd, held)) {
            s.lines.push_back(*line);
            if (*line == "BYE\r\n") s.bye = true;
        }
    }
    finish();
}
