/*
 * Keeps one process-wide sender pointer in an atomic. Each free function loads it once and
 * forwards to whatever sender is installed at that moment, so with none installed every send is
 * dropped.
 */
#include "InstrumentCommands.h"

#include <atomic>

namespace {
std::atomic<InstrumentCommands*> s_commands{nullptr};
}

void SetInstrumentCommands(InstrumentCommands* commands) { s_commands.store(commands); }
InstrumentCommands* GetInstrumentCommands() { return s_commands.load(); }

int SendInstrumentCommand(const std::string& line) {
    InstrumentCommands* c = s_commands.load();
    return c ? c->SendCommand(line) : 0;
}

void SendKrxPair(float direction, float rate) {
    if (InstrumentCommands* c = s_commands.load()) c->SendKrxPair(direction, rate);
}

void SendKrxPosition(const position& p) {
    if (InstrumentCommands* c = s_commands.load()) c->SendKrxPosition(p);
}
