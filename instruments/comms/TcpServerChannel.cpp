/*
 * Serves the instruments wired to this PC: it reads lines from the serial port, repeats them to
 * the boat's multicast group while a poll is marked and, as a full server, accepts TCP clients on
 * the UDP port plus one in a background thread. An accepted peer must be allowed and must take the
 * exclusive hold; one that gets it runs its own TcpSession thread over the shared serial port,
 * others get "#2" and are closed. Local users and sessions share a single hold under m_holdLock,
 * while sessions, seen peers and the stop flag live under m_sessionsLock.
 */
#include "TcpServerChannel.h"

#include <unistd.h>

#include <algorithm>
#include <sstream>
#include <system_error>

#include "CommsProfile.h"
#include "LocalAddress.h"
#include "UiServices.h"

namespace {


std::set<std::string> ParseAllowedPeers(const std::string& text) {
    std::set<std::string> peers;
    std::string item;
    std::istringstream in(text);
    while (std::getline(in, item, ',')) {
        std::istringstream words(item);
        std::string word;
        while (words >> word) peers.insert(word);
    }
    return peers;
}

} // namespace

TcpServerChannel::~TcpServerChannel() {
    if (m_listener) {
        {
            std::lock_guard hold(m_sessionsLock);
            // Set before Stop, so the accept loop, once woken, closes any descriptor it just took
            // and returns instead of serving it.
            m_stopping = true;
        }
        m_listener->Stop();
        if (m_acceptThread.joinable()) m_acceptThread.join();
    } else if (m_acceptThread.joinable()) {
        m_acceptThread.join();
    }
    {
        std::unique_lock hold(m_sessionsLock);
        m_stopping = true;
        // Each live session is told to stop; the wait below ends when RemoveSession has marked all
        // of them done, or after 15 s.
        for (auto& c : m_connections)
            if (!c.done) c.session->Stop();
        // Each connection ends at its next wait; a graceful close takes at most 10 s.
        m_allGone.wait_for(hold, std::chrono::seconds(15), [this] {
            for (const auto& c : m_connections)
                if (!c.done) return false;
            return true;
        });
    }
    // Joins the threads of the sessions marked done.
    ReapFinished();
}

int TcpServerChannel::Open(char terminator) {
    LinkSettings link;
    link.LoadFromProfile();
    const int fullServer = FullServer();
    m_keepAlivePeriodMs = TcpTimeoutSeconds(kDefaultServerKeepAliveS) * 1000;
    m_allowed = ParseAllowedPeers(AllowedPeers());
    // The serial port is created here whatever the outcome of the network setup below.
    m_serial = std::make_unique<SerialPort>(terminator, PortSettingsText(kKeyPort), kKeyPort);
    m_sender = std::make_unique<UdpSender>();
    // A multicast sender that will not open fails Open before any listener starts.
    if (!m_sender->Open(link.boatGroup, link.serverUdpPort)) return 0;
    if (fullServer) {
        m_listener = std::make_unique<VTCPServer>();
        if (!m_listener->Listen(link.serverUdpPort + 1, LocalAddressText())) {
            m_listener.reset();
            return 0;
        }
        // The thread uses this object, so the destructor stops and joins it before the members go.
        m_acceptThread = std::thread([this] { AcceptLoop(); });
    }
    return 1;
}

bool TcpServerChannel::PeerAllowed(const std::string& address) {
    std::lock_guard hold(m_sessionsLock);
    // Each address that connects is recorded once, allowed or not, for PeersSeen.
    if (std::find(m_peersSeen.begin(), m_peersSeen.end(), address) == m_peersSeen.end())
        m_peersSeen.push_back(address);
    return m_allowed.empty() || m_allowed.count(address) != 0;
}

std::vector<std::string> TcpServerChannel::PeersSeen() const {
    std::lock_guard hold(m_sessionsLock);
    return m_peersSeen;
}

bool TcpServerChannel::Serving() const {
    std::lock_guard hold(m_sessionsLock);
    return m_current != nullptr;
}

int TcpServerChannel::ListeningPort() const { return m_listener ? m_listener->BoundPort() : 0; }

void TcpServerChannel::AcceptLoop() {
    for (;;) {
        {
            std::lock_guard hold(m_sessionsLock);
            // After kMaxAcceptFailures failed accepts or unserved connections, the loop ends and
            // the listener is closed with a warning.
            if (m_stopping || m_acceptFailures >= kMaxAcceptFailures) break;
        }
        std::string peer;
        const int fd = m_listener->Accept(&peer);
        {
            std::lock_guard hold(m_sessionsLock);
            // Stop may wake Accept with or without a descriptor; either way nothing more is
            // handled.
            if (m_stopping) {
                if (fd >= 0) close(fd);
                return;
            }
        }
        // Ended sessions' threads are joined here, on the accept thread, never on their own.
        ReapFinished();
        if (fd >= 0 && !PeerAllowed(peer)) {
            // Not a listed peer: closed at once, without a word on the wire.
            close(fd);
            continue;
        }
        // A failed accept or an unserved connection counts a failure; a client refused with "#2"
        // returns true and does not.
        if (fd < 0 || !HandleConnection(fd)) {
            std::lock_guard hold(m_sessionsLock);
            ++m_acceptFailures;
        }
    }
    bool stopping;
    {
        std::lock_guard hold(m_sessionsLock);
        stopping = m_stopping;
    }
    if (!stopping) {
        Ui().PostMessage("Warning: Repeated TCP/IP failures. This machine will no longer \n "
                         "\t\t\t\t\t\t\t\t\t function as a server.",
                         MB_OK | MB_ICONWARNING);
        m_listener->Close();
    }
}

