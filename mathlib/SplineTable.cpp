/*
 * Loads and looks up tables of spline rows keyed by wind speed. Reload reads the file once, and
 * CheckLines checks every block of it. Only then are the first block's rows parsed through the
 * kind's ParseRow, and the new rows are swapped in under m_lock. Lookups take the same lock, pick
 * the two rows around the wind speed with Find and blend their results linearly. A failed read or
 * check leaves the loaded rows untouched.
 */
#include "SplineTable.h"

#include "CNumbers.h"
#include "Tokenizers.h"
#include "UiServices.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>

namespace {

const char kBadFormat[] = "ERROR: bad file format";

// Tokens a line of kMaxLineLength characters can hold, plus the closing null entry.
constexpr std::size_t kTokenTable = SplineTable::kMaxLineLength / 2 + 2;

// A table token as a number: the whole token must read, and be finite.
bool ReadNumber(const char* token, float* value) {
    char* end = nullptr;
    const float v = CStrToF(token, &end);
    if (end == token || *end != '\0' || !std::isfinite(v)) return false;
    *value = v;
    return true;
}

// The lines of a file without their line ends; false when it cannot be opened.
bool ReadLines(const std::string& name, std::vector<std::string>* lines) {
    std::ifstream in(name, std::ios::binary);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
        // Strips the carriage return that CRLF files leave before the newline.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines->push_back(line);
    }
    return true;
}

struct Tokens {
    std::string buffer;
    char* table[kTokenTable];
    int count = 0;
    // The line is copied into buffer so that SplitBlanks gets writable characters.
    explicit Tokens(const std::string& line) : buffer(line) {
        count = SplitBlanks(buffer.data(), table, kTokenTable);
    }
};

// Checks every block of the file; true when all are sound.
bool CheckLines(const std::vector<std::string>& lines, int minPairs) {
    bool inBlock = false;
    int pairs = 0;
    int blocks = 0;
    int firstBlockRows = 0;
    float lastKey = 0.0f;
    bool haveKey = false;
    for (const std::string& line : lines) {
        if (line.size() > static_cast<std::size_t>(SplineTable::kMaxLineLength)) return false;
        // An '=' line closes a block only inside one. Before a header, such a line is judged by
        // its token count like any other.
        if (inBlock && !line.empty() && line[0] == '=') {
            inBlock = false;
            continue;
        }
        Tokens t(line);
        if (!inBlock) {
            // Lines of 0 or 1 token before a header are skipped; the first longer line becomes the
            // header.
            if (t.count < 2) continue;
            if (t.count % 2 != 0) return false;
            pairs = t.count / 2;
            if (pairs > SplineTable::kMaxPairs || pairs < minPairs) return false;
            inBlock = true;
            haveKey = false;
            ++blocks;
            continue;
        }
        if (t.count == 0) continue;
        // A row holds the wind speed followed by exactly 2 × pairs numbers.
        if (t.count != 2 * pairs + 1) return false;
        float v = 0.0f;
        for (int i = 0; i < t.count; ++i)
            if (!ReadNumber(t.table[i], &v)) return false;
        float key = 0.0f;
        ReadNumber(t.table[0], &key);
        // Keys must rise strictly within a block; haveKey is reset at each header. Rows 6, 6 are
        // refused, so Find never divides by zero.
        if (haveKey && !(key > lastKey)) return false;
        lastKey = key;
        haveKey = true;
        if (blocks == 1) ++firstBlockRows;
    }
    // Later blocks may be empty, but the first must hold a row.
    return blocks > 0 && firstBlockRows > 0;
}

}  // namespace

int SplineTable::Load(const std::string& name) {
    // A name of 2 characters or fewer keeps the old file name and just reloads it.
    if (name.size() > 2) {
        std::lock_guard<std::mutex> lock(m_lock);
        m_fileName = name;
    }
    return Reload();
}

std::string SplineTable::GetFileName() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_fileName;
}

bool SplineTable::Validate() const {
    const std::string name = GetFileName();
    std::vector<std::string> lines;
    if (!ReadLines(name, &lines)) {
        Ui().PostMessage("cannot find " + name);
        return false;
    }
    if (!CheckLines(lines, MinimumPairs())) {
        Ui().PostMessage(kBadFormat);
        return false;
    }
    return true;
}

