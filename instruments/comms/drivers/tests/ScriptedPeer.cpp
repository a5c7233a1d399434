/*
 * Runs a script on its own thread against a pseudo-terminal line. Run gathers received bytes,
 * splits them into lines at each carriage return, appends every line to m_heard under the mutex
 * and sends whatever the script returns for it. Heard hands out a copy, and WaitFor and
 * WaitForLines poll that copy every 5 ms until a match or the timeout. Stop ends the thread and
 * the destructor calls it, so the script's captures are no longer used once the peer is gone.
 */
#include "ScriptedPeer.h"

#include <algorithm>

ScriptedPeer::ScriptedPeer(PtyLine& line, Script script)
    : m_line(line), m_script(std::move(script)), m_thread([this] { Run(); }) {}

ScriptedPeer::~ScriptedPeer() { Stop(); }

void ScriptedPeer::Stop() {
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
}

std::vector<std::string> ScriptedPeer::Heard() const {
    std::lock_guard<std::mutex> hold(m_mutex);
    return m_heard;
}

bool ScriptedPeer::WaitFor(const std::string& text, std::chrono::milliseconds timeout) const {
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const auto heard = Heard();
        if (std::find(heard.begin(), heard.end(), text) != heard.end()) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

bool ScriptedPeer::WaitForLines(std::size_t count, std::chrono::milliseconds timeout) const {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (Heard().size() < count) {
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

void ScriptedPeer::Run() {
    std::string pending;
    while (!m_stop) {
        // The 10 ms receive timeout makes the loop check m_stop regularly even on a silent line.
        pending += m_line.Receive(1, std::chrono::milliseconds(10));
        for (std::size_t cr; (cr = pending.find('\r')) != std::string::npos;) {
            const std::string line = pending.substr(0, cr);
            pending.erase(0, cr + 1);
            // A "\n" right after the "\r" is dropped, so "\r\n" ends one line, not two.
            if (!pending.empty() && pending[0] == '\n') pending.erase(0, 1);
            {
                std::lock_guard<std::mutex> hold(m_mutex);
                m_heard.push_back(line);
            }
            // Replies are sent after the lock is released, so Heard never waits on the line.
            for (const auto& reply : m_script(line)) m_line.Send(reply);
        }
    }
}

std::vector<std::string> SplitCommands(const std::string& text) {
    std::vector<std::string> out;
    std::string current;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r') {
            current += text[i];
            continue;
        }
        out.push_back(current);
        current.clear();
        // Example: "a\r\nb\rc" gives "a", "b" and "c"; an unfinished last piece is kept as well.
        if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    }
    if (!current.empty()) out.push_back(current);
    return out;
}
