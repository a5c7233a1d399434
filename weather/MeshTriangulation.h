#pragma once
// The triangulated network of a mesh's nodes, and the vector it gives at any position.
//
// It is built by an advancing front: from one triangle at the southern edge of the node set,
// each open edge is closed by the node that sees it under the largest angle (the smallest
// cosine), which gives a Delaunay-like triangulation without a circumcircle test. A ternary tree
// over the triangles' boxes finds the triangle that holds a position; inside it the vector is
// interpolated linearly; outside the hull it comes from the nearest hull edge or, failing that,
// from the nearest hull node.
//
// Coordinates are position units (1/360000 degree). Every longitude difference is folded with
// WrapLongitude. Geometry is done in the plane of (folded longitude difference, latitude
// difference) unscaled, except for the two measures that choose nodes (distance and angle),
// which multiply longitude differences by the cosine of a latitude.
//
// Lists keep the order in which the front works: the newest record first.
#include <cstdint>
#include <vector>

#include "MeshNode.h"
#include "Vec.h"

class MeshTriangulation {
public:
    /// An edge of the front or the hull: nodes p and q, and the third node of the triangle
    /// that already lies on it.
    struct Edge {
        int16_t p = 0, q = 0, opposite = 0;
    };
    struct Triangle {
        int16_t a = 0, b = 0, c = 0;
        /// Box of the three nodes; across the 180 meridian its west is above its east as numbers.
        int32_t west = 0, east = 0, north = 0, south = 0;
        int16_t left = -1, middle = -1, right = -1;        ///< children in the search tree
    };
    /// Interpolate's status: a value, or a containing triangle without area (no value: the
    /// vector is NoDataValue()).
    enum Status : int { kOk = 0, kDegenerate = 4 };

    /// n nodes (at most 32767), every index free.
    void Init(int n);
    void SetNode(int i, const MeshNode& node);
    /// Bounds, first triangle, front, hull chain; runs once. Nodes at one position count once:
    /// the node set later (the higher index) gives its vector, in the place of the first one.
    /// Needs at least 3 nodes at distinct positions for a triangle.
    void Build();
    /// The search tree over the triangles: the newest triangle is the root.
    void BuildTree();
    /// The triangles, newest first (the index the tree and Interpolate use).
    const std::vector<Triangle>& Triangles() const { return m_triangles; }
    /// Fixes the triangle count; Interpolate may run from here on.
    void Compact() { m_triangleCount = static_cast<int16_t>(m_triangles.size()); }
    /// True when some triangle has an area: the mesh has three nodes not on one line, and a grid
    /// can be made from it.
    bool HasArea() const;
    /// west, east, north, south of the nodes.
    void GetBounds(int32_t* west, int32_t* east, int32_t* north, int32_t* south) const;
    /// The vector at a position: range = speed (knots), bearing = direction (degrees). kOk, or
    /// kDegenerate with NoDataValue() where the containing triangle has no area.
    int Interpolate(int32_t longitude, int32_t latitude, vec* out) const;

    /// The nodes the triangulation works on (after Build, each position once).
    int NodeCount() const { return static_cast<int>(m_nodes.size()); }
    const MeshNode& Node(int i) const { return m_nodes[static_cast<std::size_t>(i)]; }
    int TriangleCount() const { return m_triangleCount; }
    /// The hull edges as a chain (each edge's q is the next one's p while they connect).
    const std::vector<Edge>& HullEdges() const { return m_hull; }
    /// The hull chain's turning sense over its whole outline: -1 anticlockwise (east, then
    /// north), +1 clockwise.
    int HullOrientation() const { return m_hullOrientation; }
    /// Nodes that no triangle took (they lay exactly on a line, or coincided with another).
    const std::vector<int16_t>& FreeNodes() const { return m_free; }

    // The measures that choose nodes, public for the tests.
    /// +1, 0 or -1: the side of the line b->a on which c lies (double precision).
    int Side(int a, int b, int c) const;
    /// Cosine of the angle at c between the directions to a and to b.
    float CosAngle(int a, int b, int c) const;
    float Dist2(int a, int b) const;

private:
    int32_t Lat(int i) const { return m_nodes[static_cast<std::size_t>(i)].pos.Lat(); }
    int32_t Lon(int i) const { return m_nodes[static_cast<std::size_t>(i)].pos.Lon(); }
    void AddTriangle(int a, int b, int c);
    void AddOpen(int p, int q, int opposite);
    bool RemoveOpenJoining(int u, int v);
    void RemoveFree(int node);
    void MergeCoincidentNodes();
    void ChainHull();
    bool HasArea(const Triangle& t) const;
    /// Twice the signed area of t, from the sides c->a (x1, y1) and c->b (x2, y2).
    float Determinant(const Triangle& t, float* x1, float* y1, float* x2, float* y2) const;
    bool InTriangle(const Triangle& t, int32_t x, int32_t y) const;
    int TreeSearch(int32_t x, int32_t y) const;
    int InterpolateInTriangle(const Triangle& t, int32_t x, int32_t y, vec* out) const;
    bool NearestHullEdge(int32_t x, int32_t y, int* edge) const;
    vec AlongEdge(const Edge& e, int32_t x, int32_t y) const;
    vec NearestNode(int32_t x, int32_t y, bool hullOnly) const;

    int32_t m_west = 0, m_east = 0, m_south = 0, m_north = 0;
    int16_t m_triangleCount = 0;
    int16_t m_hullOrientation = 1;
    bool m_built = false;
    std::vector<MeshNode> m_nodes;
    std::vector<Edge> m_open;      ///< the front; the newest at the back
    std::vector<Edge> m_hull;      ///< newest first until chained
    std::vector<int16_t> m_free;   ///< free node indices; the newest (highest) at the back
    std::vector<Triangle> m_triangles;
};
