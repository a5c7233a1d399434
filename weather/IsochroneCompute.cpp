// The isochrone computation: the first fan, each later front, the cleaning of a front, the
// enclosure test, the change of mark when routing to the finish, and the best node.
#include <algorithm>
#include <cmath>
#include <new>
#include <utility>
#include <vector>

#include "IsochroneRouter.h"
#include "Position.h"
#include "SplineTables.h"
#include "UiServices.h"
#include "WaypointStore.h"

namespace {

using geo::kRadiansPerDegree;
// The fan loops step 5 degrees at a time round at most one turn; this bounds them whatever the
// close-hauled corrections do.
constexpr int kMaxFanSteps = 80;

float Range(const position& from, const position& to) { return (to - from).Range(); }
float BearingTo(const position& from, const position& to) { return (to - from).Bearing(); }

bool RelativeChangeBelow(float u, float v) {
    const float delta = v - u;
    const float change = std::fabs(u) <= 0.0001f ? std::fabs(delta) : std::fabs(delta / u);
    return change < 0.01f;
}

// The heading square to the front at n: half way between the chords to its neighbours, turned
// 90 degrees anticlockwise (the front runs clockwise as seen from the start).
float NormalHeading(const IsochroneNode* before, const IsochroneNode* n, const IsochroneNode* after) {
    float h;
    if (after == nullptr || after == n) {
        h = before == n ? 0.0f : BearingTo(before->Position(), n->Position()) - 90.0f;
    } else if (before == n) {
        h = BearingTo(n->Position(), after->Position()) - 90.0f;
    } else {
        const float s1 = BearingTo(before->Position(), n->Position());
        const float s2 = BearingTo(n->Position(), after->Position());
        h = s1 + Normalise180(s2 - s1) / 2.0f - 90.0f;
    }
    return Normalise360(h);
}

// Calls visit(x, y) for each window pixel that the straight line between the centres of two
// pixels passes through, from the first to the last, until visit returns true (true then). The
// walk is 4-connected, so that the line cannot slip between two pixels that touch only at a
// corner; the first pixel is visited only when firstToo, the last only when lastToo. With a clip
// the pixels outside it are not walked at all: the part of the line inside it is one run of the
// walk (x and y only ever move one way), which starts where the walk first has both coordinates
// inside.
template <class Visit>
bool WalkLine(int x0, int y0, int x1, int y1, bool firstToo, bool lastToo, const PixelRect* clip,
              Visit&& visit) {
    const int64_t dx = std::abs(static_cast<int64_t>(x1) - x0), dy = std::abs(static_cast<int64_t>(y1) - y0);
    const int sx = x1 > x0 ? 1 : -1, sy = y1 > y0 ? 1 : -1;
    // The steps taken along each axis while inside the clip: ix from ixFirst to ixLast, iy from
    // iyFirst to iyLast.
    int64_t ixFirst = 0, ixLast = dx, iyFirst = 0, iyLast = dy;
    if (clip != nullptr) {
        const auto inside = [](int64_t from, int s, int64_t n, int low, int high, int64_t* first,
                               int64_t* last) {
            *first = std::max<int64_t>(0, s > 0 ? low - from : from - (high - 1));
            *last = std::min<int64_t>(n, s > 0 ? high - 1 - from : from - low);
        };
        inside(x0, sx, dx, clip->left, clip->right, &ixFirst, &ixLast);
        inside(y0, sy, dy, clip->top, clip->bottom, &iyFirst, &iyLast);
        if (ixFirst > ixLast || iyFirst > iyLast) return false;
    }
    // The walk crosses the nearer of the next vertical and horizontal pixel edges the line from
    // centre to centre meets: x step ix + 1 at (1 + 2 ix) / (2 dx) of the line, y step iy + 1 at
    // (1 + 2 iy) / (2 dy), a y step first on a tie. Where it takes x step ixFirst it has taken the
    // y steps before it; where it takes y step iyFirst, the x steps before that.
    int64_t ix = 0, iy = 0;
    if (ixFirst > 0) {
        const int64_t at = (2 * ixFirst - 1) * dy;
        ix = ixFirst;
        iy = at < dx ? 0 : std::min(dy, (at - dx) / (2 * dx) + 1);
    }
    if (iy < iyFirst) {
        const int64_t at = (2 * iyFirst - 1) * dx;
        iy = iyFirst;
        ix = at - 1 < dy ? 0 : std::min(dx, (at - 1 - dy) / (2 * dy) + 1);
    }
    if (ix > ixLast || iy > iyLast) return false;  // the line passes by the clip
    int x = x0 + static_cast<int>(sx * ix), y = y0 + static_cast<int>(sy * iy);
    for (;;) {
        const bool first = ix == 0 && iy == 0, last = ix == dx && iy == dy;
        if ((firstToo || !first) && (lastToo || !last) && visit(x, y)) return true;
        if (last) return false;
        if ((1 + 2 * ix) * dy < (1 + 2 * iy) * dx) {
            x += sx;
            if (++ix > ixLast) return false;
        } else {
            y += sy;
            if (++iy > iyLast) return false;
        }
    }
}

// The nearest of the candidates (the first on a tie) that has the mark in sight; null when none
// has, the candidates then sorted nearest first. They are sorted only when the nearest has not.
template <class Candidate, class InSight>
const Candidate* NearestInSight(std::vector<Candidate>& all, InSight&& inSight) {
    const auto nearer = [](const Candidate& a, const Candidate& b) { return a.range < b.range; };
    const auto nearest = std::min_element(all.begin(), all.end(), nearer);
    if (nearest == all.end()) return nullptr;
    if (inSight(*nearest)) return &*nearest;
    std::stable_sort(all.begin(), all.end(), nearer);
    const auto seen = std::find_if(all.begin() + 1, all.end(), inSight);
    return seen != all.end() ? &*seen : nullptr;
}

// A distance beyond any on the earth (nautical miles).
constexpr float kFar = 1e9f;
// How far round the mark's pixel its land is looked for, each way (window pixels).
constexpr int kMarkLandReach = 256;
// The four pixels that share an edge with a pixel.
constexpr std::pair<int, int> kNeighbours[4] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};

}  // namespace

