#include "ReportFields.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "CNumbers.h"
#include "Position.h"

namespace {

using geo::kUnitsPerDegreeReal;
constexpr double kUnitsPerMinute = 6000.0;
constexpr std::int32_t kHalfTurn = 64800000;  // 180 degrees
constexpr std::int32_t kTurn = 129600000;     // 360 degrees

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

const char* SkipBlanks(const char* p) {
    while (*p != '\0' && std::strchr(" \t\v\f\r", *p) != nullptr) ++p;
    return p;
}

// Length of the decimal number at p: sign, digits, point, digits, exponent; 0 when p starts no
// number. Hexadecimal, "inf" and "nan" are not numbers here.
std::size_t DecimalLength(const char* p) {
    std::size_t n = 0;
    if (p[n] == '+' || p[n] == '-') ++n;
    std::size_t digits = 0;
    while (IsDigit(p[n])) ++n, ++digits;
    if (p[n] == '.') {
        ++n;
        while (IsDigit(p[n])) ++n, ++digits;
    }
    if (digits == 0) return 0;
    if (p[n] == 'e' || p[n] == 'E') {
        std::size_t m = n + 1;
        if (p[m] == '+' || p[m] == '-') ++m;
        if (IsDigit(p[m])) {
            while (IsDigit(p[m])) ++m;
            n = m;
        }
    }
    return n;
}

// The number text at the start of text (after blanks), empty when there is none.
std::string NumberText(const char* text) {
    const char* p = SkipBlanks(text);
    return std::string(p, DecimalLength(p));
}

char UpperAt(const char* text, std::size_t length, std::size_t index) {
    if (index >= length) return '\0';
    const char c = text[index];
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// The month named by the three letters of a date (upper case, '\0' where absent), told apart by
// as few of them as needed; 0 when they name none.
int MonthOf(char m1, char m2, char m3) {
    switch (m1) {
        case 'A':
            return m2 == 'P' ? 4 : 8;
        case 'D':
            return 12;
        case 'F':
            return 2;
        case 'J':
            return m2 == 'A' ? 1 : (m3 == 'N' ? 6 : 7);
        case 'M':
            return m3 == 'R' ? 3 : 5;
        case 'N':
            return 11;
        case 'O':
            return 10;
        case 'S':
            return 9;
        default:
            return 0;
    }
}

}  // namespace

std::int32_t ReadReportInteger(const char* text) {
    const char* p = SkipBlanks(text);
    bool negative = false;
    if (*p == '+' || *p == '-') negative = (*p++ == '-');
    constexpr std::int64_t kLimit = std::numeric_limits<std::int32_t>::max() + std::int64_t{1};
    std::int64_t value = 0;
    for (; IsDigit(*p); ++p) {
        value = value * 10 + (*p - '0');
        if (value > kLimit) value = kLimit;
    }
    if (negative) value = -value;
    if (value > std::numeric_limits<std::int32_t>::max()) {
        value = std::numeric_limits<std::int32_t>::max();
    }
    return static_cast<std::int32_t>(value);
}

double ReadReportNumber(const char* text) {
    const std::string number = NumberText(text);
    if (number.empty()) return 0.0;
    // Reports always use a point, whatever locale the host program has set.
    return CStrToD(number.c_str(), nullptr);
}

float ReadReportFloat(const char* text) {
    const std::string number = NumberText(text);
    if (number.empty()) return 0.0f;
    return CStrToF(number.c_str(), nullptr);
}

std::int32_t ParseReportAngle(const char* field) {
    const bool negative = std::strpbrk(field, "-wWsS") != nullptr;
    const char* comma = std::strchr(field, ',');
    const double minutes = comma != nullptr ? ReadReportNumber(comma + 1) * kUnitsPerMinute : 0.0;
    // The degrees end at the comma: a decimal number cannot continue through it.
    double value = std::fabs(ReadReportNumber(field)) * kUnitsPerDegreeReal + minutes;
    if (negative) value = -value;
    const double rounded = std::floor(value + 0.5);

    std::int32_t result;
    if (std::isnan(rounded)) {
        result = 0;
    } else if (rounded >= std::numeric_limits<std::int32_t>::max()) {
        result = std::numeric_limits<std::int32_t>::max();
    } else if (rounded <= std::numeric_limits<std::int32_t>::min()) {
        result = std::numeric_limits<std::int32_t>::min();
    } else {
        result = static_cast<std::int32_t>(rounded);
    }
    if (result >= kHalfTurn) result -= kTurn;
    return result;
}

void ParseReportTime(const char* timeText, const char* dateText, SYSTEMTIME* time) {
    const std::int32_t hhmm = ReadReportInteger(timeText);
    time->wHour = static_cast<std::uint16_t>(hhmm / 100);
    time->wMinute = static_cast<std::uint16_t>(hhmm % 100);
    time->wSecond = 0;
    time->wMilliseconds = 0;

    // DDMMMYY: the month's letters are the 3rd to 5th characters.
    const std::size_t length = std::strlen(dateText);
    const int month = MonthOf(UpperAt(dateText, length, 2), UpperAt(dateText, length, 3),
                              UpperAt(dateText, length, 4));
    if (month != 0) time->wMonth = static_cast<std::uint16_t>(month);

    time->wDay = static_cast<std::uint16_t>(ReadReportInteger(dateText));
    const std::int64_t yy = length > 5 ? ReadReportInteger(dateText + 5) : 0;
    time->wYear = static_cast<std::uint16_t>(yy < 70 ? 2000 + yy : 1900 + yy);
}
