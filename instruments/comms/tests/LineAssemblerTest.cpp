/*
 * Tests a line assembler that takes bytes written straight into its buffer (WritePosition, then
 * Commit) and gives out complete lines through NextLine, each ending in a carriage return. Feed
 * copies input in pieces no larger than Room and takes the waiting lines between pieces, as a
 * reader would. Lines then collects whatever complete lines are left. The cases cover lines split
 * over reads, CR, LF and CR LF endings, a terminator other than CR, overlong lines, random noise
 * and DropUnfinished.
 */
#include "LineAssembler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

void Feed(LineAssembler& a, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const std::size_t n = std::min(a.Room(), bytes.size() - done);
        // If Room were zero with input left, done would never grow and the loop would spin
        // forever; the assertion ends the test instead.
        ASSERT_GT(n, 0u);
        std::memcpy(a.WritePosition(), bytes.data() + done, n);
        a.Commit(n);
        done += n;
        if (done < bytes.size()) {
            // A caller reads again only after the lines waiting were taken.
            char out[LineAssembler::kMaxLine + 2];
            while (a.NextLine(out)) {
            }
        }
    }
}

std::vector<std::string> Lines(LineAssembler& a) {
    std::vector<std::string> lines;
    char out[LineAssembler::kMaxLine + 2];
    // NextLine returns the length it wrote, or 0 when no complete line waits; whatever ended the
    // line in the input, the line comes out ending in '\r' with a NUL after it.
    while (const int n = a.NextLine(out)) {
        EXPECT_EQ(out[n - 1], '\r');
        EXPECT_EQ(out[n], '\0');
        lines.emplace_back(out, static_cast<std::size_t>(n));
    }
    return lines;
}

}  // namespace

TEST(LineAssemblerTest, LinesComeOutWithCarriageReturnAtMost99BytesLong) {
    struct Case {
        const char* name;
        std::string input;
        std::vector<std::string> lines;
    } cases[] = {
        {"two lines in one read", "$A,1\r$B,2\r", {"$A,1\r", "$B,2\r"}},
        {"99 bytes is a line", std::string(99, 'x') + "\r", {std::string(99, 'x') + "\r"}},
        {"100 bytes is dropped", std::string(100, 'x') + "\r", {}},
        {"lines behind a long one stay",
         std::string(150, 'x') + "\r$GOOD\r$NEXT\r",
         {"$GOOD\r", "$NEXT\r"}},
        {"unfinished line waits", "$A,1\r$B,", {"$A,1\r"}},
        {"empty line", "\r", {"\r"}},
    };
    for (const auto& c : cases) {
        // A fresh assembler for each case, so no leftover partial line from one case joins the
        // next.
        LineAssembler a('\r');
        Feed(a, c.input);
        EXPECT_EQ(Lines(a), c.lines) << c.name;
    }
}

TEST(LineAssemblerTest, ALineSplitAcrossReadsIsJoined) {
    LineAssembler a('\r');
    Feed(a, "$IIHDM,12");
    EXPECT_TRUE(Lines(a).empty());
    // The '\n' right after "26\r" ends no second line, and "$II" waits to be joined with "VHW\r".
    Feed(a, "3.4,M*26\r\n$II");
    EXPECT_EQ(Lines(a), std::vector<std::string>{"$IIHDM,123.4,M*26\r"});
    Feed(a, "VHW\r");
    EXPECT_EQ(Lines(a), std::vector<std::string>{"$IIVHW\r"});
}

