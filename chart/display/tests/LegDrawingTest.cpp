#include "LegDrawing.h"

#include <gtest/gtest.h>

#include "OverlayTestSupport.h"

namespace {

TEST(LegDrawingTest, PieceCountFollowsTheRangeUpToTheCap) {
    struct Case { const char* name; double rangeNm; LegCut cut; size_t pieces; } const cases[] = {
        {"120 NM at 1 NM pieces: capped at 50", 120.0, {1.0, 50}, 50},
        {"0.4 NM: one piece", 0.4, {1.0, 50}, 1},
        {"9.5 NM: ten pieces", 9.5, {1.0, 50}, 10},
        {"course line over 3000 NM: 20 pieces", 3000.0, {120.0, 20}, 20},
        {"course line over 100 NM: one", 100.0, {120.0, 20}, 1},
    };
    const GeoBox world{Deg(-179), Deg(89), Deg(179), Deg(-89)};
    for (const auto& c : cases) {
        const position from(Deg(10), Deg(-30));
        const position to = from + vec(static_cast<float>(c.rangeNm), 90.0f);
        FlatProjector proj(from.Lat(), from.Lon(), 0.5);
        LineRecorder rec;
        int x = 0, y = 0;
        DrawLeg(from, 400, 300, to, c.cut, world, proj, rec, x, y);
        EXPECT_EQ(c.pieces, rec.lines.size()) << c.name;
        EXPECT_EQ(1, rec.Parts()) << c.name;
        int ex = 0, ey = 0;
        proj.ToScreen(to, ex, ey);
        EXPECT_NEAR(ex, x, 1) << c.name;
        EXPECT_NEAR(ey, y, 1) << c.name;
    }
}

TEST(LegDrawingTest, ALegThatLeavesAndReturnsIsDrawnInTwoPartsEndingAtTheEdge) {
    // Along the great circle from 60N 0E to 60N 60E the leg bulges north to about 63.4N; the
    // view's north edge at 61N cuts it twice.
    const GeoBox view{Deg(-5), Deg(61), Deg(65), Deg(55)};
    const position from(Deg(60), Deg(0));
    const position to(Deg(60), Deg(60));
    FlatProjector proj(Deg(60), Deg(30), 2.0);
    int fx = 0, fy = 0;
    proj.ToScreen(from, fx, fy);
    int edgeX = 0, edgeY = 0;
    proj.ToScreen(position(Deg(61), Deg(30)), edgeX, edgeY);
    LineRecorder rec;
    int x = 0, y = 0;
    DrawLeg(from, fx, fy, to, {1.0, 50}, view, proj, rec, x, y);
    ASSERT_EQ(2, rec.Parts());
    // The ends at the edge lie at the last halving candidate outside the view: on the edge or
    // beyond it by less than that candidate's step. A piece of 36 NM is 72 pixels here; the
    // north edge runs nearly level, so 10 pixels bounds the overshoot of a found edge.
    for (const auto& l : rec.lines) {
        EXPECT_GE(l.y1, edgeY - 10) << "nothing far above the view's north edge";
        EXPECT_GE(l.y2, edgeY - 10);
    }
    for (size_t i = 1; i < rec.lines.size(); ++i) {
        if (rec.lines[i].x1 == rec.lines[i - 1].x2 && rec.lines[i].y1 == rec.lines[i - 1].y2) continue;
        EXPECT_NEAR(edgeY - 3, rec.lines[i - 1].y2, 7) << "leaving";
        EXPECT_NEAR(edgeY - 3, rec.lines[i].y1, 7) << "entering";
    }
    int ex = 0, ey = 0;
    proj.ToScreen(to, ex, ey);
    EXPECT_EQ(ex, rec.lines.back().x2);
    EXPECT_EQ(ey, rec.lines.back().y2);
}

TEST(LegDrawingTest, ALegFromOutsideStartsAtTheEdgeAndOneWhollyOutsideDrawsNothing) {
    const GeoBox view{Deg(0), Deg(1), Deg(1), Deg(0)};
    FlatProjector proj(Deg(0.5), Deg(0.5), 10.0);
    const position outside(Deg(0.5), Deg(-1));
    const position inside(Deg(0.5), Deg(0.5));
    int westX = 0, westY = 0;
    proj.ToScreen(position(Deg(0.5), Deg(0)), westX, westY);

    LineRecorder in;
    int x = 0, y = 0;
    DrawLeg(outside, -9999, -9999, inside, {1.0, 50}, view, proj, in, x, y);
    ASSERT_FALSE(in.lines.empty());
    EXPECT_EQ(1, in.Parts());
    // Pieces of 1.8 NM are 18 pixels: the start lies on the edge or less than half a piece
    // outside it.
    EXPECT_LE(in.lines.front().x1, westX);
    EXPECT_GT(in.lines.front().x1, westX - 9);

    LineRecorder none;
    DrawLeg(outside, 0, 0, position(Deg(2), Deg(-1)), {1.0, 50}, view, proj, none, x, y);
    EXPECT_TRUE(none.lines.empty());
}

TEST(LegDrawingTest, ALegOfNoLengthOrNoPieceSizeDrawsNothingHarmful) {
    const GeoBox view{Deg(0), Deg(1), Deg(1), Deg(0)};
    FlatProjector proj(Deg(0.5), Deg(0.5), 10.0);
    const position p(Deg(0.5), Deg(0.5));
    LineRecorder rec;
    int x = 0, y = 0;
    DrawLeg(p, 400, 300, p, {1.0, 50}, view, proj, rec, x, y);
    EXPECT_LE(rec.lines.size(), 1u);
    DrawLeg(p, 400, 300, position(Deg(0.6), Deg(0.5)), {0.0, 50}, view, proj, rec, x, y);
    EXPECT_LE(rec.lines.size(), 1u);
}

}  // namespace
