#include "TypedPosition.h"

#include <charconv>
#include <cmath>
#include <vector>

#include "UiServices.h"

using namespace geo;

namespace {

constexpr std::string_view kDegreeSign = "\xC2\xB0";  // UTF-8
constexpr std::string_view kPrime = "\xE2\x80\xB2";   // minutes
constexpr std::string_view kDoublePrime = "\xE2\x80\xB3";  // seconds
// A number longer than this is no angle anyone types.
constexpr std::size_t kMaxNumberChars = 24;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// A number as typed: its text, how many digits stand before the point, whether it has one, and
// the mark after it (0 none, 1 degree sign, 2 minute sign, 3 second sign).
struct Number {
    std::string_view text;
    std::size_t wholeDigits = 0;
    bool hasPoint = false;
    int mark = 0;
};

double ValueOf(std::string_view digits) {
    std::string text(digits);
    for (char& c : text)
        if (c == ',') c = '.';  // a decimal comma, as a European desktop types it
    double v = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), v);
    return v;
}

// Splits the text between the hemisphere and the sign into numbers; false when anything else
// stands there, a mark is out of its place or numbers touch without a blank or mark between.
bool SplitNumbers(std::string_view s, std::vector<Number>& out) {
    std::size_t i = 0;
    while (i < s.size()) {
        if (out.size() == 3) return false;
        Number n;
        const std::size_t start = i;
        while (i < s.size() && IsDigit(s[i])) ++i;
        n.wholeDigits = i - start;
        if (i < s.size() && (s[i] == '.' || s[i] == ',')) {
            n.hasPoint = true;
            ++i;
            while (i < s.size() && IsDigit(s[i])) ++i;
        }
        n.text = s.substr(start, i - start);
        if (n.wholeDigits == 0 && n.text.size() <= 1) return false;  // no digit
        if (n.text.size() > kMaxNumberChars) return false;
        if (s.substr(i, kDegreeSign.size()) == kDegreeSign) {
            n.mark = 1;
            i += kDegreeSign.size();
        } else if (i < s.size() && s[i] == '\'') {
            n.mark = 2;
            ++i;
        } else if (s.substr(i, kPrime.size()) == kPrime) {
            n.mark = 2;
            i += kPrime.size();
        } else if (i < s.size() && s[i] == '"') {
            n.mark = 3;
            ++i;
        } else if (s.substr(i, kDoublePrime.size()) == kDoublePrime) {
            n.mark = 3;
            i += kDoublePrime.size();
        }
        // A mark names the place of its number: degrees first, then minutes, then seconds.
        if (n.mark != 0 && n.mark != static_cast<int>(out.size()) + 1) return false;
        const std::size_t beforeBlanks = i;
        while (i < s.size() && IsBlank(s[i])) ++i;
        if (i < s.size() && n.mark == 0 && i == beforeBlanks) return false;
        out.push_back(n);
    }
    return !out.empty();
}

// Whole minutes or seconds: at most two digits, below 60.
bool IsSixtieth(const Number& n) { return n.wholeDigits <= 2 && ValueOf(n.text) < 60.0; }

// What a lone number without a mark is: the program's degrees and whole minutes ("5949.25"),
// or decimal degrees ("59.82") in a field that shows them.
enum class BareNumber { DegreesMinutes, Degrees };

// The unsigned angle in units from the numbers; nullopt when they do not make one.
std::optional<int64_t> Magnitude(const std::vector<Number>& numbers, bool isLongitude,
                                 BareNumber bare) {
    const Number& first = numbers.front();
    double degrees = 0.0;
    double minutes = 0.0;
    if (numbers.size() == 1 && first.mark == 0 && bare == BareNumber::DegreesMinutes) {
        // The program's form: the last two digits before the point are whole minutes.
        const std::size_t most = isLongitude ? 5 : 4;
        if (first.wholeDigits < 3 || first.wholeDigits > most) return std::nullopt;
        const std::size_t degreeDigits = first.wholeDigits - 2;
        degrees = ValueOf(first.text.substr(0, degreeDigits));
        const Number rest{first.text.substr(degreeDigits), 2, first.hasPoint, 0};
        if (!IsSixtieth(rest)) return std::nullopt;
        minutes = ValueOf(rest.text);
    } else if (numbers.size() == 1) {
        // Decimal degrees: with their degree sign, or bare where the field shows them so.
        if (first.wholeDigits == 0 || first.wholeDigits > 3) return std::nullopt;
        degrees = ValueOf(first.text);
    } else {
        if (first.hasPoint || first.wholeDigits > 3) return std::nullopt;
        degrees = ValueOf(first.text);
        const Number& second = numbers[1];
        if (!IsSixtieth(second)) return std::nullopt;
        minutes = ValueOf(second.text);
        if (numbers.size() == 3) {
            const Number& third = numbers[2];
            if (second.hasPoint || !IsSixtieth(third)) return std::nullopt;
            minutes += ValueOf(third.text) / 60.0;
        }
    }
    const double units =
        std::trunc(degrees * kUnitsPerDegreeReal + minutes * kUnitsPerMinute + 0.5);
    if (!(units <= (isLongitude ? kHalfTurn : kQuarterTurn))) return std::nullopt;
    return static_cast<int64_t>(units);
}

