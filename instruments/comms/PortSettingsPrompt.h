#pragma once
// The question a serial port asks when its device cannot be opened: new settings for the port,
// as the Communications dialog shows them. The desktop program installs a prompt that runs the
// dialog; without one the port simply tries again with the settings it has.

#include <string>
#include <string_view>

#include "SerialSettings.h"

/// The dialog's fields: radio and list indexes, -1 when nothing is chosen.
struct PortSettingsChoice {
    int baudIndex = -1;     ///< the baud code: 0 = 1200 ... 4 = 19200
    int stopIndex = -1;     ///< 1: two stop bits
    int dataBitsIndex = -1; ///< data bits - 7
    int parityIndex = -1;   ///< 0 none, 1 odd, 2 even
    int portIndex = -1;     ///< COM port number - 1 (the list offers COM1 to COM10)
    std::string caption;

    /// The dialog preset from a port's settings and its profile key.
    static PortSettingsChoice From(const SerialSettings& settings, std::string_view key);
    /// The settings after OK: port = index + 1, data bits = index + 7 (other fields kept from
    /// base where the dialog left an index at -1).
    SerialSettings ToSettings(const SerialSettings& base) const;
};

/// The dialog caption for a device key (exact, case-sensitive match; empty for other keys):
/// "port", "comgps", "laser", "obPort".
std::string PortSettingsCaption(std::string_view key);

class PortSettingsPrompt {
public:
    virtual ~PortSettingsPrompt() = default;
    /// Shows the choice; true when the user pressed OK (the choice then holds the new fields).
    virtual bool Ask(PortSettingsChoice& choice) = 0;
};

/// The prompt in use (null: none installed). The caller keeps ownership.
PortSettingsPrompt* GetPortSettingsPrompt();
void SetPortSettingsPrompt(PortSettingsPrompt* prompt);
