/*
 * Implements the editor's model of the report definition. Read builds file and interval items from
 * the definition's lines, Text flattens them back, and Write stores that text after copying the
 * old file to the backup. Template lines keep the line ends they were read with, while ".F" and
 * ".I" lines are always written with LF. The add and remove calls change the owned item lists
 * directly. ProposeFileName and FileLabelFrom build labels for new files, and QuickSetupTextsFor
 * turns quick set-up entries into a header and a row of codes.
 */
#include "ReportText.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "AtomicFile.h"
#include "ReportLines.h"
#include "ReportTokens.h"

namespace {

// Every interval made in the editor starts with this one line, its line end included, so a new
// block is never empty.
constexpr char kNewIntervalLine[] = "Add your own logging information here.\n";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Decimal digits without leading zeros ("0" for none), and one added to them.
std::string StripZeros(const std::string& digits) {
    // A run of only zeros becomes "0", so that Greater can compare numbers by length.
    const std::size_t first = digits.find_first_not_of('0');
    return first == std::string::npos ? "0" : digits.substr(first);
}

bool Greater(const std::string& a, const std::string& b) {
    // Equal-length digit strings without leading zeros sort the same as text, so numbers of any
    // length compare without converting: "10" beats "9" by length.
    return a.size() != b.size() ? a.size() > b.size() : a > b;
}

// Adds one from the right, carrying through nines: "129" gives "130" and "99" gives "100".
std::string PlusOne(std::string n) {
    for (std::size_t i = n.size(); i-- > 0;) {
        if (n[i] != '9') {
            ++n[i];
            return n;
        }
        n[i] = '0';
    }
    return "1" + n;
}

}  // namespace

ReportIntervalItem* ReportFileItem::AddInterval(std::string text) {
    auto item = std::make_unique<ReportIntervalItem>(std::move(text));
    item->lines.push_back(kNewIntervalLine);
    item->SetNewFlag();
    m_intervals.push_back(std::move(item));
    return m_intervals.back().get();
}

void ReportFileItem::RemoveInterval(const ReportIntervalItem* item) {
    // The item is matched by address and destroyed, so pointers to it must not be used afterwards.
    // An item not in the list leaves the list unchanged.
    std::erase_if(m_intervals, [item](const auto& i) { return i.get() == item; });
}

void ReportText::Read(const std::filesystem::path& file) {
    m_files.clear();
    // Binary mode avoids any text-mode translation, so ReadReportLine sees the CR of a CR LF end
    // itself.
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (f == nullptr) return;
    ReportFileItem* current = nullptr;
    ReportIntervalItem* interval = nullptr;
    std::string end;
    while (const auto line = ReadReportLine(f, &end)) {
        if (IsFileLine(*line)) {
            // The label is everything after ".F", blanks and ON included, so Text writes the line
            // back unchanged.
            m_files.push_back(std::make_unique<ReportFileItem>(line->substr(2)));
            current = m_files.back().get();
            interval = nullptr;
        } else if (current == nullptr) {
            continue;
        } else if (IsIntervalLine(*line)) {
            current->m_intervals.push_back(std::make_unique<ReportIntervalItem>(line->substr(2)));
            interval = current->m_intervals.back().get();
        } else if (interval != nullptr) {
            // Each template line keeps the end it was read with. A last line without an end stays
            // without one, and Text adds none.
            interval->lines.push_back(*line + end);
        }
    }
    std::fclose(f);
}

std::string ReportText::Text() const {
    std::string text;
    for (const auto& file : m_files) {
        // ".F" and ".I" lines get LF here, whatever end they were read with.
        text += ".F" + file->Label() + "\n";
        for (const auto& interval : file->Intervals()) {
            text += ".I" + interval->IntervalText() + "\n";
            for (const std::string& line : interval->lines) text += line;
        }
    }
    return text;
}

