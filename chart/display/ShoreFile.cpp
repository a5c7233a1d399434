/*
 * Writes and walks a binary shoreline file: a little-endian table of nodes, each a bounding
 * rectangle that points at one delta-encoded polyline record. BuildShoreFile cuts lines into
 * pieces and orders them into a tree whose split axis alternates between south-north and
 * west-east. The walk functions run a Walker over a ShoreSource that bounds every read; it sends
 * each piece that meets the view to the sink and prunes subtrees the view cannot reach. Bad
 * offsets, counts, indices or cycles set the damaged mark instead of reading outside the data.
 */
#include "ShoreFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>

#include "RingBytes.h"

namespace {

// A node holds int32 west, north, east and south, an int32 record offset and int16 children A, B
// and C. A record head holds int32 latitude and longitude, the int16 step count n, the count m of
// four-byte steps and the count k of three-byte steps.
constexpr int64_t kHeaderBytes = 2;
constexpr int64_t kNodeBytes = 26;
constexpr int64_t kPolylineHeadBytes = 14;
// Step indices are single bytes, so a piece holds at most 255 steps and each index list at most
// 255 entries.
constexpr int kMaxEscaped = 255;

void PutI32(std::vector<uint8_t>& out, size_t at, int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(u >> (8 * i));
}
void PutI16(std::vector<uint8_t>& out, size_t at, int16_t v) {
    const auto u = static_cast<uint16_t>(v);
    out[at] = static_cast<uint8_t>(u);
    out[at + 1] = static_cast<uint8_t>(u >> 8);
}
void AppendI32(std::vector<uint8_t>& out, int32_t v) {
    out.resize(out.size() + 4);
    PutI32(out, out.size() - 4, v);
}
void AppendI16(std::vector<uint8_t>& out, int16_t v) {
    out.resize(out.size() + 2);
    PutI16(out, out.size() - 2, v);
}

/// Random access to the file's bytes; every read is checked against the size.
class ShoreSource {
public:
    virtual ~ShoreSource() = default;
    int64_t Size() const { return m_size; }
    /// False when [offset, offset + length) is not wholly inside the file or cannot be read.
    bool Read(int64_t offset, int64_t length, uint8_t* out) {
        // Comparing against size - offset never forms offset + length, so huge values cannot
        // overflow; a zero-length read at the very end succeeds.
        if (offset < 0 || length < 0 || offset > m_size || length > m_size - offset) return false;
        return ReadAt(offset, length, out);
    }

protected:
    virtual bool ReadAt(int64_t offset, int64_t length, uint8_t* out) = 0;
    int64_t m_size = 0;
};

class MemorySource : public ShoreSource {
public:
    // Keeps a reference, so the vector must outlive the source, as it does inside WalkShoreBytes.
    explicit MemorySource(const std::vector<uint8_t>& bytes) : m_bytes(bytes) {
        m_size = static_cast<int64_t>(bytes.size());
    }

private:
    bool ReadAt(int64_t offset, int64_t length, uint8_t* out) override {
        if (length > 0) std::memcpy(out, m_bytes.data() + offset, static_cast<size_t>(length));
        return true;
    }
    const std::vector<uint8_t>& m_bytes;
};

class FileSource : public ShoreSource {
public:
    explicit FileSource(const std::filesystem::path& path)
        : m_file(std::fopen(path.c_str(), "rb")) {
        // When seeking or ftell fails the size stays 0, with ftell's -1 clamped, so every later
        // read of a non-empty range fails the bounds check.
        if (m_file && std::fseek(m_file, 0, SEEK_END) == 0) {
            const long size = std::ftell(m_file);
            m_size = size > 0 ? size : 0;
        }
    }
    ~FileSource() override {
        if (m_file) std::fclose(m_file);
    }
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;
    bool IsOpen() const { return m_file != nullptr; }

private:
    bool ReadAt(int64_t offset, int64_t length, uint8_t* out) override {
        // fseek takes a long, so larger offsets are refused rather than truncated.
        if (offset > std::numeric_limits<long>::max()) return false;
        if (std::fseek(m_file, static_cast<long>(offset), SEEK_SET) != 0) return false;
        return std::fread(out, 1, static_cast<size_t>(length), m_file) ==
               static_cast<size_t>(length);
    }
    std::FILE* m_file = nullptr;
};

// A child of -1 means none. In the builder's tree, A holds pieces whose low edge on the node's
// axis is at or below the node's, and C those at or above it; B is never written but is still
// walked.
struct Node {
    ShoreRect rect;
    int32_t offset = 0;
    int16_t childA = -1;
    int16_t childB = -1;
    int16_t childC = -1;
};

class Walker {
public:
    // One visited flag per possible index, 0 to kShoreMaxNodes, so a node reached twice, as in a
    // cycle, counts as damage.
    Walker(ShoreSource& source, const ShoreRect& view, int step, ShoreSink& sink)
        : m_source(source), m_view(view), m_step(step), m_sink(sink),
          m_visited(kShoreMaxNodes + 1, 0) {}

