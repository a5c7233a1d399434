/*
 * Reads and writes the router's plan text. A cursor over whitespace tokens feeds ParsePlanFile,
 * which fills the numeric header and then the wind and current tables in order, and afterwards
 * scans the remaining lines for key=value settings. FormatPlanFile writes the same order back
 * through fixed-size snprintf buffers. Two helpers turn the time and date texts into minute
 * counts. Parsing stops at the first token that fails, so everything after it keeps its default
 * and a truncated file still yields a plan.
 */
#include "PlanFile.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>

#include "CNumbers.h"
#include "TideTables.h"

namespace {

// Whitespace tokens with the line each ends on, so that the key lines after the tables can be
// found.
class Tokens {
public:
    // m_at is the offset just past the last consumed token; Peek only looks ahead and never moves
    // it.
    explicit Tokens(std::string_view text) : m_text(text) {}
    // Skips whitespace from m_at and returns nullopt when only whitespace remains; otherwise
    // returns a view into the original text, so that Next can recover the token's offset from the
    // view's pointer.
    std::optional<std::string_view> Peek() {
        std::size_t at = m_at;
        while (at < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[at]))) ++at;
        if (at == m_text.size()) return std::nullopt;
        std::size_t end = at;
        while (end < m_text.size() && !std::isspace(static_cast<unsigned char>(m_text[end]))) ++end;
        return m_text.substr(at, end - at);
    }
    std::optional<std::string_view> Next() {
        auto t = Peek();
        // The token's offset is its pointer minus the text start, and adding its size puts m_at
        // just past it: a token "30" at offset 4 leaves m_at at 6.
        if (t) m_at = static_cast<std::size_t>(t->data() - m_text.data()) + t->size();
        return t;
    }
    std::optional<int> Int() {
        auto t = Peek();
        if (!t) return std::nullopt;
        int v = 0;
        const char* b = t->data();
        // from_chars does not accept a leading '+', so it is skipped here; a '-' is left for
        // from_chars to read.
        if (*b == '+') ++b;
        const auto r = std::from_chars(b, t->data() + t->size(), v);
        // A token that is only partly numeric, such as "12ab", still gives 12, because r.ptr only
        // has to move; the whole token is then consumed. A failure leaves the token in place.
        if (r.ec != std::errc() || r.ptr == b) return std::nullopt;
        Next();
        return v;
    }
    std::optional<float> Float() {
        auto t = Peek();
        if (!t) return std::nullopt;
        // The copy ends where the token ends, so the parse cannot run on into the following text.
        const std::string s(*t);
        char* end = nullptr;
        const float v = CStrToF(s.c_str(), &end);
        if (end == s.c_str()) return std::nullopt;
        Next();
        return v;
    }
    /// The text after the end of the line of the last token read.
    std::string_view RestAfterLine() const {
        // The search starts just past the last token read, so the key lines begin on the next
        // line; when the last token sits on a final line without a newline, nothing is left.
        const std::size_t nl = m_text.find('\n', m_at);
        return nl == std::string_view::npos ? std::string_view() : m_text.substr(nl + 1);
    }

private:
    std::string_view m_text;
    std::size_t m_at = 0;
};

// Appends count triples of time, speed and direction. It returns false at the first missing or
// non-numeric field and keeps the entries already appended. A count of zero or less reads nothing
// and succeeds.
bool ReadTable(Tokens& in, int count, std::vector<PlanTableEntry>* out) {
    for (int i = 0; i < count; ++i) {
        const auto t = in.Next();
        if (!t) return false;
        PlanTableEntry e;
        e.time = std::string(*t);
        const auto s = in.Float();
        if (!s) return false;
        const auto d = in.Float();
        if (!d) return false;
        e.speed = *s;
        e.direction = *d;
        out->push_back(e);
    }
    return true;
}

void AppendTable(std::string& out, const std::vector<PlanTableEntry>& table) {
    char line[96];
    for (const auto& e : table) {
        CSnprintf(line, sizeof line, "%.15s %6.1f %5.0f\n", e.time.c_str(), e.speed, e.direction);
        out += line;
    }
}

}  // namespace

