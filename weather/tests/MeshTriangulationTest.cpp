#include "MeshTriangulation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <map>
#include <set>
#include <tuple>

#include "CgfFile.h"
#include "TestSupport.h"

namespace {

struct N {
    double lat, lon;  // degrees
    float speed, direction;
};

MeshNode Node(const N& n) {
    MeshNode m;
    m.pos = position(static_cast<int32_t>(std::lround(n.lat * kDeg)), static_cast<int32_t>(std::lround(n.lon * kDeg)));
    m.speed = n.speed;
    m.direction = n.direction;
    return m;
}

void Make(MeshTriangulation& t, const std::vector<N>& nodes) {
    t.Init(static_cast<int>(nodes.size()));
    for (std::size_t i = 0; i < nodes.size(); ++i) t.SetNode(static_cast<int>(i), Node(nodes[i]));
    t.Build();
    t.BuildTree();
    t.Compact();
}

vec At(const MeshTriangulation& t, double lat, double lon, int* status = nullptr) {
    vec v;
    const int s = t.Interpolate(static_cast<int32_t>(std::lround(lon * kDeg)), static_cast<int32_t>(std::lround(lat * kDeg)), &v);
    if (status != nullptr) *status = s;
    return v;
}

// Plane coordinates of a node as the triangulation sees them: folded longitude, latitude.
struct P {
    double x, y;
};
P Plane(const MeshTriangulation& t, int i, int32_t originLon) {
    return {static_cast<double>(WrapLongitude(t.Node(i).pos.Lon() - originLon)), static_cast<double>(t.Node(i).pos.Lat())};
}

double Cross(P o, P a, P b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// The area of the convex hull of points (Andrew's monotone chain).
double HullArea(std::vector<P> p) {
    std::sort(p.begin(), p.end(), [](P a, P b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    std::vector<P> h(2 * p.size());
    std::size_t k = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        while (k >= 2 && Cross(h[k - 2], h[k - 1], p[i]) <= 0) --k;
        h[k++] = p[i];
    }
    for (std::size_t i = p.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && Cross(h[k - 2], h[k - 1], p[i - 1]) <= 0) --k;
        h[k++] = p[i - 1];
    }
    double area = 0;
    for (std::size_t i = 0; i + 1 < k; ++i) area += h[i].x * h[i + 1].y - h[i + 1].x * h[i].y;
    return std::fabs(area) / 2;
}

}  // namespace

TEST(MeshTriangulationTest, ThreeNodesGiveOneTriangleAPlaneInsideAndEdgeAndCornerValuesOutside) {
    MeshTriangulation t;
    // Speeds 10 at the origin, 20 one degree east, 30 one degree north: 10 + 10 x + 20 y inside.
    Make(t, {{0, 0, 10, 90}, {0, 1, 20, 90}, {1, 0, 30, 90}});
    EXPECT_EQ(t.TriangleCount(), 1);
    EXPECT_EQ(t.HullEdges().size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(t.HullEdges()[i].q, t.HullEdges()[(i + 1) % 3].p) << "a closed chain";
    struct Case {
        const char* name;
        double lat, lon;
        float speed;
    } cases[] = {
        {"inside", 0.25, 0.25, 17.5f},
        {"a node", 1, 0, 30.0f},
        {"beyond the south edge, midway", -0.5, 0.5, 15.0f},
        {"beyond the west edge, a quarter up", 0.25, -0.5, 15.0f},
        {"beyond the south-west corner", -0.5, -0.5, 10.0f},
        {"beyond the north corner", 1.5, -0.2, 30.0f},
    };
    for (const auto& c : cases) {
        int status = -1;
        const vec v = At(t, c.lat, c.lon, &status);
        EXPECT_EQ(status, MeshTriangulation::kOk) << c.name;
        EXPECT_NEAR(v.Range(), c.speed, 1e-3) << c.name;
        EXPECT_NEAR(v.Bearing(), 90.0f, 1e-3) << c.name;
    }
}

TEST(MeshTriangulationTest, TheSouthernmostNodeOfLowestIndexStartsTheFirstTriangle) {
    MeshTriangulation t;
    Make(t, {{1, 0.5, 1, 0}, {0, 1, 1, 0}, {0, 0, 1, 0}, {0.2, 2, 1, 0}});
    ASSERT_GE(t.TriangleCount(), 1);
    const auto& first = t.Triangles().back();  // the oldest
    EXPECT_EQ(first.a, 1) << "node 1 and node 2 share the lowest latitude";
    EXPECT_EQ(first.b, 2) << "its nearest node";
}

TEST(MeshTriangulationTest, ASquareGivesTwoTriangles) {
    MeshTriangulation t;
    Make(t, {{0, 0, 5, 0}, {0, 1, 5, 0}, {1, 1, 5, 0}, {1, 0, 5, 0}});
    EXPECT_EQ(t.TriangleCount(), 2);
    EXPECT_EQ(t.HullEdges().size(), 4u);
    EXPECT_TRUE(t.FreeNodes().empty());
    std::set<int> used;
    for (const auto& tr : t.Triangles()) used.insert({tr.a, tr.b, tr.c});
    EXPECT_EQ(used.size(), 4u);
}

TEST(MeshTriangulationTest, ANodeOnTheLineOfAnEdgeIsNeverTakenForIt) {
    // C lies on the line A-B: no triangle may stand on A, B and C.
    MeshTriangulation t;
    Make(t, {{0, 0, 1, 0}, {0, 2, 1, 0}, {0, 1, 1, 0}, {1, 1, 1, 0}});
    EXPECT_EQ(t.Side(0, 1, 2), 0);
    for (const auto& tr : t.Triangles()) {
        const std::set<int> nodes{tr.a, tr.b, tr.c};
        EXPECT_NE(nodes, (std::set<int>{0, 1, 2}));
        EXPECT_NE(t.Side(tr.a, tr.b, tr.c), 0) << "no degenerate triangle";
    }
    EXPECT_EQ(t.TriangleCount(), 2);
}

TEST(MeshTriangulationTest, RandomNodeSetsGiveADelaunayTriangulation) {
    std::mt19937 random(27);
    for (int set = 0; set < 25; ++set) {
        // Near the equator the cosine scaling of the node measures is 1 within 4e-5.
        std::uniform_real_distribution<double> lat(-0.5, 0.5), lon(30.0, 31.0);
        std::vector<N> nodes;
        const int count = 4 + set * 3;
        for (int i = 0; i < count; ++i) nodes.push_back({lat(random), lon(random), 1, 0});
        MeshTriangulation t;
        Make(t, nodes);
        const int32_t origin = 30 * kDeg;
        std::vector<P> points;
        for (int i = 0; i < count; ++i) points.push_back(Plane(t, i, origin));
        EXPECT_TRUE(t.FreeNodes().empty()) << "set " << set;
        double area = 0;
        for (const auto& tr : t.Triangles()) {
            const P a = points[static_cast<std::size_t>(tr.a)], b = points[static_cast<std::size_t>(tr.b)],
                    c = points[static_cast<std::size_t>(tr.c)];
            const double twice = Cross(a, b, c);
            EXPECT_NE(twice, 0.0) << "set " << set;
            area += std::fabs(twice) / 2;
            // The circumcircle holds no other node.
            const double d = 2 * (a.x * (b.y - c.y) + b.x * (c.y - a.y) + c.x * (a.y - b.y));
            const double ux = ((a.x * a.x + a.y * a.y) * (b.y - c.y) + (b.x * b.x + b.y * b.y) * (c.y - a.y) +
                               (c.x * c.x + c.y * c.y) * (a.y - b.y)) / d;
            const double uy = ((a.x * a.x + a.y * a.y) * (c.x - b.x) + (b.x * b.x + b.y * b.y) * (a.x - c.x) +
                               (c.x * c.x + c.y * c.y) * (b.x - a.x)) / d;
            const double r2 = (a.x - ux) * (a.x - ux) + (a.y - uy) * (a.y - uy);
            for (int i = 0; i < count; ++i) {
                if (i == tr.a || i == tr.b || i == tr.c) continue;
                const P p = points[static_cast<std::size_t>(i)];
                const double d2 = (p.x - ux) * (p.x - ux) + (p.y - uy) * (p.y - uy);
                EXPECT_GT(d2, r2 * (1 - 1e-3)) << "set " << set << ": node " << i << " in a circumcircle";
            }
        }
        // No overlaps: an edge joins at most two triangles, whose third nodes lie on either side
        // of it; and the triangles cover the hull but for slivers along it, whose nodes see
        // their edge under an angle whose cosine rounds to 1 in single precision, so that the
        // front has passed them before the sliver could be closed.
        std::map<std::pair<int, int>, std::vector<int>> edges;
        for (const auto& tr : t.Triangles())
            for (auto [u, v, w] : {std::tuple<int, int, int>{tr.a, tr.b, tr.c}, {tr.b, tr.c, tr.a}, {tr.c, tr.a, tr.b}})
                edges[{std::min(u, v), std::max(u, v)}].push_back(w);
        for (const auto& [edge, opposite] : edges) {
            ASSERT_LE(opposite.size(), 2u) << "set " << set;
            if (opposite.size() == 2) {
                EXPECT_LT(t.Side(edge.first, edge.second, opposite[0]) * t.Side(edge.first, edge.second, opposite[1]), 0)
                    << "set " << set;
            }
        }
        EXPECT_LE(area, HullArea(points) * (1 + 1e-9)) << "set " << set;
        EXPECT_GE(area, HullArea(points) * (1 - 1e-3)) << "set " << set;
        EXPECT_EQ(t.TriangleCount(), 2 * count - 2 - static_cast<int>(t.HullEdges().size())) << "set " << set;
        // Every node answers with its own vector.
        for (int i = 0; i < count; ++i) {
            vec v;
            EXPECT_EQ(t.Interpolate(t.Node(i).pos.Lon(), t.Node(i).pos.Lat(), &v), MeshTriangulation::kOk);
            EXPECT_NEAR(v.Range(), 1.0f, 1e-3) << "set " << set;
        }
    }
}

TEST(MeshTriangulationTest, AHullEdgeFrom350To10GivesNorthHalfway) {
    MeshTriangulation t;
    Make(t, {{0, 0, 10, 350}, {0, 1, 20, 10}, {1, 0.5, 30, 90}});
    const vec v = At(t, -0.5, 0.5);
    EXPECT_NEAR(v.Range(), 15.0f, 1e-3);
    EXPECT_NEAR(std::remainder(v.Bearing(), 360.0f), 0.0f, 1e-3) << "not 180";
}

TEST(MeshTriangulationTest, OppositeDirectionsInsideTakeTheSpeedsMeanAndTheVectorSumsDirection) {
    MeshTriangulation t;
    Make(t, {{0, 0, 10, 0}, {0, 1, 20, 180}, {1, 0, 10, 0}});
    // Halfway along the south edge, just inside: speed 15, the vector sum -5 north: 180.
    const vec v = At(t, 0.0001, 0.5);
    EXPECT_NEAR(v.Range(), 15.0f, 1e-3);
    EXPECT_NEAR(v.Bearing(), 180.0f, 1e-3);
    const vec w = At(t, 0.2, 0.2);
    EXPECT_GT(w.Range(), 10.0f);
    EXPECT_LT(w.Range(), 20.0f);
    EXPECT_NEAR(std::remainder(w.Bearing(), 360.0f), 0.0f, 1e-3) << "10 + 10 north outweighs 20 south x 0.2";
}

TEST(MeshTriangulationTest, NodesEitherSideOf180FoldIntoSmallDifferences) {
    MeshTriangulation t;
    Make(t, {{0, 179.5, 10, 0}, {0, -179.5, 20, 0}, {1, 179.5, 10, 0}, {1, -179.5, 20, 0}});
    EXPECT_EQ(t.TriangleCount(), 2);
    int32_t west, east, north, south;
    t.GetBounds(&west, &east, &north, &south);
    EXPECT_EQ(west, static_cast<int32_t>(179.5 * kDeg));
    EXPECT_EQ(east, static_cast<int32_t>(-179.5 * kDeg));
    EXPECT_NEAR(At(t, 0.5, 180).Range(), 15.0f, 1e-3);
    EXPECT_NEAR(At(t, 0.5, -179.75).Range(), 17.5f, 1e-3);
}

TEST(MeshTriangulationTest, DegenerateInputsStillAnswerEverywhere) {
    struct Case {
        const char* name;
        std::vector<N> nodes;
    } cases[] = {
        {"all on one line", {{0, 0, 1, 0}, {0, 1, 2, 0}, {0, 2, 3, 0}, {0, 3, 4, 0}}},
        {"coincident nodes", {{0, 0, 1, 0}, {0, 0, 2, 0}, {0, 0, 3, 0}, {1, 1, 4, 0}}},
        {"all in one place", {{5, 5, 1, 0}, {5, 5, 2, 0}, {5, 5, 3, 0}}},
        {"two nodes", {{0, 0, 1, 0}, {1, 1, 2, 0}}},
    };
    for (const auto& c : cases) {
        MeshTriangulation t;
        Make(t, c.nodes);
        for (double lat : {-1.0, 0.0, 0.5, 5.0})
            for (double lon : {-1.0, 0.5, 2.5, 5.0}) {
                vec v(-1, -1);
                const int status = t.Interpolate(static_cast<int32_t>(lon * kDeg), static_cast<int32_t>(lat * kDeg), &v);
                ASSERT_TRUE(status == MeshTriangulation::kOk || status == MeshTriangulation::kDegenerate) << c.name;
                // A value, or none where the triangle has no area: never a made-up (0, 0).
                if (status == MeshTriangulation::kDegenerate) {
                    EXPECT_FALSE(HasData(v)) << c.name;
                } else {
                    EXPECT_TRUE(std::isfinite(v.Range()) && v.Range() >= 0) << c.name;
                }
            }
    }
}

namespace {

// A node given in position units (1/360000 degree).
struct NodeInUnits {
    int32_t lat, lon;
    float speed, direction;
};

void MakeFromUnits(MeshTriangulation& t, const std::vector<NodeInUnits>& nodes) {
    t.Init(static_cast<int>(nodes.size()));
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        MeshNode m;
        m.pos = position(nodes[i].lat, nodes[i].lon);
        m.speed = nodes[i].speed;
        m.direction = nodes[i].direction;
        t.SetNode(static_cast<int>(i), m);
    }
    t.Build();
    t.BuildTree();
    t.Compact();
}

// An outline in the plane of (longitude, latitude) units, anticlockwise, with the vectors at
// its corners.
struct Outline {
    std::vector<P> corners;
    std::vector<float> speeds, directions;

    bool Inside(P p) const {  // crossing number
        bool inside = false;
        for (std::size_t i = 0, j = corners.size() - 1; i < corners.size(); j = i++) {
            const P a = corners[i], b = corners[j];
            if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
                inside = !inside;
        }
        return inside;
    }
    bool OnASide(P p) const {
        for (std::size_t i = 0; i < corners.size(); ++i)
            if (Cross(corners[i], corners[(i + 1) % corners.size()], p) == 0) return true;
        return false;
    }
    // What a point outside should get: the value along the nearest side it lies beyond, at its
    // foot on that side (directions turning the short way round); else the nearest corner's.
    vec Expected(P p) const {
        const std::size_t n = corners.size();
        int side = -1;
        double bestDistance = 0, bestT = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const P a = corners[i], b = corners[(i + 1) % n];
            const double ex = b.x - a.x, ey = b.y - a.y, length = std::hypot(ex, ey);
            const double t = ((p.x - a.x) * ex + (p.y - a.y) * ey) / (length * length);
            const double beyond = -Cross(a, b, p) / length;  // distance on the outer (right) side
            if (t <= 0 || t >= 1 || beyond <= 0) continue;
            if (side < 0 || beyond < bestDistance)
                side = static_cast<int>(i), bestDistance = beyond, bestT = t;
        }
        if (side < 0) {
            std::size_t nearest = 0;
            for (std::size_t i = 1; i < n; ++i)
                if (std::hypot(p.x - corners[i].x, p.y - corners[i].y) <
                    std::hypot(p.x - corners[nearest].x, p.y - corners[nearest].y))
                    nearest = i;
            return vec(speeds[nearest], directions[nearest]);
        }
        const std::size_t i = static_cast<std::size_t>(side), j = (i + 1) % n;
        double turn = std::remainder(static_cast<double>(directions[j]) - directions[i], 360.0);
        if (turn == 180.0) turn = -180.0;  // a half turn goes anticlockwise
        const double direction = std::fmod(directions[i] + turn * bestT + 360.0, 360.0);
        const double speed = speeds[i] + (speeds[j] - speeds[i]) * bestT;
        return vec(static_cast<float>(speed), static_cast<float>(direction));
    }
};

// Node 1 lies 0.0001 degree north of the line from node 0 to node 2, too little for the node
// measures to see a triangle there: the hull keeps a shallow dent at node 1.
const std::vector<N> kDentedHull = {{0, 0, 10, 0}, {0.0001, 1, 20, 90}, {0, 2, 30, 180}, {1, 1, 40, 270}};

}  // namespace

