/*
 * Tests the shore file: building one from lines, walking its bytes or a file on disk into a sink,
 * and how the walk prunes by view, thins points by step and survives damage. A file is a 2-byte
 * header followed by 26-byte nodes. Each node holds a rectangle (west, north, east, south), a
 * record offset and three child indices A, B and C, with -1 for none. Each record holds a start
 * latitude and longitude, delta counts and the deltas. RecordingSink keeps each piece as a point
 * list, and the walk result reports whether the file opened, whether damage was found, and how
 * many pieces were drawn and nodes visited.
 */
#include "ShoreFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <set>

#include "TestSupport.h"

namespace {

/// Collects the pieces a walk hands out, each as its list of points.
class RecordingSink : public ShoreSink {
public:
    // MoveTo starts a new piece, and each LineTo extends the latest one.
    void MoveTo(int32_t lat, int32_t lon) override { pieces.push_back({{lat, lon}}); }
    void LineTo(int32_t lat, int32_t lon) override {
        // A LineTo with no open piece fails the test and returns without recording anything.
        ASSERT_FALSE(pieces.empty()) << "LineTo before MoveTo";
        pieces.back().push_back({lat, lon});
    }
    std::vector<ShoreLine> pieces;
};

// A large view for tests that are not about pruning; its fields follow ShoreRect's order of west,
// north, east, south.
constexpr ShoreRect kWorld{-2160000, 1080000, 2160000, -1080000};

void PutI32(std::vector<uint8_t>& b, size_t at, int32_t v) {
    // Writes little-endian, going through the unsigned type so a negative value keeps its bit
    // pattern: -1 becomes four 0xFF bytes.
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
}
void PutI16(std::vector<uint8_t>& b, size_t at, int16_t v) {
    b[at] = static_cast<uint8_t>(static_cast<uint16_t>(v));
    b[at + 1] = static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8);
}

/// A hand-made file: nodes given as (rect, children A, B, C), each with the same one-delta
/// polyline of its own starting at (index, index).
std::vector<uint8_t> HandFile(const std::vector<std::tuple<ShoreRect, int16_t, int16_t, int16_t>>& nodes) {
    // The node table comes first, and the 18-byte records are appended after it in node order, so
    // the first record sits at 2 + 26 * nodes.size().
    std::vector<uint8_t> b(2 + 26 * nodes.size(), 0);
    for (size_t i = 0; i < nodes.size(); ++i) {
        const auto& [r, a, bb, c] = nodes[i];
        const size_t at = 2 + 26 * i;
        PutI32(b, at, r.west);
        PutI32(b, at + 4, r.north);
        PutI32(b, at + 8, r.east);
        PutI32(b, at + 12, r.south);
        // The record's offset is the file size just before the record is appended.
        PutI32(b, at + 16, static_cast<int32_t>(b.size()));
        PutI16(b, at + 20, a);
        PutI16(b, at + 22, bb);
        PutI16(b, at + 24, c);
        const size_t rec = b.size();
        // Each record is a 14-byte header, two zero bytes, then its single delta as two bytes.
        b.resize(rec + 14 + 1 + 1 + 2, 0);
        PutI32(b, rec, static_cast<int32_t>(i));
        PutI32(b, rec + 4, static_cast<int32_t>(i));
        // One delta in all; the counts at offsets 10 and 12 stay zero.
        PutI16(b, rec + 8, 1);
        b[rec + 16] = 129;  // dLat +1
        b[rec + 17] = 128;  // dLon 0
    }
    return b;
}

// Hand-built pieces start at their node's index and random lines get unique first latitudes, so
// this set tells which pieces were drawn. A piece drawn twice counts only once.
std::set<int32_t> FirstLats(const RecordingSink& sink) {
    std::set<int32_t> out;
    for (const auto& p : sink.pieces) out.insert(p.front().first);
    return out;
}