    // A step below 1 draws nothing and is not damage. Root node 0 is drawn and all three of its
    // subtrees are walked without pruning; its children get axis 1 because the root counts as axis
    // 0, as in the builder.
    ShoreWalkResult Run() {
        m_result.opened = true;
        if (m_step < 1) return m_result;
        Node root;
        if (!Visit(0, root)) return m_result;
        if (root.rect.Meets(m_view)) DrawPiece(root);
        for (int16_t child : {root.childB, root.childC, root.childA}) WalkSubtree(child, 0);
        return m_result;
    }

private:
    // The flags let a node pushed back under its child resume after that subtree: its own piece
    // and B first, then C, then A.
    struct Entry {
        Node node;
        int axis = 0;
        bool bHandled = false;
        bool cHandled = false;
    };

    /// Reads node index once; false (and damage unless the index is "none") otherwise.
    bool Visit(int index, Node& node) {
        if (index < 0 || index > kShoreMaxNodes || m_visited[index]) {
            m_result.damaged = true;
            return false;
        }
        uint8_t b[kNodeBytes];
        if (!m_source.Read(kHeaderBytes + kNodeBytes * index, kNodeBytes, b)) {
            m_result.damaged = true;
            return false;
        }
        m_visited[index] = 1;
        ++m_result.nodesVisited;
        node.rect = {LoadInt32Le(b), LoadInt32Le(b + 4), LoadInt32Le(b + 8), LoadInt32Le(b + 12)};
        node.offset = LoadInt32Le(b + 16);
        node.childA = LoadInt16Le(b + 20);
        node.childB = LoadInt16Le(b + 22);
        node.childC = LoadInt16Le(b + 24);
        return true;
    }

    /// Pushes child (axis 1 - parentAxis); false when it is none or unsound.
    bool Push(std::vector<Entry>& stack, int16_t child, int parentAxis) {
        if (child == -1) return false;
        // The explicit stack replaces recursion; a tree deeper than kShoreMaxDepth counts as
        // damage.
        if (static_cast<int>(stack.size()) >= kShoreMaxDepth) {
            m_result.damaged = true;
            return false;
        }
        Entry e;
        if (!Visit(child, e.node)) return false;
        e.axis = 1 - parentAxis;
        stack.push_back(e);
        return true;
    }

    // C is skipped when the view lies wholly below the node's low edge (east < west on axis 1,
    // north < south on axis 0), since every C piece starts at or above that edge. A is skipped
    // when the node's high edge, grown over all of A, lies below the view's low edge.
    void WalkSubtree(int16_t root, int parentAxis) {
        std::vector<Entry> stack;
        Push(stack, root, parentAxis);
        while (!stack.empty()) {
            Entry e = stack.back();
            stack.pop_back();
            const ShoreRect& r = e.node.rect;
            if (!e.bHandled) {
                if (r.Meets(m_view)) DrawPiece(e.node);
                e.bHandled = true;
                if (e.node.childB != -1) {
                    stack.push_back(e);
                    if (Push(stack, e.node.childB, e.axis)) continue;
                    // The child was unsound or too deep, so the parent comes back off and the walk
                    // goes on to its next child.
                    stack.pop_back();
                }
            }
            if (!e.cHandled) {
                e.cHandled = true;
                const bool viewBelow =
                    e.axis == 1 ? m_view.east < r.west : m_view.north < r.south;
                if (e.node.childC != -1 && !viewBelow) {
                    stack.push_back(e);
                    if (Push(stack, e.node.childC, e.axis)) continue;
                    stack.pop_back();
                }
            }
            const bool nodeBelow = e.axis == 1 ? r.east < m_view.west : r.north < m_view.south;
            // A comes last, so the node itself is not kept on the stack.
            if (!nodeBelow) Push(stack, e.node.childA, e.axis);
        }
    }