// The angle in units, south and west negative, read as ReadTypedAngle says with lone numbers
// taken as bare says.
std::optional<int32_t> ReadAngle(std::string_view text, bool isLongitude, BareNumber bare) {
    std::string_view s = Trim(text);
    if (s.empty()) return std::nullopt;
    const char positive = isLongitude ? 'E' : 'N';
    const char negative = isLongitude ? 'W' : 'S';

    // The hemisphere letter, first or last.
    int letters = 0;
    bool south = false;
    auto takeLetter = [&](char c) {
        const char u = Upper(c);
        if (u != positive && u != negative) return false;
        ++letters;
        south = u == negative;
        return true;
    };
    if (IsLetter(s.front())) {
        if (!takeLetter(s.front())) return std::nullopt;
        s = Trim(s.substr(1));
    }
    if (!s.empty() && IsLetter(s.back())) {
        if (!takeLetter(s.back())) return std::nullopt;
        s = Trim(s.substr(0, s.size() - 1));
    }
    if (letters > 1) return std::nullopt;
    if (!s.empty() && s.front() == '-') {
        if (letters != 0) return std::nullopt;
        south = true;
        s = Trim(s.substr(1));
    }

    std::vector<Number> numbers;
    if (!SplitNumbers(s, numbers)) return std::nullopt;
    const auto units = Magnitude(numbers, isLongitude, bare);
    if (!units) return std::nullopt;
    return static_cast<int32_t>(south ? -*units : *units);
}

std::string Refusal(std::string_view text, bool isLongitude, const char* form,
                    const char* examples) {
    std::string m = "\"" + std::string(text) + "\" is not a ";
    m += isLongitude ? "longitude" : "latitude";
    m += ": type ";
    m += form;
    m += ", as ";
    m += examples;
    return m;
}

}  // namespace

bool IsBlankAnswer(std::string_view text) { return Trim(text).empty(); }

std::optional<int32_t> ReadTypedAngle(std::string_view text, bool isLongitude) {
    return ReadAngle(text, isLongitude, BareNumber::DegreesMinutes);
}

std::optional<double> ReadTypedDegrees(std::string_view text, bool isLongitude) {
    const auto units = ReadAngle(text, isLongitude, BareNumber::Degrees);
    if (!units) return std::nullopt;
    return *units / kUnitsPerDegreeReal;
}

const char* TypedAngleForm(bool isLongitude) {
    return isLongitude ? "dddmm.mm E/W" : "ddmm.mm N/S";
}

std::string TypedAngleRefusal(std::string_view text, bool isLongitude) {
    return Refusal(text, isLongitude, TypedAngleForm(isLongitude),
                   isLongitude ? "15112.5W or 151 12.5W" : "5949.25N or 59 49.25N");
}

std::string TypedDegreesRefusal(std::string_view text, bool isLongitude) {
    return Refusal(text, isLongitude, isLongitude ? "ddd.ddd E/W" : "dd.ddd N/S",
                   isLongitude ? "151.208W or 151 12.5W" : "59.820N or 59 49.2N");
}

std::optional<int32_t> TakeTypedAngle(std::string_view text, bool isLongitude) {
    if (IsBlankAnswer(text)) return std::nullopt;
    const auto value = ReadTypedAngle(text, isLongitude);
    if (!value) Ui().MessageBox(TypedAngleRefusal(text, isLongitude), MB_OK | MB_ICONWARNING);
    return value;
}

std::optional<int32_t> AskTypedAngle(const std::string& prompt, bool isLongitude) {
    const auto text = Ui().AskCoordinate(prompt, isLongitude);
    if (!text) return std::nullopt;
    return TakeTypedAngle(*text, isLongitude);
}

std::optional<position> AskTypedPosition(const std::string& latPrompt,
                                         const std::string& lonPrompt) {
    const auto lat = AskTypedAngle(latPrompt, false);
    if (!lat) return std::nullopt;
    const auto lon = AskTypedAngle(lonPrompt, true);
    if (!lon) return std::nullopt;
    position p;
    p.SetLat(*lat);
    p.SetLon(*lon);
    return p;
}
