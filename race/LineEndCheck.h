#pragma once
// The check list of one end of the start line: every place the end has had, newest first, with
// the move from the place before, the line's length and the wind direction for which the line
// would be square. Undo moves the newest place to the redo list, Redo brings it back.

#include <array>
#include <string>
#include <vector>

#include "Position.h"

/// The five columns of a row: number, move (m), move bearing (magnetic), line length (m), line
/// wind direction (magnetic).
using LineEndCheckRow = std::array<std::string, 5>;

/// The rows for an end's history (oldest first), newest first. end is 0 for the port end, 1 for
/// the starboard end; otherEnd is the line's other end.
std::vector<LineEndCheckRow> LineEndCheckRows(const std::vector<position>& history,
                                              const position& otherEnd, int end);
/// The row of history entry r (counting from 0, oldest first).
LineEndCheckRow LineEndCheckRowAt(const std::vector<position>& history, std::size_t r,
                                  const position& otherEnd, int end);

/// Moves the newest place of history to the end of redo; false when history is empty.
bool UndoLineEnd(std::vector<position>& history, std::vector<position>& redo);
/// Moves the newest place of redo back to the end of history; false when redo is empty.
bool RedoLineEnd(std::vector<position>& history, std::vector<position>& redo);
