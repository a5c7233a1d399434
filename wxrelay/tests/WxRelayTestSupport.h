#pragma once
// Shared pieces of the wxrelay tests: secrets kept in memory, a fixture with its own data and
// work folders, the recording UI and settings that point at the fake service, bzip2 data, and a
// transfer observer that keeps what it is shown.

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "ConnectionSettings.h"
#include "FakeService.h"
#include "SecretStore.h"
#include "TestSupport.h"
#include "TransferJob.h"

class MemorySecretStore : public SecretStore {
public:
    bool available = true;
    std::map<std::string, std::string> secrets;
    bool Available() override { return available; }
    std::optional<std::string> Load(const std::string& key) override;
    bool Store(const std::string& key, const std::string& value) override;
};

/// Data folder, profile, work folder ($XDG_CACHE_HOME), recording UI, secrets in memory and a
/// fake service, with settings that reach it.
class WxRelayFixture {
public:
    WxRelayFixture();
    ~WxRelayFixture();

    /// Settings pointing at the fake service, with account "navigator"/"s3cret".
    ConnectionSettings Settings() const;
    /// Writes Settings() to the library's settings.
    void SaveSettings() const;
    /// The work folder the library uses (under the fixture's cache folder).
    std::filesystem::path WorkFolder() const;
    /// A download folder in the data folder.
    std::filesystem::path Downloads() const;

    TempDataFolder data;
    RecordingUi ui;
    MemorySecretStore secrets;
    FakeService service;

private:
    std::string m_oldCache;
    bool m_hadCache = false;
};

/// A port on 127.0.0.1 that listens and accepts nothing: it only tells whether anyone connected.
class LoopbackListener {
public:
    LoopbackListener();
    ~LoopbackListener();
    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;
    uint16_t Port() const { return m_port; }
    /// True when a connection has come in since the listener opened (it waits in the queue).
    bool Connected() const;

private:
    int m_fd = -1;
    uint16_t m_port = 0;
};

/// bzip2 data of plain (the library's one-shot compression).
std::string Bz2(const std::string& plain);
/// n bytes that do not compress much.
std::string SampleBytes(std::size_t n, unsigned seed = 1);

class RecordingObserver : public TransferObserver {
public:
    void Log(const std::string& text) override;
    void Refresh(const TransferProgress& progress) override;
    std::string LogText() const;
    std::vector<TransferProgress> Refreshes() const;
    /// Called on every refresh with the number of refreshes so far (a test stops the job here).
    std::function<void(int)> onRefresh;

private:
    mutable std::mutex m_mutex;
    std::string m_log;
    std::vector<TransferProgress> m_refreshes;
};
