/*
 * Sets up every driver test: it installs the driver maker, maps the pseudo-terminal to COM 2 with
 * a 4800-baud port profile, and adds helpers to reload variables, run output steps, collect
 * written commands and probe the instrument lock.
 */
#include "DriverFixture.h"

#include <future>

#include "DataFolder.h"
#include "ProcessorDrivers.h"
#include "Profile.h"
#include "ScriptedPeer.h"
#include "VariableTable.h"

DriverFixture::DriverFixture() {
    InstallProcessorDrivers();
    EXPECT_TRUE(m_line.Ok());
    m_line.MapCom(2);
    WriteProfileString("comms", "port", "2,4800,N,8,1");
}

void DriverFixture::AppendVars(const std::string& section) {
    const auto path = m_data.Write("j_vars06.d", m_data.Read("j_vars06.d") + "\n" + section);
    ResetVariableGlobals();
    g_variables.Load(path);
}

void DriverFixture::Steps(InstrumentSystem& system, int n) {
    for (int i = 0; i < n; ++i) system.SendOutputs();
}

std::vector<std::string> DriverFixture::Commands(int quietMs) {
    return SplitCommands(m_line.Drain(quietMs));
}

bool DriverFixture::LockIsFree(InstrumentSystem& system) {
    // Trying from another thread makes a lock held by the test thread count as taken, and
    // try_to_lock returns at once instead of blocking.
    return std::async(std::launch::async, [&] {
               std::unique_lock<InstrumentLock> hold(system.Lock(), std::try_to_lock);
               return hold.owns_lock();
           }).get();
}
