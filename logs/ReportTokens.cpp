/*
 * Converts a block's text between dot codes and the pane's coloured tokens. kKinds is the single
 * table that ties each kind to its colour, code and fixed name, and every lookup here scans it.
 * CodesToTokens walks the text once, turning each code into "<", the coloured name and ">", and
 * merges neighbouring runs of equal colour. TokensToCodes joins the runs, keeps one colour per
 * character, and rebuilds a code from each bracket pair using the colour of the first character
 * inside it.
 */
#include "ReportTokens.h"

#include <cctype>

#include "VariableNames.h"

namespace {

struct KindInfo {
    TokenKind kind;
    TokenColour colour;
    const char* code;
    const char* name;  // the token's fixed name (formats only)
};

// All seven colours are distinct and none equals kPlainColour, so KindOfColour maps each back to
// exactly one kind. The near-blue ones differ by single steps, and changing one changes how
// existing pane text is read back.
constexpr KindInfo kKinds[] = {
    {TokenKind::kPositionText, {0, 1, 255}, ".P", "Pos[dddmm.mm]"},
    {TokenKind::kPositionDecimal, {1, 0, 255}, ".C", "Pos[ddd.dd]"},
    {TokenKind::kDayMonthYear, {1, 1, 255}, ".D", "dd/mm/yy"},
    {TokenKind::kMonthDayYear, {0, 0, 254}, ".N", "mm/dd/yy"},
    {TokenKind::kTimeOfDay, {0, 1, 254}, ".T", "hhmmss"},
    {TokenKind::kAverage, {255, 0, 0}, ".A", nullptr},
    {TokenKind::kLastValue, {0, 0, 255}, ".L", nullptr},
};

const KindInfo* InfoOf(TokenKind kind) {
    for (const KindInfo& k : kKinds)
        if (k.kind == kind) return &k;
    return nullptr;
}

// A run merges into the previous one when the colours match, so brackets join the plain text
// around them; empty text adds nothing.
void Append(std::vector<PaneRun>& runs, const std::string& text, TokenColour colour) {
    if (text.empty()) return;
    if (!runs.empty() && runs.back().colour == colour)
        runs.back().text += text;
    else
        runs.push_back({text, colour});
}

}  // namespace

TokenColour ColourOf(TokenKind kind) {
    const KindInfo* k = InfoOf(kind);
    return k != nullptr ? k->colour : kPlainColour;
}

TokenKind KindOfColour(TokenColour colour) {
    for (const KindInfo& k : kKinds)
        if (k.colour == colour) return k.kind;
    return TokenKind::kPlain;
}

const char* CodeOf(TokenKind kind) {
    const KindInfo* k = InfoOf(kind);
    return k != nullptr ? k->code : "";
}

TokenKind KindOfFieldName(const std::string& name) {
    for (const KindInfo& k : kKinds)
        if (k.name != nullptr && name == k.name) return k.kind;
    return TokenKind::kAverage;
}

std::vector<PaneRun> CodesToTokens(const std::string& text, const VariableNames& names) {
    std::vector<PaneRun> runs;
    std::string plain;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const KindInfo* match = nullptr;
        // Only the character after the period is compared, so a period followed by P, C, D, N, T,
        // A or L starts a code wherever it stands.
        if (text[i] == '.' && i + 1 < text.size())
            for (const KindInfo& k : kKinds)
                if (text[i + 1] == k.code[1]) match = &k;
        if (match == nullptr) {
            plain += text[i];
            continue;
        }
        std::size_t end = i + 2;
        std::string name;
        if (match->name == nullptr) {
            // The number's digits belong to the code; no digits is variable 0.
            long long n = 0;
            // Digits past the cap are still consumed, so they don't leak into the plain text. The
            // number stops growing at 1,000,000,000, and anything above kMaxNumber asks NameAt for
            // -1.
            while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) {
                if (n < 1'000'000'000) n = n * 10 + (text[end] - '0');
                ++end;
            }
            name = names.NameAt(n <= VariableNames::kMaxNumber ? static_cast<int>(n) : -1);
        } else {
            name = match->name;
        }
        // The earlier plain text and "<" go out in the plain colour, then the name in the kind's
        // colour. ">" is held back as plain text so that it merges with the text that follows.
        Append(runs, plain + "<", kPlainColour);
        plain.clear();
        Append(runs, name, match->colour);
        plain = ">";
        // i lands on the code's last character, and the loop's ++i moves past it.
        i = end - 1;
    }
    Append(runs, plain, kPlainColour);
    return runs;
}

std::optional<std::string> TokensToCodes(const std::vector<PaneRun>& runs,
                                         const VariableNames& names) {
    std::string text;
    std::vector<TokenColour> colours;
    for (const PaneRun& r : runs) {
        text += r.text;
        // One colour is stored per character of the joined text, so colours[k] is the colour of
        // text[k].
        colours.insert(colours.end(), r.text.size(), r.colour);
    }
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t open = text.find('<', i);
        if (open == std::string::npos) {
            out += text.substr(i);
            break;
        }
        const std::size_t close = text.find('>', open + 1);
        if (close == std::string::npos) return std::nullopt;
        out += text.substr(i, open - i);
        const std::string name = text.substr(open + 1, close - open - 1);
        // Only the first character inside the brackets decides the kind; empty brackets count as
        // plain.
        TokenKind kind = name.empty() ? TokenKind::kPlain : KindOfColour(colours[open + 1]);
        if (kind == TokenKind::kPlain) kind = TokenKind::kAverage;
        if (kind == TokenKind::kAverage || kind == TokenKind::kLastValue) {
            const int n = names.IndexOf(name);
            if (n >= 0) out += CodeOf(kind) + std::to_string(n);
        } else {
            // Fixed kinds write only their code; the text between their brackets is not checked.
            out += CodeOf(kind);
        }
        i = close + 1;
    }
    if (out.empty() || out.back() != '\n') out += '\n';
    return out;
}