// ---------------------------------------------------------------- land

void LandRegion::Clear() {
    m_box = PixelRect();
    m_bits.clear();
}

std::size_t LandRegion::Index(int x, int y) const {
    const int64_t width = static_cast<int64_t>(m_box.right) - m_box.left;
    return static_cast<std::size_t>((static_cast<int64_t>(y) - m_box.top) * width + (x - m_box.left));
}

bool LandRegion::Contains(int x, int y) const {
    return !m_bits.empty() && m_box.Contains(x, y) && Test(Index(x, y));
}

void LandRegion::Fill(RouterHost& host, int x, int y, const PixelRect& box) {
    Clear();
    if (!box.Contains(x, y) || !host.IsLandAt(x, y)) return;
    m_box = box;
    const int64_t width = static_cast<int64_t>(box.right) - box.left,
                  height = static_cast<int64_t>(box.bottom) - box.top;
    m_bits.assign(static_cast<std::size_t>((width * height + 63) / 64), 0);
    // Each land pixel is marked as it is found and waits for its neighbours to be looked at.
    std::vector<std::pair<int, int>> waiting{{x, y}};
    Set(Index(x, y));
    while (!waiting.empty()) {
        const auto [px, py] = waiting.back();
        waiting.pop_back();
        for (const auto& [ox, oy] : kNeighbours) {
            const int nx = px + ox, ny = py + oy;
            if (!box.Contains(nx, ny) || Test(Index(nx, ny)) || !host.IsLandAt(nx, ny)) continue;
            Set(Index(nx, ny));
            waiting.emplace_back(nx, ny);
        }
    }
}

// Whether the chart picture shows land at a window pixel; off the picture it shows none.
bool IsochroneRouter::LandAt(int x, int y) const {
    return m_host != nullptr && (!m_landPicture || m_landPicture->Contains(x, y)) &&
           m_host->IsLandAt(x, y);
}

// Whether the chart picture shows land on the straight line between two window pixels, the last
// pixel included, the first when firstToo.
bool IsochroneRouter::LandAlong(int x0, int y0, int x1, int y1, bool firstToo) const {
    if (m_host == nullptr) return false;
    return WalkLine(x0, y0, x1, y1, firstToo, true, m_landPicture ? &*m_landPicture : nullptr,
                    [this](int x, int y) { return m_host->IsLandAt(x, y); });
}

// ---------------------------------------------------------------- nodes and lists

IsochroneNode* IsochroneRouter::NewNode() {
    if (m_failed) return nullptr;
    IsochroneNode* n = nullptr;
    if (m_nodeLimit < 0 || m_nodesMade < m_nodeLimit) n = new (std::nothrow) IsochroneNode;
    if (n == nullptr) {
        Fail();
        return nullptr;
    }
    ++m_nodesMade;
    return n;
}

void IsochroneRouter::Fail() {
    if (m_failed) return;
    m_failed = true;
    Ui().MessageBox("ERROR: no memory left", MB_OK | MB_ICONWARNING);
}

void IsochroneRouter::FreeNode(IsochroneNode* node) {
    delete node;
    --m_nodesMade;
}

void IsochroneRouter::FreeList(int k) {
    if (k < 0 || k >= static_cast<int>(m_heads.size())) return;
    for (IsochroneNode* n = m_heads[static_cast<std::size_t>(k)]; n != nullptr;) {
        IsochroneNode* next = n->next;
        if (n == m_best) m_best = nullptr;
        FreeNode(n);
        n = next;
    }
    m_heads[static_cast<std::size_t>(k)] = m_tails[static_cast<std::size_t>(k)] = nullptr;
}

IsochroneNode* IsochroneRouter::List(int k) const {
    return k >= 0 && k < static_cast<int>(m_heads.size()) ? m_heads[static_cast<std::size_t>(k)] : nullptr;
}

void IsochroneRouter::ProjectNode(IsochroneNode* node) {
    int x = 0, y = 0;
    if (m_host != nullptr) m_host->ToScreen(node->Position(), &x, &y);
    node->screenX = static_cast<int16_t>(std::clamp(x, -32768, 32767));
    node->screenY = static_cast<int16_t>(std::clamp(y, -32768, 32767));
}

