/*
 * Reads and writes the start tools' small text files. These are the start file (the two line ends,
 * the flags and the countdown end), the beam file of key=value lines, the start-time line and the
 * buoy log lines. Parsing works on text, so it can be checked without files; the Read functions
 * only add loading the whole file first. The start file is read field by field and stops at the
 * first bad field, and fieldsRead tells how far it got.
 */
#include "StartFiles.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "CNumbers.h"
#include "Tokenizers.h"
#include "VariableDescriptor.h"

namespace {

constexpr std::size_t kLongestWord = 31;
constexpr std::size_t kBeamLineLength = 254;
// The countdown end is a time of day somewhere between 1970 and the year 9999.
constexpr long long kLatestTime = 253402300799LL;

std::optional<std::string> ReadWhole(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// The next white-space separated word, or nullopt at the end.
std::optional<std::string_view> NextWord(std::string_view& text) {
    std::size_t i = 0;
    while (i < text.size() && IsSpace(text[i])) ++i;
    std::size_t j = i;
    while (j < text.size() && !IsSpace(text[j])) ++j;
    // Nothing but white space is left, so the text is emptied and later calls also end.
    if (i == j) {
        text = {};
        return std::nullopt;
    }
    const std::string_view word = text.substr(i, j - i);
    // Only the word is removed; the separator after it is skipped by the next call.
    text.remove_prefix(j);
    return word;
}

std::optional<long long> WholeNumber(std::string_view word, long long lo, long long hi) {
    const std::string s(word);
    char* end = nullptr;
    // Cleared first, so an ERANGE seen below comes from this strtoll call.
    errno = 0;
    const long long v = std::strtoll(s.c_str(), &end, 10);
    // "12x", an empty word and 40000 given for the flags (outside int16) are all rejected.
    if (end == s.c_str() || *end != '\0' || errno == ERANGE || v < lo || v > hi) return std::nullopt;
    return v;
}

}  // namespace

StartFileContents ParseStartFile(std::string_view text) {
    StartFileContents c;
    for (int field = 0; field < 6; ++field) {
        const auto word = NextWord(text);
        // A missing or over-long word ends the parse with the fields read so far. For "a b c d 5",
        // fieldsRead is 5 and countdownEnd keeps its default.
        if (!word || word->size() > kLongestWord) return c;
        const std::string w(*word);
        switch (field) {
            case 0: c.portEnd.SetLatitudeText(w.c_str()); break;
            case 1: c.portEnd.SetLongitudeText(w.c_str()); break;
            case 2: c.starboardEnd.SetLatitudeText(w.c_str()); break;
            case 3: c.starboardEnd.SetLongitudeText(w.c_str()); break;
            case 4: {
                const auto v = WholeNumber(w, INT16_MIN, INT16_MAX);
                if (!v) return c;
                c.flags = static_cast<int16_t>(*v);
                break;
            }
            default: {
                const auto v = WholeNumber(w, 0, kLatestTime);
                if (!v) return c;
                c.countdownEnd = *v;
                break;
            }
        }
        // This counts only fields that were stored, so fieldsRead is the number of leading fields
        // accepted.
        c.fieldsRead = field + 1;
    }
    return c;
}

std::optional<StartFileContents> ReadStartFile(const std::filesystem::path& file) {
    const auto text = ReadWhole(file);
    if (!text) return std::nullopt;
    return ParseStartFile(*text);
}

std::string FormatStartFile(const position& portEnd, const position& starboardEnd, int16_t flags,
                            int64_t countdownEnd) {
    position port(portEnd), stbd(starboardEnd);  // the texts are formatted into copies
    std::string out = std::string(port.LatitudeText()) + "\n" + port.LongitudeText() + "\n";
    out += std::string(stbd.LatitudeText()) + "\n" + stbd.LongitudeText() + "\n";
    // The flags are written as a signed 16-bit number, the range ParseStartFile accepts back.
    out += FormatText("%hd\n%lld\n", flags, static_cast<long long>(countdownEnd));
    return out;
}

BeamFileContents ParseBeamFile(std::string_view text) {
    BeamFileContents c;
    std::istringstream in{std::string(text)};
    std::string line;
    while (std::getline(in, line)) {
        if (line.size() > kBeamLineLength) line.resize(kBeamLineLength);
        if (!line.empty() && line.front() == '\n') line.erase(0, 1);
        while (!line.empty() && line.back() == '\r') line.pop_back();
        char* fields[11] = {};
        // The line must split into exactly a key and a value, so "beam=1=2" is skipped.
        if (SplitFields(line.data(), fields, "=", 10, 11) != 2) continue;
        char* end = nullptr;
        const float v = CStrToF(fields[1], &end);
        // A number need only begin the value. Unlike the table reader, text after it is not
        // checked.
        if (end == fields[1] || !std::isfinite(v)) continue;
        const std::string_view key = fields[0];
        // Keys match by prefix, so "beamwidth" also sets beam. A later matching line overrides an
        // earlier one, and keys that never appear keep the defaults.
        if (key.substr(0, 4) == "beam")
            c.beam = v;
        else if (key.substr(0, 7) == "GPStoCL")
            c.gpsToCentreline = v;
    }
    return c;
}

std::optional<BeamFileContents> ReadBeamFile(const std::filesystem::path& file) {
    const auto text = ReadWhole(file);
    if (!text) return std::nullopt;
    return ParseBeamFile(*text);
}

std::string FormatBeamFile(float beam, float gpsToCentreline) {
    // One decimal is written: a beam of 3.46 is stored as 3.5.
    return FormatText("beam=%.1f\nGPStoCL=%.1f\n", static_cast<double>(beam),
                      static_cast<double>(gpsToCentreline));
}

std::string FormatStartTimeFile(const SystemTime& t) {
    // Six unpadded numbers separated by spaces, in the order year, month, day, hour, minute,
    // second.
    return FormatText("%d %d %d %d %d %d\n", t.year, t.month, t.day, t.hour, t.minute, t.second);
}

std::string FormatBuoyLines(std::time_t localTime, const position& portEnd,
                            const position& starboardEnd) {
    std::tm local{};
    // The log uses the machine's local time. %j gives the day of the year as 001 to 366.
    localtime_r(&localTime, &local);
    char when[32];
    std::strftime(when, sizeof when, "%j %H:%M:%S", &local);
    position port(portEnd), stbd(starboardEnd);
    // Both buoy lines carry the same timestamp.
    return FormatText("%s %s %s portbuoy\n", when, port.LatitudeText(), port.LongitudeText()) +
           FormatText("%s %s %s stbdbuoy\n", when, stbd.LatitudeText(), stbd.LongitudeText());
}