PlanFile ParsePlanFile(std::string_view text) {
    PlanFile plan;
    Tokens in(text);
    // Each required token in turn; the first that is missing ends the token part.
    [&] {
        if (auto v = in.Int()) plan.legOffset = *v; else return;
        if (auto t = in.Next()) plan.date = std::string(*t); else return;
        if (auto t = in.Next()) plan.time = std::string(*t); else return;
        if (auto v = in.Int()) plan.step = *v; else return;
        if (auto v = in.Int()) plan.steps = *v; else return;
        if (auto v = in.Float()) plan.firstHeading = *v; else return;
        if (auto v = in.Float()) plan.headingIncrement = *v; else return;
        if (auto v = in.Int()) plan.headingCount = *v; else return;
        // A missing wind count, or a table that is cut short, stops here; the entries read so far
        // stay in plan.wind.
        const auto w = in.Int();
        if (!w || !ReadTable(in, *w, &plan.wind)) return;
        // The optional is stored even when it is empty, so nullopt records a file that has no
        // mode.
        plan.currentMode = in.Int();
        if (!plan.currentMode) return;
        const auto c = in.Int();
        // The result of the current table's read is not needed, because it is the last token step
        // either way.
        if (c && *c > 0) ReadTable(in, *c, &plan.current);
    }();
    // Key lines are looked for only after the line on which token reading stopped, so a key
    // written on that same line is never seen.
    std::string_view rest = in.RestAfterLine();
    while (!rest.empty()) {
        const std::size_t nl = rest.find('\n');
        std::string_view line = rest.substr(0, nl);
        rest = nl == std::string_view::npos ? std::string_view() : rest.substr(nl + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        std::vector<std::string_view> fields;
        std::size_t at = 0;
        // A line with more than one '=' yields three or more fields and is skipped below, so
        // "windfile=a=b" sets nothing.
        while (fields.size() < 10) {
            const std::size_t eq = line.find('=', at);
            fields.push_back(line.substr(at, eq == std::string_view::npos ? std::string_view::npos : eq - at));
            if (eq == std::string_view::npos) break;
            at = eq + 1;
        }
        if (fields.size() != 2) continue;
        const std::string value(fields[1]);
        if (fields[0] == "windfile") plan.windFile = value;
        else if (fields[0] == "currfile") plan.currentFile = value;
        else if (fields[0] == "routetofinish") plan.routeToFinish = std::atoi(value.c_str());
    }
    return plan;
}

std::string FormatPlanFile(const PlanFile& plan) {
    std::string out;
    char line[256];
    // %.32s bounds the date and time so that the first line fits the 256-byte buffer.
    CSnprintf(line, sizeof line, "%d\n%.32s %.32s %d %d\n", plan.legOffset, plan.date.c_str(),
              plan.time.c_str(), plan.step, plan.steps);
    out += line;
    // %03.0f rounds the heading to whole degrees and pads it with zeros, so 5.4 is written as
    // "005".
    CSnprintf(line, sizeof line, "%03.0f %02.0f %d\n\n%d\n", plan.firstHeading,
              plan.headingIncrement, plan.headingCount, static_cast<int>(plan.wind.size()));
    out += line;
    AppendTable(out, plan.wind);
    // A missing mode is written as 0, so reading the file back gives mode 0 rather than nullopt.
    const int mode = plan.currentMode.value_or(0);
    CSnprintf(line, sizeof line, "\n%d %d\n", mode, static_cast<int>(plan.current.size()));
    out += line;
    AppendTable(out, plan.current);
    if (plan.windFile && !plan.windFile->empty()) out += "windfile=" + *plan.windFile + "\n";
    if (mode == 1 && plan.currentFile && !plan.currentFile->empty())
        out += "currfile=" + *plan.currentFile + "\n";
    // Any nonzero value is written as 1.
    if (plan.routeToFinish.value_or(0) != 0) out += "routetofinish=1\n";
    return out;
}

int ParseTimeText(std::string_view t) {
    const auto d = [&](std::size_t i) { return t[i] - '0'; };
    switch (t.size()) {
    case 2: return d(0) * 10 + d(1);
    case 3: return d(0) * 60 + d(1) * 10 + d(2);
    // For example, "1230" gives (1*10+2)*60 + 3*10 + 0 = 750, and "930" under the 3-character case
    // gives 9*60 + 30 = 570.
    case 4: return (d(0) * 10 + d(1)) * 60 + d(2) * 10 + d(3);
    case 5: return d(0) * 1440 + (d(1) * 10 + d(2)) * 60 + d(3) * 10 + d(4);
    case 6: return (d(0) * 10 + d(1)) * 1440 + (d(2) * 10 + d(3)) * 60 + d(4) * 10 + d(5);
    default: return t.empty() ? 0 : d(0);
    }
}

int ParseDateText(std::string_view text) {
    const long n = std::strtol(std::string(text).c_str(), nullptr, 10);
    // Years past 2089 are no date the program writes; such a date is held at 2089 so
    // that the minute count stays within its 32 bits.
    const int day = static_cast<int>(n % 100);
    const int month = static_cast<int>((n / 100) % 100);
    // For example, 1240315 gives day 15, month 3 and 124 years; a negative n is held at year 0,
    // with a day of at least 1.
    const long years = n / 10000;
    if (n < 0 || years > 189) return DateToMinutes(n < 0 ? 0 : 189, month - 1, day < 1 ? 1 : day);
    // The month is passed zero-based, so March (3) goes in as 2.
    return DateToMinutes(static_cast<int32_t>(years), month - 1, day);
}
