/*
 * Cuts a line in place into tokens or fields: one walk writes terminators into the buffer and
 * stores each piece's start in the table. The public overloads only choose how many pieces may be
 * stored: no limit, or one below the table's capacity so the closing null always fits.
 */
#include "Tokenizers.h"

#include <cstring>
#include <limits>

namespace {

// Stands for "no limit"; a count can never reach it.
constexpr std::size_t kNoLimit = std::numeric_limits<std::size_t>::max();

// maxTokens: the most tokens that may be stored (the table then needs maxTokens + 1 entries).
int SplitBlanksBounded(char* line, char** table, std::size_t maxTokens) {
    std::size_t count = 0;
    if (line != nullptr) {
        bool inToken = false;
        for (char* p = line; *p != '\0'; ++p) {
            const char c = *p;
            // A newline ends the line even inside a token; what follows it is never looked at.
            if (c == '\n') {
                *p = '\0';
                break;
            }
            if (c == ' ' || c == '\t') {
                *p = '\0';
                inToken = false;
            } else if (!inToken) {
                // The table is full: cutting here keeps the stored tokens whole and leaves the
                // rest unread.
                if (count >= maxTokens) {
                    *p = '\0';
                    break;
                }
                table[count++] = p;
                inToken = true;
            }
        }
    }
    // Written even when line is null, so the table always ends in a null entry.
    table[count] = nullptr;
    return static_cast<int>(count);
}

int SplitFieldsBounded(char* line, char** table, const char* delimiters, std::size_t maxFields) {
    std::size_t count = 0;
    if (line != nullptr) {
        if (delimiters == nullptr) delimiters = "";
        bool inField = false;
        for (char* p = line; *p != '\0'; ++p) {
            const char c = *p;
            // Any character not among the delimiters, a blank included when the blank is not a
            // delimiter, belongs to a field.
            if (std::strchr(delimiters, c) == nullptr) {
                if (c == '\n') {
                    *p = '\0';
                    break;
                }
                // Only a field's first character is stored; the rest of it is skipped.
                if (inField) continue;
                if (count >= maxFields) {
                    *p = '\0';
                    break;
                }
                table[count++] = p;
                inField = true;
            } else if (inField) {
                *p = '\0';
                inField = false;
            } else if (c != ' ') {
                // A delimiter outside a field is an empty field of its own.
                *p = '\0';
                // With "," as delimiter, "a,,b" gives "a", an empty field at the second comma,
                // then "b": three fields.
                if (count >= maxFields) break;
                table[count++] = p;
            }
        }
    }
    table[count] = nullptr;
    return static_cast<int>(count);
}

// A max of 0 or below means no limit.
std::size_t FieldLimit(int max) { return max > 0 ? static_cast<std::size_t>(max) : kNoLimit; }

}  // namespace

int SplitBlanks(char* line, char** table) { return SplitBlanksBounded(line, table, kNoLimit); }

int SplitBlanks(char* line, char** table, std::size_t capacity) {
    if (capacity == 0 || table == nullptr) return 0;
    // One entry of the capacity is kept for the closing null.
    return SplitBlanksBounded(line, table, capacity - 1);
}

int SplitFields(char* line, char** table, const char* delimiters, int max) {
    return SplitFieldsBounded(line, table, delimiters, FieldLimit(max));
}

int SplitFields(char* line, char** table, const char* delimiters, int max, std::size_t capacity) {
    if (capacity == 0 || table == nullptr) return 0;
    const std::size_t limit = FieldLimit(max);
    // The tighter of the two limits wins, e.g. max 5 and capacity 4 store at most 3 fields.
    return SplitFieldsBounded(line, table, delimiters, limit < capacity - 1 ? limit : capacity - 1);
}