    // The body is (m + 1) bytes of four-byte step indices and (k + 1) bytes of three-byte ones,
    // each list ending in a pad byte, then the deltas. The deltas take 2 bytes per step, plus 2
    // per four-byte step and 1 per three-byte step; for n = 10, m = 1 and k = 2 that is 24 delta
    // bytes in a 29-byte body.
    void DrawPiece(const Node& node) {
        uint8_t head[kPolylineHeadBytes];
        if (!m_source.Read(node.offset, kPolylineHeadBytes, head)) {
            m_result.damaged = true;
            return;
        }
        // The running point is kept in 64 bits: a damaged record can walk it past the 32-bit
        // range, where the piece ends.
        int64_t lat = LoadInt32Le(head);
        int64_t lon = LoadInt32Le(head + 4);
        const int n = LoadInt16Le(head + 8);
        const int m = LoadInt16Le(head + 10);
        const int k = LoadInt16Le(head + 12);
        if (n < 0 || m < 0 || k < 0 || m > kMaxEscaped || k > kMaxEscaped) {
            m_result.damaged = true;
            return;
        }
        const int64_t deltaBytes = 2 * int64_t{n} + 2 * int64_t{m} + k;
        // An empty piece, or one with fewer steps than the thinning step, is skipped without
        // damage and is not counted as drawn.
        if (deltaBytes <= 0 || n < m_step) return;
        const int64_t bodyBytes = (m + 1) + (k + 1) + deltaBytes;
        m_buffer.resize(static_cast<size_t>(bodyBytes));
        if (!m_source.Read(int64_t{node.offset} + kPolylineHeadBytes, bodyBytes, m_buffer.data())) {
            m_result.damaged = true;
            return;
        }
        const uint8_t* four = m_buffer.data();
        const uint8_t* three = four + m + 1;
        const uint8_t* d = three + k + 1;
        const uint8_t* end = m_buffer.data() + m_buffer.size();
        int next4 = 0;
        int next3 = 0;
        m_sink.MoveTo(static_cast<int32_t>(lat), static_cast<int32_t>(lon));
        for (int i = 0; i < n; ++i) {
            int dLat = 0;
            int dLon = 0;
            // The index lists are ascending, so one cursor per list is enough; a step named in
            // both lists is read as four bytes.
            if (next4 < m && four[next4] == i) {
                ++next4;
                if (end - d < 4) break;
                dLat = LoadInt16Le(d);
                dLon = LoadInt16Le(d + 2);
                d += 4;
            } else if (next3 < k && three[next3] == i) {
                ++next3;
                if (end - d < 3) break;
                // Two 12-bit values biased by 2048, the middle byte holding the latitude's high
                // nibble above the longitude's. For example, bytes 2C 97 FB give 44 + 2304 - 2048
                // = 300 and 251 + 1792 - 2048 = -5.
                dLat = (d[0] + 256 * (d[1] >> 4)) - 2048;
                dLon = (d[2] + 256 * (d[1] & 0x0F)) - 2048;
                d += 3;
            } else {
                if (end - d < 2) break;
                dLat = d[0] - 128;
                dLon = d[1] - 128;
                d += 2;
            }
            lat += dLat;
            lon += dLon;
            if (lat != static_cast<int32_t>(lat) || lon != static_cast<int32_t>(lon)) {
                m_result.damaged = true;
                break;
            }
            // Only every m_step-th point and the last are drawn; with step 3 and n = 8, lines go
            // to points 0, 3, 6 and 7.
            if (i == n - 1 || i % m_step == 0)
                m_sink.LineTo(static_cast<int32_t>(lat), static_cast<int32_t>(lon));
        }
        // A piece cut short still counts, since its earlier lines were already sent.
        ++m_result.piecesDrawn;
    }

