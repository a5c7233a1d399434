/*
 * Keeps the installed prompt in one atomic pointer, maps device keys to dialog captions, and
 * converts a port's SerialSettings to the dialog's zero-based indexes and back.
 */
#include "PortSettingsPrompt.h"

#include <atomic>

namespace {
// Atomic, so that a prompt installed on one thread is seen by a port opening on another; the
// pointer never owns the prompt.
std::atomic<PortSettingsPrompt*> g_prompt{nullptr};
}

PortSettingsPrompt* GetPortSettingsPrompt() { return g_prompt.load(); }
void SetPortSettingsPrompt(PortSettingsPrompt* prompt) { g_prompt.store(prompt); }

std::string PortSettingsCaption(std::string_view key) {
    if (key == "port") return "Communications: Instrument System";
    if (key == "comgps") return "Communications: GPS";
    if (key == "laser") return "Communications: Laser";
    if (key == "obPort") return "Communications: Two Boat Telemetry";
    return {};
}

PortSettingsChoice PortSettingsChoice::From(const SerialSettings& s, std::string_view key) {
    PortSettingsChoice c;
    c.portIndex = s.port - 1;
    c.baudIndex = s.baudCode;
    c.parityIndex = s.parity;
    // Data bits are stored as bits - 5 but the dialog counts from 7: dataBitsLess5 2 (7 bits)
    // gives index 0, and 3 (8 bits) gives 1.
    c.dataBitsIndex = s.dataBitsLess5 + 5 - 7;
    c.stopIndex = s.twoStopBits ? 1 : 0;
    c.caption = PortSettingsCaption(key);
    return c;
}

SerialSettings PortSettingsChoice::ToSettings(const SerialSettings& base) const {
    SerialSettings s = base;
    s.port = portIndex + 1;
    // An index left at -1 keeps the base field; the port, unlike the other fields, is always
    // rewritten from portIndex.
    if (baudIndex >= 0) s.baudCode = baudIndex;
    if (parityIndex >= 0) s.parity = parityIndex;
    if (dataBitsIndex >= 0) s.dataBitsLess5 = dataBitsIndex + 7 - 5;
    if (stopIndex >= 0) s.twoStopBits = stopIndex;
    return s;
}
