#pragma once
// The driver of the KRX instrument processor (type 7) on the instrument port (lines end in CR).
//
// Data records: "D", the channel byte and four value bytes, escaped (KrxEscape.h). Channel 100
// carries the position (latitude and longitude, int32 in 1/360000 degree), 98 and 99 the latitude
// and longitude alone, every other channel an IEEE float; all little-endian. A record whose
// unescaped length is not what its channel needs, or whose escapes are wrong, is ignored.
//
// The output step asks again ("Vn") for a configured channel that has been quiet for four visits
// of its watch, and labels ("ZN") and fills ("ZD") up to 14 display channels from the output
// rows. Transfers (calibration list, file list, file download and upload) take control of the
// instruments for their length: "S", the request, "V"/"R" lines each answered with "#", "E" at
// the end, "Q" to finish. Every wait for the KRX is bounded: a transfer that hears nothing for
// kTransferSilenceMs gives up and closes.
//
// Configuration: [krx] lines "channel variable" (0 to 149; a channel outside or given twice is
// refused). Files: "krxbnd2.d" (4-byte float maximum change for every channel 0-149 whose variable
// is not 0, then the latitude and longitude bounds as int32 position units; a file of another size
// is not read) and "KRXout.d" (14 output rows).

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "ChannelTable.h"
#include "DriverSupport.h"
#include "InstrumentDriver.h"

class CommsChannel;

/// One file of the KRX's calibration or filter file list.
struct KrxFileEntry {
    std::string name;  ///< at most 11 characters
    int number = 0;
};

class KrxLink : public ProcessorValueDriver {
public:
    static constexpr int kChannels = 150;
    static constexpr int kMaxDisplayChannel = 255;  ///< one byte on the wire
    static constexpr int kTransferSilenceMs = 2000;
    static constexpr int kMaxListEntries = 1000;
    static constexpr int kMaxFileLines = 500;  ///< the 500th line ends a download
    static constexpr std::size_t kMaxUpload = 2046;

    explicit KrxLink(InstrumentSystem& manager);
    ~KrxLink() override;

    void Receive() override;
    void SendOutputs() override;
    int SendDisplayName(int channel, const char* text) override;
    int SendDisplayText(int channel, const char* text) override;
    void SaveOutputs() override;
    void SetOutputVariable(int row, int variable) override;
    void SetOutputChannel(int row, int channel) override;

    void LoadCalibrations(int mode) override;
    void SetCalibration(int n, float value) override;

    int BoundCount() const override { return m_channels.EntryCount(); }
    int BoundItem(int n) const override { return m_channels.EntryVariable(n); }
    std::optional<std::string> BoundText(int n) const override;
    void SetBound(int n, float value) override;
    void ResetBounds() override;

    KrxLink* AsKrx() override { return this; }
    void SendPosition(const position& p) override;
    void SendPair(int first, int second) override;

    /// The calibration (calibration true) or filter file list, appended to list in the order of
    /// arrival; false when the transfer could not start or broke off.
    bool ListFiles(std::vector<KrxFileEntry>& list, bool calibration);
    /// The text of file number, lines ended by CR LF; false when the transfer could not start or
    /// broke off (text then holds what came).
    bool GetFile(int number, bool calibration, std::string& text);
    /// Stores text (at most 2046 characters, lines ended by CR or CR LF) as file number.
    bool PutFile(int number, bool calibration, const std::string& text);

    /// One line of the instrument port without its terminator.
    void HandleLine(const char* line, std::size_t length);
    int ChannelVariable(int channel) const { return m_channels.Variable(channel); }
    int Age(int channel) const;

private:
    void ReadConfiguration();
    void ReadBoundsFile();
    bool WriteBoundsFile() const;
    int Write(const std::string& text);
    /// Takes the lock's owner's control of the instruments, sends "S", drops what waits.
    bool OpenTransfer();
    void CloseTransfer();
    /// The next line of a transfer without its terminator; nullopt after kTransferSilenceMs of
    /// silence.
    std::optional<std::string> NextTransferLine(CommsChannel& port);

    InstrumentSystem& m_manager;
    ChannelTable m_channels{kChannels, 9999.0f};
    std::array<std::atomic<int>, kChannels> m_age;
    int m_watch = 0;
    int m_currentRow = 0;
    int m_listMode = 0;
    std::atomic<int32_t> m_maxLatChange{6000};
    std::atomic<int32_t> m_maxLonChange{6000};
    int32_t m_lastLat = 0;
    int32_t m_lastLon = 0;
    std::atomic<uint8_t> m_firstLat{1};
    std::atomic<uint8_t> m_firstLon{1};
};