// Puts one or two new nodes of a call into list k, at its head or at its end; the second node
// goes after the first, or before it.
void IsochroneRouter::InsertGroup(int k, bool atHead, IsochroneNode* first, IsochroneNode* second,
                                  bool secondBefore) {
    IsochroneNode* a = first;
    IsochroneNode* b = second;
    if (b != nullptr && secondBefore) std::swap(a, b);
    IsochroneNode* last = b != nullptr ? b : a;
    if (b != nullptr) a->next = b;
    auto& head = m_heads[static_cast<std::size_t>(k)];
    auto& tail = m_tails[static_cast<std::size_t>(k)];
    if (head == nullptr) {
        head = a;
        tail = last;
    } else if (atHead) {
        last->next = head;
        head = a;
    } else {
        tail->next = a;
        tail = last;
    }
}

// The node's leg from its parent: signed true wind angle s, distance d through the water, and,
// unless on land, the parent's current drift over the step. A leg is sailed only where the chart
// picture shows water all along it; one that meets land is not, and its node stays where its
// parent is (boat speed 0, no drift), as the node of a parent on land does. The start's own pixel
// is left out of its legs: a start drawn on the shore (a berth, a mark on a quay) sails off it.
void IsochroneRouter::PlaceNode(IsochroneNode* node, IsochroneNode* parent, float s, float d, bool drift) {
    const float a = std::fabs(s);
    node->parent = parent;
    float optimum = a < 90.0f ? m_beatAngle : m_runAngle;
    node->optimumAngle = s < 0 ? -optimum : optimum;
    node->heading = Normalise360(parent->windDirection - s);
    node->boatSpeed = d * 60.0f / static_cast<float>(m_step);
    node->twa = s;
    const double h = node->heading * kRadiansPerDegree;
    double north = d * std::cos(h), east = d * std::sin(h);
    if (drift) {
        const double c = parent->currentSet * kRadiansPerDegree;
        const double drag = static_cast<double>(m_step) * parent->currentRate / 60.0;
        north += drag * std::cos(c);
        east += drag * std::sin(c);
    }
    const double length = std::hypot(north, east);
    const float cog = static_cast<float>(std::atan2(east, north) / kRadiansPerDegree);
    node->courseOverGround = Normalise360(cog);
    const position p = parent->Position() + vec(static_cast<float>(length), node->courseOverGround);
    node->lat = p.Lat();
    node->lon = p.Lon();
    ProjectNode(node);
    if ((d > 0.0f || drift) && LandAlong(parent->screenX, parent->screenY, node->screenX,
                                         node->screenY, parent != Root())) {
        PlaceNode(node, parent, s, 0.0f, false);
        ++m_landStops;
    }
}

// ---------------------------------------------------------------- the first fan

void IsochroneRouter::Expand(IsochroneNode* parent, bool atHead, float* h) {
    const float rel = Normalise180(parent->windDirection - *h);
    float a = std::fabs(rel);
    int state = 0;
    if (a < m_beatAngle) {
        a = m_beatAngle;
        state = rel >= 0 ? 2 : 1;
    } else if (a > m_runAngle) {
        a = m_runAngle;
        state = rel >= 0 ? 4 : 3;
    }
    // Without wind the start makes no progress: it neither sails nor drifts.
    const bool still = parent->windStatus != kGridOk;
    const float d = still ? 0.0f : PolarSpeed(a) * static_cast<float>(m_step) / 60.0f;
    IsochroneNode* first = NewNode();
    if (first == nullptr) return;
    PlaceNode(first, parent, rel < 0 ? -a : a, d, !still);
    *h = first->heading;
    if (state == 0) {
        InsertGroup(m_currentList, atHead, first, nullptr, false);
        return;
    }
    IsochroneNode* second = NewNode();
    if (second == nullptr) {
        InsertGroup(m_currentList, atHead, first, nullptr, false);
        return;
    }
    PlaceNode(second, parent, -first->twa, d, !still);
    const bool before = state == 1 || state == 4;
    InsertGroup(m_currentList, atHead, first, second, before);
    if (!before) *h = second->heading;
}

// A fan of headings out of a leg's start (the route's start, or its arrival at a mark on the way
// to the finish) makes the leg's first front, list k: the plan's headings from the route's start,
// the bearing to the mark from a mark, and in both cases 5-degree steps on either side until the
// fan reaches more than 60 degrees each side of the mark's bearing.
void IsochroneRouter::Fan(IsochroneNode* from, int k, bool planHeadings) {
    m_currentList = k;
    m_landStops = 0;
    FillEnvironment(from, TimeOf(k - 1));
    SetWindSpeed(from->windSpeed);
    const float b = BearingTo(from->Position(), m_target);
    const float first = planHeadings ? m_firstHeading : b;
    float h = Normalise360(first);
    Expand(from, true, &h);
    float q = h;
    for (int i = 0; i < kMaxFanSteps && !m_failed && Normalise180(q + 60.0f - b) >= 0; ++i) {
        const float c = Normalise360(q - 5.0f);
        q = c;
        Expand(from, true, &q);
        if (Normalise180(q - c) > 0) q = c;
    }
    const int headings = planHeadings ? m_headingCount : 1;
    for (int i = 1; i < headings && i < 3600 && !m_failed; ++i) {
        const float p = Normalise360(first + static_cast<float>(i) * m_headingIncrement);
        if (Normalise180(p - h) > 0) {
            h = p;
            Expand(from, false, &h);
        }
    }
    q = h;
    for (int i = 0; i < kMaxFanSteps && !m_failed && Normalise180(q - 60.0f - b) < 0; ++i) {
        q = Normalise360(q + 5.0f);
        Expand(from, false, &q);
    }
    if (m_failed) return;
    // The first node that sailed: one that land kept at the leg's start measures no step.
    const IsochroneNode* sailed = m_heads[static_cast<std::size_t>(k)];
    while (sailed != nullptr && sailed->next != nullptr && sailed->boatSpeed < 0.0001f) sailed = sailed->next;
    if (sailed != nullptr) m_referenceStep = Range(from->Position(), sailed->Position());
    const int32_t t = TimeOf(k);
    for (IsochroneNode* n = m_heads[static_cast<std::size_t>(k)]; n != nullptr; n = n->next)
        FillEnvironment(n, t);
    if (m_host != nullptr) m_host->FrontDone(k);
}

