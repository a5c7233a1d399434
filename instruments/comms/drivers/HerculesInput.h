#pragma once
// The driver of a B&G Hercules instrument system (type 1) on the instrument port.
//
// Configuration: the [b&g] section of "j_vars06.d", one line a channel:
//   [b&g]
//   7  1  L  0                         channel (0-31 "H", 32-63 "R" + 32), variable, sign, negate
//   17 6  -  0  hdg.cal hdg.flt 40     ... calibration file, damping file, destination variable
//   2.5 22 - 0 1                       node.channel, variable, sign, negate, label flag
// A channel outside 0 to 63 or given twice, and a node channel given twice, is refused.
//
// Replies (lines ending in CR): "NN,value" channel NN; "RNN,value" channel NN + 32;
// "Va,1,c,...,value" node a channel c; "L..." the position (NMEA latitude/longitude). In a value
// each sign character before the first digit flips the sign once.
//
// Commands (CR LF): set-up "#OE,nn,1,H" / "#OE,nn,1,R", "#IV,255,002,ccc,nnn,name" and
// "#OV,nnn,001,ccc,1" for node channels, "#OS,1" at the end; "#OL" asks for the position every
// 2 s while no GPS port delivers; display output "#IR,nn,value[,NAME,SHT]"; "#Ic,item,value"
// sets a calibration value. No data for more than 10 s starts the set-up again.
//
// Files in the data folder: "bgbounds.d" (4-byte float maximum change per configured channel in
// channel order, then per node channel in list order, then the latitude and longitude bounds as
// int32 in 1/360000 degree; a file of any other size is not read), "bgout.d" (14 output rows),
// "bgcalib.d" and "bgdamp.d" (name letter item width decimals value).

#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "ChannelMap.h"
#include "DriverSupport.h"
#include "InstrumentDriver.h"

class CalibrationFunction;
class DampingFilter;

struct HerculesChannel {
    int variable = 0;
    char sign = 0;
    char negate = 0;
    std::atomic<uint8_t> first{1};
    std::atomic<float> maxChange{1000.0f};
    std::unique_ptr<CalibrationFunction> calibration;
    std::unique_ptr<DampingFilter> damping;
    int destination = 999;
    // Node channels only.
    int node = -1;
    int nodeChannel = -1;
    int labelFlag = 0;
    int labelSent = 0;

    HerculesChannel();
    ~HerculesChannel();
    bool IsNode() const { return node >= 0; }
};

class HerculesInput : public ProcessorValueDriver {
public:
    static constexpr int kChannels = 64;
    static constexpr int kMaxDisplayChannel = 99;
    static constexpr const char* kForbidden = "#,";  ///< the protocol's own command characters

    explicit HerculesInput(InstrumentSystem& manager);
    ~HerculesInput() override;

    void Receive() override;
    void SendOutputs() override;
    int SendDisplayName(int channel, const char* text) override;
    int SendDisplayText(int channel, const char* text) override;
    void SaveOutputs() override;
    void SetOutputVariable(int row, int variable) override;
    void SetOutputChannel(int row, int channel) override;

    void LoadCalibrations(int mode) override;
    void SetCalibration(int n, float value) override;

    void LoadBounds() override {}
    int BoundCount() const override { return static_cast<int>(m_bounds.size()); }
    int BoundItem(int n) const override;
    std::optional<std::string> BoundText(int n) const override;
    void SetBound(int n, float value) override;
    void ResetBounds() override;

    void RestartSetup() override;

    /// One reply line without its terminator (as the receive step hands it on).
    void HandleLine(const char* line, std::size_t length, long long t);
    int SetupStep() const { return m_setupStep; }
    const HerculesChannel* Channel(int n) const;
    int32_t MaxLatChange() const { return m_maxLatChange; }
    int32_t MaxLonChange() const { return m_maxLonChange; }

    /// The value of a reply's text: each sign character before the first digit flips negate;
    /// nullopt when there is no number.
    static std::optional<float> ParseValue(const char* text, char sign, bool negate);

private:
    void ReadSection();
    void ReadBoundsFile();
    bool WriteBoundsFile() const;
    void HandleChannel(const char* text, int channel, long long t);
    void HandleNode(const char* line, long long t);
    void HandlePosition(const char* line);
    void RequestPosition();
    void SetupCommand();
    int Write(const std::string& text);
    std::filesystem::path ListFile() const;

    InstrumentSystem& m_manager;
    int m_pollCounter = 0;
    int m_listMode = 0;
    std::array<std::unique_ptr<HerculesChannel>, kChannels> m_channels;
    std::vector<std::unique_ptr<HerculesChannel>> m_nodes;  ///< list order: reverse of the file
    std::vector<HerculesChannel*> m_bounds;  ///< channels in channel order, then the nodes
    std::atomic<int32_t> m_maxLatChange{360000};
    std::atomic<int32_t> m_maxLonChange{360000};
    std::atomic<uint8_t> m_firstPosition{1};
    long long m_lastData = 0;
    long long m_lastPositionRequest = 0;
    std::atomic<int> m_setupStep{0};
    GpsPortWatch m_gps;
    ChannelMap m_map;
    DisplayCycle m_cycle;
};
