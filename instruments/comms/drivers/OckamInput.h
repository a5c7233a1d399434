#pragma once
// The driver of an Ockam instrument system (type 3) on the instrument port (lines end in a zero
// byte).
//
// A record is a channel code and the value text. The code is one character, channel = code - 33
// (0 to 93), or that character and a quote, channel = code + 63 (96 to 189). A record is ignored
// when it is 2 characters or shorter, when its first byte is below 33 or above 127, when the
// value has more than 4 characters before its point (more than 4 in all without one), holds a
// character from 'A' up, or names channel 192 or above.
//
// Configuration: [ockam] lines "code variable unused"; [ockgps] lines "code x x", the first the
// latitude channel (degrees), any later one the longitude channel. A channel outside 0 to 191 or
// given twice is refused.
//
// Commands (CR): "Un=value" on user channel n; "U@=JuM13SsDNAME" labels slot s of display unit u;
// "c<item>=value" sets a calibration value, "K<item>=D" sends a K item.
//
// Files: "okbounds.d" (4-byte float maximum change for every channel 0-191 whose variable is not
// 0, then the latitude and longitude bounds as 8-byte doubles in degrees; a file of another size
// is not read), "ockout.d" (14 output rows: display channel = unit x 10 + channel in the unit),
// "ockcalib.d", "ockdamp.d", "ockoptn.d" (name letter item decimals value).

#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

#include "ChannelMap.h"
#include "ChannelTable.h"
#include "DriverSupport.h"
#include "InstrumentDriver.h"
#include "Position.h"

class OckamInput : public ProcessorValueDriver {
public:
    static constexpr int kChannels = 192;
    static constexpr int kMaxDisplayChannel = 149;  ///< display units 0 to 14

    explicit OckamInput(InstrumentSystem& manager);
    ~OckamInput() override;

    void Receive() override;
    void SendOutputs() override;
    int SendDisplayText(int channel, const char* text) override;
    void SaveOutputs() override;
    void SetOutputVariable(int row, int variable) override;
    void SetOutputChannel(int row, int channel) override;

    void LoadCalibrations(int mode) override;
    void SetCalibration(int n, float value) override;
    void SendCalibrationItem(int n) override;

    int BoundCount() const override { return m_channels.EntryCount(); }
    int BoundItem(int n) const override { return m_channels.EntryVariable(n); }
    std::optional<std::string> BoundText(int n) const override;
    void SetBound(int n, float value) override;
    void ResetBounds() override;

    void ShowControl() override;

    /// One record without its terminator.
    void HandleRecord(const char* line, std::size_t length);
    /// The channel of a code: one character, or a character and a quote; -1 for none.
    static int ChannelOfCode(const char* code, std::size_t length, std::size_t* used);
    int ChannelVariable(int channel) const { return m_channels.Variable(channel); }
    int LatitudeChannel() const { return m_latChannel; }
    int LongitudeChannel() const { return m_lonChannel; }
    InstrumentSystem& Manager() { return m_manager; }

private:
    void ReadConfiguration();
    void ReadBoundsFile();
    bool WriteBoundsFile() const;
    void HandlePosition(bool latitude, double degrees);
    void SendLabel(int unit, int cell, int variable);
    int Write(const std::string& text);
    std::filesystem::path ListFile() const;

    InstrumentSystem& m_manager;
    int m_pollCounter = 0;
    int m_listMode = 0;
    ChannelTable m_channels{kChannels, 1000.0f};
    int m_latChannel = -1;
    int m_lonChannel = -1;
    std::atomic<double> m_maxLatChange{1.0};
    std::atomic<double> m_maxLonChange{1.0};
    double m_lastLat = 0.0;
    double m_lastLon = 0.0;
    std::atomic<uint8_t> m_firstLat{1};
    std::atomic<uint8_t> m_firstLon{1};
    position m_position;
    GpsPortWatch m_gps;
    ChannelMap m_map;
    DisplayCycle m_cycle;
};

/// The "Ockam Instruments" dialog, installed by the program's dialogs; without one ShowControl
/// does nothing.
using OckamControlHook = std::function<void(OckamInput&)>;
void SetOckamControlHook(OckamControlHook hook);