// ---------------------------------------------------------------- later fronts

float IsochroneRouter::BestAngle() const {
    const auto negativeVmg = [this](float x) {
        return -g_navPolar.ValueAt(x, m_windSpeed) *
               static_cast<float>(std::cos((x - m_twa) * kRadiansPerDegree));
    };
    const auto search = [&](float start, float step, float* value) {
        float x = start, fx = 0;
        int iterations = 0, status = 0;
        BracketMinimiser* work = g_minimiser ? g_minimiser.get() : const_cast<BracketMinimiser*>(&m_work);
        Minimise(negativeVmg, RelativeChangeBelow, start, step, 20, &x, &fx, &iterations, work, &status);
        if (!std::isfinite(x)) x = start;
        *value = negativeVmg(x);
        return x;
    };
    float x, v1, v2;
    if (m_twa < 40.0f) {
        x = search(40.0f, 10.0f, &v1);
    } else if (m_twa > 150.0f) {
        x = search(180.0f, -10.0f, &v1);
    } else {
        const float x1 = search(40.0f, 10.0f, &v1);
        const float x2 = search(180.0f, -10.0f, &v2);
        x = v2 > v1 ? x1 : x2;
    }
    return std::clamp(x, m_beatAngle, std::max(m_beatAngle, m_runAngle));
}

void IsochroneRouter::ExpandVmg(IsochroneNode* parent, bool atHead, float* h, int side) {
    // The list being made is the one after the parent's.
    const int k = m_currentList;
    const float rel = Normalise180(parent->windDirection - *h);
    m_twa = std::fabs(rel);
    int state = 0;
    if (std::fabs(rel) < m_beatAngle) {
        if (side == 0 && rel < 0) state = 1;
        else if (side == 1 && rel >= 0) state = 2;
        else if (m_lastTackSide == 1 && rel < 0) state = 1;
        m_lastTackSide = rel < 0 ? -1 : 1;
    } else if (std::fabs(rel) > m_runAngle) {
        if (side == 0 && rel >= 0) state = 4;
        else if (side == 1 && rel < 0) state = 3;
        else if (m_lastTackSide == -1 && rel >= 0) state = 4;
        m_lastTackSide = rel < 0 ? -1 : 1;
    } else {
        m_lastTackSide = 0;
    }
    if (side == 1) m_lastTackSide = 0;

    float x = BestAngle();
    m_chosenAngle = x;
    const auto distance = [this](float angle, bool still) {
        if (m_windSpeed < 0.0001f || still) return 0.0f;
        return PolarSpeed(angle) * static_cast<float>(m_step) / 60.0f;
    };
    // A parent on land, or without wind, stays where it is: no sailing and no drift.
    const bool noWind = parent->windStatus != kGridOk;
    const bool onLand = !noWind && LandAt(parent->screenX, parent->screenY);
    if (onLand) ++m_landStops;
    const bool still = noWind || onLand;
    const float d = distance(x, still);
    IsochroneNode* first = NewNode();
    if (first == nullptr) return;
    PlaceNode(first, parent, rel < 0 ? -x : x, d, !still);
    const auto track = [&](const IsochroneNode* n) {
        if (n->boatSpeed * static_cast<float>(m_step) / 60.0f > 0.1f && m_windSpeed > 5.0f)
            m_referenceStep = Range(parent->Position(), n->Position());
    };
    track(first);
    *h = first->heading;
    if (state == 0) {
        InsertGroup(k, atHead, first, nullptr, false);
        return;
    }
    x = state <= 2 ? m_beatAngle : m_runAngle;
    IsochroneNode* second = NewNode();
    if (second == nullptr) {
        InsertGroup(k, atHead, first, nullptr, false);
        return;
    }
    const float s = first->twa < 0 ? x : -x;
    PlaceNode(second, parent, s, distance(x, still), !still);
    track(second);
    const bool before = state == 1 || state == 4;
    InsertGroup(k, atHead, first, second, before);
    if (!before) *h = second->heading;
}