bool TcpServerChannel::HandleConnection(int fd) {
    // The exclusive acquire fails while anyone holds: local users or another session.
    if (!Acquire(1, 1)) {
        // Someone holds the instruments: say so and close at once. The accept thread never
        // waits on a refused client, whatever it sends or however long it stays.
        TcpSession refused;
        if (!refused.Attach(fd, nullptr, nullptr, nullptr)) return false;
        refused.SendMessage("#2\n\r");
        refused.CloseAtOnce();
        return true;
    }
    auto session = std::make_unique<TcpSession>();
    if (!session->Attach(fd, m_serial.get(), this, m_sharedLock.load())) {
        // Attach failed: the exclusive hold is given back.
        Release(1);
        return false;
    }
    // The session marks itself done through RemoveSession when it ends; ReapFinished joins its
    // thread later.
    session->OnEnd([this](TcpSession* s) { RemoveSession(s); });
    std::unique_lock hold(m_sessionsLock);
    // The entry is added under the lock before its thread starts, so the new thread's
    // RemoveSession always finds it.
    m_connections.push_back({std::move(session), std::thread(), false});
    Connection& c = m_connections.back();
    try {
        c.thread = std::thread([s = c.session.get()] { s->Run(); });
    } catch (const std::system_error&) {
        // No thread to serve it: the client is refused, at once.
        std::unique_ptr<TcpSession> unserved = std::move(c.session);
        m_connections.pop_back();
        hold.unlock();
        unserved->SendMessage("#2\n\r");
        unserved->CloseAtOnce();
        Release(1);
        return false;
    }
    m_current = c.session.get();
    return true;
}

void TcpServerChannel::RemoveSession(TcpSession* session) {
    std::lock_guard hold(m_sessionsLock);
    bool live = false;
    for (auto& c : m_connections) {
        if (c.session.get() == session) c.done = true;
        live = live || !c.done;
    }
    if (m_current == session) m_current = nullptr;
    // Wakes the destructor's wait once no session is live.
    if (!live) m_allGone.notify_all();
}

void TcpServerChannel::ReapFinished() {
    std::list<Connection> finished;
    {
        std::lock_guard hold(m_sessionsLock);
        for (auto it = m_connections.begin(); it != m_connections.end();) {
            if (it->done) {
                auto next = std::next(it);
                // Entries move out under the lock so the joins run without it, since an ending
                // session's RemoveSession takes the same lock.
                finished.splice(finished.end(), m_connections, it);
                it = next;
            } else {
                ++it;
            }
        }
    }
    for (auto& c : finished)
        if (c.thread.joinable()) c.thread.join();
}

int TcpServerChannel::BeginPoll() {
    std::lock_guard hold(m_channelLock);
    m_pollMark = 1;
    return 1;
}

int TcpServerChannel::ReadLine(char* buffer) {
    if (!m_serial) return 0;
    const int n = m_serial->ReadLine(buffer);
    bool polling;
    {
        std::lock_guard hold(m_channelLock);
        polling = m_pollMark != 0;
    }
    // A line read while a poll is marked also goes to the multicast group, for the polling
    // clients.
    if (n > 0 && polling && m_sender) m_sender->Send(n, buffer);
    return n;
}

int TcpServerChannel::WriteLine(const char* text) { return m_serial ? m_serial->WriteLine(text) : 0; }

int TcpServerChannel::Acquire(int quiet, int exclusive) {
    std::unique_lock hold(m_holdLock);
    if (exclusive) {
        // An exclusive acquire is all or nothing: refused while held, and when granted no local
        // holder is set.
        if (m_held) return 0;
        m_held = 1;
        m_localHolder = 0;
        return 1;
    }
    if (!m_held) {
        m_held = 1;
        m_localHolder = 1;
        m_userCount = 1;
        return 1;
    }
    // Further local users join only a hold taken locally; a hold taken exclusively refuses them.
    if (m_localHolder) {
        ++m_userCount;
        return 1;
    }
    hold.unlock();
    if (!quiet) Ui().PostMessage(kNoControl, MB_OK | MB_ICONWARNING);
    return 0;
}

void TcpServerChannel::Release(int exclusive) {
    std::lock_guard hold(m_holdLock);
    if (exclusive) {
        // Only a hold not taken locally is freed, so a session's release cannot end the local
        // users' hold.
        if (m_held && !m_localHolder) m_held = 0;
        return;
    }
    // With two local users, the first Release brings the count to 1 and the second frees the hold.
    if (m_held && m_localHolder && m_userCount > 0 && --m_userCount == 0) {
        m_held = 0;
        m_localHolder = 0;
    }
}

void TcpServerChannel::ApplySettings() {
    if (m_serial) m_serial->ApplySettings();
}

char* TcpServerChannel::SettingsText(char* buffer) {
    return m_serial ? m_serial->SettingsText(buffer) : nullptr;
}
