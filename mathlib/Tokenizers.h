#pragma once
// In-place line splitters used by every text reader.
//
// Both cut the caller's line buffer in place (writing terminators into it) and fill the caller's
// table with pointers into the buffer, ended by a null entry: table[count] is always null.

#include <cstddef>

/// Splits line at blanks and tabs; a newline ends the line. A carriage return is an ordinary
/// character. The table must hold one more entry than the most tokens the line can hold.
/// Returns the number of tokens.
int SplitBlanks(char* line, char** table);

/// As above, but never writes more than capacity entries into table (capacity counts the
/// closing null entry). When the table is full, the next token's first character is
/// overwritten with a terminator and the walk stops. capacity 0 writes nothing and returns 0.
int SplitBlanks(char* line, char** table, std::size_t capacity);

/// Splits line at any of the delimiters. A delimiter right after another (or at the start of
/// the line) stands for an empty field, except a blank, which is skipped. A newline ends the
/// line. At most max fields are stored (0: no limit); the character that would start one more
/// is overwritten with a terminator and the walk stops. With max > 0 the table holds
/// max + 1 entries. Returns the number of fields.
int SplitFields(char* line, char** table, const char* delimiters, int max);

/// As above, but also never writes more than capacity entries into table (capacity counts the
/// closing null entry), whatever max says.
int SplitFields(char* line, char** table, const char* delimiters, int max, std::size_t capacity);
