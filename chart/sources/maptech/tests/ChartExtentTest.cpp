// The folio tree: the best chart for a box is the most detailed one that holds it all.

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "ChartExtent.h"
#include "MapTechFixtures.h"

using maptest::P;

namespace {

FolioRecord Record(const char* path, double west, double north, double east, double south, int scale) {
    return {P(west), P(north), P(east), P(south), 1.0f / float(scale), 1, path};
}

// A folio of charts of several scales: an overview, two coast charts, a harbour plan inside
// one of them, and a second plan of the same scale elsewhere.
std::unique_ptr<ChartExtent> Folio(const std::vector<FolioRecord>& records) {
    auto root = std::make_unique<ChartExtent>(records.front());
    for (size_t i = 1; i < records.size(); ++i) ChartExtent::Insert(*root, std::make_unique<ChartExtent>(records[i]));
    return root;
}

const std::vector<FolioRecord> kFolio = {
    Record("overview", 20.0, 61.0, 26.0, 59.0, 250000),
    Record("coast west", 22.0, 60.3, 23.5, 59.6, 50000),
    Record("coast east", 23.5, 60.4, 25.0, 59.8, 50000),
    Record("harbour", 22.9, 59.85, 23.05, 59.78, 10000),
    Record("plan east", 24.5, 60.2, 24.6, 60.1, 10000),
};

TEST(ChartExtent, TheMostDetailedChartHoldingTheWholeBoxIsBest) {
    const auto root = Folio(kFolio);
    const struct {
        const char* name;
        double west, north, east, south;
        const char* best;  // null: none
    } cases[] = {
        {"inside the harbour plan", 22.95, 59.83, 23.0, 59.80, "harbour"},
        {"the plan's own edges", 22.9, 59.85, 23.05, 59.78, "harbour"},
        {"over the plan's edge", 22.85, 59.83, 23.0, 59.80, "coast west"},
        {"along the east coast", 24.0, 60.2, 24.3, 60.0, "coast east"},
        {"the east plan", 24.52, 60.18, 24.55, 60.15, "plan east"},
        {"across both coast charts", 23.3, 60.0, 23.7, 59.9, "overview"},
        {"off every chart", 27.0, 60.0, 27.5, 59.5, nullptr},
        {"larger than the overview", 19.0, 62.0, 27.0, 58.0, nullptr},
    };
    for (const auto& c : cases) {
        float best = 0;
        const ChartExtent* found = root->FindBest({P(c.west), P(c.north), P(c.east), P(c.south)}, best);
        EXPECT_EQ(found ? found->path : std::string("(none)"), c.best ? c.best : "(none)") << c.name;
    }
}

TEST(ChartExtent, InsertAlternatesTheAxisAndSortsByTheNodesRange) {
    const auto root = Folio(kFolio);
    EXPECT_EQ(root->axis, 1);
    // Every coast chart overlaps the overview's longitudes: all straddle the root.
    ASSERT_TRUE(root->straddling);
    EXPECT_EQ(root->straddling->path, "coast west");
    EXPECT_EQ(root->straddling->axis, 0);
    EXPECT_FALSE(root->before);
    EXPECT_FALSE(root->after);
    // Under "coast west" (latitude): "coast east" overlaps its latitudes and straddles it.
    ASSERT_TRUE(root->straddling->straddling);
    EXPECT_EQ(root->straddling->straddling->path, "coast east");
    EXPECT_EQ(root->straddling->straddling->axis, 1);
    // "harbour" lies wholly west of "coast east" (longitude node): before it.
    ASSERT_TRUE(root->straddling->straddling->before);
    EXPECT_EQ(root->straddling->straddling->before->path, "harbour");
}

// The subtrees are searched before the node itself: the second chart, straddling the first,
// is found first.
TEST(ChartExtent, OfTwoEqualChartsTheFirstFoundWins) {
    const auto root = Folio({Record("first", 22.0, 60.0, 23.0, 59.0, 50000), Record("second", 22.0, 60.0, 23.0, 59.0, 50000)});
    float best = 0;
    const ChartExtent* found = root->FindBest({P(22.2), P(59.8), P(22.4), P(59.6)}, best);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->path, "second");
    EXPECT_FLOAT_EQ(best, 1.0f / 50000);
}

TEST(ChartExtent, ABoxBeyondANodesRangeSearchesOnlyThatSide) {
    // Root 22-23E; "west" lies before it, "east" after it.
    const auto root = Folio({Record("root", 22.0, 60.0, 23.0, 59.0, 100000), Record("west", 20.0, 60.0, 21.0, 59.0, 10000),
                             Record("east", 24.0, 60.0, 25.0, 59.0, 10000)});
    ASSERT_TRUE(root->before && root->after);
    std::vector<std::string> seen;
    auto visit = [&](const ChartExtent& node) { seen.push_back(node.path); };
    root->ForEachOverlapping({P(24.2), P(59.8), P(24.4), P(59.6)}, visit);
    EXPECT_EQ(seen, (std::vector<std::string>{"east", "root"}));
    seen.clear();
    root->ForEachOverlapping({P(20.2), P(59.8), P(20.4), P(59.6)}, visit);
    EXPECT_EQ(seen, (std::vector<std::string>{"west", "root"}));
    // A box that overlaps the root's range visits both sides; the best-chart search looks at
    // neither (no chart beyond the root's range can hold such a box).
    seen.clear();
    root->ForEachOverlapping({P(22.5), P(59.8), P(23.5), P(59.6)}, visit);
    EXPECT_EQ(seen, (std::vector<std::string>{"east", "west", "root"}));
    float best = 0;
    EXPECT_EQ(root->FindBest({P(22.5), P(59.8), P(23.5), P(59.6)}, best), nullptr);
}

}  // namespace
