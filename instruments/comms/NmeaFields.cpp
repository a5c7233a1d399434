/*
 * Splits one sentence into fields inside a private copy of its text, and tests fields for plain
 * numbers.
 */
#include "NmeaFields.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "CNumbers.h"
#include "Tokenizers.h"

NmeaFields::NmeaFields(std::string_view text, int maxFields) {
    const std::size_t n = std::min(text.size(), static_cast<std::size_t>(kMaxText));
    std::memcpy(m_text, text.data(), n);
    m_text[n] = '\0';
    // At least one field and at most 45 are split.
    maxFields = std::clamp(maxFields, 1, kMaxFields);
    m_count = SplitFields(m_text, m_table, ",", maxFields, std::size(m_table));
}

bool ParseNmeaNumber(const char* field, float& value) {
    if (!field || !*field) return false;
    bool digit = false;
    for (const char* p = field; *p; ++p) {
        // This character scan refuses "+1", "1e3" and "12.5*3A" before the number is read.
        if (*p >= '0' && *p <= '9') digit = true;
        else if (*p != '-' && *p != '.') return false;
    }
    if (!digit) return false;
    char* end = nullptr;
    const float v = CStrToF(field, &end);
    // Too large for a float reads as infinity: unreadable like any other bad field.
    if (end == field || !std::isfinite(v)) return false;
    value = v;
    return true;
}
