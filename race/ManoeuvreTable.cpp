/*
 * Reads a two-column table into rows in file order and answers lookups by linear interpolation.
 * Each search starts from the segment the previous lookup ended on, so inputs that change slowly
 * cost few steps. The time-to-speed table reuses the same reading, then turns each time into an
 * exponential rate.
 */
#include "ManoeuvreTable.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>

#include "CNumbers.h"
#include "DataFolder.h"
#include "Tokenizers.h"

namespace {

constexpr std::size_t kLineLength = 79;
constexpr int kMaxTableFields = 19;
// -ln(0.05): the exponential approach covers 95% of the way in 1 / k of this many seconds.
const double kTableNinetyFivePercent = -std::log(0.05);
constexpr float kShortestTime = 0.1f;  // seconds

// A whole field as a decimal number.
bool ReadNumber(const char* text, float* out) {
    char* end = nullptr;
    const float v = CStrToF(text, &end);
    // The whole field must be a finite number: "12kn" (text left over), "nan" and "inf" are all
    // rejected.
    if (end == text || *end != '\0' || !std::isfinite(v)) return false;
    *out = v;
    return true;
}

}  // namespace

bool ManoeuvreTable::Load(const std::string& name) {
    m_fileName = name;
    m_rows.clear();
    // The search hint starts again at the first segment, because the new rows may be fewer than
    // the old ones.
    m_remembered = 1;
    std::ifstream in(DataFile(name), std::ios::binary);
    if (!in) return false;
    std::string line;
    std::getline(in, line);  // the heading
    while (std::getline(in, line)) {
        if (line.size() > kLineLength) line.resize(kLineLength);
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
        char* fields[kMaxTableFields + 1] = {};
        // A line with a third token is dropped whole; it is not read as its first two fields.
        if (SplitFields(line.data(), fields, " ,", kMaxTableFields, kMaxTableFields + 1) != 2) continue;
        Row r;
        if (ReadNumber(fields[0], &r.x) && ReadNumber(fields[1], &r.y)) m_rows.push_back(r);
    }
    return !m_rows.empty();
}

float ManoeuvreTable::Interpolate(std::size_t i, float x) const {
    const Row& a = m_rows[i - 1];
    const Row& b = m_rows[i];
    // With rows (5, 2) then (5, 3), an x of 5 gives 3 rather than dividing by zero.
    if (b.x == a.x) return b.y;  // no slope to follow
    return (b.y - a.y) / (b.x - a.x) * (x - a.x) + a.y;
}

float ManoeuvreTable::Lookup(float x) {
    const std::size_t n = m_rows.size();
    if (n == 0) return 0.0f;
    if (n == 1) return m_rows[0].y;
    // The hint is held to 1..n-1 so that rows[c - 1] and rows[c] always exist.
    std::size_t c = std::min(std::max<std::size_t>(m_remembered, 1), n - 1);
    if (x > m_rows[c].x) {
        // Past the last row the value follows the last segment. With x rows 0, 5, 10 and x = 12,
        // it extends the 5-to-10 line.
        if (c == n - 1) return Interpolate(c, x);
        for (std::size_t i = c + 1;; ++i) {
            if (i == n - 1 || x <= m_rows[i].x) {
                m_remembered = i;
                return Interpolate(i, x);
            }
        }
    }
    // Going backwards, the segment chosen is the first whose lower row lies below x. With rows 0,
    // 5, 10, hint 2 and x = 3, i = 2 fails (3 > 5 is false) and i = 1 is taken; below 0 the first
    // segment is extended.
    for (std::size_t i = c;; --i) {
        if (i == 1 || x > m_rows[i - 1].x) {
            m_remembered = i;
            return Interpolate(i, x);
        }
    }
}

bool TimeToSpeedTable::Load(const std::string& name) {
    if (!ManoeuvreTable::Load(name)) return false;
    // The time 3 s gives k ≈ 2.996 / 3 ≈ 1.0 per second. A time of 0.05 s or 0 is treated as 0.1,
    // which gives k ≈ 30 and never divides by zero.
    for (Row& r : m_rows) r.y = static_cast<float>(kTableNinetyFivePercent / std::max(r.y, kShortestTime));
    return true;
}
