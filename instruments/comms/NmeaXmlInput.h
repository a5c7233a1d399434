#pragma once
// NMEA input with an output side: the drivers of instrument systems 2 (B&G Hydra/H1000,
// "h1000out.xml"), 4 (Silva NMEA, "SilvaNmeaOut.xml") and 5 (NKE NMEA, "NKENmeaOut.xml"). They
// read NMEA exactly as NmeaInput does and send the sentences of their output definition file,
// one every fourth output step (every 200 ms), the list restarting at most once a wall-clock
// second; an output with several sources shows each for about three seconds in turn.

#include <memory>
#include <optional>
#include <string>

#include "NmeaInput.h"
#include "NmeaOutput.h"

class NmeaXmlInput : public NmeaInput {
public:
    /// fileName as the manager gives it, with its leading backslash ("\h1000out.xml").
    NmeaXmlInput(InstrumentSystem& manager, const std::string& fileName);

    void SendOutputs() override;
    void SaveOutputs() override;
    void SetOutputVariable(int row, int variable) override;
    void SetOutputChannel(int row, int channel) override;
    std::optional<std::string> OutputText(int number) const;
    int OutputTextLength(int number) const;

    /// Null when the file could not be loaded.
    const NmeaOutput* Definitions() const { return m_output.get(); }

private:
    std::unique_ptr<NmeaOutput> m_output;
    int64_t m_lastRestart = 0;
    int64_t m_lastRotation = 0;
    int m_pollCounter = 0;
};

class SilvaNmeaInput : public NmeaXmlInput {
public:
    explicit SilvaNmeaInput(InstrumentSystem& manager) : NmeaXmlInput(manager, "\\SilvaNmeaOut.xml") {}
};

class NkeNmeaInput : public NmeaXmlInput {
public:
    explicit NkeNmeaInput(InstrumentSystem& manager) : NmeaXmlInput(manager, "\\NKENmeaOut.xml") {}
};
