/*
 * Holds the NMEA driver's six calibration values, read from and written back to a small text file.
 * Load remembers the path and creates the file from the default text when it cannot be opened. It
 * then takes a number and a label from each of the first six lines. Save and Set rewrite the whole
 * file from the current values. The damping time is kept as its reciprocal throughout, so Save and
 * Text turn it back into seconds.
 */
#include "NmeaCalibration.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "AtomicFile.h"
#include "CNumbers.h"

namespace {
constexpr const char* kDefaultFile =
    "1.000 Port boatspeed\n"
    "1.000 Stbd boatspeed\n"
    " 00.0 App wind angle\n"
    "   30 Heel maximum\n"
    " 0.00 Leeway cal\n"
    "    1 TWD damp (secs)\n";
constexpr float kDefaults[] = {1.0f, 1.0f, 0.0f, 30.0f, 0.0f, 1.0f};
constexpr const char* kLabels[] = {" Port boatspeed", " Stbd boatspeed", " App wind angle",
                                   " Heel maximum",   " Leeway cal",     " TWD damp (secs)"};
constexpr const char* kFormats[] = {"%5.3f", "%5.3f", "%5.1f", "%5.0f", "%5.2f", "%5.0f"};
constexpr std::size_t kMaxLabel = 23;

// A time of 0 or less gives the fraction 1; a time of 4 seconds gives 0.25.
float Fraction(float seconds) { return seconds > 0 ? 1.0f / seconds : 1.0f; }
}  // namespace

NmeaCalibration::NmeaCalibration() {
    for (int i = 0; i < kCount; ++i) {
        m_values[static_cast<std::size_t>(i)] = kDefaults[i];
        m_labels[static_cast<std::size_t>(i)] = kLabels[i];
    }
    m_values[kDampingTime] = Fraction(kDefaults[kDampingTime]);
}

bool NmeaCalibration::Load(const std::filesystem::path& path) {
    // The path is kept before any reading, so a later Save writes there even when Load fails.
    m_path = path;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (!WriteFileAtomically(path, kDefaultFile)) return false;
        in.open(path, std::ios::binary);
        if (!in) return false;
    }
    std::string line;
    for (int i = 0; i < kCount && std::getline(in, line); ++i) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() > 79) line.resize(79);
        char* end = nullptr;
        const float v = CStrToF(line.c_str(), &end);
        if (end == line.c_str()) continue;  // no number: default value and label
        m_values[static_cast<std::size_t>(i)] = i == kDampingTime ? Fraction(v) : v;
        // The label is the text after the number, leading blank included, cut to 23 characters;
        // Save writes the fixed label instead of this one.
        std::string label = end;
        if (label.size() > kMaxLabel) label.resize(kMaxLabel);
        m_labels[static_cast<std::size_t>(i)] = label;
    }
    return true;
}

bool NmeaCalibration::Save() const {
    std::string out;
    char buf[64];
    for (int i = 0; i < kCount; ++i) {
        // A stored fraction of 0.25 is written back as 4 seconds.
        const float v = i == kDampingTime ? 1.0f / Value(i) : Value(i);
        CSnprintf(buf, sizeof buf, kFormats[i], v);
        out += buf;
        out += kLabels[i];
        out += '\n';
    }
    return WriteFileOrTell(m_path, out);
}

bool NmeaCalibration::Set(int i, float value) {
    if (i >= 0 && i < kCount)
        m_values[static_cast<std::size_t>(i)] = i == kDampingTime ? Fraction(value) : value;
    return Save();
}

const std::string& NmeaCalibration::Label(int i) const {
    static const std::string kEmpty;
    return i >= 0 && i < kCount ? m_labels[static_cast<std::size_t>(i)] : kEmpty;
}

std::string NmeaCalibration::Text(int i) const {
    if (i < 0 || i >= kCount) return {};
    char buf[64];
    CSnprintf(buf, sizeof buf, kFormats[i], i == kDampingTime ? 1.0f / Value(i) : Value(i));
    return buf;
}