TEST(LineAssemblerTest, CrAloneLfAloneAndCrLfEachEndOneLine) {
    struct Case {
        const char* name;
        std::vector<std::string> reads;
        std::vector<std::string> lines;
    } cases[] = {
        {"LF alone, then CR LF", {"$A,1\n$B,2\r\n$C,3\r\n"}, {"$A,1\r", "$B,2\r", "$C,3\r"}},
        {"CR LF lines start clean", {"$A,1\r\n$B,2\r\n"}, {"$A,1\r", "$B,2\r"}},
        {"CR LF split between reads", {"$A,1\r", "\n$B,2\r", "\n"}, {"$A,1\r", "$B,2\r"}},
        {"mixed ends", {"$A\r$B\n$C\r\n$D\n"}, {"$A\r", "$B\r", "$C\r", "$D\r"}},
        {"an empty line between CR LF pairs stays one", {"$A\r\n\r\n$B\r\n"}, {"$A\r", "\r", "$B\r"}},
        {"LF after a too-long line", {std::string(120, 'x') + "\r\n$OK\n"}, {"$OK\r"}},
    };
    for (const auto& c : cases) {
        LineAssembler a('\r');
        std::vector<std::string> lines;
        for (const auto& r : c.reads) {
            // A '\n' that directly follows a '\r' is swallowed even when the two arrive in
            // separate reads, as the split case shows.
            std::memcpy(a.WritePosition(), r.data(), r.size());
            a.Commit(r.size());
            for (auto& l : Lines(a)) lines.push_back(l);
        }
        EXPECT_EQ(lines, c.lines) << c.name;
    }
}

TEST(LineAssemblerTest, AnyOtherTerminatorIsTheOnlyLineEnd) {
    LineAssembler a(',');
    // With ',' as terminator, CR and LF are ordinary bytes kept in the line, and '\r' is still
    // appended: "12.5\r\n," gives "12.5\r\n\r".
    Feed(a, "12.5\r\n,7\n,");
    EXPECT_EQ(Lines(a), (std::vector<std::string>{"12.5\r\n\r", "7\n\r"}));
}

TEST(LineAssemblerTest, ALongLineSpreadOverReadsIsDroppedUpToItsOwnEnd) {
    LineAssembler a('\r');
    Feed(a, std::string(80, 'a'));
    EXPECT_TRUE(Lines(a).empty());
    // 80 + 80 = 160 bytes is past the limit, so everything up to this line's own '\r' is
    // discarded, including the 500 c's and "tail".
    Feed(a, std::string(80, 'b'));  // now too long
    EXPECT_TRUE(Lines(a).empty());
    Feed(a, std::string(500, 'c'));  // still the same line
    EXPECT_TRUE(Lines(a).empty());
    Feed(a, "tail\r$OK,1\r");
    EXPECT_EQ(Lines(a), std::vector<std::string>{"$OK,1\r"});
}

TEST(LineAssemblerTest, NoiseNeverOverrunsTheBuffer) {
    LineAssembler a('\r');
    std::string noise;
    unsigned x = 12345;
    for (int i = 0; i < 20000; ++i) {
        // Fixed seed and multiplier, so the noise is the same on every run.
        x = x * 1103515245u + 12345u;
        noise.push_back(static_cast<char>(x >> 16));
    }
    Feed(a, noise);
    for (const auto& line : Lines(a)) EXPECT_LE(line.size(), 100u);
    // The leading '\r' ends any partial line the noise left, so "$AFTER,1\r" comes out alone as
    // the last line.
    Feed(a, "\r$AFTER,1\r");
    const auto lines = Lines(a);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "$AFTER,1\r");
}

TEST(LineAssemblerTest, DroppingTheUnfinishedTailKeepsCompleteLines) {
    LineAssembler a('\r');
    std::memcpy(a.WritePosition(), "$A\r$B\r$BRO", 10);
    a.Commit(10);
    // Only "$BRO", which has no terminator, is discarded. The two complete lines still wait, and
    // "$C" later starts a fresh line.
    a.DropUnfinished();
    EXPECT_EQ(Lines(a), (std::vector<std::string>{"$A\r", "$B\r"}));
    Feed(a, "$C\r");
    EXPECT_EQ(Lines(a), (std::vector<std::string>{"$C\r"}));
}
