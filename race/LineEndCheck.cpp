/*
 * Builds the text rows of a start-line end's check table and moves places between an end's history
 * and its redo list. Ranges are shown in metres from nautical miles, and bearings magnetic from
 * true.
 */
#include "LineEndCheck.h"

#include "FloatValue.h"
#include "Position.h"
#include "VariableDescriptor.h"

namespace {
using geo::kMetresPerNm;
constexpr char kDegreeSign[] = "\xC2\xB0";
}  // namespace

LineEndCheckRow LineEndCheckRowAt(const std::vector<position>& history, std::size_t r,
                                  const position& otherEnd, int end) {
    LineEndCheckRow row;
    row[0] = FormatText("%2d", static_cast<int>(r + 1));
    // The oldest place has no place before it, so its move columns stay empty strings.
    if (r > 0) {
        const vec move = history[r] - history[r - 1];
        row[1] = FormatText("%5.1f", move.Range() * kMetresPerNm);
        row[2] = FormatText("%3.0f%s", static_cast<double>(TrueToMagnetic(move.Bearing())),
                            kDegreeSign);
    }
    const vec line = history[r] - otherEnd;
    row[3] = FormatText("%5.1f", line.Range() * kMetresPerNm);
    // The line runs from the other end to this one; the wind square to it is 90 degrees to one
    // side for the port end and to the other side for the starboard end. For example, a line
    // bearing of 270 at the port end gives 360 before normalising.
    const float wind = NormaliseBearing(TrueToMagnetic(line.Bearing()) + (end == 0 ? 90.0f : -90.0f));
    row[4] = FormatText("%3.0f%s", static_cast<double>(wind), kDegreeSign);
    return row;
}

std::vector<LineEndCheckRow> LineEndCheckRows(const std::vector<position>& history,
                                              const position& otherEnd, int end) {
    std::vector<LineEndCheckRow> rows;
    // r-- > 0 counts down from size - 1 to 0 without wrapping the unsigned index; an empty history
    // gives no rows.
    for (std::size_t r = history.size(); r-- > 0;)
        rows.push_back(LineEndCheckRowAt(history, r, otherEnd, end));
    return rows;
}

// Undo and Redo each move only the last element, so Redo after Undo restores history exactly.
bool UndoLineEnd(std::vector<position>& history, std::vector<position>& redo) {
    if (history.empty()) return false;
    redo.push_back(history.back());
    history.pop_back();
    return true;
}

bool RedoLineEnd(std::vector<position>& history, std::vector<position>& redo) {
    if (redo.empty()) return false;
    history.push_back(redo.back());
    redo.pop_back();
    return true;
}
