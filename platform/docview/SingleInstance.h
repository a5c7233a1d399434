#pragma once
// One running copy per user: the first copy listens on a local socket named after its window
// class; a later copy connects, asks the first to come forward and ends.

#include <functional>
#include <memory>
#include <string>

class QLocalServer;

class SingleInstance {
public:
    /// windowClass names the program ("MyVeltraneClass"); the socket name adds the user's id.
    explicit SingleInstance(std::string windowClass);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    /// True when a running copy answered and was asked to come forward.
    bool ActivatePrevious(int timeoutMs = 1000);
    /// Starts listening; onActivate runs (on the user-interface thread) whenever a later copy
    /// asks. False when the name cannot be taken.
    bool Register(std::function<void()> onActivate);
    void Unregister();
    bool IsRegistered() const;
    /// The socket's whole path, "<folder>/<windowClass>-<uid>".
    const std::string& ServerName() const { return m_name; }

    /// Where the socket of name lies: in the session's runtime folder ($XDG_RUNTIME_DIR) when it
    /// is this user's alone, else in the temporary folder ($TMPDIR, else /tmp); a folder whose
    /// path leaves no room for the name in a local socket's address (106 bytes) is passed over
    /// for the next, so a long runtime or temporary folder never keeps the program from starting.
    static std::string SocketPath(const std::string& name);

private:
    std::string m_name;
    std::unique_ptr<QLocalServer> m_server;
    std::function<void()> m_onActivate;
};