TEST(MeshTriangulationTest, AHullWithAShallowDentTakesItsTurningSenseFromTheWholeOutline) {
    MeshTriangulation t;
    Make(t, kDentedHull);
    ASSERT_EQ(t.HullEdges().size(), 4u) << "the dent at node 1 is a corner of the hull";
    EXPECT_EQ(t.HullOrientation(), -1) << "the outline runs anticlockwise";
    // Beyond the side from node 0 to node 1, midway: not the far side's 35 kn 225.
    const vec v = At(t, -0.5, 0.5);
    EXPECT_NEAR(v.Range(), 15.0f, 0.01f);
    EXPECT_NEAR(v.Bearing(), 45.0f, 0.01f);
}

TEST(MeshTriangulationTest, EveryPointOutsideADentedHullTakesItsNearestSidesVector) {
    MeshTriangulation t;
    Make(t, kDentedHull);
    const Outline outline{
        {{0, 0}, {360000, 36}, {720000, 0}, {360000, 360000}}, {10, 20, 30, 40}, {0, 90, 180, 270}};
    // A 14 x 14 grid over the hull and around it, moved 2 units east off the lines of the sides.
    int outside = 0;
    for (int row = 0; row < 14; ++row)
        for (int column = 0; column < 14; ++column) {
            const P p{std::round((-0.2 + 0.18 * column) * kDeg) + 2, std::round((-0.1 + 0.09 * row) * kDeg)};
            ASSERT_FALSE(outline.OnASide(p)) << p.x << " " << p.y;
            if (outline.Inside(p)) continue;
            ++outside;
            vec v;
            const int status = t.Interpolate(static_cast<int32_t>(p.x), static_cast<int32_t>(p.y), &v);
            EXPECT_EQ(status, MeshTriangulation::kOk);
            const vec expected = outline.Expected(p);
            EXPECT_NEAR(v.Range(), expected.Range(), 1e-3) << "at " << p.x << " " << p.y;
            EXPECT_NEAR(std::remainder(v.Bearing() - expected.Bearing(), 360.0f), 0.0f, 0.01f)
                << "at " << p.x << " " << p.y;
        }
    EXPECT_EQ(outside, 141);
}

