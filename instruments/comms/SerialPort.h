#pragma once
// One serial port with a line reader: the instrument system, the GPS, the laser and the two-boat
// telemetry all go through it.
//
// The port opens when it is constructed. When the device cannot be opened the user is asked
// twice for new settings (PortSettingsPrompt), then "ERROR: no COM port available" is shown and
// the port stays closed: reads and writes then give 0. Reads never block: ReadLine returns one
// complete line or 0 at once.
//
// A device that goes away while open (a USB adapter pulled, the other end of a pseudo-terminal
// closed) is opened again, at most once a second, from ReadLine and WriteLine; complete lines
// already received are still handed out, the broken line is dropped.

#include <chrono>
#include <string>
#include <string_view>

#include "CommsChannel.h"
#include "LineAssembler.h"
#include "SerialDevice.h"
#include "SerialSettings.h"

class SerialPort : public CommsChannel {
public:
    /// terminator: the byte that ends a line; settingsText: "2,9600,E,7,1" (empty: defaults);
    /// key: the "comms" profile key of the settings ("port", "comgps", "laser", "obPort").
    /// terminatorOnly: lines end at the terminator alone (a binary-safe stream); otherwise a CR
    /// or LF terminator also takes the other and CR LF as one line end.
    SerialPort(char terminator, std::string_view settingsText, std::string_view key,
               bool terminatorOnly = false);
    ~SerialPort() override;

    /// Opens the device; 1 when open. Called by the constructor.
    int OpenPort(char terminator);

    int ReadLine(char* buffer) override;
    int WriteLine(const char* text) override;
    void ApplySettings() override;
    char* SettingsText(char* buffer) override;

    bool IsOpen() const { return m_open; }
    /// The settings fields; ApplySettings() puts changes into effect.
    SerialSettings& Settings() { return m_settings; }
    const std::string& Key() const { return m_key; }
    char Terminator() const { return m_terminator; }

    static constexpr int kWriteChecks = 100;    ///< checks of an unfinished write...
    static constexpr int kWriteCheckMs = 20;    ///< ...this far apart, before giving up
    static constexpr std::chrono::seconds kReopenEvery{1};
    static constexpr int kReadsPerCall = 8;     ///< device reads at most in one ReadLine

private:
    bool FinishPendingWrite();
    void DeviceLost();
    bool TryReopen();

    SerialSettings m_settings;
    char m_terminator;
    std::string m_key; ///< at most 18 characters
    SerialDevice m_device;
    bool m_open = false;
    bool m_lost = false;
    std::chrono::steady_clock::time_point m_lastReopen{};
    std::string m_pendingWrite; ///< bytes of the last write the driver has not taken yet
    bool m_terminatorOnly = false;
    LineAssembler m_lines;
};
