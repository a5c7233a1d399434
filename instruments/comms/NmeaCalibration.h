#pragma once
// The NMEA driver's calibration file "nmeacal.d": six lines, each a number and a label:
//
//   1.000 Port boatspeed      boat-speed factor heeled to port (at the heel maximum)
//   1.000 Stbd boatspeed      boat-speed factor heeled to starboard
//    00.0 App wind angle      apparent wind angle offset, degrees
//      30 Heel maximum        degrees of heel at which the factors apply in full
//    0.00 Leeway cal          leeway coefficient
//       1 TWD damp (secs)     true wind direction damping time, seconds
//
// A missing file is created with these defaults. Missing or unreadable lines keep their
// defaults; a damping time of 0 or less means no damping (1 second).

#include <array>
#include <atomic>
#include <filesystem>
#include <string>

class NmeaCalibration {
public:
    enum Item { kPortFactor, kStbdFactor, kWindAngleOffset, kHeelMaximum, kLeewayCoefficient,
                kDampingTime, kCount };

    NmeaCalibration();
    /// Reads the file, creating it with the defaults when it cannot be read. False when it could
    /// neither be read nor created (the defaults are then in use).
    bool Load(const std::filesystem::path& path);
    /// Rewrites the file whole with the fixed labels; false when it could not be written.
    bool Save() const;

    /// Item i as stored; item kDampingTime is kept as its reciprocal, the damping fraction.
    float Value(int i) const { return m_values[static_cast<std::size_t>(i)].load(std::memory_order_relaxed); }
    float DampingFraction() const { return Value(kDampingTime); }
    /// Sets item 0 to 5 (item 5 as a time in seconds) and rewrites the file (also for another
    /// index, with the values unchanged).
    bool Set(int i, float value);
    /// The label read from the file (with its leading blank, at most 23 characters); empty for
    /// another index.
    const std::string& Label(int i) const;
    /// The value as the list shows it ("%5.3f" ... item 5 as the damping time).
    std::string Text(int i) const;

    /// References for the fields that read the factors live.
    const std::atomic<float>& Ref(int i) const { return m_values[static_cast<std::size_t>(i)]; }

private:
    std::filesystem::path m_path;
    std::array<std::atomic<float>, kCount> m_values;
    std::array<std::string, kCount> m_labels;
};
