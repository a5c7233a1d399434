/*
 * Tests SplitBlanks and SplitFields, which cut a writable line in place into token pointers, write
 * a null entry after the last token, and stop at a newline. Each case copies its line into a
 * std::string so the tokenizer can write terminators into it, and Tokens reads the table back and
 * checks the null entry. GuardedTable fills slots past a capacity with a guard value, showing that
 * bounded calls leave them untouched.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Tokenizers.h"

namespace {

// Table entries as strings, up to the null entry, which must sit at index count.
std::vector<std::string> Tokens(char** table, int count) {
    std::vector<std::string> out;
    // Each of the first count entries must be non-null; a null one is reported and skipped so the
    // comparison can still run.
    for (int i = 0; i < count; ++i) {
        EXPECT_NE(table[i], nullptr) << "entry " << i;
        if (table[i] != nullptr) out.emplace_back(table[i]);
    }
    EXPECT_EQ(table[count], nullptr);
    return out;
}

using Strings = std::vector<std::string>;

TEST(SplitBlanks, Cases) {
    struct Case {
        const char* name;
        const char* line;
        Strings want;
    };
    // Blanks and tabs separate tokens and a newline ends the line, but a carriage return stays
    // inside the last token.
    const Case kCases[] = {
        {"empty", "", {}},
        {"only blanks", "  \t ", {}},
        {"blanks tabs and newline", "  a\tb  c\n", {"a", "b", "c"}},
        {"newline ends the line", "a b\nc d", {"a", "b"}},
        {"carriage return is ordinary", "a b\r\n", {"a", "b\r"}},
        {"single token", "j_vars06", {"j_vars06"}},
    };
    for (const auto& c : kCases) {
        std::string buf(c.line);
        char* table[16];
        const int n = SplitBlanks(buf.data(), table);
        EXPECT_EQ(Tokens(table, n), c.want) << c.name;
    }
}

TEST(SplitFields, Cases) {
    struct Case {
        const char* name;
        const char* line;
        const char* delimiters;
        int max;
        Strings want;
    };
    // A run of blank delimiters counts as one separator, while each comma opens a field, even an
    // empty one. In "a   b ,c" the blank after b and then the comma yield one empty field.
    const Case kCases[] = {
        {"comma and point", "$GPGLL,4916.45,N", ",.", 0, {"$GPGLL", "4916", "45", "N"}},
        {"empty field between commas", "a,,b", ",", 0, {"a", "", "b"}},
        {"leading comma", ",x", ",", 0, {"", "x"}},
        {"trailing comma gives nothing", "x,", ",", 0, {"x"}},
        {"blank delimiters skip runs", "a   b ,c", " ,", 0, {"a", "b", "", "c"}},
        {"newline ends the line", "a,b\n,c", ",", 0, {"a", "b"}},
        {"max cuts the line", "a,b,c,d", ",", 3, {"a", "b", "c"}},
        {"max counts empty fields", ",,,,,", ",", 3, {"", "", ""}},
        {"max not reached", "a,b", ",", 3, {"a", "b"}},
    };
    for (const auto& c : kCases) {
        std::string buf(c.line);
        char* table[16];
        const int n = SplitFields(buf.data(), table, c.delimiters, c.max);
        EXPECT_EQ(Tokens(table, n), c.want) << c.name;
    }
}

TEST(SplitFields, MaxOverwritesTheFirstCharacterBeyond) {
    std::string buf = "a,b,c,d";
    char* table[4];
    // With max 3 the terminator goes onto the first character after the third field's comma, the d
    // at index 6, so the buffer changes past the last returned field.
    ASSERT_EQ(SplitFields(buf.data(), table, ",", 3), 3);
    EXPECT_EQ(buf[6], '\0');  // the d
    EXPECT_EQ(table[3], nullptr);
}

// A line with more tokens than the caller's table holds must not write past the table.
struct GuardedTable {
    // kCapacity counts the final null entry, so a capacity of 4 holds at most 3 tokens.
    static constexpr std::size_t kCapacity = 4;
    char* entries[kCapacity + 2];
    // The guard value marks slots that must still be unwritten after a call.
    char* const kGuard = reinterpret_cast<char*>(0x1);
    GuardedTable() {
        for (auto& e : entries) e = kGuard;
    }
    char** Table() { return entries; }
    bool GuardIntact() const {
        return entries[kCapacity] == kGuard && entries[kCapacity + 1] == kGuard;
    }
};

TEST(SplitBlanks, BoundedTableIsNeverOverrun) {
    GuardedTable t;
    std::string buf = "a b c d e f g";
    // Seven tokens into a capacity of 4 give 3 tokens and the null entry in slot 3.
    const int n = SplitBlanks(buf.data(), t.Table(), GuardedTable::kCapacity);
    EXPECT_EQ(Tokens(t.Table(), n), (Strings{"a", "b", "c"}));
    EXPECT_TRUE(t.GuardIntact());
}

TEST(SplitFields, BoundedTableIsNeverOverrun) {
    struct Case {
        const char* name;
        const char* line;
        int max;
        Strings want;
    };
    // Capacity minus one bounds the count unless max is smaller: max 10 still gives 3, while max 2
    // gives 2.
    const Case kCases[] = {
        {"no max", "a,b,c,d,e,f", 0, {"a", "b", "c"}},
        {"max above capacity", "a,b,c,d,e,f", 10, {"a", "b", "c"}},
        {"empty fields", ",,,,,,,,", 0, {"", "", ""}},
        {"max below capacity wins", "a,b,c,d,e,f", 2, {"a", "b"}},
    };
    for (const auto& c : kCases) {
        GuardedTable t;
        std::string buf(c.line);
        const int n = SplitFields(buf.data(), t.Table(), ",", c.max, GuardedTable::kCapacity);
        EXPECT_EQ(Tokens(t.Table(), n), c.want) << c.name;
        EXPECT_TRUE(t.GuardIntact()) << c.name;
    }
}

TEST(Tokenizers, ZeroCapacityWritesNothing) {
    char* sentinel = reinterpret_cast<char*>(0x1);
    char* table[1] = {sentinel};
    std::string buf = "a b";
    // Capacity 0 leaves no room even for the null entry, so both calls return 0 and touch neither
    // the table nor the buffer.
    EXPECT_EQ(SplitBlanks(buf.data(), table, 0), 0);
    EXPECT_EQ(SplitFields(buf.data(), table, " ", 0, 0), 0);
    EXPECT_EQ(table[0], sentinel);
    EXPECT_EQ(buf, "a b");
}

}  // namespace