bool ReportText::Write(const std::filesystem::path& file, const std::filesystem::path& backup,
                       std::string* why) const {
    std::error_code ec;
    // Only a file is kept: a folder in its place is no definition, and the write below tells.
    if (std::filesystem::is_regular_file(file, ec)) {
        // The backup is overwritten each time, so it holds only the definition this write
        // replaces.
        std::filesystem::copy_file(file, backup, std::filesystem::copy_options::overwrite_existing,
                                   ec);
        // A failed backup stops the write, so the old definition is never replaced without a copy.
        if (ec) {
            if (why != nullptr) *why = "cannot keep " + backup.string() + ": " + ec.message();
            return false;
        }
    }
    std::string reason;
    if (!WriteFileAtomically(file, Text(), &reason)) {
        if (why != nullptr) *why = "cannot write " + file.string() + ": " + reason;
        return false;
    }
    return true;
}

ReportFileItem* ReportText::AddFile(const std::string& typed) {
    m_files.push_back(std::make_unique<ReportFileItem>(FileLabelFrom(typed)));
    return m_files.back().get();
}

void ReportText::RemoveFile(const ReportFileItem* item) {
    std::erase_if(m_files, [item](const auto& f) { return f.get() == item; });
}

std::string ReportText::ProposeFileName() const {
    bool anyNumber = false;
    std::string best, prefix, suffix, lastBase, lastEnding;
    bool anyLabel = false;
    for (const auto& file : m_files) {
        const std::string& label = file->Label();
        if (label.empty()) continue;
        // The ending runs from the last period, so " ON" stays in it: " race2.log ON" splits into
        // the base " race2" and the ending ".log ON".
        const std::size_t dot = label.rfind('.');
        const std::string base = dot == std::string::npos ? label : label.substr(0, dot);
        const std::string ending = dot == std::string::npos ? "" : label.substr(dot);
        anyLabel = true;
        lastBase = base;
        lastEnding = ending;
        std::size_t start = base.size();
        while (start > 0 && IsDigit(base[start - 1])) --start;
        // A base with no trailing digits only updates the last label and takes no part in the
        // number search.
        if (start == base.size()) continue;
        const std::string number = StripZeros(base.substr(start));
        // Only a strictly greater number replaces the best, so on a tie the first label wins;
        // "race09" and "race9" tie, because zeros are stripped first.
        if (!anyNumber || Greater(number, best)) {
            anyNumber = true;
            best = number;
            prefix = base.substr(0, start);
            suffix = ending;
        }
    }
    if (anyNumber) return prefix + PlusOne(best) + suffix;
    if (anyLabel) return lastBase + "1" + lastEnding;
    return "File1.log";
}

std::string FileLabelFrom(std::string typed) {
    if (typed.empty() || typed.front() != ' ') typed.insert(typed.begin(), ' ');
    // A period anywhere in the name, not only in an ending, keeps ".log" from being added.
    if (typed.find('.') == std::string::npos) typed += ".log";
    return typed;
}

bool IntervalLabelAccepted(const std::string& typed) {
    // Each scan stops at the terminating NUL that c_str provides.
    const char* p = typed.c_str();
    while (*p == ' ' || *p == '\t') ++p;
    // The sign is skipped but not weighed, so "-5" is accepted just like "5".
    if (*p == '+' || *p == '-') ++p;
    bool nonZero = false;
    for (; IsDigit(*p); ++p)
        if (*p != '0') nonZero = true;
    return nonZero;
}

QuickSetupTexts QuickSetupTextsFor(const std::vector<std::string>& entries) {
    QuickSetupTexts texts;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::string& e = entries[i];
        if (i > 0) {
            texts.header += ',';
            texts.row += ',';
        }
        texts.header += e;
        const TokenKind kind = KindOfFieldName(e);
        // A variable goes in as its bracketed name, since no variable numbers are at hand here;
        // fixed fields take their code. For example, "hhmmss" and "Speed" give the row
        // ".T,<Speed>".
        texts.row += kind == TokenKind::kAverage ? "<" + e + ">" : std::string(CodeOf(kind));
    }
    return texts;
}
