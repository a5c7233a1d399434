#pragma once
// What the instrument-system manager asks of the driver of an instrument processor (B&G
// Hercules, Ockam, KRX). The manager calls the receive step and output step on the instruments
// thread under its instrument lock; the list operations come from the instrument window.
// Operations a processor does not have keep the do-nothing bodies below.

#include <memory>
#include <optional>
#include <string>

class InstrumentSystem;
class KrxLink;
class position;

class InstrumentDriver {
public:
    virtual ~InstrumentDriver() = default;

    /// The receive step: every waiting line of the instrument port, then the GPS port.
    virtual void Receive() = 0;
    /// The output step (paced by the driver itself).
    virtual void SendOutputs() = 0;
    /// Display name / text from another program for a display channel; the count written, 0
    /// when nothing was sent.
    virtual int SendDisplayName(int, const char*) { return 0; }
    virtual int SendDisplayText(int, const char*) { return 0; }

    // Output rows.
    virtual void SaveOutputs() {}
    virtual void SetOutputVariable(int row, int variable) = 0;
    virtual void SetOutputChannel(int row, int channel) = 0;

    // Calibration, damping and option values of the processor.
    virtual void LoadCalibrations(int) {}
    virtual int CalibrationCount() const { return 0; }
    virtual std::optional<std::string> CalibrationItem(int) const { return std::nullopt; }
    virtual std::optional<std::string> CalibrationText(int) const { return std::nullopt; }
    virtual void SetCalibration(int, float) {}
    virtual void SendCalibrationItem(int) {}
    virtual void ReleaseCalibrations() {}

    // Bounds: one entry per configured channel, then the latitude and longitude bound.
    virtual void LoadBounds() {}
    virtual int BoundCount() const { return 0; }
    virtual int BoundItem(int) const { return 0; }
    virtual std::optional<std::string> BoundText(int) const { return std::nullopt; }
    virtual void SetBound(int, float) {}
    virtual void ResetBounds() {}
    virtual void ReleaseBounds() {}

    /// "Wake up": start the processor's set-up again (B&G Hercules).
    virtual void RestartSetup() {}
    /// The processor's control dialog (Ockam).
    virtual void ShowControl() {}

    // KRX only.
    virtual KrxLink* AsKrx() { return nullptr; }
    /// A position (latitude and longitude) / a pair of 32-bit values for the processor.
    virtual void SendPosition(const position&) {}
    virtual void SendPair(int, int) {}
};

/// Makes the driver of instrument system type 1 (B&G Hercules), 3 (Ockam) or 7 (KRX); null for
/// every other type.
using ProcessorDriverMaker = std::unique_ptr<InstrumentDriver> (*)(int type, InstrumentSystem& manager);

/// The drivers stand on the manager, so the manager cannot name them: the drivers library hands
/// its maker over (InstallProcessorDrivers) before the program builds its first manager. Without
/// a maker a processor type has no driver: its ports open and nothing is read from them.
void SetProcessorDriverMaker(ProcessorDriverMaker maker);
ProcessorDriverMaker GetProcessorDriverMaker();
