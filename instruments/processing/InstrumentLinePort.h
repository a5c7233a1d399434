#pragma once
// The line-level link to the instruments that the exchanges run value by value need: the
// instrument port, used under the instrument lock, which the caller holds for the whole exchange
// so that the instruments thread's poll cannot take the answers meanwhile.

#include <string>

class InstrumentLinePort {
public:
    virtual ~InstrumentLinePort() = default;
    /// Takes control of the port; false when someone else has it.
    virtual bool TryLock() = 0;
    virtual void Unlock() = 0;
    virtual void WriteLine(const std::string& line) = 0;
    /// One line as read (empty when none waits).
    virtual std::string ReadLine() = 0;
    virtual void WaitMs(int ms) = 0;
};
