#pragma once
// The telemetry link between two boats training together. Each boat sends a handful of its
// instrument values and its position; what arrives goes into the variable table and the other
// boat's position record, and once a second the two boats are compared: differences of heel,
// speed, course and wind (variables 46, 48-53), distance and bearing to the other boat (54-57),
// and the gains made since the user last reset the comparison (58-61).
//
// Frames, one a line, both directions:
//   identifier  1 byte   200 latitude, 201 longitude, 202 position, else a variable number
//   payload     4 or 8   float value, or int32 latitude/longitude in 1/360000 degree
//                        (202: latitude then longitude)
//   check       2        CRC-16/XMODEM over identifier and payload, low byte first
//   escapes              0 -> '\' '0', CR -> '\' 'n', '\' -> '\' '\' over the three parts
//   end         1        CR
// All multi-byte values are little-endian.
//
// Poll runs on the instruments thread every 50 ms; ComputeComparison and the controls on the
// user-interface thread. The requested state and the state are single atomic values.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "CommsChannel.h"
#include "FloatValue.h"
#include "Vec.h"

class TwoBoatLink {
public:
    static constexpr int kPosition = 202;
    static constexpr int kLatitude = 200;
    static constexpr int kLongitude = 201;
    static constexpr int kWriteTries = 10;
    static constexpr int kWriteRetryMs = 20;

    /// Reads the [2boattelem] section of "j_vars06.d" in the data folder and builds the send list.
    TwoBoatLink();
    ~TwoBoatLink();
    TwoBoatLink(const TwoBoatLink&) = delete;
    TwoBoatLink& operator=(const TwoBoatLink&) = delete;

    /// Gives the link its telemetry port (owned from now on).
    void SetPort(std::unique_ptr<CommsChannel> port);
    /// Opens the port again; a port that does not open is deleted.
    void ReopenPort();
    bool HasPort() const { return m_hasPort.load(); }

    /// The exchange cycle: every call of the 50 ms worker.
    void Poll();
    /// The comparison, once a second while on.
    void ComputeComparison();

    /// Turns the link on or off and waits until the poll has done it (ends at once when no poll
    /// can answer: no port).
    void Toggle();
    /// Takes a new baseline on the next poll and waits for it (only while on).
    void RequestReset();
    bool IsOn() const { return m_state.load() == 1; }
    /// The two-boat view is told of a reset through this (null: no view).
    void SetViewNotifier(std::function<void()> notify);
    void NotifyView();

    // Frames (exposed for tests and the view).
    static std::string EncodeFrame(int identifier, const uint8_t* payload, int payloadBytes);
    /// The unescaped identifier and payload of a frame line, nullopt when it fails its check.
    static std::optional<std::vector<uint8_t>> DecodeFrame(const char* line, int length);

    // What the two-boat view draws.
    float OtherCourse() const { return m_otherCourse; }
    float CurrentDistance() const { return m_currentDistance; }
    float CurrentBearing() const { return m_currentBearing.Value(); }
    float BaselineDistance() const { return m_baselineDistance; }
    float BaselineBearing() const { return m_baselineBearing.Value(); }
    vec AccumulatedGain() const { return m_gain; }
    const std::vector<int>& SendList() const { return m_sendList; }
    const std::vector<std::pair<int, int>>& Mappings() const { return m_mappings; }

private:
    void ReadSection();
    void Receive();
    void Take(const std::vector<uint8_t>& frame);
    void SendItem(int index);
    void Reset();
    /// Milliseconds on the steady clock.
    static int64_t NowMs();

    float m_otherHeel = 0, m_otherSpeed = 0, m_otherCourse = 0, m_otherWindDir = 0,
          m_otherWindSpeed = 0;
    float m_previousWindDir = 0;
    vec m_previousRelative;
    vec m_gain;
    Bearing m_baselineBearing;
    Bearing m_currentBearing;
    float m_baselineDistance = 100;
    float m_currentDistance = 100;
    std::function<void()> m_notifyView;
    std::unique_ptr<CommsChannel> m_port;
    std::atomic<bool> m_hasPort{false};
    std::vector<int> m_sendList;
    std::vector<std::pair<int, int>> m_mappings; ///< (destination, source)
    std::size_t m_sendIndex = 0;
    int m_pollCounter = 0;
    bool m_cycleEnabled = true;
    std::atomic<int> m_requested{0};
    std::atomic<int> m_state{0};
    std::atomic<int> m_resetsDone{0};
    int64_t m_lastStepMs = -1;
    int64_t m_resetMs = -1;
};

/// The one link, created by the start-up loader and deleted at exit.
extern TwoBoatLink* g_twoBoatLink;
