#include "MeshTriangulation.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "CgfFile.h"
#include "FloatValue.h"

namespace {

// The factor the node measures turn degrees of latitude into radians with.
constexpr float kRadiansPerDegreeF = 0.017453f;

int32_t Fold(int64_t d) { return WrapLongitude(static_cast<int32_t>(d % 129600000)); }

// A triangle whose doubled area (in position units squared) is this small or smaller has none.
constexpr float kLeastDeterminant = 1e-7f;

// True when longitude a lies west of longitude b, the shorter way round: a box across the 180
// meridian (its west above its east as numbers) orders like any other.
bool WestOf(int32_t a, int32_t b) { return Fold(static_cast<int64_t>(a) - b) < 0; }

}  // namespace

void MeshTriangulation::Init(int n) {
    n = std::clamp(n, 0, 32767);
    m_nodes.assign(static_cast<std::size_t>(n), MeshNode{});
    m_free.clear();
    for (int i = 0; i < n; ++i) m_free.push_back(static_cast<int16_t>(i));
}

void MeshTriangulation::SetNode(int i, const MeshNode& node) {
    if (i < 0 || i >= NodeCount()) return;
    m_nodes[static_cast<std::size_t>(i)] = node;
}

void MeshTriangulation::GetBounds(int32_t* west, int32_t* east, int32_t* north, int32_t* south) const {
    *west = m_west, *east = m_east, *north = m_north, *south = m_south;
}

int MeshTriangulation::Side(int a, int b, int c) const {
    const double ux = Fold(static_cast<int64_t>(Lon(a)) - Lon(b)), uy = static_cast<double>(Lat(a)) - Lat(b);
    const double wx = Fold(static_cast<int64_t>(Lon(c)) - Lon(b)), wy = static_cast<double>(Lat(c)) - Lat(b);
    const double l = wx * uy, r = wy * ux;
    return l > r ? 1 : l == r ? 0 : -1;
}

float MeshTriangulation::CosAngle(int a, int b, int c) const {
    const float k = std::cos(static_cast<float>(Lat(a)) / 360000.0f * kRadiansPerDegreeF);
    const float ux = static_cast<float>(Fold(static_cast<int64_t>(Lon(a)) - Lon(c))) * k;
    const float uy = static_cast<float>(static_cast<int64_t>(Lat(a)) - Lat(c));
    const float wx = static_cast<float>(Fold(static_cast<int64_t>(Lon(b)) - Lon(c))) * k;
    const float wy = static_cast<float>(static_cast<int64_t>(Lat(b)) - Lat(c));
    return (ux * wx + uy * wy) / (std::sqrt(ux * ux + uy * uy) * std::sqrt(wx * wx + wy * wy));
}

float MeshTriangulation::Dist2(int a, int b) const {
    const float dx = static_cast<float>(Fold(static_cast<int64_t>(Lon(b)) - Lon(a))) *
                     std::cos(static_cast<float>(Lat(a)) / 360000.0f * kRadiansPerDegreeF);
    const float dy = static_cast<float>(static_cast<int64_t>(Lat(b)) - Lat(a));
    return dx * dx + dy * dy;
}

void MeshTriangulation::AddTriangle(int a, int b, int c) {
    Triangle t;
    t.a = static_cast<int16_t>(a), t.b = static_cast<int16_t>(b), t.c = static_cast<int16_t>(c);
    t.west = t.east = Lon(a);
    t.north = t.south = Lat(a);
    for (int n : {b, c}) {
        if (Fold(static_cast<int64_t>(t.west) - Lon(n)) > 0) t.west = Lon(n);
        if (Fold(static_cast<int64_t>(Lon(n)) - t.east) > 0) t.east = Lon(n);
        t.south = std::min(t.south, Lat(n));
        t.north = std::max(t.north, Lat(n));
    }
    m_triangles.push_back(t);
}

void MeshTriangulation::AddOpen(int p, int q, int opposite) {
    m_open.push_back({static_cast<int16_t>(p), static_cast<int16_t>(q), static_cast<int16_t>(opposite)});
}