int IsochroneRouter::Step(int k, float* winding) {
    m_currentList = k;
    m_landStops = 0;
    IsochroneNode* first = m_heads[static_cast<std::size_t>(k - 1)];
    if (first == nullptr) return 1;
    SetWindSpeed(first->windSpeed);
    float b = BearingTo(first->Position(), m_target);
    float h = NormalHeading(first, first, first->next);
    ExpandVmg(first, true, &h, 0);
    float q = h;
    for (int i = 0; i < kMaxFanSteps && !m_failed && Normalise180(q - b) >= 0; ++i) {
        const float c = Normalise360(q - 5.0f);
        q = c;
        ExpandVmg(first, true, &q, 0);
        if (Normalise180(q - c) > 0) q = c;
    }
    for (int i = 0; i < kMaxFanSteps && !m_failed && Normalise180(q + 60.0f - b) >= 0; ++i) {
        const float c = Normalise360(q - 5.0f);
        q = c;
        ExpandVmg(first, true, &q, 0);
        if (Normalise180(q - c) > 0) q = c;
    }
    IsochroneNode* before = first;
    for (IsochroneNode* n = first->next; n != nullptr && !m_failed; before = n, n = n->next) {
        SetWindSpeed(n->windSpeed);
        float hn = NormalHeading(before, n, n->next != nullptr ? n->next : n);
        if (n->next != nullptr) {
            ExpandVmg(n, false, &hn, 2);
            continue;
        }
        ExpandVmg(n, false, &hn, 1);
        b = BearingTo(n->Position(), m_target);
        q = hn;
        for (int i = 0; i < kMaxFanSteps && !m_failed && Normalise180(q - b) < 0; ++i) {
            q = Normalise360(q + 5.0f);
            ExpandVmg(n, false, &q, 1);
        }
        for (int i = 0; i < kMaxFanSteps && !m_failed && Normalise180(q - 60.0f - b) < 0; ++i) {
            q = Normalise360(q + 5.0f);
            ExpandVmg(n, false, &q, 1);
        }
    }
    if (m_failed) return 0;
    Prune(k);
    Densify(k);
    TrimEnds(k);
    if (m_failed) return 0;
    const int32_t t = TimeOf(k);
    for (IsochroneNode* n = m_heads[static_cast<std::size_t>(k)]; n != nullptr; n = n->next) FillEnvironment(n, t);
    if (m_host != nullptr) m_host->FrontDone(k);
    return CheckEnclosure(k, winding);
}

// ---------------------------------------------------------------- cleaning a front

// Unlinks the node after previous (the head when previous is null) and frees it; a filler that
// hung on it takes its parent. False when there is no such node.
bool IsochroneRouter::RemoveAfter(int k, IsochroneNode* previous) {
    auto& head = m_heads[static_cast<std::size_t>(k)];
    auto& tail = m_tails[static_cast<std::size_t>(k)];
    IsochroneNode* gone = previous == nullptr ? head : previous->next;
    if (gone == nullptr) return false;
    IsochroneNode* next = gone->next;
    if (next != nullptr && next->parent == gone) next->parent = gone->parent;
    if (previous == nullptr) head = next;
    else previous->next = next;
    if (tail == gone) tail = previous;
    if (m_best == gone) m_best = nullptr;
    FreeNode(gone);
    return true;
}

void IsochroneRouter::Prune(int k) {
    const position root = m_pruningRoot->Position();
    const float a = BearingTo(root, m_target);
    const auto backward = [&](const IsochroneNode* n, float fromRoot) {
        const position p = n->parent->Position();
        const float toTarget = BearingTo(p, m_target);
        const float toNode = BearingTo(p, n->Position());
        return std::fabs(Normalise180(toTarget - toNode)) > 110.0f &&
               std::fabs(Normalise180(a - fromRoot)) > 20.0f;
    };
    for (int pass = 0; pass < 100000; ++pass) {
        bool again = false;
        IsochroneNode* previous = nullptr;
        IsochroneNode* e = m_heads[static_cast<std::size_t>(k)];
        while (e != nullptr) {
            IsochroneNode* f = e->next;
            const float r = BearingTo(root, e->Position());
            if (e->parent != nullptr && backward(e, r)) {
                RemoveAfter(k, previous);
                e = f;
                continue;
            }
            if (f == nullptr) break;
            const float s = BearingTo(root, f->Position());
            if (f->parent != nullptr && backward(f, s)) {
                RemoveAfter(k, e);
                continue;
            }
            if (Normalise180(s - r) <= 0 || Range(e->Position(), f->Position()) < 0.1f * m_referenceStep) {
                again = true;
                if (Range(root, e->Position()) >= Range(root, f->Position())) {
                    RemoveAfter(k, e);
                } else {
                    RemoveAfter(k, previous);
                    e = f;
                }
                continue;
            }
            previous = e;
            e = f;
        }
        if (!again) break;
    }
}

void IsochroneRouter::Densify(int k) {
    // Without a step distance there is nothing to measure a gap by.
    if (!(m_referenceStep > 0.0f)) return;
    for (IsochroneNode* n = m_heads[static_cast<std::size_t>(k)]; n != nullptr && n->next != nullptr;) {
        IsochroneNode* m = n->next;
        const vec d = m->Position() - n->Position();
        const double ratio = d.Range() / m_referenceStep;
        int j = ratio >= 1.0 ? static_cast<int>(std::min(ratio, 3.0)) : 0;
        if (j > 0) {
            j = std::min(j, 2);
            IsochroneNode* previous = n;
            for (int i = 0; i < j; ++i) {
                const position p = previous->Position() + vec(d.Range() / static_cast<float>(j + 1), d.Bearing());
                IsochroneNode at;
                at.lat = p.Lat();
                at.lon = p.Lon();
                ProjectNode(&at);
                // A route through a filler passes from its node to it along the front. And when
                // a change of mark cuts the front before the node (rounding to port), the filler
                // takes the node's parent in the previous front, and the line from that parent
                // becomes a leg of the route. So no filler is placed on land, across land from
                // the node before it, or across land from its node's parent.
                if (LandAlong(previous->screenX, previous->screenY, at.screenX, at.screenY, true) ||
                    (n->parent != nullptr && LandAlong(n->parent->screenX, n->parent->screenY,
                                                       at.screenX, at.screenY, true)))
                    break;
                IsochroneNode* filler = NewNode();
                if (filler == nullptr) return;
                *filler = at;
                filler->parent = previous;
                filler->boatSpeed = -1.0f;
                filler->next = previous->next;
                previous->next = filler;
                previous = filler;
            }
        }
        n = m;
    }
    // The end of the list is unchanged: fillers only go between two nodes.
}

