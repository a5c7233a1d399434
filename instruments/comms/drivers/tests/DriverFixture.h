#pragma once
// A driver test's world: the comms fixture (data folder, profile, clock, variables) and a
// pseudo-terminal as the instrument port (COM 2).

#include <string>
#include <vector>

#include "CommsFixture.h"
#include "InstrumentCommands.h"
#include "InstrumentSystem.h"
#include "PtyFixture.h"

class DriverFixture : public CommsFixture {
protected:
    DriverFixture();
    /// Appends a section to the sample variables file and loads the variables again.
    void AppendVars(const std::string& section);
    /// Runs n output steps of the manager.
    static void Steps(InstrumentSystem& system, int n);
    /// The commands the program wrote since the last call, split at carriage returns.
    std::vector<std::string> Commands(int quietMs = 30);
    /// True when another thread can take the instrument lock at once.
    static bool LockIsFree(InstrumentSystem& system);

    PtyLine m_line;
};

/// The program's command sender while it lives: the manager's SendCommand.
class ManagerCommands : public InstrumentCommands {
public:
    explicit ManagerCommands(InstrumentSystem& system) : m_system(system) { SetInstrumentCommands(this); }
    ~ManagerCommands() override { SetInstrumentCommands(nullptr); }
    int SendCommand(const std::string& line) override { return m_system.SendCommand(line.c_str()); }
    void SendKrxPair(float, float) override {}

private:
    InstrumentSystem& m_system;
};