bool MeshTriangulation::RemoveOpenJoining(int u, int v) {
    for (auto it = m_open.rbegin(); it != m_open.rend(); ++it)
        if ((it->p == u && it->q == v) || (it->p == v && it->q == u)) {
            m_open.erase(std::next(it).base());
            return true;
        }
    return false;
}

void MeshTriangulation::RemoveFree(int node) {
    const auto it = std::find(m_free.begin(), m_free.end(), static_cast<int16_t>(node));
    if (it != m_free.end()) m_free.erase(it);
}

void MeshTriangulation::MergeCoincidentNodes() {
    // A node entered twice (clicked again on the same spot, or loaded again from a node file)
    // would start the front with an edge of no length and leave the triangulation broken. The
    // later entry holds the vector; the place in the order stays the first one's, so that the
    // triangles are those of the mesh without the repeat.
    std::vector<MeshNode> kept;
    std::map<std::pair<int32_t, int32_t>, std::size_t> at;  // (latitude, folded longitude)
    for (const MeshNode& node : m_nodes) {
        const auto key = std::make_pair(node.pos.Lat(), WrapLongitude(node.pos.Lon()));
        const auto [it, fresh] = at.emplace(key, kept.size());
        if (fresh) {
            kept.push_back(node);
        } else {
            MeshNode& first = kept[it->second];
            first.direction = node.direction;
            first.speed = node.speed;
        }
    }
    if (kept.size() == m_nodes.size()) return;
    Init(static_cast<int>(kept.size()));
    m_nodes = std::move(kept);
}

void MeshTriangulation::Build() {
    if (m_built) return;
    m_built = true;
    MergeCoincidentNodes();
    const int n = NodeCount();
    if (n < 3) return;

    // Bounds.
    m_west = m_east = Lon(0);
    m_south = m_north = Lat(0);
    for (int i = 1; i < n; ++i) {
        if (Fold(static_cast<int64_t>(m_west) - Lon(i)) > 0) m_west = Lon(i);
        if (Fold(static_cast<int64_t>(Lon(i)) - m_east) > 0) m_east = Lon(i);
        m_south = std::min(m_south, Lat(i));
        m_north = std::max(m_north, Lat(i));
    }

    // The first triangle: the southernmost node, its nearest neighbour, and the free node that
    // sees the two under the largest angle.
    int a = 0;
    for (int i = 1; i < n; ++i)
        if (Lat(i) < Lat(a)) a = i;
    RemoveFree(a);
    int b = a == 0 ? 1 : 0;
    for (int i = b + 1; i < n; ++i)
        if (i != a && Dist2(a, i) < Dist2(a, b)) b = i;
    RemoveFree(b);
    int c = m_free.back();
    for (auto it = m_free.rbegin(); it != m_free.rend(); ++it)
        if (CosAngle(a, b, *it) < CosAngle(a, b, c)) c = *it;
    RemoveFree(c);
    AddOpen(a, b, c);
    AddOpen(b, c, a);
    AddOpen(c, a, b);
    AddTriangle(a, b, c);

    // The front. A planar triangulation of n nodes has fewer than 2n triangles; inputs the
    // measures cannot order (coincident nodes) stop there rather than run on.
    const std::size_t most = 2 * static_cast<std::size_t>(n) + 2;
    while (!m_open.empty() && m_triangles.size() <= most) {
        const Edge e = m_open.back();
        m_open.pop_back();
        const int sideOfR = Side(e.p, e.q, e.opposite);
        const auto acceptable = [&](int v) {
            return v != e.p && v != e.q && Side(e.p, e.q, v) * sideOfR < 0;
        };
        float bestFront = 1.0f;
        int vf = -1;
        for (auto it = m_open.rbegin(); it != m_open.rend(); ++it)
            for (int v : {it->p, it->q}) {
                if (!acceptable(v)) continue;
                const float cosine = CosAngle(e.p, e.q, v);
                if (cosine < bestFront) bestFront = cosine, vf = v;
            }
        float bestFree = 1.0f;
        int vn = -1;
        for (auto it = m_free.rbegin(); it != m_free.rend(); ++it) {
            if (!acceptable(*it)) continue;
            const float cosine = CosAngle(e.p, e.q, *it);
            if (cosine < bestFree) bestFree = cosine, vn = *it;
        }
        if (vf < 0 && vn < 0) {
            m_hull.insert(m_hull.begin(), e);
            continue;
        }
        if (vn >= 0 && (vf < 0 || bestFree < bestFront)) {
            AddTriangle(e.p, e.q, vn);
            AddOpen(e.p, vn, e.q);
            AddOpen(vn, e.q, e.p);
            RemoveFree(vn);
        } else {
            AddTriangle(e.p, e.q, vf);
            if (!RemoveOpenJoining(e.p, vf)) AddOpen(e.p, vf, e.q);
            if (!RemoveOpenJoining(e.q, vf)) AddOpen(vf, e.q, e.p);
        }
    }
    m_open.clear();
    std::reverse(m_triangles.begin(), m_triangles.end());  // newest first
    ChainHull();
}

