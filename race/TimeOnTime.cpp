/*
 * Reads and writes the handicaps file, formats a boat's time owed, fills time fields from typed
 * digits, and writes the start time file. Reading keeps two views of the boat lines: a map by name
 * that keeps the first rating for each name, and a list of every line in file order. Writing goes
 * through an atomic file replace, so a failed write leaves the old file in place.
 */
#include "TimeOnTime.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "AtomicFile.h"
#include "CNumbers.h"
#include "Tokenizers.h"
#include "VariableDescriptor.h"

namespace {

constexpr int kMaxHandicapFields = 40;
// A single fgets reads at most this many characters, because the buffer also needs room for the
// terminator.
constexpr std::size_t kLineChars = 510;
// Beyond this a time owed means a rating that is no rating (about 31 years).
constexpr double kLongestOwed = 1e9;

}  // namespace

std::optional<HandicapsFile> ReadHandicaps(const std::filesystem::path& file) {
    std::FILE* f = std::fopen(file.c_str(), "r");
    if (!f) return std::nullopt;
    HandicapsFile out;
    char line[kLineChars + 1];
    while (std::fgets(line, sizeof line, f)) {
        // Cuts the line at its first carriage return, so files with CRLF endings read the same as
        // LF files.
        line[std::strcspn(line, "\r")] = '\0';
        char* text = line + std::strspn(line, " \t");
        char* fields[kMaxHandicapFields + 1] = {};
        // The fields array has one spare slot beyond the field limit.
        const int count = SplitFields(text, fields, " ", kMaxHandicapFields, kMaxHandicapFields + 1);
        if (count == 0) continue;
        if (count == 1) {
            out.ownRating = static_cast<float>(CAtoF(fields[0]));
            continue;
        }
        std::string name = fields[0];
        // Rejoins the name's words with single blanks: "Blue   Moon 1.0500" gives the name "Blue
        // Moon" and the rating 1.05.
        for (int i = 1; i < count - 1; ++i) name += std::string(" ") + fields[i];
        const auto rating = static_cast<float>(CAtoF(fields[count - 1]));
        // emplace leaves an existing name's rating as it is, while lines below still records the
        // duplicate line.
        out.ratings.emplace(name, rating);
        out.lines.emplace_back(std::move(name), rating);
    }
    std::fclose(f);
    return out;
}

std::string FormatHandicaps(float ownRating, const std::map<std::string, float>& ratings) {
    // The own rating comes first and is the only field on its line, which is how the reader
    // recognises it.
    std::string text = FormatText("%7.4f\n", static_cast<double>(ownRating));
    for (const auto& [name, rating] : ratings)
        text += FormatText("%s %7.4f\n", name.c_str(), static_cast<double>(rating));
    return text;
}

bool WriteHandicaps(const std::filesystem::path& file, float ownRating,
                    const std::map<std::string, float>& ratings, std::string* why) {
    return WriteFileAtomically(file, FormatHandicaps(ownRating, ratings), why);
}

std::string HandicapGridRow(const std::string& name, float rating) {
    return name + FormatText("\t \t%7.4f", static_cast<double>(rating));
}

std::string TimeOwedText(long long elapsedSeconds, float ownRating, float rating) {
    if (rating == 0.0f || !std::isfinite(rating) || !std::isfinite(ownRating)) return {};
    // elapsed x (1 - own / rating), as (rating - own) / rating so that ratings such as 1.25
    // against 1.0 give their exact 720 s an hour rather than a hair less.
    const double r = rating;
    const double x = static_cast<double>(elapsedSeconds) * ((r - ownRating) / r);
    // The bound also keeps the conversion to long long within range.
    if (!std::isfinite(x) || std::fabs(x) >= kLongestOwed) return {};
    const auto s = static_cast<long long>(std::trunc(x));
    // A positive time means the boat owes time and is shown with '-'. For example, 3600 s elapsed
    // with an own rating of 1.5 against a rating of 1.0 gives -1800, shown as "+ 00:30:00". A
    // truncated 0 is shown with '+'.
    const char sign = s > 0 ? '-' : '+';
    const long long a = s < 0 ? -s : s;
    long long h = a / 3600;
    const long long m = (a % 3600) / 60, sec = a % 60;
    // 90000 s splits into d = 1 and h = 1, so the text is "- 1 01:00:00".
    const long long d = h / 24;
    h %= 24;
    if (d == 0) return FormatText("%c %02lld:%02lld:%02lld", sign, h, m, sec);
    return FormatText("%c %lld %02lld:%02lld:%02lld", sign, d, h, m, sec);
}

void ApplyTypedDigits(const std::string& text, int& high, int& mid, int& low) {
    long v = std::strtol(text.c_str(), nullptr, 10);
    const std::size_t n = text.size();
    // The test counts characters, not digits. "93015" gives high 9, mid 30 and low 15. "1230"
    // gives mid 12 and low 30, and high keeps its value.
    if (n > 4) {
        high = static_cast<int>(v / 10000);
        v %= 10000;
    }
    if (n > 2) {
        mid = static_cast<int>(v / 100);
        v %= 100;
    }
    low = static_cast<int>(v);
}

std::string TimeButtonText(const SystemTime& utc) {
    const SystemTime t = LocalFromUtc(utc);
    return FormatText("%02d:%02d:%02d %02d/%02d/%02d\n", t.hour, t.minute, t.second,
                      t.year - 2000, t.month, t.day);
}

bool WriteStartTimeFile(const std::filesystem::path& file, const SystemTime& utc,
                        std::string* why) {
    // Writes the UTC fields without conversion, unlike TimeButtonText, which converts to local
    // time.
    return WriteFileAtomically(file,
                               FormatText("%d %d %d %d %d %d\n", utc.year, utc.month, utc.day,
                                          utc.hour, utc.minute, utc.second),
                               why);
}
