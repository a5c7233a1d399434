#pragma once
// A weather-file service of our own for the tests: a server on 127.0.0.1 that speaks the
// service's line protocol from a script. By default it serves the files it holds (with resume
// offsets) and refuses the others; a test changes any reply, header or byte count to play a
// faulty or hostile service.

#include <netinet/in.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class FakeService {
public:
    /// One request as the service saw it.
    struct GetLine {
        std::string path;  ///< with "\ " read back as blanks
        long offset = 0;
        std::string price;
        std::string compression;
        std::string raw;   ///< the whole line with its CR LF
    };

    FakeService();
    ~FakeService();

    uint16_t Port() const { return m_port; }

    /// Files by the name in the request path's last part (the service's own names).
    std::map<std::string, std::string> files;
    /// Reply to a request for name: another name to send it under.
    std::map<std::string, std::string> renames;
    /// Whole reply lines (with CR LF) in place of the normal one, by requested name.
    std::map<std::string, std::string> replyLines;
    /// Whole header lines in place of the normal one, by requested name.
    std::map<std::string, std::string> headerLines;
    /// The line after the replies (normally "\r\n").
    std::string endOfReplies = "\r\n";
    /// Sends only this many bytes of the named file's data, then closes the connection.
    std::map<std::string, std::size_t> cutAfter;
    /// Sent right after the connection is accepted, in place of everything (hostile lines).
    std::optional<std::string> rawReply;
    /// Bytes a send carries at most, and a pause after each (to slow the service down).
    std::size_t chunkBytes = 64 * 1024;
    int chunkPauseMs = 0;
    /// The answer byte to a register command (none: close without answering).
    std::optional<char> registerAnswer = '1';

    /// What the service received, per connection.
    struct Session {
        std::vector<std::string> lines;  ///< every line, with its CR LF
        std::vector<GetLine> gets;
        bool bye = false;
    };
    std::vector<Session> Sessions() const;
    /// Waits (bounded) until n connections have ended.
    bool WaitSessions(std::size_t n, int timeoutMs = 10000) const;

    /// An address for the settings: "127.0.0.1".
    static const char* Host() { return "127.0.0.1"; }

private:
    void Serve();
    void Handle(int fd);

    int m_listen = -1;
    uint16_t m_port = 0;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_cv;
    std::vector<Session> m_sessions;
};