void MeshTriangulation::ChainHull() {
    std::size_t end = 0;
    while (end + 1 < m_hull.size()) {
        const int16_t joint = m_hull[end].q;
        std::size_t j = end + 1;
        while (j < m_hull.size() && m_hull[j].p != joint && m_hull[j].q != joint) ++j;
        if (j == m_hull.size()) break;
        Edge next = m_hull[j];
        if (next.q == joint) std::swap(next.p, next.q);
        m_hull.erase(m_hull.begin() + static_cast<std::ptrdiff_t>(j));
        m_hull.insert(m_hull.begin() + static_cast<std::ptrdiff_t>(end + 1), next);
        ++end;
    }
    // The hull's turning sense is that of its whole outline (the sign of its area), not of its
    // first corner: a hull may have a dent where a node lies a hair inside the line of its
    // neighbours, and a dent turns the other way.
    if (m_hull.size() >= 2) {
        const int origin = m_hull[0].p;
        const auto x = [&](int i) {
            return static_cast<double>(Fold(static_cast<int64_t>(Lon(i)) - Lon(origin)));
        };
        const auto y = [&](int i) { return static_cast<double>(Lat(i)) - Lat(origin); };
        double twiceArea = 0;  // positive when the chain runs anticlockwise (east, then north)
        for (const Edge& e : m_hull) twiceArea += x(e.p) * y(e.q) - x(e.q) * y(e.p);
        m_hullOrientation = twiceArea < 0 ? 1 : -1;
    }
}

void MeshTriangulation::BuildTree() {
    for (auto& t : m_triangles) t.left = t.middle = t.right = -1;
    for (std::size_t k = 1; k < m_triangles.size(); ++k) {
        const Triangle& t = m_triangles[k];
        int node = 0;
        for (int depth = 0;; ++depth) {
            Triangle& n = m_triangles[static_cast<std::size_t>(node)];
            int16_t* slot = nullptr;
            if (depth % 2 == 0)
                slot = WestOf(t.east, n.west) ? &n.left : WestOf(n.east, t.west) ? &n.right : &n.middle;
            else
                slot = t.north < n.south ? &n.left : t.south > n.north ? &n.right : &n.middle;
            if (*slot < 0) {
                *slot = static_cast<int16_t>(k);
                break;
            }
            node = *slot;
        }
    }
}