    ShoreSource& m_source;
    ShoreRect m_view;
    int m_step;
    ShoreSink& m_sink;
    std::vector<uint8_t> m_visited;
    std::vector<uint8_t> m_buffer;
    ShoreWalkResult m_result;
};

// --- writing ---

struct Piece {
    ShoreRect box;
    std::vector<uint8_t> record;
};

ShoreRect BoxOf(const ShoreLine& points, size_t from, size_t to) {
    ShoreRect r{points[from].second, points[from].first, points[from].second, points[from].first};
    for (size_t i = from + 1; i <= to; ++i) {
        r.west = std::min(r.west, points[i].second);
        r.east = std::max(r.east, points[i].second);
        r.south = std::min(r.south, points[i].first);
        r.north = std::max(r.north, points[i].first);
    }
    return r;
}

bool FitsInt16(int64_t v) { return v >= -32768 && v <= 32767; }

/// The record of points[from..to], every step fitting 16 bits and at most 255 steps.
std::vector<uint8_t> EncodePiece(const ShoreLine& points, size_t from, size_t to) {
    // Each step takes the smallest form that holds both components: 2 bytes for -128..127, 3 bytes
    // for -2048..2047, and otherwise two int16. The index of each 3- or 4-byte step is appended in
    // step order, which the reader's cursors need.
    std::vector<uint8_t> four;
    std::vector<uint8_t> three;
    std::vector<uint8_t> deltas;
    for (size_t i = from + 1; i <= to; ++i) {
        const int dLat = points[i].first - points[i - 1].first;
        const int dLon = points[i].second - points[i - 1].second;
        const auto index = static_cast<uint8_t>(i - from - 1);
        if (dLat >= -128 && dLat <= 127 && dLon >= -128 && dLon <= 127) {
            deltas.push_back(static_cast<uint8_t>(dLat + 128));
            deltas.push_back(static_cast<uint8_t>(dLon + 128));
        } else if (dLat >= -2048 && dLat <= 2047 && dLon >= -2048 && dLon <= 2047) {
            three.push_back(index);
            const int a = dLat + 2048;
            const int b = dLon + 2048;
            deltas.push_back(static_cast<uint8_t>(a & 0xFF));
            deltas.push_back(static_cast<uint8_t>((a >> 8) << 4 | (b >> 8)));
            deltas.push_back(static_cast<uint8_t>(b & 0xFF));
        } else {
            four.push_back(index);
            const size_t at = deltas.size();
            deltas.resize(at + 4);
            PutI16(deltas, at, static_cast<int16_t>(dLat));
            PutI16(deltas, at + 2, static_cast<int16_t>(dLon));
        }
    }
    std::vector<uint8_t> out;
    AppendI32(out, points[from].first);
    AppendI32(out, points[from].second);
    AppendI16(out, static_cast<int16_t>(to - from));
    AppendI16(out, static_cast<int16_t>(four.size()));
    AppendI16(out, static_cast<int16_t>(three.size()));
    out.insert(out.end(), four.begin(), four.end());
    out.push_back(0);
    out.insert(out.end(), three.begin(), three.end());
    out.push_back(0);
    out.insert(out.end(), deltas.begin(), deltas.end());
    return out;
}

// A piece stopped at 255 steps shares its last point with the next piece. A step too long for
// int16 is dropped, so points p0..p3 with p1 to p2 too long give the pieces p0..p1 and p2..p3.
// Fewer than two points give no piece.
void CutPieces(const ShoreLine& line, std::vector<Piece>& pieces) {
    size_t start = 0;
    while (start + 1 < line.size()) {
        size_t end = start;
        while (end + 1 < line.size() && end - start < static_cast<size_t>(kMaxEscaped) &&
               FitsInt16(int64_t{line[end + 1].first} - line[end].first) &&
               FitsInt16(int64_t{line[end + 1].second} - line[end].second))
            ++end;
        if (end > start) pieces.push_back({BoxOf(line, start, end), EncodePiece(line, start, end)});
        start = end == start ? start + 1 : end;  // a step too long leaves a gap
    }
}

struct TreeNode {
    ShoreRect rect;
    size_t piece = 0;
    int16_t a = -1, b = -1, c = -1;
};

int32_t Low(const ShoreRect& r, int axis) { return axis == 1 ? r.west : r.south; }
int32_t High(const ShoreRect& r, int axis) { return axis == 1 ? r.east : r.north; }

/// The median piece by low edge becomes the node; pieces at or above its low edge go to C,
/// the others to A, and the node's high edge grows to cover A.
int16_t BuildTree(const std::vector<Piece>& pieces, std::vector<size_t> set, int axis,
                  std::vector<TreeNode>& nodes) {
    // Low edges 1 to 5 put piece 3 in the node, 1 and 2 in A, and 4 and 5 in C. C is built before
    // A, so nodes are numbered in preorder with the root at 0, where the walker starts.
    if (set.empty()) return -1;
    std::sort(set.begin(), set.end(), [&](size_t x, size_t y) {
        return Low(pieces[x].box, axis) < Low(pieces[y].box, axis);
    });
    const size_t mid = set.size() / 2;
    const auto index = static_cast<int16_t>(nodes.size());
    nodes.push_back({pieces[set[mid]].box, set[mid]});
    std::vector<size_t> below(set.begin(), set.begin() + static_cast<std::ptrdiff_t>(mid));
    std::vector<size_t> above(set.begin() + static_cast<std::ptrdiff_t>(mid) + 1, set.end());
    int32_t high = High(nodes[index].rect, axis);
    // Growing the high edge over A is what lets the walker prune A.
    for (size_t p : below) high = std::max(high, High(pieces[p].box, axis));
    (axis == 1 ? nodes[index].rect.east : nodes[index].rect.north) = high;
    const int16_t c = BuildTree(pieces, std::move(above), 1 - axis, nodes);
    const int16_t a = BuildTree(pieces, std::move(below), 1 - axis, nodes);
    nodes[index].c = c;
    nodes[index].a = a;
    return index;
}

}  // namespace