int SplineTable::Reload() {
    const std::string name = GetFileName();
    std::vector<std::string> lines;
    if (!ReadLines(name, &lines)) {
        Ui().PostMessage("cannot find " + name);
        return 0;
    }
    // The parse below reuses the lines that passed the check, so a file changed on disk in between
    // cannot slip past it.
    if (!CheckLines(lines, MinimumPairs())) {
        Ui().PostMessage(kBadFormat);
        return 0;
    }

    // Build the first block's rows before taking the lock; lookups go on meanwhile.
    int pairs = 0;
    std::vector<float> keys;
    std::vector<std::unique_ptr<SplineRow>> rows;
    bool inBlock = false;
    for (const std::string& line : lines) {
        if (inBlock && !line.empty() && line[0] == '=') break;
        Tokens t(line);
        if (!inBlock) {
            if (t.count > 1) {
                pairs = t.count / 2;
                inBlock = true;
            }
            continue;
        }
        if (t.count == 0) continue;
        // Cannot trigger after CheckLines; it stops the parse like the end of the block would.
        if (t.count != 2 * pairs + 1) break;
        keys.push_back(static_cast<float>(CAtoF(t.table[0])));
        rows.push_back(ParseRow(t.count, t.table));
    }

    // The lock is declared after keys and rows, so it is released first. The old rows swapped into
    // them are freed outside the lock.
    std::lock_guard<std::mutex> lock(m_lock);
    m_pairs = pairs;
    m_keys.swap(keys);
    m_rows.swap(rows);
    return 1;
}

void SplineTable::Clear() {
    std::lock_guard<std::mutex> lock(m_lock);
    m_pairs = 0;
    m_keys.clear();
    m_rows.clear();
    m_fileName.clear();
}

SplineTable::Bracket SplineTable::Find(float windSpeed) const {
    const int last = static_cast<int>(m_rows.size()) - 1;
    // A wind speed at or below the first key, or NaN, takes row 0 alone.
    if (!(windSpeed > m_keys.front())) return {0, 0, 0.0f};
    if (!(windSpeed < m_keys.back())) return {last, last, 0.0f};
    int i = 1;
    while (i < last && !(m_keys[static_cast<std::size_t>(i)] > windSpeed)) ++i;
    // Example: keys 6, 10, 16 and wind speed 12 stop the loop at i = 2, giving rows 1 and 2 with
    // fraction (12 - 10) / 6 ≈ 0.33.
    const float k0 = m_keys[static_cast<std::size_t>(i - 1)];
    const float k1 = m_keys[static_cast<std::size_t>(i)];
    return {i - 1, i, (windSpeed - k0) / (k1 - k0)};
}

float SplineTable::LowestWindSpeed() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_keys.empty() ? 0.0f : m_keys.front();
}

float SplineTable::ValueAt(float angle, float windSpeed) const {
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_rows.empty()) return 0.0f;
    const Bracket b = Find(windSpeed);
    const float v0 = m_rows[static_cast<std::size_t>(b.lower)]->ValueAt(angle);
    if (b.lower == b.upper) return v0;
    const float v1 = m_rows[static_cast<std::size_t>(b.upper)]->ValueAt(angle);
    // Linear blend between the two rows' curve values at the same angle.
    return v0 + (v1 - v0) * b.fraction;
}

void SplineTable::OptimumAt(int side, float windSpeed, float* angle, float* value) const {
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_rows.empty()) {
        *angle = 90.0f;
        *value = 0.0f;
        return;
    }
    const Bracket b = Find(windSpeed);
    float a0 = 0.0f;
    float v0 = 0.0f;
    m_rows[static_cast<std::size_t>(b.lower)]->Optimum(side, &a0, &v0);
    if (b.lower == b.upper) {
        *angle = a0;
        *value = v0;
        return;
    }
    float a1 = 0.0f;
    float v1 = 0.0f;
    m_rows[static_cast<std::size_t>(b.upper)]->Optimum(side, &a1, &v1);
    *angle = a0 + (a1 - a0) * b.fraction;
    *value = v0 + (v1 - v0) * b.fraction;
}

std::vector<float> SplineTable::PairValues(int tokenCount, char** tokens) {
    // Token 0 is the wind speed. An odd token left over after the last full pair is ignored.
    const int pairs = (tokenCount - 1) / 2;
    std::vector<float> values;
    values.reserve(static_cast<std::size_t>(2 * pairs));
    for (int i = 1; i < 1 + 2 * pairs; ++i)
        values.push_back(static_cast<float>(CAtoF(tokens[i])));
    return values;
}
