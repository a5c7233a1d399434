/*
 * Reads the line kinds of the report definition. It tells ".F" and ".I" lines apart, takes a file
 * line's name and ON word, and turns an interval word into seconds. ReadReportLine returns lines
 * in bounded pieces, so a line longer than kReportLineChars comes back as several lines. It also
 * records whether a line end closed the line, so the editor can write it back as read. NextWord
 * consumes what it scans, so repeated calls walk the words in order.
 */
#include "ReportLines.h"

#include <algorithm>
#include <cctype>

#include "TextUtil.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The words of text, split at blanks and tabs.
std::string_view NextWord(std::string_view& text) {
    std::size_t start = 0;
    while (start < text.size() && IsBlank(text[start])) ++start;
    std::size_t end = start;
    while (end < text.size() && !IsBlank(text[end])) ++end;
    const std::string_view word = text.substr(start, end - start);
    // Cutting at the word's end, not past the blanks after it, leaves the next call to skip them.
    // A line of only blanks gives an empty word and leaves text empty.
    text.remove_prefix(end);
    return word;
}

}  // namespace

bool IsFileLine(std::string_view line) { return line.size() >= 2 && line.substr(0, 2) == ".F"; }

bool IsIntervalLine(std::string_view line) {
    return line.size() >= 2 && line.substr(0, 2) == ".I";
}

ReportFileLine ParseFileLine(std::string_view line) {
    ReportFileLine result;
    // The min keeps substr from throwing on a line shorter than two characters.
    std::string_view rest = line.substr(std::min<std::size_t>(2, line.size()));
    result.name = std::string(NextWord(rest));
    std::string second(NextWord(rest));
    std::transform(second.begin(), second.end(), second.begin(),
                   [](unsigned char c) { return static_cast<char>(AsciiUpper(c)); });
    // A line that names no file is never on, whatever follows.
    result.on = !result.name.empty() && second == "ON";
    return result;
}

std::string IntervalWord(std::string_view line) {
    std::string_view rest = line.substr(std::min<std::size_t>(2, line.size()));
    return std::string(NextWord(rest));
}

long IntervalSeconds(std::string_view word) {
    // Characters beyond kIntervalWordChars are dropped before any digit is read.
    word = word.substr(0, std::min(word.size(), kIntervalWordChars));
    std::size_t digits = 0;
    while (digits < word.size() && word[digits] >= '0' && word[digits] <= '9') ++digits;
    const std::string_view text = word.substr(0, digits);
    // From the right: seconds, minutes, then every digit before them is hours.
    auto value = [](std::string_view d) {
        long long v = 0;
        // Each part is capped as it grows, so a long digit run cannot overflow.
        for (char c : d) v = std::min<long long>(v * 10 + (c - '0'), kMaxIntervalSeconds);
        return v;
    };
    const std::size_t n = text.size();
    // With "10000" (n 5), seconds come from "00", minutes from "00" and hours from "1", giving
    // 3600. With "130" (n 3), seconds come from "30" and minutes from "1", giving 90.
    const long long seconds = value(text.substr(n >= 2 ? n - 2 : 0));
    const long long minutes = n > 2 ? value(text.substr(n >= 4 ? n - 4 : 0, n >= 4 ? 2 : n - 2))
                                    : 0;
    const long long hours = n > 4 ? value(text.substr(0, n - 4)) : 0;
    const long long total = std::min<long long>((hours * 60 + minutes) * 60 + seconds,
                                                kMaxIntervalSeconds);
    // A word with no digits, or only zeros, totals 0 here and becomes the one-second minimum.
    return total < 1 ? 1 : static_cast<long>(total);
}

std::optional<std::string> ReadReportLine(std::FILE* file, std::string* lineEnd) {
    if (lineEnd != nullptr) lineEnd->clear();
    std::string line;
    int c = 0;
    bool any = false;
    // The length test comes before fgetc, so a full line stops without taking a character that
    // belongs to the next piece.
    while (line.size() < kReportLineChars && (c = std::fgetc(file)) != EOF) {
        any = true;
        if (c == '\n') {
            // A CR just before the LF belongs to a CR LF end and is dropped; every recorded end is
            // LF alone.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (lineEnd != nullptr) *lineEnd = "\n";
            return line;
        }
        line += static_cast<char>(c);
    }
    // nullopt comes only when not one character was read. A last line without a line end still
    // returns, with lineEnd left empty.
    if (!any) return std::nullopt;
    if (line.size() >= kReportLineChars) {
        // A line end right after a full line belongs to it, not to an empty line of its own.
        c = std::fgetc(file);
        if (c == '\r') {
            const int next = std::fgetc(file);
            // A CR without a following LF counts as the line end, and the character after it is
            // pushed back for the next call.
            if (next != '\n' && next != EOF) std::ungetc(next, file);
            if (lineEnd != nullptr) *lineEnd = "\n";
        } else if (c == '\n') {
            // A full line ending in CR had its CR LF end split across the limit, so that CR is
            // dropped.
            if (line.back() == '\r') line.pop_back();
            if (lineEnd != nullptr) *lineEnd = "\n";
        } else if (c != EOF) {
            // Any other character starts the next piece, so it goes back to the stream.
            std::ungetc(c, file);
        }
    }
    return line;
}