TEST(MeshTriangulationTest, APointInATriangleWhoseBoxCrosses180FindsIt) {
    MeshTriangulation t;
    MakeFromUnits(t, {{-109555, -64717574, 25.6f, 274}, {-46271, 64645823, 15.4f, 161},
                      {161622, 64783027, 23.9f, 34}, {-165138, 64788372, 13.6f, 274}});
    // The centroid of nodes 0, 1 and 3: the mean of their speeds and of their vectors, not the
    // nearest node's 13.6 kn 274.
    vec v;
    EXPECT_EQ(t.Interpolate(64772207, -106988, &v), MeshTriangulation::kOk);
    EXPECT_NEAR(v.Range(), 18.2f, 0.01f);
    EXPECT_NEAR(v.Bearing(), 250.87f, 0.01f);
}

TEST(MeshTriangulationTest, EveryTriangleOfAMeshAcross180FindsItsOwnCentroid) {
    // A plane of speed over random nodes either side of 180: inside any triangle the
    // interpolation gives the plane back, the nearest node would not.
    std::mt19937 random(180);
    std::uniform_real_distribution<double> lat(-2.0, 2.0), lon(178.0, 182.0);
    const auto plane = [](double latDeg, double lonDeg) {
        return static_cast<float>(10 + 2 * latDeg + (lonDeg - 180));
    };
    std::vector<N> nodes;
    for (int i = 0; i < 40; ++i) {
        const double la = lat(random), lo = lon(random);
        nodes.push_back({la, lo > 180 ? lo - 360 : lo, plane(la, lo), 90});
    }
    MeshTriangulation t;
    Make(t, nodes);
    ASSERT_GT(t.TriangleCount(), 40);
    for (const auto& tr : t.Triangles()) {
        double la = 0, lo = 0;
        for (int n : {tr.a, tr.b, tr.c}) {
            la += nodes[static_cast<std::size_t>(n)].lat / 3;
            const double l = nodes[static_cast<std::size_t>(n)].lon;
            lo += (l < 0 ? l + 360 : l) / 3;
        }
        EXPECT_NEAR(At(t, la, lo > 180 ? lo - 360 : lo).Range(), plane(la, lo), 1e-3)
            << "triangle " << tr.a << " " << tr.b << " " << tr.c;
    }
}