void IsochroneRouter::TrimEnds(int k) {
    auto& head = m_heads[static_cast<std::size_t>(k)];
    while (head != nullptr && head->boatSpeed < 0.0001f) RemoveAfter(k, nullptr);
    // The run of stopped nodes at the tail: cut after the last node that moves.
    IsochroneNode* lastMoving = nullptr;
    for (IsochroneNode* n = head; n != nullptr; n = n->next)
        if (n->boatSpeed >= 0.0001f) lastMoving = n;
    if (lastMoving == nullptr) return;
    while (lastMoving->next != nullptr) RemoveAfter(k, lastMoving);
}

// Whether the target lies between the front before list k and list k: the two fronts, joined at
// their ends, wind once round it. The front before is list k - 1, or, for a leg's first front, the
// leg's start alone. winding holds the turn of the front before round the target (0 before list 2,
// whose front before is taken as not turning) and takes list k's.
int IsochroneRouter::CheckEnclosure(int k, float* winding, const IsochroneNode* legStart) const {
    const IsochroneNode* list = m_heads[static_cast<std::size_t>(k)];
    const IsochroneNode* previous =
        legStart != nullptr ? legStart : m_heads[static_cast<std::size_t>(k - 1)];
    if (list == nullptr || previous == nullptr) return 1;
    const auto angle = [this](const IsochroneNode* p, const IsochroneNode* q) {
        return Normalise180(BearingTo(m_target, p->Position()) - BearingTo(m_target, q->Position()));
    };
    const IsochroneNode* lastPrevious = previous;
    while (legStart == nullptr && lastPrevious->next != nullptr) lastPrevious = lastPrevious->next;
    float s = 0;
    const IsochroneNode* last = list;
    for (const IsochroneNode* n = list; n->next != nullptr; n = n->next) {
        s += angle(n->next, n);
        last = n->next;
    }
    const float a = angle(list, previous);
    const float b = angle(lastPrevious, last);
    if (s + a + b - *winding > 359.0f) return 1;
    *winding = s;
    return 0;
}

// Routing to the finish: the route's arrival at the mark whose leg's fronts, up to list k, have
// passed it. That is the node of the leg's fronts nearest the mark that has it in sight, the leg's
// start among them (the first on a tie, the earlier front first); its list in *list. Null when no
// node of the leg has the mark in sight (land in the way).
IsochroneNode* IsochroneRouter::ArrivalAtMark(int k, int* list) {
    std::vector<Candidate> leg = LegCandidates(k);
    const Candidate* seen =
        NearestInSight(leg, [this](const Candidate& c) { return MarkInSight(c.node); });
    if (seen == nullptr) return nullptr;
    *list = seen->list;
    return seen->node;
}

// The nodes that may end the leg being sailed at its mark: the leg's start, and the nodes of its
// fronts up to list k that lie nearer the mark than its start, in list order.
std::vector<IsochroneRouter::Candidate> IsochroneRouter::LegCandidates(int k) const {
    IsochroneNode* start = m_pruningRoot != nullptr ? m_pruningRoot : m_heads[0];
    const float startRange = Range(start->Position(), m_target);
    std::vector<Candidate> all{{startRange, m_legList, start}};
    for (int j = m_legList + 1; j <= k && j < static_cast<int>(m_heads.size()); ++j)
        for (IsochroneNode* n = m_heads[static_cast<std::size_t>(j)]; n != nullptr; n = n->next)
            if (const float range = Range(n->Position(), m_target); range < startRange)
                all.push_back({range, j, n});
    return all;
}

// The route passes the mark at its arrival there (list j): the fronts made after it, up to list
// k, which sailed on toward the mark, are dropped, and the next leg starts at the arrival.
void IsochroneRouter::PassMark(IsochroneNode* arrival, int j, int k) {
    for (int dropped = k; dropped > j; --dropped) {
        if (m_host != nullptr) m_host->FrontDropped(dropped);
        FreeList(dropped);
    }
    m_target.LoadNext();
    m_legList = j;
    m_pruningRoot = arrival;
}

// The next leg's first front: a fan from the arrival at the mark passed (list j) toward the next
// mark, its enclosure test afresh. 1 when the fan passes the next mark already, 0 when not.
int IsochroneRouter::StartNextLeg(IsochroneNode* arrival, int j, float* winding) {
    Fan(arrival, j + 1, false);
    BeginLeg();
    *winding = 0;
    if (m_failed) return 0;
    const int r = CheckEnclosure(j + 1, winding, arrival);
    return ApproachPassed(j + 1) ? 1 : r;
}

// The mark of a new leg, once its first fan is made: the land the mark stands on, and the leg's
// nearest approach to it so far, its start's.
void IsochroneRouter::BeginLeg() {
    FindMarkLand();
    m_legNearest = MarkInSight(m_pruningRoot) ? Range(m_pruningRoot->Position(), m_target) : kFar;
    m_legNearestWind = m_pruningRoot->windSpeed;
}