bool MeshTriangulation::InTriangle(const Triangle& t, int32_t x, int32_t y) const {
    if (Fold(static_cast<int64_t>(x) - t.west) < 0 || Fold(static_cast<int64_t>(t.east) - x) < 0 || y < t.south ||
        y > t.north)
        return false;
    const auto rel = [&](int i, float* rx, float* ry) {
        *rx = static_cast<float>(Fold(static_cast<int64_t>(Lon(i)) - x));
        *ry = static_cast<float>(static_cast<int64_t>(Lat(i)) - y);
    };
    float ax, ay, bx, by, cx, cy;
    rel(t.a, &ax, &ay);
    rel(t.b, &bx, &by);
    rel(t.c, &cx, &cy);
    // Inside when no two of the three turns have opposite signs. A turn of exactly 0 puts the
    // point on that edge's line, which suits either winding: a point on an edge shared by two
    // triangles belongs to both, so that the search finds one of them whichever way the mesh winds.
    const float t1 = ax * by - bx * ay;
    const float t2 = bx * cy - cx * by;
    const float t3 = cx * ay - ax * cy;
    return (t1 <= 0 && t2 <= 0 && t3 <= 0) || (t1 >= 0 && t2 >= 0 && t3 >= 0);
}

int MeshTriangulation::TreeSearch(int32_t x, int32_t y) const {
    if (m_triangleCount <= 0) return -1;
    // Depth first, the side subtree before the middle one, without recursion.
    struct Visit {
        int node, level;
    };
    std::vector<Visit> stack{{0, 0}};
    while (!stack.empty()) {
        const Visit v = stack.back();
        stack.pop_back();
        if (v.node < 0 || v.node >= m_triangleCount) continue;
        const Triangle& n = m_triangles[static_cast<std::size_t>(v.node)];
        if (InTriangle(n, x, y)) return v.node;
        const int next = 1 - v.level;
        stack.push_back({n.middle, next});
        if (v.level == 0) {
            if (WestOf(n.east, x)) stack.push_back({n.right, next});
            else if (WestOf(x, n.west)) stack.push_back({n.left, next});
        } else {
            if (n.north < y) stack.push_back({n.right, next});
            else if (y < n.south) stack.push_back({n.left, next});
        }
    }
    return -1;
}

float MeshTriangulation::Determinant(const Triangle& t, float* x1, float* y1, float* x2, float* y2) const {
    *x1 = static_cast<float>(Fold(static_cast<int64_t>(Lon(t.a)) - Lon(t.c)));
    *y1 = static_cast<float>(static_cast<int64_t>(Lat(t.a)) - Lat(t.c));
    *x2 = static_cast<float>(Fold(static_cast<int64_t>(Lon(t.b)) - Lon(t.c)));
    *y2 = static_cast<float>(static_cast<int64_t>(Lat(t.b)) - Lat(t.c));
    return *x1 * *y2 - *x2 * *y1;
}

bool MeshTriangulation::HasArea(const Triangle& t) const {
    float x1, y1, x2, y2;
    return std::fabs(Determinant(t, &x1, &y1, &x2, &y2)) > kLeastDeterminant;
}

bool MeshTriangulation::HasArea() const {
    return std::any_of(m_triangles.begin(), m_triangles.end(), [&](const Triangle& t) { return HasArea(t); });
}

int MeshTriangulation::InterpolateInTriangle(const Triangle& t, int32_t x, int32_t y, vec* out) const {
    const int i = t.a, j = t.b, k = t.c;
    float x1, y1, x2, y2;
    const float det = Determinant(t, &x1, &y1, &x2, &y2);
    const float px = static_cast<float>(Fold(static_cast<int64_t>(x) - Lon(k)));
    const float py = static_cast<float>(static_cast<int64_t>(y) - Lat(k));
    // A triangle without area (its nodes on one line) gives no plane to read a value from.
    if (std::fabs(det) <= kLeastDeterminant) {
        *out = NoDataValue();
        return kDegenerate;
    }
    const auto f = [&](float vi, float vj, float vk) {
        return ((y2 * (vi - vk) - y1 * (vj - vk)) / det) * px + (((vj - vk) * x1 - (vi - vk) * x2) / det) * py + vk;
    };
    const MeshNode &ni = Node(i), &nj = Node(j), &nk = Node(k);
    const float speed = f(ni.speed, nj.speed, nk.speed);
    vec ci(ni.speed, ni.direction), cj(nj.speed, nj.direction), ck(nk.speed, nk.direction);
    ci.ToCartesian();
    cj.ToCartesian();
    ck.ToCartesian();
    vec v(f(ci.Range(), cj.Range(), ck.Range()), f(ci.Bearing(), cj.Bearing(), ck.Bearing()));
    v.ToPolar();
    // The speed is the interpolated speed, not the length of the interpolated vector.
    *out = vec(speed, v.Bearing());
    return kOk;
}

