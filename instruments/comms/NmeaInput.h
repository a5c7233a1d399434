#pragma once
// The driver of instrument systems that speak NMEA 0183: on its own instrument system 6 (input
// only), and the input side of types 2, 4 and 5 (NmeaXmlInput).
//
// Which sentence field feeds which variable comes from the [nmea] section of "j_vars06.d"; the
// GPS sentences GLL, GGA and RMC are built in. On each poll the driver reads every complete line
// of the instrument port, checks its checksum when it carries one, and lets the fields of the
// sentence with that code gate and store their values. Once a wall-clock second it derives heel,
// leeway, true wind, course through the water and VMG. Boat speed is corrected by a heel-
// dependent factor and the apparent wind angle by an offset ("nmeacal.d"); each field's maximum
// change is kept in "nmbounds.d" (4 bytes a field, little-endian: float maximum change, or int
// maximum jump in 1/360000 degree for the position fields, in sentence-table order and, within a
// sentence, the last [nmea] line first).

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "FloatValue.h"
#include "NmeaCalibration.h"
#include "NmeaField.h"

class InstrumentSystem;

class NmeaInput {
public:
    explicit NmeaInput(InstrumentSystem& manager);
    virtual ~NmeaInput();
    NmeaInput(const NmeaInput&) = delete;
    NmeaInput& operator=(const NmeaInput&) = delete;

    virtual void SendOutputs() {}
    virtual void SaveOutputs() {}
    virtual void SetOutputVariable(int, int) {}
    virtual void SetOutputChannel(int, int) {}

    /// The receive step (instruments thread, under the instrument lock).
    void Receive();
    /// One line of the instrument stream (without its terminator): checked and parsed.
    void HandleLine(const char* line);
    /// The once-a-second figures: variables 14, 12, 13, 5, 0, 4 and 16.
    void DeriveValues();

    // Calibration list (instrument window).
    int CalibrationCount() const { return NmeaCalibration::kCount; }
    std::optional<std::string> CalibrationItem(int index) const;
    std::optional<std::string> CalibrationText(int index) const;
    void SetCalibration(int index, float value);
    const NmeaCalibration& Calibration() const { return m_calibration; }

    // Bounds list: configured fields in [nmea] line order, then GLL, GGA, RMC.
    int BoundCount() const { return m_configuredFields; }
    int BoundItem(int number) const;
    std::optional<std::string> BoundText(int number) const;
    void SetBound(int number, float value);
    void ResetBounds();

    const std::vector<std::unique_ptr<NmeaSentence>>& Sentences() const { return m_sentences; }

    // What the fields read from the driver.
    float HeelMaximum() const { return m_calibration.Value(NmeaCalibration::kHeelMaximum); }
    float StbdFactor() const { return m_calibration.Value(NmeaCalibration::kStbdFactor); }
    float PortFactor() const { return m_calibration.Value(NmeaCalibration::kPortFactor); }
    float WindAngleOffset() const { return m_calibration.Value(NmeaCalibration::kWindAngleOffset); }
    std::atomic<int32_t>& GpsState() { return m_gpsState; }
    std::atomic<int32_t>& LastFix() { return m_lastFix; }
    int64_t PollTime() const { return m_pollTime; }

    static constexpr int kMaxLinesPerPoll = 1000; ///< a stream that never pauses still ends a poll
    static constexpr int kMaxGpsLinesPerPoll = 10;

protected:
    InstrumentSystem& m_manager;

private:
    NmeaField* BoundField(int number) const;
    bool SaveBounds() const;
    void LoadBounds();

    std::vector<std::unique_ptr<NmeaSentence>> m_sentences;
    int m_configuredFields = 0;
    std::atomic<int32_t> m_gpsState{1};
    std::atomic<int32_t> m_lastFix{0};
    int64_t m_lastDerivation = 0;
    int64_t m_pollTime = 0;
    NmeaCalibration m_calibration;
    std::filesystem::path m_boundsPath;

    /// One bit for each of the variables the true wind is made from (1 boat speed, 2 apparent
    /// wind angle, 3 apparent wind speed, 6 heading).
    static unsigned WindInputBit(int variable);

    RelAngle m_apparentWindAngle, m_trueWindAngle, m_leeway, m_heel;
    Bearing m_heading, m_courseThroughWater, m_trueWindDirection{0};
    bool m_trueWindDirectionStarted = false;  ///< the damping took its first direction
    /// The damping of the true wind direction starts on the first second whose figures come from
    /// the line: once every one of the true wind's inputs that [nmea] configures has taken a
    /// value. Until then each second's direction is taken as it is (a line that starts sending
    /// after the program leaves no trace of the zeros before it).
    unsigned m_windInputsConfigured = 0;
    unsigned m_windInputsReceived = 0;
    FloatValue m_apparentWindSpeed, m_trueWindSpeed, m_boatSpeed;

    int64_t m_lastGpsPortFix = 0;
};
