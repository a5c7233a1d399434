/*
 * Test helpers for wxrelay. A secret store lives in memory and can be switched off. A fixture
 * points XDG_CACHE_HOME into its own temporary data folder and installs that store for as long as
 * it lives, then restores the variable when destroyed. A loopback listener only reports waiting
 * connections, SampleBytes makes repeatable byte strings, and an observer records log text and
 * progress under a mutex.
 */
#include "WxRelayTestSupport.h"

#include "Bzip2TestData.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

std::optional<std::string> MemorySecretStore::Load(const std::string& key) {
    if (!available) return std::nullopt;
    const auto it = secrets.find(key);
    if (it == secrets.end()) return std::nullopt;
    return it->second;
}

bool MemorySecretStore::Store(const std::string& key, const std::string& value) {
    if (!available) return false;
    // An empty value erases the key, so a later Load returns nullopt rather than an empty string.
    if (value.empty())
        secrets.erase(key);
    else
        secrets[key] = value;
    return true;
}

WxRelayFixture::WxRelayFixture() {
    if (const char* old = std::getenv("XDG_CACHE_HOME")) {
        m_hadCache = true;
        m_oldCache = old;
    }
    ::setenv("XDG_CACHE_HOME", (data.Root() / "cache").c_str(), 1);
    SetSecrets(&secrets);
}

WxRelayFixture::~WxRelayFixture() {
    // Detached before the members are destroyed, so no global pointer to secrets outlives it.
    SetSecrets(nullptr);
    if (m_hadCache)
        ::setenv("XDG_CACHE_HOME", m_oldCache.c_str(), 1);
    else
        ::unsetenv("XDG_CACHE_HOME");
}

ConnectionSettings WxRelayFixture::Settings() const {
    ConnectionSettings s;
    s.gatewayUser = "navigator";
    s.gatewayPassword = "s3cret";
    s.host = FakeService::Host();
    s.port = service.Port();
    s.transferTimeoutSec = 5;
    s.connectionTimeoutSec = 5;
    s.lat = -41;
    s.lon = 174;
    s.tau = 3;
    return s;
}

void WxRelayFixture::SaveSettings() const {
    const ConnectionSettings s = Settings();
    s.SaveGateway();
    s.SaveConnection();
    s.SaveMisc();
}

std::filesystem::path WxRelayFixture::WorkFolder() const {
    return data.Root() / "cache" / "Veltrane" / "wxrelay";
}

std::filesystem::path WxRelayFixture::Downloads() const { return data.Path() / "Zelor" / "data"; }

LoopbackListener::LoopbackListener() {
    m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port is left at 0, so the kernel picks a free one, which getsockname reads back.
    socklen_t len = sizeof a;
    EXPECT_EQ(0, ::bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a));
    EXPECT_EQ(0, ::listen(m_fd, 8));
    EXPECT_EQ(0, ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &len));
    m_port = ntohs(a.sin_port);
}

LoopbackListener::~LoopbackListener() { ::close(m_fd); }

bool LoopbackListener::Connected() const {
    pollfd p{m_fd, POLLIN, 0};
    // With a zero timeout this never waits. Nothing is ever accepted, so once a connection is
    // queued this stays true.
    return ::poll(&p, 1, 0) > 0;
}

std::string Bz2(const std::string& plain) { return CompressBzip2(plain); }

std::string SampleBytes(std::size_t n, unsigned seed) {
    std::string s(n, '\0');
    // A linear congruential generator that keeps only the top byte, whose low bits repeat too
    // quickly to use.
    uint32_t x = seed * 2654435761u + 1;
    for (auto& c : s) {
        x = x * 1103515245u + 12345u;
        c = static_cast<char>(x >> 24);
    }
    return s;
}

void RecordingObserver::Log(const std::string& text) {
    std::lock_guard lock(m_mutex);
    m_log += text;
}

void RecordingObserver::Refresh(const TransferProgress& progress) {
    int n;
    {
        std::lock_guard lock(m_mutex);
        m_refreshes.push_back(progress);
        n = static_cast<int>(m_refreshes.size());
    }
    // Called outside the lock, so the callback may call Refreshes or LogText without deadlocking.
    if (onRefresh) onRefresh(n);
}

std::string RecordingObserver::LogText() const {
    std::lock_guard lock(m_mutex);
    return m_log;
}

std::vector<TransferProgress> RecordingObserver::Refreshes() const {
    std::lock_guard lock(m_mutex);
    return m_refreshes;
}