TEST(MeshTriangulationTest, APointOnAnEdgeBetweenTwoTrianglesFindsOneOfThem) {
    // A lattice of whole degrees with two nodes nudged, so that the triangles wind the way that
    // lost a point lying exactly on a shared edge to both of them; a plane of speed must come
    // back at the middle of every inner edge, in both this lattice and its mirror image.
    for (const bool mirrored : {false, true}) {
        std::vector<NodeInUnits> nodes;
        const auto plane = [](double lat, double lon) { return 10 + 10 * lon / kDeg + 20 * lat / kDeg; };
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) {
                int32_t lat = r * kDeg + (c == 1 && r == 0 ? 7200 : 0);
                int32_t lon = c * kDeg + (r == 1 && c == 0 ? 3600 : 0);
                if (mirrored) std::swap(lat, lon);
                nodes.push_back({lat, lon, static_cast<float>(plane(lat, lon)), 90});
            }
        MeshTriangulation t;
        MakeFromUnits(t, nodes);
        std::map<std::pair<int, int>, int> edgeUse;
        for (const auto& tr : t.Triangles())
            for (auto [u, v] : {std::pair{tr.a, tr.b}, std::pair{tr.b, tr.c}, std::pair{tr.c, tr.a}})
                ++edgeUse[{std::min(u, v), std::max(u, v)}];
        int inner = 0;
        for (const auto& [edge, uses] : edgeUse) {
            if (uses != 2) continue;
            const position a = t.Node(edge.first).pos, b = t.Node(edge.second).pos;
            if ((a.Lat() + b.Lat()) % 2 != 0 || (a.Lon() + b.Lon()) % 2 != 0) continue;  // no whole-unit middle
            const int32_t lat = (a.Lat() + b.Lat()) / 2, lon = (a.Lon() + b.Lon()) / 2;
            vec v;
            ASSERT_EQ(t.Interpolate(lon, lat, &v), 0);
            EXPECT_NEAR(v.Range(), plane(lat, lon), 1e-3)
                << (mirrored ? "mirrored " : "") << "edge " << edge.first << "-" << edge.second;
            ++inner;
        }
        EXPECT_GE(inner, 10) << (mirrored ? "mirrored" : "");
    }
}

