#pragma once
// The instrument's side of a serial line in the driver tests: a thread reads what the program
// writes to a pseudo-terminal, cuts it into lines at carriage returns (a line feed after one is
// dropped) and answers each line through the script. The script may also stay silent.

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "PtyFixture.h"

class ScriptedPeer {
public:
    /// The replies to one line the program sent (sent in order, each as it stands).
    using Script = std::function<std::vector<std::string>(const std::string& line)>;

    ScriptedPeer(PtyLine& line, Script script);
    ~ScriptedPeer();
    ScriptedPeer(const ScriptedPeer&) = delete;
    ScriptedPeer& operator=(const ScriptedPeer&) = delete;

    /// Every line heard so far, without its terminator.
    std::vector<std::string> Heard() const;
    /// Waits until a line equal to text was heard (at most timeout); true when it was.
    bool WaitFor(const std::string& text, std::chrono::milliseconds timeout = std::chrono::seconds(3)) const;
    /// Waits until count lines were heard (at most timeout); true when they were.
    bool WaitForLines(std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(3)) const;
    /// Stops the thread (idempotent).
    void Stop();

private:
    void Run();

    PtyLine& m_line;
    Script m_script;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;
    std::vector<std::string> m_heard;
    std::thread m_thread;
};

/// Splits what the program wrote into its lines at carriage returns (a following line feed is
/// dropped); an unfinished tail is kept as the last line.
std::vector<std::string> SplitCommands(const std::string& text);
