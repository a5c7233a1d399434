#pragma once
// A sentence split at commas (with SplitFields) into a copy of its text: field 0 is the code.

#include <string_view>

class NmeaFields {
public:
    static constexpr int kMaxFields = 45;
    static constexpr int kMaxText = 255;

    /// Splits text (cut to kMaxText characters) into at most maxFields fields.
    explicit NmeaFields(std::string_view text, int maxFields = kMaxFields);
    NmeaFields(const NmeaFields&) = delete;
    NmeaFields& operator=(const NmeaFields&) = delete;

    int Count() const { return m_count; }
    /// Field i, or an empty text beyond the last.
    const char* operator[](int i) const {
        return i >= 0 && i < m_count ? m_table[i] : "";
    }
    bool Empty(int i) const { return (*this)[i][0] == '\0'; }

private:
    char m_text[kMaxText + 1];
    char* m_table[kMaxFields + 1];
    int m_count = 0;
};

/// A field that is a plain number: not empty, only the digits 0 to 9, '-' and '.', and readable
/// as a finite float. Signs '+', blanks, exponents, attached checksums and numbers beyond the
/// float range are refused.
bool ParseNmeaNumber(const char* field, float& value);
