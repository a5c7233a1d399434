#pragma once
// The report editor's text pane shows each dot code of a block as a token: the field's name
// between "<" and ">", the name's colour telling the kind. The brackets keep the pane's
// ordinary colour.
//
//   index  code          token              colour (r, g, b)
//   1      .P            <Pos[dddmm.mm]>    0, 1, 255
//   2      .C            <Pos[ddd.dd]>      1, 0, 255
//   3      .D            <dd/mm/yy>         1, 1, 255
//   4      .N            <mm/dd/yy>         0, 0, 254
//   5      .T            <hhmmss>           0, 1, 254
//   6      .A<n>         <name of n>        255, 0, 0    (red: the average)
//   7      .L<n>         <name of n>        0, 0, 255    (blue: the last value)
//
// ".Q" and ".B" have no token and stay plain text. Converting back, a "<" without a ">" after
// it abandons the whole commit; plain text between brackets counts as an average of the
// variable of that name, and a name that has no number disappears.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class VariableNames;

enum class TokenKind : int {
    kPlain = 0,
    kPositionText = 1,
    kPositionDecimal = 2,
    kDayMonthYear = 3,
    kMonthDayYear = 4,
    kTimeOfDay = 5,
    kAverage = 6,
    kLastValue = 7,
};

struct TokenColour {
    int r = 0, g = 0, b = 0;
    bool operator==(const TokenColour&) const = default;
};

/// The pane's ordinary colour.
inline constexpr TokenColour kPlainColour{0, 0, 0};
TokenColour ColourOf(TokenKind kind);
/// The kind a colour stands for; kPlain for any other colour.
TokenKind KindOfColour(TokenColour colour);
/// The code of a kind (".A", ".L", ".P", ...).
const char* CodeOf(TokenKind kind);
/// The kind of a field picker entry or quick set-up entry ("Pos[dddmm.mm]" ... "hhmmss");
/// kAverage for anything else (a variable name).
TokenKind KindOfFieldName(const std::string& name);

/// A stretch of the pane's text in one colour.
struct PaneRun {
    std::string text;
    TokenColour colour;
    bool operator==(const PaneRun&) const = default;
};

/// A block's text with codes as the pane shows it: plain runs and tokens ("<", the coloured
/// name, ">"). A variable number with no name shows as "0".
std::vector<PaneRun> CodesToTokens(const std::string& text, const VariableNames& names);

/// The pane's text back with codes, a line end added when it has none. A "<" with no ">" after
/// it gives nullopt.
std::optional<std::string> TokensToCodes(const std::vector<PaneRun>& runs,
                                         const VariableNames& names);
