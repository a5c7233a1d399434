/*
 * Loads, edits and saves a plain-text table of high tides per port. Each port takes three lines: a
 * header with number, name, MHWS, MHWN and a yymmdd start date, then the times, then the heights
 * of consecutive high tides. Read builds HighWaterPort records from these lines, and Text writes
 * them back in the same layout, followed by a row of '=' and format notes, where Read stops. The
 * setters, Insert, Cut and Paste check their input first and mark the document modified only when
 * they succeed, and Write clears that mark after an atomic save.
 */
#include "HighWaterDoc.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "AtomicFile.h"
#include "CNumbers.h"
#include "TextLines.h"
#include "TypedNumber.h"
#include "UiServices.h"
#include "VariableDescriptor.h"

namespace {

// Lines are read whole, as the tide-port loader reads them (TidePorts.cpp).
constexpr std::size_t kLineChars = kWholeLine;

bool AllDigits(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}

// Reads the two characters starting at at as a number; SetDate has already checked that they are
// digits.
int Two(const std::string& s, std::size_t at) { return std::atoi(s.substr(at, 2).c_str()); }

}  // namespace

std::string HighWaterPort::DateText() const {
    // The month is held zero-based, so it is printed one higher, and each part is zero-padded to
    // two digits.
    return FormatText("%02d%02d%02d", year, month + 1, day);
}

bool VEdHWDoc::Read(const std::filesystem::path& file) {
    std::vector<TextLine> lines;
    if (!ReadTextLines(file, kLineChars, lines)) return false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!lines[i].raw.empty() && lines[i].raw[0] == '=') break;
        const auto& t = lines[i].tokens;
        // A line without exactly five tokens is not a port header and is skipped.
        if (t.size() != 5) continue;
        auto port = std::make_unique<HighWaterPort>();
        port->number = std::atoi(t[0].c_str());
        port->name = t[1];
        port->mhws = static_cast<float>(CAtoF(t[2].c_str()));
        port->mhwn = static_cast<float>(CAtoF(t[3].c_str()));
        const int v = std::atoi(t[4].c_str());
        // The date integer splits by hundreds: the last two digits are the day, the two before
        // them the month (stored one lower), and the rest the year.
        port->day = v % 100;
        port->month = (v / 100) % 100 - 1;
        port->year = v / 10000;
        static const std::vector<std::string> kNone;
        const auto& times = i + 1 < lines.size() ? lines[i + 1].tokens : kNone;
        const auto& heights = i + 2 < lines.size() ? lines[i + 2].tokens : kNone;
        // Times and heights pair up by position. Surplus tokens on the longer line are dropped,
        // and a missing line gives no entries.
        const std::size_t n = std::min(times.size(), heights.size());
        for (std::size_t k = 0; k < n; ++k) {
            auto e = std::make_unique<HighWaterEntry>();
            e->time = std::atoi(times[k].c_str());
            e->height = static_cast<float>(CAtoF(heights[k].c_str()));
            port->entries.push_back(std::move(e));
        }
        // Skips the two lines just used, whether or not they existed.
        i += 2;
        ports.push_back(std::move(port));
    }
    return true;
}

std::string VEdHWDoc::Text() const {
    std::string text;
    for (const auto& p : ports) {
        text += FormatText("%3d %s %4.1f %4.1f ", p->number, p->name.c_str(),
                           static_cast<double>(p->mhws), static_cast<double>(p->mhwn));
        text += p->DateText() + "\n";
        for (const auto& e : p->entries) text += FormatText(" %04d", e->time);
        text += "\n";
        for (const auto& e : p->entries) text += FormatText(" %4.1f", static_cast<double>(e->height));
        text += "\n\n";
    }
    // This row is where Read stops when the text is read back.
    text += std::string(49, '=') + "\n";
    text += "line 1:  port number, port name, MHWS, MHWN, startday as yymmdd\n";
    text += "line 2:  times of consecutive high tides\n";
    text += "line 3:  heights of consecutive high tides\n";
    text += "repeat lines 1-3\n\n";
    return text;
}

bool VEdHWDoc::Write(const std::filesystem::path& file) {
    std::string why;
    if (!WriteFileAtomically(file, Text(), &why)) {
        // On failure the reason is shown and the document stays marked modified.
        Ui().MessageBox("cannot write " + file.string() + ": " + why);
        return false;
    }
    modified = false;
    return true;
}

bool VEdHWDoc::SetDate(HighWaterPort& port, const std::string& text) {
    const std::size_t n = text.size();
    // Accepts dd, mmdd or yymmdd. When only the day is given, the port's current month is kept,
    // made one-based so it passes the same range check; for "0412" the day is 12 and the month 4,
    // stored as 3.
    if ((n != 2 && n != 4 && n != 6) || !AllDigits(text)) return false;
    const int day = Two(text, n - 2);
    const int month = n >= 4 ? Two(text, n - 4) : port.month + 1;
    if (day < 1 || day > 31 || month < 1 || month > 12) return false;
    modified = true;
    port.day = day;
    port.month = month - 1;
    if (n == 6) port.year = Two(text, 0);
    return true;
}

bool VEdHWDoc::SetTime(HighWaterEntry& entry, const std::string& text) {
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    // Text is refused only when it has no leading number; trailing characters are ignored, so
    // "930x" sets 930.
    if (end == text.c_str()) return false;
    modified = true;
    entry.time = static_cast<int32_t>(v);
    return true;
}

bool VEdHWDoc::SetHeight(HighWaterEntry& entry, const std::string& text) {
    const std::optional<float> v = ReadTypedFloat(text);
    if (!v) return false;
    modified = true;
    entry.height = *v;
    return true;
}

std::string VEdHWDoc::TimeText(const HighWaterEntry& e) { return FormatText("%04d", e.time); }
std::string VEdHWDoc::HeightText(const HighWaterEntry& e) {
    return FormatText("%4.1f", static_cast<double>(e.height));
}

bool VEdHWDoc::Insert(HighWaterPort& port, std::size_t index,
                      std::unique_ptr<HighWaterEntry> entry) {
    // An index past the end appends.
    if (port.entries.size() >= kMaxEntries || !entry) return false;
    modified = true;
    index = std::min(index, port.entries.size());
    port.entries.insert(port.entries.begin() + static_cast<std::ptrdiff_t>(index), std::move(entry));
    return true;
}

bool VEdHWDoc::Cut(HighWaterPort& port, std::size_t index) {
    // A port's last entry cannot be cut, so each port keeps at least one; the cut entry replaces
    // whatever the clipboard held.
    if (port.entries.size() <= 1 || index >= port.entries.size()) return false;
    modified = true;
    clipboard = std::move(port.entries[index]);
    port.entries.erase(port.entries.begin() + static_cast<std::ptrdiff_t>(index));
    return true;
}

bool VEdHWDoc::Paste(HighWaterPort& port, std::size_t index) {
    if (!clipboard || port.entries.size() >= kMaxEntries) return false;
    // The clipboard entry is moved into the port, so the clipboard is empty after one paste.
    return Insert(port, index, std::move(clipboard));
}