bool MeshTriangulation::NearestHullEdge(int32_t x, int32_t y, int* edge) const {
    const auto distance = [&](const Edge& e, double* d2) {
        const double px = Fold(static_cast<int64_t>(x) - Lon(e.p)), py = static_cast<double>(y) - Lat(e.p);
        const double ex = Fold(static_cast<int64_t>(Lon(e.q)) - Lon(e.p)), ey = static_cast<double>(Lat(e.q)) - Lat(e.p);
        const double dot = px * ex + py * ey;
        const double length2 = ex * ex + ey * ey;
        if (dot <= 0 || length2 <= dot) return false;  // before p or beyond q
        const double cross = ey * px - ex * py;
        if ((cross > 0 ? 1 : -1) * m_hullOrientation > 0) return false;  // on the inner side
        *d2 = cross * cross / length2;
        return true;
    };
    int found = -1;
    double best = 0;
    for (std::size_t i = 0; i < m_hull.size(); ++i)
        if (distance(m_hull[i], &best)) {
            found = static_cast<int>(i);
            break;
        }
    if (found < 0) return false;
    for (std::size_t i = 0; i < m_hull.size(); ++i) {
        double d2 = 0;
        if (static_cast<int>(i) != found && distance(m_hull[i], &d2) && d2 < best) {
            best = d2;
            found = static_cast<int>(i);
        }
    }
    *edge = found;
    return true;
}

vec MeshTriangulation::AlongEdge(const Edge& e, int32_t x, int32_t y) const {
    const double px = Fold(static_cast<int64_t>(x) - Lon(e.p)), py = static_cast<double>(y) - Lat(e.p);
    const double ex = Fold(static_cast<int64_t>(Lon(e.q)) - Lon(e.p)), ey = static_cast<double>(Lat(e.q)) - Lat(e.p);
    const float t = static_cast<float>((px * ex + py * ey) / (ex * ex + ey * ey));
    const MeshNode &i = Node(e.p), &j = Node(e.q);
    const float speed = (j.speed - i.speed) * t + i.speed;
    // The direction turns the short way round.
    const float direction = NormaliseBearing(NormaliseRelAngle(j.direction - i.direction) * t + i.direction);
    return vec(speed, direction);
}

vec MeshTriangulation::NearestNode(int32_t x, int32_t y, bool hullOnly) const {
    int best = -1;
    double bestD2 = 0;
    const auto consider = [&](int n) {
        const double dx = Fold(static_cast<int64_t>(x) - Lon(n)), dy = static_cast<double>(y) - Lat(n);
        const double d2 = dx * dx + dy * dy;
        if (best < 0 || d2 < bestD2) best = n, bestD2 = d2;
    };
    if (hullOnly)
        for (const Edge& e : m_hull) consider(e.p);
    else
        for (int n = 0; n < NodeCount(); ++n) consider(n);
    if (best < 0) return vec(0.0f, 0.0f);
    return vec(Node(best).speed, Node(best).direction);
}

int MeshTriangulation::Interpolate(int32_t longitude, int32_t latitude, vec* out) const {
    const int t = TreeSearch(longitude, latitude);
    if (t >= 0) return InterpolateInTriangle(m_triangles[static_cast<std::size_t>(t)], longitude, latitude, out);
    int edge = -1;
    if (NearestHullEdge(longitude, latitude, &edge)) {
        *out = AlongEdge(m_hull[static_cast<std::size_t>(edge)], longitude, latitude);
        return kOk;
    }
    // Without a hull (too few nodes to build on) the nearest of all nodes answers.
    *out = NearestNode(longitude, latitude, !m_hull.empty());
    return kOk;
}
