#pragma once
// The manager's instrument port as the line port of the exchanges run value by value (the
// Hercules tables, the end of a KRX calibration run). It holds the manager's instrument lock for
// its whole life, so the instruments thread's poll cannot take the answers meanwhile.

#include <functional>
#include <mutex>
#include <string>

#include "InstrumentLinePort.h"
#include "InstrumentSystem.h"

class ChannelLinePort : public InstrumentLinePort {
public:
    /// How the exchange waits (default: sleeps for the time asked).
    using Wait = std::function<void(int ms)>;

    /// Takes the instrument lock, waiting as long as needed.
    explicit ChannelLinePort(InstrumentSystem& system, Wait wait = {});
    /// False when the manager has no instrument port: every exchange then fails at TryLock.
    bool HasPort() const { return m_port != nullptr; }

    bool TryLock() override;
    void Unlock() override;
    void WriteLine(const std::string& line) override;
    std::string ReadLine() override;
    void WaitMs(int ms) override;

private:
    std::unique_lock<InstrumentLock> m_hold;
    CommsChannel* m_port;
    Wait m_wait;
};