// The step is 10 / pixelsPerNm + 1, truncated, so 2 pixels per NM gives 6 and 20 gives 1. Zero,
// negative, NaN or infinite scales give 0, which draws nothing; huge steps are clamped to INT_MAX.
int ShoreStep(double pixelsPerNm) {
    if (!(pixelsPerNm > 0.0) || !std::isfinite(pixelsPerNm)) return 0;
    const double step = 10.0 / pixelsPerNm + 1.0;
    return step >= std::numeric_limits<int>::max() ? std::numeric_limits<int>::max()
                                                   : static_cast<int>(step);
}

ShoreWalkResult WalkShoreFile(const std::filesystem::path& path, const ShoreRect& view, int step,
                              ShoreSink& sink) {
    // An unopened file gives a default-constructed result; only Run sets opened.
    FileSource source(path);
    if (!source.IsOpen()) return {};
    return Walker(source, view, step, sink).Run();
}

ShoreWalkResult WalkShoreBytes(const std::vector<uint8_t>& bytes, const ShoreRect& view, int step,
                               ShoreSink& sink) {
    MemorySource source(bytes);
    return Walker(source, view, step, sink).Run();
}

// More pieces than kShoreMaxNodes give an empty vector. The table is sized before any record is
// appended, so each node's offset is the output size at its turn. Records therefore follow the
// table in node order, the first at 2 + 26 x count.
std::vector<uint8_t> BuildShoreFile(const std::vector<ShoreLine>& lines) {
    std::vector<Piece> pieces;
    for (const ShoreLine& line : lines) CutPieces(line, pieces);
    if (pieces.size() > static_cast<size_t>(kShoreMaxNodes)) return {};
    std::vector<TreeNode> nodes;
    if (!pieces.empty()) {
        std::vector<size_t> all(pieces.size());
        for (size_t i = 0; i < all.size(); ++i) all[i] = i;
        BuildTree(pieces, std::move(all), 0, nodes);
    }
    std::vector<uint8_t> out(kHeaderBytes + kNodeBytes * nodes.size(), 0);
    PutI16(out, 0, static_cast<int16_t>(nodes.size()));
    for (size_t i = 0; i < nodes.size(); ++i) {
        const size_t at = kHeaderBytes + kNodeBytes * i;
        const TreeNode& n = nodes[i];
        PutI32(out, at, n.rect.west);
        PutI32(out, at + 4, n.rect.north);
        PutI32(out, at + 8, n.rect.east);
        PutI32(out, at + 12, n.rect.south);
        PutI32(out, at + 16, static_cast<int32_t>(out.size()));
        PutI16(out, at + 20, n.a);
        PutI16(out, at + 22, n.b);
        PutI16(out, at + 24, n.c);
        const std::vector<uint8_t>& rec = pieces[n.piece].record;
        out.insert(out.end(), rec.begin(), rec.end());
    }
    return out;
}