namespace {

// The triangles as sets of node positions, whatever the nodes' indices.
std::set<std::set<std::pair<int32_t, int32_t>>> TrianglesByPosition(const MeshTriangulation& t) {
    std::set<std::set<std::pair<int32_t, int32_t>>> out;
    for (const auto& tr : t.Triangles()) {
        std::set<std::pair<int32_t, int32_t>> corners;
        for (int i : {tr.a, tr.b, tr.c}) corners.insert({t.Node(i).pos.Lat(), t.Node(i).pos.Lon()});
        out.insert(corners);
    }
    return out;
}

}  // namespace

TEST(MeshTriangulationTest, ANodeEnteredTwiceCountsOnceAndTheLaterHoldsItsVector) {
    // A 1-degree square of 10, 20, 30 and 40 kn, all from 000; its southernmost node (the south
    // west corner, the lower index of the two southern ones) entered a second time. Before, the
    // front started on the edge of no length between the two: 1 triangle, 2 nodes left over.
    const std::vector<N> square = {{0, 0, 10, 0}, {0, 1, 20, 0}, {1, 1, 30, 0}, {1, 0, 40, 0}};
    MeshTriangulation plain;
    Make(plain, square);
    ASSERT_EQ(plain.TriangleCount(), 2);
    struct Case {
        const char* name;
        std::vector<N> nodes;
        float southWestSpeed;  // what the corner holds: the later entry's speed
    } cases[] = {
        {"entered again last", {square[0], square[1], square[2], square[3], square[0]}, 10},
        {"entered again at once", {square[0], square[0], square[1], square[2], square[3]}, 10},
        {"entered again with 12 kn", {square[0], square[1], square[2], square[3], {0, 0, 12, 0}}, 12},
        {"entered three times", {square[0], {0, 0, 11, 0}, square[1], square[2], square[3], {0, 0, 13, 0}}, 13},
    };
    for (const auto& c : cases) {
        MeshTriangulation t;
        Make(t, c.nodes);
        EXPECT_EQ(t.NodeCount(), 4) << c.name;
        EXPECT_EQ(t.TriangleCount(), 2) << c.name;
        EXPECT_TRUE(t.FreeNodes().empty()) << c.name;
        EXPECT_TRUE(t.HasArea()) << c.name;
        EXPECT_EQ(TrianglesByPosition(t), TrianglesByPosition(plain)) << c.name;
        // The 0.5-degree points of the square: the same as without the repeat, but for the
        // corner whose later entry holds another speed.
        for (double lat : {0.0, 0.5, 1.0})
            for (double lon : {0.0, 0.5, 1.0}) {
                int status = -1;
                const vec got = At(t, lat, lon, &status);
                const vec want = At(plain, lat, lon);
                EXPECT_EQ(status, MeshTriangulation::kOk) << c.name << " " << lat << " " << lon;
                if (lat == 0 && lon == 0) {
                    EXPECT_FLOAT_EQ(got.Range(), c.southWestSpeed) << c.name;
                } else if (c.southWestSpeed == 10) {
                    EXPECT_FLOAT_EQ(got.Range(), want.Range()) << c.name << " " << lat << " " << lon;
                }
            }
        EXPECT_FLOAT_EQ(At(t, 1, 0).Range(), 40.0f) << c.name << ": the north west corner";
    }
}

TEST(MeshTriangulationTest, APlaceInATriangleWithoutAreaHasNoValue) {
    // Five nodes along the equator, 10 to 50 kn: the only triangle has no area. A place on it
    // has no value (before: 0 kn from 000), and the mesh has no triangle of area to grid.
    MeshTriangulation t;
    Make(t, {{0, 0, 10, 90}, {0, 1, 20, 90}, {0, 2, 30, 90}, {0, 3, 40, 90}, {0, 4, 50, 90}});
    ASSERT_EQ(t.TriangleCount(), 1);
    EXPECT_FALSE(t.HasArea());
    int status = -1;
    const vec v = At(t, 0, 0.5, &status);
    EXPECT_EQ(status, MeshTriangulation::kDegenerate);
    EXPECT_FALSE(HasData(v)) << v.Range() << " kn " << v.Bearing();
    for (const std::vector<N>& none : {std::vector<N>{}, std::vector<N>{{0, 0, 10, 0}, {1, 1, 20, 0}},
                                       std::vector<N>{{5, 5, 1, 0}, {5, 5, 2, 0}, {5, 5, 3, 0}}}) {
        MeshTriangulation few;
        Make(few, none);
        EXPECT_FALSE(few.HasArea()) << none.size() << " nodes";
    }
}