TEST(ShoreFileTest, StepFollowsTheScale) {
    struct Case { double scale; int step; } const cases[] = {
        {4.0, 3}, {20.0, 1}, {10.0, 2}, {9.99, 2}, {0.1, 101}, {0.0, 0}, {-5.0, 0}, {NAN, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(c.step, ShoreStep(c.scale)) << c.scale;
}

TEST(ShoreFileTest, RoundTripKeepsEveryPointOfEveryDeltaSize) {
    // Steps of all three sizes and the widest 16-bit step; the line is longer than one piece.
    ShoreLine line{{700000, 280000}};
    const std::pair<int, int> steps[] = {{1, -1}, {127, -128}, {-128, 127}, {2047, -2048},
                                         {-2048, 2047}, {300, 0}, {32767, -32768}, {-32768, 32767},
                                         {0, 5}};
    for (int i = 0; i < 600; ++i) {
        const auto& s = steps[i % std::size(steps)];
        line.push_back({line.back().first + s.first, line.back().second + s.second});
    }
    const std::vector<uint8_t> file = BuildShoreFile({line});
    ASSERT_FALSE(file.empty());

    RecordingSink sink;
    const ShoreWalkResult r = WalkShoreBytes(file, kWorld, 1, sink);
    EXPECT_TRUE(r.opened);
    EXPECT_FALSE(r.damaged);
    // The split is 255 + 255 + 90 deltas.
    ASSERT_EQ(3, r.piecesDrawn);  // 600 steps in pieces of at most 255
    // Pieces come in tree order; joined by their first points they give the line again.
    std::sort(sink.pieces.begin(), sink.pieces.end(), [&](const ShoreLine& a, const ShoreLine& b) {
        return std::find(line.begin(), line.end(), a.front()) <
               std::find(line.begin(), line.end(), b.front());
    });
    ShoreLine joined;
    for (const auto& p : sink.pieces) {
        if (!joined.empty()) {
            // Neighbouring pieces share a point, which is dropped once before joining.
            EXPECT_EQ(joined.back(), p.front());
            joined.pop_back();
        }
        joined.insert(joined.end(), p.begin(), p.end());
    }
    EXPECT_EQ(line, joined);
}

TEST(ShoreFileTest, AStepBeyondSixteenBitsLeavesAGapInsteadOfAWrongLine) {
    const ShoreLine line{{0, 0}, {10, 10}, {40000, 10}, {40010, 20}};
    RecordingSink sink;
    // The step from (10, 10) to (40000, 10) is 39990, which does not fit in 16 bits. The line is
    // therefore cut there into two pieces rather than drawn through a wrong point.
    WalkShoreBytes(BuildShoreFile({line}), kWorld, 1, sink);
    std::sort(sink.pieces.begin(), sink.pieces.end());
    EXPECT_EQ((std::vector<ShoreLine>{{{0, 0}, {10, 10}}, {{40000, 10}, {40010, 20}}}),
              sink.pieces);
}

TEST(ShoreFileTest, ThreeByteDeltaDecodesAsWritten) {
    // n = 1, m = 0, k = 1: the one delta is 3 bytes 0x00 0x8F 0xFF.
    std::vector<uint8_t> b(2 + 26, 0);
    // The node's rectangle spans -100 to 100 each way, its record starts at 28 just after the one
    // node, and all three children are -1.
    PutI32(b, 2, -100);
    PutI32(b, 6, 100);
    PutI32(b, 10, 100);
    PutI32(b, 14, -100);
    PutI32(b, 18, 28);
    PutI16(b, 22, -1);
    PutI16(b, 24, -1);
    PutI16(b, 26, -1);
    const uint8_t rec[] = {5, 0, 0, 0, 7, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0x00, 0x8F, 0xFF};
    for (uint8_t byte : rec) b.push_back(byte);
    RecordingSink sink;
    const ShoreWalkResult r = WalkShoreBytes(b, kWorld, 1, sink);
    EXPECT_FALSE(r.damaged);
    // The delta moves the point 2047 in longitude and leaves its latitude unchanged.
    EXPECT_EQ((std::vector<ShoreLine>{{{5, 7}, {5, 7 + 2047}}}), sink.pieces);
}

TEST(ShoreFileTest, StepThinsPointsAndLeavesOutShortPieces) {
    ShoreLine five;
    for (int i = 0; i <= 5; ++i) five.push_back({i * 10, 0});
    const ShoreLine three{{1000, 1000}, {1010, 1000}, {1020, 1000}};
    const std::vector<uint8_t> file = BuildShoreFile({five, three});

    RecordingSink step3;  // 4 pixels per nautical mile
    // ShoreStep(4.0) is 3.
    WalkShoreBytes(file, kWorld, ShoreStep(4.0), step3);
    // Three points (two deltas) are fewer than the step: left out. Of five deltas, those
    // numbered 0 and 3 are drawn, then the last.
    EXPECT_EQ((std::vector<ShoreLine>{{{0, 0}, {10, 0}, {40, 0}, {50, 0}}}), step3.pieces);

    RecordingSink step1;  // 20 pixels per nautical mile: every point
    WalkShoreBytes(file, kWorld, ShoreStep(20.0), step1);
    std::sort(step1.pieces.begin(), step1.pieces.end());
    // At step 1 both lines come back whole and unthinned.
    EXPECT_EQ((std::vector<ShoreLine>{five, three}), step1.pieces);
}

TEST(ShoreFileTest, ARectangleTouchingTheViewEdgeIsNotDrawn) {
    const ShoreRect node{0, 100, 100, 0};
    const auto file = HandFile({{node, -1, -1, -1}});
    // The node runs from 0 to 100 each way. A view that meets it only along an edge draws nothing,
    // while one overlapping by a single unit draws it: a view whose west is 100 only touches, but
    // 99 overlaps.
    struct Case { ShoreRect view; bool drawn; } const cases[] = {
        {{100, 100, 200, 0}, false}, {{99, 100, 200, 0}, true},  {{-50, 150, 0, 50}, false},
        {{-50, 150, 1, 50}, true},   {{0, 200, 100, 100}, false}, {{0, 200, 100, 99}, true},
    };
    for (const auto& c : cases) {
        RecordingSink sink;
        WalkShoreBytes(file, c.view, 1, sink);
        EXPECT_EQ(c.drawn, !sink.pieces.empty()) << c.view.west << " " << c.view.south;
    }
}

TEST(ShoreFileTest, PruningNeverLosesAPieceThatMeetsTheView) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> pos(-50000, 50000);
    std::uniform_int_distribution<int> len(1, 40);
    std::uniform_int_distribution<int> d(-300, 300);
    std::vector<ShoreLine> lines;
    for (int i = 0; i < 800; ++i) {
        ShoreLine l{{pos(rng), pos(rng)}};
        // Unique first latitude names the piece.
        l.front().first = i * 7 - 30000;
        const int n = len(rng);
        for (int j = 0; j < n; ++j) l.push_back({l.back().first + d(rng), l.back().second + d(rng)});
        lines.push_back(l);
    }
    const auto file = BuildShoreFile(lines);
    for (int v = 0; v < 200; ++v) {
        const int w = pos(rng), s = pos(rng);
        // The view has west w and south s, with each side 300 to 12000 units long.
        const ShoreRect view{w, s + len(rng) * 300, w + len(rng) * 300, s};
        std::set<int32_t> expected;
        for (const auto& l : lines) {
            // Builds the line's bounding box; the walk must draw every line whose box meets the
            // view.
            ShoreRect box{l[0].second, l[0].first, l[0].second, l[0].first};
            for (const auto& p : l) {
                box.west = std::min(box.west, p.second);
                box.east = std::max(box.east, p.second);
                box.south = std::min(box.south, p.first);
                box.north = std::max(box.north, p.first);
            }
            if (box.Meets(view)) expected.insert(l.front().first);
        }
        RecordingSink sink;
        const ShoreWalkResult r = WalkShoreBytes(file, view, 1, sink);
        const std::set<int32_t> drawn = FirstLats(sink);
        // Only missing pieces fail the test; the walk may draw more than the set expects.
        for (int32_t lat : expected) EXPECT_TRUE(drawn.count(lat)) << "view " << v << " piece " << lat;
        EXPECT_LT(r.nodesVisited, 800) << "a small view reads only part of the tree";
    }
}

TEST(ShoreFileTest, WalkOrderIsRootThenChildrenBCAWithPruning) {
    // Root 0 has B=1, C=2, A=3 (axis 1 below the root). Node 2 (west edge 500) has C=4: skipped
    // when the view lies wholly west of node 2. Node 3 (east edge 100) has A=5: skipped when
    // node 3 lies wholly west of the view.
    const ShoreRect big{-1000, 1000, 1000, -1000};
    // Rows are (rectangle, A, B, C), so the root's A is 3, B is 1 and C is 2.
    const auto file = HandFile({
        {big, 3, 1, 2},
        {big, -1, -1, -1},
        {{500, 1000, 900, -1000}, -1, -1, 4},
        {{-900, 1000, 100, -1000}, 5, -1, -1},
        {big, -1, -1, -1},
        {big, -1, -1, -1},
    });
    // The view from -800 to -600 visits 0, 1, 2, 3 and 5: node 2 does not meet it and its child 4
    // is skipped. The view from 200 to 300 lies west of node 2 and east of node 3, so 4 and 5 are
    // skipped, four nodes are visited, and only 0 and 1 are drawn.
    struct Case { ShoreRect view; std::set<int32_t> drawn; int visited; } const cases[] = {
        {{-50, 50, 600, -50}, {0, 1, 2, 3, 4, 5}, 6},
        {{-800, 50, -600, -50}, {0, 1, 3, 5}, 5},
        {{200, 50, 300, -50}, {0, 1}, 4},
    };
    for (const auto& c : cases) {
        RecordingSink sink;
        const ShoreWalkResult r = WalkShoreBytes(file, c.view, 1, sink);
        EXPECT_EQ(c.drawn, FirstLats(sink)) << c.view.west;
        EXPECT_EQ(c.visited, r.nodesVisited) << c.view.west;
        EXPECT_FALSE(r.damaged);
    }
}

TEST(ShoreFileTest, DamagedTreesDrawTheSoundNodesAndEnd) {
    const ShoreRect big{-1000, 1000, 1000, -1000};
    struct Case {
        const char* name;
        std::vector<std::tuple<ShoreRect, int16_t, int16_t, int16_t>> nodes;
        std::set<int32_t> drawn;
    } const cases[] = {
        {"child loops to itself", {{big, -1, 1, -1}, {big, 1, 1, 1}}, {0, 1}},
        {"child loops to the root", {{big, 1, -1, -1}, {big, 0, 0, 0}}, {0, 1}},
        {"child beyond the file", {{big, 1, 5, 30000}, {big, -1, -1, -1}}, {0, 1}},
        {"negative child", {{big, -7, 1, -1}, {big, -300, -2, -1}}, {0, 1}},
    };
    // In each case the root and node 1 are sound, so both are drawn, while the walk still reports
    // damage and ends.
    for (const auto& c : cases) {
        RecordingSink sink;
        const ShoreWalkResult r = WalkShoreBytes(HandFile(c.nodes), big, 1, sink);
        EXPECT_TRUE(r.damaged) << c.name;
        EXPECT_EQ(c.drawn, FirstLats(sink)) << c.name;
    }
}

TEST(ShoreFileTest, DamagedRecordsAreSkipped) {
    const ShoreRect big{-1000, 1000, 1000, -1000};
    auto base = HandFile({{big, -1, 1, -1}, {big, -1, -1, -1}});
    // The root's 18-byte record comes first, right after the 52-byte node table.
    const size_t rec1 = 2 + 26 * 2 + 18;  // second node's record
    // Every harm falls on node 1. The offsets go into node 1's offset field at 2 + 26 + 16, and
    // the counts and the truncation touch its record, the last in the file. So only the root's
    // piece is expected.
    struct Case { const char* name; std::function<void(std::vector<uint8_t>&)> harm; } const cases[] = {
        {"offset past the end", [](auto& b) { PutI32(b, 2 + 26 + 16, 1 << 30); }},
        {"negative offset", [](auto& b) { PutI32(b, 2 + 26 + 16, -5); }},
        {"too many 4-byte deltas", [&](auto& b) { PutI16(b, rec1 + 10, 256); }},
        {"negative count", [&](auto& b) { PutI16(b, rec1 + 8, -3); }},
        {"count past the end", [&](auto& b) { PutI16(b, rec1 + 8, 30000); }},
        {"truncated record", [](auto& b) { b.resize(b.size() - 1); }},
    };
    for (const auto& c : cases) {
        auto b = base;
        c.harm(b);
        RecordingSink sink;
        const ShoreWalkResult r = WalkShoreBytes(b, big, 1, sink);
        EXPECT_TRUE(r.damaged) << c.name;
        EXPECT_EQ(std::set<int32_t>{0}, FirstLats(sink)) << c.name;
    }
}

// A 46-byte file: the header, one node over the world, and a piece of one 2-byte delta whose
// first point stands at the edge of the 32-bit range, so that the delta would carry it over.
TEST(ShoreFileTest, APointCarriedPastThe32BitRangeEndsThePiece) {
    struct Case {
        const char* name;
        int32_t lat, lon;
        uint8_t dLat, dLon;  // the delta's bytes: value + 128
    } const cases[] = {
        {"latitude over the top", INT32_MAX, 0, 128 + 127, 128},
        {"longitude over the top", 0, INT32_MAX - 5, 128, 128 + 6},
        {"latitude under the bottom", INT32_MIN, 0, 0, 128},
    };
    // Each delta would carry its coordinate past the int32 range: INT32_MAX plus 127, INT32_MAX -
    // 5 plus 6, and INT32_MIN minus 128.
    for (const auto& c : cases) {
        // The single node sits at 2 and its record at 28, with 14 bytes of header and two spare
        // bytes, so the delta lands at 44 and 45.
        std::vector<uint8_t> b(46, 0);
        PutI32(b, 2, kWorld.west);
        PutI32(b, 6, kWorld.north);
        PutI32(b, 10, kWorld.east);
        PutI32(b, 14, kWorld.south);
        PutI32(b, 18, 28);  // the record follows the node
        for (size_t child : {22, 24, 26}) PutI16(b, child, -1);
        PutI32(b, 28, c.lat);
        PutI32(b, 32, c.lon);
        PutI16(b, 36, 1);  // one delta, no escaped ones; two spare bytes follow
        b[44] = c.dLat;
        b[45] = c.dLon;
        RecordingSink sink;
        const ShoreWalkResult r = WalkShoreBytes(b, kWorld, 1, sink);
        EXPECT_TRUE(r.damaged) << c.name;
        ASSERT_EQ(sink.pieces.size(), 1u) << c.name;
        // The start point is still handed out, but the step that would overflow is not.
        EXPECT_EQ(sink.pieces[0], (ShoreLine{{c.lat, c.lon}})) << c.name << ": no point wrapped round";
    }
}

TEST(ShoreFileTest, TooDeepAChainIsCut) {
    const ShoreRect big{-1000, 1000, 1000, -1000};
    std::vector<std::tuple<ShoreRect, int16_t, int16_t, int16_t>> nodes;
    // A chain of nodes 100 longer than the walk may go.
    const int count = kShoreMaxDepth + 100;
    for (int i = 0; i < count; ++i)
        nodes.push_back({big, -1, static_cast<int16_t>(i + 1 < count ? i + 1 : -1), -1});
    RecordingSink sink;
    const ShoreWalkResult r = WalkShoreBytes(HandFile(nodes), big, 1, sink);
    EXPECT_TRUE(r.damaged);
    EXPECT_EQ(kShoreMaxDepth + 1, r.piecesDrawn);  // the root and a subtree of the deepest depth
}

TEST(ShoreFileTest, RandomDamageNeverHangsOrReadsOutside) {
    std::vector<ShoreLine> lines;
    for (int i = 0; i < 60; ++i) {
        ShoreLine l{{i * 100, i * 50}};
        for (int j = 0; j < 30; ++j) l.push_back({l.back().first + (j % 7) * 40 - 100, l.back().second + 300});
        lines.push_back(l);
    }
    const auto good = BuildShoreFile(lines);
    std::mt19937 rng(11);
    for (int round = 0; round < 2000; ++round) {
        auto b = good;
        // One to eight random bytes are overwritten, the count cycling with the round.
        const int flips = 1 + round % 8;
        for (int f = 0; f < flips; ++f)
            b[std::uniform_int_distribution<size_t>(0, b.size() - 1)(rng)] =
                static_cast<uint8_t>(rng());
        // Every fifth round also cuts the file to a random length, possibly to nothing.
        if (round % 5 == 0) b.resize(std::uniform_int_distribution<size_t>(0, b.size())(rng));
        RecordingSink sink;
        const ShoreWalkResult r = WalkShoreBytes(b, kWorld, 1, sink);
        // The bound is the number of 26-byte nodes the bytes can hold, plus one.
        EXPECT_LE(r.nodesVisited, static_cast<int>(b.size() / 26) + 1);
    }
}

TEST(ShoreFileTest, FileOnDiskWalksLikeTheImageAndAMissingFileDrawsNothing) {
    TempDataFolder tmp;
    const ShoreLine line{{0, 0}, {100, 100}, {200, 0}};
    const auto bytes = BuildShoreFile({line});
    {
        std::ofstream out(tmp.Path() / "shore.d", std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    RecordingSink sink;
    EXPECT_TRUE(WalkShoreFile(tmp.Path() / "shore.d", kWorld, 1, sink).opened);
    EXPECT_EQ(std::vector<ShoreLine>{line}, sink.pieces);

    RecordingSink none;
    // A missing file reports that it did not open and hands out no pieces.
    EXPECT_FALSE(WalkShoreFile(tmp.Path() / "missing.d", kWorld, 1, none).opened);
    EXPECT_TRUE(none.pieces.empty());
}

}  // namespace