// Routing to the finish, a leg's fronts can pass its mark without ever enclosing it: where land
// breaks a front near the mark (its legs there held back), or a step is long beside the leg. The
// mark then counts as passed once a front (list k) comes no nearer to it than the leg's fronts
// before it came, within a step's run: the distance the boat sails in a step at its best speed in
// the wind there. Nodes that do not have the mark in sight do not count.
bool IsochroneRouter::ApproachPassed(int k) {
    if (m_routeToFinish == 0) return false;
    std::vector<Candidate> front;
    for (IsochroneNode* n = m_heads[static_cast<std::size_t>(k)]; n != nullptr; n = n->next)
        front.push_back({Range(n->Position(), m_target), k, n});
    const Candidate* seen =
        NearestInSight(front, [this](const Candidate& c) { return MarkInSight(c.node); });
    const float nearest = seen != nullptr ? seen->range : kFar;
    const float before = m_legNearest;
    if (nearest < m_legNearest) {
        m_legNearest = nearest;
        m_legNearestWind = seen->node->windSpeed;
    }
    return nearest >= before && before < kFar && before <= StepRun(m_legNearestWind);
}

// How far the boat sails in a step at its best speed in a wind (nautical miles).
float IsochroneRouter::StepRun(float windKnots) {
    SetWindSpeed(windKnots);
    float fastest = 0;
    for (float a = m_beatAngle; a <= m_runAngle; a += 1.0f)
        fastest = std::max(fastest, PolarSpeed(a));
    return fastest * static_cast<float>(m_step) / 60.0f;
}

// The land the mark's pixel stands on, looked for within kMarkLandReach pixels of it and within
// the chart picture.
void IsochroneRouter::FindMarkLand() {
    m_markLand.Clear();
    if (m_host == nullptr) return;
    m_markPoint.lat = m_target.Lat();
    m_markPoint.lon = m_target.Lon();
    ProjectNode(&m_markPoint);
    const int x = m_markPoint.screenX, y = m_markPoint.screenY;
    PixelRect box{x - kMarkLandReach, y - kMarkLandReach, x + kMarkLandReach + 1,
                  y + kMarkLandReach + 1};
    if (m_landPicture) {
        box.left = std::max(box.left, m_landPicture->left);
        box.top = std::max(box.top, m_landPicture->top);
        box.right = std::min(box.right, m_landPicture->right);
        box.bottom = std::min(box.bottom, m_landPicture->bottom);
    }
    m_markLand.Fill(*m_host, x, y, box);
}

// The mark is in sight of a node when the straight line from the node to the mark meets no land
// of the chart picture before the land the mark stands on (a mark on a rock, an islet or a point
// is reached from the water round it; a mark in the water hides behind any land). The start's own
// pixel is left out, as in its legs. The mark's pixel and land are those FindMarkLand found.
bool IsochroneRouter::MarkInSight(const IsochroneNode* n) const {
    if (m_host == nullptr) return true;
    int landX = 0, landY = 0;
    const bool land =
        WalkLine(n->screenX, n->screenY, m_markPoint.screenX, m_markPoint.screenY, n != Root(),
                 true, m_landPicture ? &*m_landPicture : nullptr, [&](int px, int py) {
                     if (!m_host->IsLandAt(px, py)) return false;
                     landX = px, landY = py;
                     return true;
                 });
    return !land || m_markLand.Contains(landX, landY);
}

// The node of the last leg nearest its mark (strictly nearer than the leg's start, the first on a
// tie) that has the mark in sight: a node nearer across land is no end of a route to it. When none
// has, the nearest node, and the mark is hidden.
void IsochroneRouter::FindBestNode() {
    if (m_best == nullptr && !m_heads.empty() && m_heads[0] != nullptr) {
        std::vector<Candidate> all = LegCandidates(static_cast<int>(m_heads.size()) - 1);
        const Candidate* seen =
            NearestInSight(all, [this](const Candidate& c) { return MarkInSight(c.node); });
        m_markHidden = seen == nullptr;
        const Candidate& best = seen != nullptr ? *seen : all.front();  // sorted nearest first then
        m_best = best.node;
        m_bestList = best.list;
    }
    m_routeDrawn = 1;
    if (m_host != nullptr) m_host->RouteFound();
}

// ---------------------------------------------------------------- the whole computation

// Whether the route goes on past the target to the next mark of the course.
bool IsochroneRouter::MarkOnTheWay() const {
    return m_routeToFinish != 0 && m_target.GetRouteIndex() < m_finish.GetRouteIndex();
}

