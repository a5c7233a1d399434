/*
 * Implements the calibration kinds. The linear kinds take slope and offset from the two points on
 * the file's first line, and the angle kinds apply that line and then bring the result into range.
 * Adjust rereads the whole file, works out new points from a changed slope or offset, and rewrites
 * only the first line. The in-memory line changes only once that write succeeds. The expression
 * kinds reuse the line, then parse the remaining lines into terms that Evaluate applies in file
 * order; a table term collects the point lines that follow it.
 */
#include "CalibrationKinds.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "AtomicFile.h"
#include "CNumbers.h"
#include "FloatValue.h"
#include "TextUtil.h"
#include "Tokenizers.h"
#include "VariableAccess.h"
#include "WholeFile.h"

namespace {

/// The four numbers of a calibration file's first line: kind x1 y1 x2 y2.
struct FirstLine {
    int kind = 0;
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

/// Reads "%d %f %f %f %f" from the first line; the count of fields read (0 when the file cannot
/// be opened).
int ReadFirstLine(const std::filesystem::path& file, FirstLine& line) {
    std::FILE* f = std::fopen(file.c_str(), "r");
    if (!f) return 0;
    const int n = CFscanf(f, "%d %f %f %f %f", &line.kind, &line.x1, &line.y1, &line.x2,
                          &line.y2);
    std::fclose(f);
    // CFscanf gives a negative count for an empty file; it is mapped to 0 so callers can compare a
    // plain field count.
    return n < 0 ? 0 : n;
}

}  // namespace

// ---- identity ----

IdentityCalibration::IdentityCalibration(std::filesystem::path file)
    : CalibrationFunction(std::move(file), 0) {}
int IdentityCalibration::GetValue(float*, int, int) { return 0; }
bool IdentityCalibration::Adjust(float, int, int) { return false; }
float IdentityCalibration::Evaluate(float x) { return x; }

// ---- linear kinds ----

LinearCalibration::LinearCalibration(std::filesystem::path file)
    : CalibrationFunction(std::move(file), 0) {
    FirstLine line;
    // An unreadable file leaves both x values at 0, so the equal-x check keeps the identity.
    ReadFirstLine(m_fileName, line);
    if (line.x2 != line.x1) {
        // For example, points (0, 1) and (10, 21) give slope (21 - 1) / (10 - 0) = 2 and offset 1
        // - 0 * 2 = 1.
        m_slope = (line.y2 - line.y1) / (line.x2 - line.x1);
        m_offset = line.y1 - line.x1 * m_slope;
    }
    // Equal x values define no line: keep the identity rather than an infinite slope.
}

float LinearCalibration::Evaluate(float x) { return m_offset + m_slope * x; }

int LinearCalibration::GetValue(float* out, int adjustKind, int variable) {
    switch (adjustKind) {
    case kAdjustValueAtFirstPoint: {
        FirstLine line;
        // The value at the first point is read back from the file rather than from m_offset, so
        // kind, x1 and y1 must all parse.
        if (ReadFirstLine(m_fileName, line) < 3) return 0;
        *out = line.y1;
        return 1;
    }
    case kAdjustGain:
        *out = m_slope;
        return 1;
    case kAdjustPresentReading: {
        const auto v = FindVariableValue(variable);
        if (!v) return 0;
        *out = *v;
        return 1;
    }
    // Every kind not listed above, kAdjustInverseGain among them, reports 1 / slope.
    default:
        // A zero slope has no inverse gain to show.
        if (m_slope == 0.0f) return 0;
        *out = 1.0f / m_slope;
        return 1;
    }
}

bool LinearCalibration::Adjust(float value, int adjustKind, int variable) {
    // Read the whole file: its first line gives the stored points, the rest is kept as it is.
    const auto read = ReadWholeFile(m_fileName);
    if (!read) return false;
    const std::string& text = *read;
    // A file without a newline is all first line and has no rest to keep.
    const std::size_t eol = text.find('\n');
    const std::string first = text.substr(0, eol);
    const std::string rest = eol == std::string::npos ? std::string() : text.substr(eol + 1);
    FirstLine line;
    // All five numbers must parse; otherwise nothing is written.
    if (CSscanf(first.c_str(), "%d %f %f %f %f", &line.kind, &line.x1, &line.y1, &line.x2,
                &line.y2) != 5)
        return false;

    float slope = m_slope;
    float offset = m_offset;
    switch (adjustKind) {
    case kAdjustPresentReading: {
        const auto present = FindVariableValue(variable);
        if (!present) return false;
        // r is the raw input behind the present reading, found by inverting the current line (x2
        // is used when the slope is too near 0 to invert). With slope 2 and offset 1, a present
        // reading of 21 gives r = 10; then x1 = 0, y1 = 1 and a value of 31 give slope 3 and
        // offset 1.
        const float r = std::fabs(slope) >= 1e-6f ? (*present - offset) / slope : line.x2;
        // An r this close to x1 would put both points at almost the same x, so the adjustment is
        // refused.
        if (std::fabs(r - line.x1) < 0.01f) return false;
        slope = (value - line.y1) / (r - line.x1);
        offset = line.y1 - line.x1 * slope;
        break;
    }
    case kAdjustInverseGain:
        // An inverse gain this close to 0 would give a huge slope, so it is refused.
        if (std::fabs(value) < 0.0001f) return false;
        slope = 1.0f / value;
        break;
    case kAdjustGain:
        slope = value;
        break;
    // This shifts the line so that its value at x1 becomes value; a stored y1 of 1 and a value of
    // 4 raise the offset by 3.
    default:
        offset = offset + (value - line.y1);
        break;
    }

    // The points are moved onto the new line while x1 is kept. An inverse-gain change keeps y2 and
    // moves x2; every other kind keeps x2 and moves y2.
    line.y1 = line.x1 * slope + offset;
    if (adjustKind == kAdjustInverseGain) line.x2 = (line.y2 - offset) / slope;
    else line.y2 = line.x2 * slope + offset;

    char head[160];
    CSnprintf(head, sizeof head, "%d %8.4f %8.4f %8.4f %8.4f\n", line.kind, line.x1, line.y1,
              line.x2, line.y2);
    // Slope and offset are updated only after the write succeeds, so a failed write leaves the
    // function as it was.
    if (!WriteFileOrPost(m_fileName, std::string(head) + rest)) return false;
    m_slope = slope;
    m_offset = offset;
    return true;
}

BearingCalibration::BearingCalibration(std::filesystem::path file)
    : LinearCalibration(std::move(file)) {}
float BearingCalibration::Evaluate(float x) { return NormaliseBearing(m_offset + m_slope * x); }

RelAngleCalibration::RelAngleCalibration(std::filesystem::path file)
    : LinearCalibration(std::move(file)) {}
float RelAngleCalibration::Evaluate(float x) { return NormaliseRelAngle(m_offset + m_slope * x); }

// ---- terms ----

float CalibrationTerm::Combine(float v, float a) const {
    switch (m_operation) {
    case kAdd: return v + a;
    case kSubtract: return v - a;
    case kMultiply: return v * a;
    case kDivide: return a == 0.0f ? v : v / a;
    case kReplace: return a;
    // kNone, which a term line gets when its operator is not one of * + - / =, leaves v unchanged.
    default: return v;
    }
}

float ConstantTerm::Apply(float value) { return Combine(value, m_constant); }

float VariableTerm::Apply(float value) {
    const auto a = FindVariableValue(m_variable);
    return a ? Combine(value, *a) : value;
}

float TableTerm::Apply(float value) {
    // An empty table returns 0 as the result itself, not through Combine, so even an add term
    // replaces the value with 0.
    if (m_points.empty()) return 0.0f;
    float key = value;
    if (m_lookupVariable >= 0) {
        const auto v = FindVariableValue(m_lookupVariable);
        // A lookup variable with no present value leaves the value unchanged.
        if (!v) return value;
        key = *v;
    }
    return Combine(value, Lookup(key));
}

float TableTerm::Lookup(float k) {
    const int last = static_cast<int>(m_points.size()) - 1;
    // A single point gives its y for every key.
    if (last == 0) return m_points[0].second;
    auto x = [&](int i) { return m_points[static_cast<std::size_t>(i)].first; };
    auto y = [&](int i) { return m_points[static_cast<std::size_t>(i)].second; };
    // The cursor is clamped to [1, last] so that the segment (c - 1, c) always exists.
    int c = m_cursor < 1 ? 1 : (m_cursor > last ? last : m_cursor);
    int n;
    // The search walks down from the cursor but stops at 1, so keys below the first x extrapolate
    // along the first segment.
    if (x(c) >= k) {
        n = c;
        while (n > 1 && x(n - 1) >= k) --n;
    } else if (c == last) {
        n = c;
    } else {
        // The search walks up until x(n) reaches the key or n is the last point, so keys beyond
        // the last x extrapolate along the last segment. With x = 0, 10, 20, y = 0, 5, 20 and key
        // 15, n becomes 2 and the result is 5 + 5 * 15 / 10 = 12.5.
        n = c + 1;
        while (n != last && x(n) < k) ++n;
    }
    // The segment is kept so that the next lookup, often for a nearby key, starts its search
    // there.
    m_cursor = n;
    const float dx = x(n) - x(n - 1);
    // Two points at the same x: take the nearer side's value instead of dividing by 0.
    if (dx == 0.0f) return k >= x(n) ? y(n) : y(n - 1);
    return y(n - 1) + (k - x(n - 1)) * (y(n) - y(n - 1)) / dx;
}

// ---- expressions ----

ExpressionCalibration::ExpressionCalibration(std::filesystem::path file, int mode)
    : LinearCalibration(std::move(file)), m_mode(mode) {
    std::ifstream in(m_fileName);
    std::string text;
    if (!std::getline(in, text)) return;  // line 1 was read above

    TableTerm* openTable = nullptr;
    std::vector<std::pair<float, float>> points;
    // closeTable runs at every term line and at the end, so a table gets exactly the point lines
    // directly after it.
    auto closeTable = [&] {
        if (openTable) openTable->SetPoints(std::move(points));
        openTable = nullptr;
        points.clear();
    };

    while (std::getline(in, text)) {
        // The CR is stripped so that files with CR LF line ends parse like plain ones.
        if (!text.empty() && text.back() == '\r') text.pop_back();
        std::vector<char> buffer(text.begin(), text.end());
        buffer.push_back('\0');
        char* tokens[8];
        // The token count decides a line's role: 3 is a term, 2 is a table point, and blank lines
        // are skipped.
        const int count = SplitBlanks(buffer.data(), tokens, 8);
        if (count == 0) continue;
        if (count == 3) {
            closeTable();
            int op = CalibrationTerm::kNone;
            // Only the operator's first character counts.
            switch (tokens[2][0]) {
            case '*': op = CalibrationTerm::kMultiply; break;
            case '+': op = CalibrationTerm::kAdd; break;
            case '-': op = CalibrationTerm::kSubtract; break;
            case '/': op = CalibrationTerm::kDivide; break;
            case '=': op = CalibrationTerm::kReplace; break;
            default: break;
            }
            std::string keyword(tokens[0]);
            for (char& ch : keyword) ch = static_cast<char>(AsciiUpper(static_cast<unsigned char>(ch)));
            // TABLE and CONST match as prefixes of the uppercased keyword, while VARIABLE must
            // match whole. A line with an unknown keyword adds no term but has already closed any
            // open table.
            if (keyword.compare(0, 5, "TABLE") == 0 && keyword.size() >= 5) {
                auto term = std::make_unique<TableTerm>(op, std::atoi(tokens[1]));
                openTable = term.get();
                m_terms.push_back(std::move(term));
            } else if (keyword.size() >= 5 && keyword.compare(0, 5, "CONST") == 0) {
                m_terms.push_back(
                    std::make_unique<ConstantTerm>(op, static_cast<float>(CAtoF(tokens[1]))));
            } else if (keyword == "VARIABLE") {
                m_terms.push_back(std::make_unique<VariableTerm>(op, std::atoi(tokens[1])));
            }
            continue;
        }
        if (count == 2 && openTable) {
            points.emplace_back(static_cast<float>(CAtoF(tokens[0])),
                                static_cast<float>(CAtoF(tokens[1])));
            continue;
        }
        // Any other line, or a point line with no table open, ends the parse; later lines are
        // ignored.
        break;
    }
    closeTable();
}

ExpressionCalibration::~ExpressionCalibration() = default;

float ExpressionCalibration::Normalise(float v) const {
    if (m_mode == 1) return NormaliseBearing(v);
    if (m_mode == 2) return NormaliseRelAngle(v);
    return v;
}

float ExpressionCalibration::Evaluate(float x) {
    // The line's result is normalised before the first term, and each term then works on the
    // normalised result of the one before.
    float v = Normalise(m_slope * x + m_offset);
    for (auto& term : m_terms) v = Normalise(term->Apply(v));
    return v;
}
