#pragma once
// What the processing code sends to the instruments: command lines, and the current as a pair
// for the KRX processor. The instrument-system manager stands behind it; the start-up code
// installs an adapter (processing does not link the communications module, which itself builds
// on the calibration functions and damping filters here). With nothing installed nothing is
// sent.

#include <string>

#include "Position.h"

class InstrumentCommands {
public:
    virtual ~InstrumentCommands() = default;
    /// Sends one complete command line (terminator included); the count written, 0 when
    /// nothing was sent.
    virtual int SendCommand(const std::string& line) = 0;
    /// Sends the current in use to the KRX as (direction degrees magnetic, rate knots); nothing
    /// for other instrument systems.
    virtual void SendKrxPair(float direction, float rate) = 0;
    /// Sends a waypoint's position to the KRX; nothing for other instrument systems.
    virtual void SendKrxPosition(const position& p) { (void)p; }
};

/// Installs the sender (the caller keeps ownership); nullptr removes it.
void SetInstrumentCommands(InstrumentCommands* commands);
/// The sender in use, or null.
InstrumentCommands* GetInstrumentCommands();

/// SendCommand through the installed sender; 0 when none is installed.
int SendInstrumentCommand(const std::string& line);
/// SendKrxPair through the installed sender, if any.
void SendKrxPair(float direction, float rate);
/// SendKrxPosition through the installed sender, if any.
void SendKrxPosition(const position& p);