int IsochroneRouter::Compute() {
    if (m_heads.empty() || m_heads[0] == nullptr) return 1;
    IsochroneNode* root = m_heads[0];
    root->lat = m_start.Lat();
    root->lon = WrapLongitude(m_start.Lon());
    ProjectNode(root);
    m_computedCount = 0;
    m_legList = 0;
    m_pruningRoot = root;
    RouteEnd end = RouteEnd::kStepsRunOut;
    const bool planned = m_steps >= 1;
    // The land test reads the chart picture from the first fan to the choice of the route's end.
    if (planned && m_host != nullptr) m_host->BeginLandTest();
    m_landPicture = m_host != nullptr ? m_host->LandPictureRect() : std::nullopt;
    int k = 1;
    if (planned) {
        Fan(root, 1, true);
        BeginLeg();
        float winding = 0;
        // Routing to the finish, a mark the first fan already passes is passed there; the first
        // front of a single leg is never tested.
        int r = 0;
        if (!m_failed && m_routeToFinish != 0) {
            r = CheckEnclosure(1, &winding, root);
            if (ApproachPassed(1)) r = 1;
        }
        while (!m_failed) {
            if (r == 1) {
                if (!MarkOnTheWay()) {
                    // An empty front ends the computation as the enclosure does, but reaches
                    // nothing.
                    end = m_heads[static_cast<std::size_t>(k)] != nullptr ? RouteEnd::kReached
                                                                          : RouteEnd::kCollapsed;
                    break;
                }
                int j = 0;
                IsochroneNode* arrival = ArrivalAtMark(k, &j);
                if (arrival == nullptr) {
                    end = RouteEnd::kLandBarsTheMark;
                    break;
                }
                PassMark(arrival, j, k);
                if (j >= m_steps) {
                    // The steps end at the mark: the route stops there, short of the next.
                    BeginLeg();
                    k = j;
                    break;
                }
                r = StartNextLeg(arrival, j, &winding);
                k = j + 1;
                continue;
            }
            if (k != m_legList + 1) {
                const IsochroneNode* h = m_heads[static_cast<std::size_t>(k)];
                if (h == nullptr || h->next == nullptr) {
                    end = RouteEnd::kCollapsed;
                    break;
                }
            }
            if (++k > m_steps) break;
            r = Step(k, &winding);
            if (!m_failed && ApproachPassed(k)) r = 1;
        }
        if (m_failed) {
            // The front being made is dropped, a first fan kept as far as it was made; the fronts
            // before it stay.
            if (k >= 2 && k <= m_steps) FreeList(k--);
            m_computedCount = m_heads[1] != nullptr ? k : 0;
        } else {
            m_computedCount = std::min(k, m_steps);
        }
    }
    // After a failed allocation the user has been told already, and why the fronts ended is
    // known.
    const bool failed = m_failed;
    m_failed = false;
    FindBestNode();
    if (planned && m_host != nullptr) m_host->EndLandTest();
    if (planned && !failed) ReportShortRoute(end, end == RouteEnd::kReached && k == 1);
    return 1;
}

// A route whose fronts stopped short of the mark for want of wind, because land bars the way,
// or because its first step already passed the mark, is never left silent: the user is told once
// why, and at what time and place the route ends (the best node). The partial route stays as it
// is. The fronts of a single leg that only ran out of steps say nothing; a route to the finish
// that stops short of a mark or of the finish names it, for whatever reason it stopped.
// firstStep: the first fan from the start passed the finish.
void IsochroneRouter::ReportShortRoute(RouteEnd end, bool firstStep) const {
    const IsochroneNode* best = m_best != nullptr ? m_best : List(0);
    if (best == nullptr) return;
    const bool course = m_routeToFinish != 0;
    const bool hidden =
        end == RouteEnd::kLandBarsTheMark || (end == RouteEnd::kReached && m_markHidden);
    if (end == RouteEnd::kReached && !hidden && !(course && firstStep)) return;
    const bool landHeld = end == RouteEnd::kCollapsed && m_landStops > 0;
    std::string why;
    float winding = 0;
    if (hidden || (landHeld && m_markHidden)) {
        why = "land in the way";
    } else if (course
                   ? firstStep
                   : List(1) != nullptr && List(0) != nullptr && CheckEnclosure(1, &winding) == 1) {
        // The mark lies between the start and the first front: no later front can enclose it.
        why = "the time step is longer than the whole passage";
    } else {
        switch (best->windStatus) {
        case kGridBeforeFirst: why = "no wind data yet (the wind grid starts later)"; break;
        case kGridAfterLast: why = "the wind data ends (no forecast this late)"; break;
        case kGridOutside: why = "the wind data ends (outside the wind grid)"; break;
        case kGridNoData: why = "no wind data"; break;
        default:
            if (best->windSpeed < 0.0001f) why = "calm";
            else if (landHeld) why = "land in the way";
            else if (course && end == RouteEnd::kStepsRunOut) why = "too few steps";
            else if (course) why = "the isochrones collapse";
            break;
        }
    }
    if (why.empty()) return;
    std::string mark = "the mark";
    if (course) {
        mark = MarkOnTheWay() ? "the mark" : "the finish";
        if (m_target.Name()[0] != '\0') mark += std::string(" ") + m_target.Name();
    }
    position at = best->Position();
    Ui().PostMessage("WARNING: the route stops short of " + mark + ": " + why + "\nat " +
                         ClockText(TimeOf(m_bestList)) + ", " + at.LatitudeText() + " " +
                         at.LongitudeText(),
                     MB_OK | MB_ICONWARNING);
}

void IsochroneRouter::Recompute() {
    if (m_heads.empty() || m_heads[0] == nullptr) return;
    for (int k = 1; k < static_cast<int>(m_heads.size()); ++k) FreeList(k);
    IsochroneNode* root = m_heads[0];
    root->next = nullptr;
    root->parent = nullptr;
    m_best = nullptr;
    m_routeDrawn = 0;
    m_pruningRoot = root;
    const int steps = m_steps;
    if (ReadPlanHead() != 0) return;
    // The list array was made for the plan's step count; a changed count keeps the old one.
    m_steps = std::min(m_steps, steps);
    Compute();
}
