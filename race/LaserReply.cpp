#include "LaserReply.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "CNumbers.h"
#include "FloatValue.h"
#include "Tokenizers.h"

namespace {

constexpr int kMaxReplyFields = 10;
constexpr std::size_t kReplyLength = 9;      // letter, six digits, two checksum digits
constexpr float kCentimetresPerMetre = 100.0f;
constexpr float kReplyUnitsPerDegree = 174.5329f;  // 0.0001 radian units in a degree

const char* SkipNewline(const char* text) { return *text == '\n' ? text + 1 : text; }

// A field that reads as a number (leading blanks allowed, anything after the number ignored);
// nullopt when no number starts it or the number is not finite.
std::optional<float> Number(const char* text) {
    char* end = nullptr;
    const float v = CStrToF(text, &end);
    if (end == text || !std::isfinite(v)) return std::nullopt;
    return v;
}

// Whatever digits are there: 0 without any.
float AnyNumber(const char* text) { return Number(text).value_or(0.0f); }

// The field form's distance: whatever number the field starts with, so long as it holds a digit
// ("nan", "inf" or an empty field measure nothing).
std::optional<float> AnyDistance(const char* text) {
    char* end = nullptr;
    const float v = CStrToF(text, &end);
    const bool digit = std::any_of(static_cast<const char*>(text), static_cast<const char*>(end),
                                   [](char c) { return c >= '0' && c <= '9'; });
    if (!digit || !std::isfinite(v)) return std::nullopt;
    return v;
}

char HexDigit(unsigned v) { return "0123456789ABCDEF"[v & 0xF]; }

// The reading of a line by the first form that takes it, before the distance is checked.
std::optional<LaserReading> ReadSentence(std::string_view line, const LaserForm& form) {
    std::string copy(line);
    char* text = const_cast<char*>(SkipNewline(copy.c_str()));
    char* fields[kMaxReplyFields + 1] = {};
    const int count = SplitFields(text, fields, ",", kMaxReplyFields, kMaxReplyFields + 1);
    if (count < 3) return std::nullopt;
    const char* first = SkipNewline(fields[0]);

    if ((form.flags & LaserForm::kFieldForm) != 0 && form.distanceField >= 0 &&
        form.bearingField >= 0 && count > form.distanceField && count > form.bearingField) {
        const char* d = form.distanceField == 0 ? first : fields[form.distanceField];
        const char* b = form.bearingField == 0 ? first : fields[form.bearingField];
        const auto distance = AnyDistance(d);
        if (!distance) return std::nullopt;
        LaserReading r;
        r.distanceFt = *distance * form.distanceScale;
        r.bearingDeg = AnyNumber(b);
        if ((form.flags & LaserForm::kMagnetic) != 0) r.bearingDeg = TrueToMagnetic(r.bearingDeg);
        return r;
    }
    if (first[0] == '*' && count == 3) {
        const auto metres = Number(first + 1);
        const auto bearing = Number(fields[2]);
        if (metres && bearing) return LaserReading{*metres * kLaserFeetPerMetre, *bearing};
        return std::nullopt;
    }
    if (std::strcmp(first, "$PLTIM") == 0 && count == 8) {
        const auto metres = Number(fields[2]);
        const auto bearing = Number(fields[4]);
        if (metres && bearing) return LaserReading{*metres * kLaserFeetPerMetre, *bearing};
        return std::nullopt;
    }
    if (std::strcmp(first, "$LA1KA") == 0 && count == 8) {
        const auto feet = Number(fields[1]);
        const auto bearing = Number(fields[3]);
        if (feet && bearing) return LaserReading{*feet, *bearing};
        return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

std::optional<LaserReading> ParseLaserSentence(std::string_view line, const LaserForm& form) {
    auto r = ReadSentence(line, form);
    // A distance is a range on the earth: not below zero (a negative range would put the target
    // on the reciprocal bearing), not beyond half the earth's circumference, and finite once in
    // feet (metres near the float's limit, or a large scale, overflow). Anything else is no
    // reading: such a range would put a mark anywhere.
    if (r && !(r->distanceFt >= 0.0f && r->distanceFt <= kLaserLongestDistanceFt)) return std::nullopt;
    if (r) r->distanceFt += 0.0f;  // -0 reads as 0
    return r;
}

std::optional<long> ParseLaserReply(std::string_view line, char letter) {
    if (line.size() < kReplyLength) return std::nullopt;
    if (line.front() == '\n') line.remove_prefix(1);
    if (line.size() < kReplyLength || line[0] != letter) return std::nullopt;
    unsigned sum = 0;
    for (std::size_t i = 0; i < 7; ++i) sum += static_cast<unsigned char>(line[i]);
    sum &= 0xFF;
    if (line[7] != HexDigit(sum >> 4) || line[8] != HexDigit(sum)) return std::nullopt;
    const std::string digits(line.substr(1, 6));
    return std::strtol(digits.c_str(), nullptr, 10);
}

LaserReplyReader::Result LaserReplyReader::Take(std::string_view line, LaserReading& reading) {
    if (line.size() < kReplyLength) return kIgnored;
    if (m_state == 0) {
        const auto cm = ParseLaserReply(line, 'd');
        if (!cm) return kIgnored;
        reading.distanceFt = static_cast<float>(*cm) * kLaserFeetPerMetre / kCentimetresPerMetre;
        m_state = 1;
        return kDistance;
    }
    m_state = 0;
    const auto units = ParseLaserReply(line, 'a');
    if (!units) return kIgnored;
    reading.bearingDeg = static_cast<float>(*units) / kReplyUnitsPerDegree;
    return kShot;
}
