#pragma once
// The shoreline file "shore.d" of the data folder: coastline pieces kept as delta-coded
// polylines in a spatial tree, so that a draw reads only the pieces that meet the view.
//
// Binary, little-endian. Coordinates are int32 in 1/12000 degree (times 30 they are position
// units; 200 units are one nautical mile of latitude).
//   bytes 0-1   16-bit header (our writer puts the node count there; the reader skips it)
//   from 2      node records of 26 bytes, node i at 2 + 26 i, node 0 the root:
//                 int32 west, north, east, south   the node's rectangle
//                 int32 offset                     file offset of the node's polyline record
//                 int16 child A, child B, child C  node indexes, -1 for none
//   polyline    int32 lat, lon of the first point; int16 n (deltas after the first point),
//               int16 m (4-byte deltas, 0-255), int16 k (3-byte deltas, 0-255);
//               m indexes of the 4-byte deltas ascending + 1 spare byte; k indexes of the 3-byte
//               deltas + 1 spare byte; then the deltas (2n + 2m + k bytes):
//                 2 bytes b0 b1       dLat = b0 - 128, dLon = b1 - 128
//                 3 bytes b0 b1 b2    dLat = b0 + 256 (b1 >> 4) - 2048,
//                                     dLon = b2 + 256 (b1 & 15) - 2048
//                 4 bytes             dLat, dLon as two int16
//
// Tree walk: node 0 (axis 0) is drawn when it meets the view, then the subtrees of its children
// B, C and A in full. Inside a subtree (axes alternate, 0 latitude, 1 longitude) a node's B
// subtree is always walked; its C subtree only when the view does not lie wholly below the
// node's low edge (C holds pieces whose low edge is at or above the node's); its A subtree only
// when the node does not lie wholly below the view (A holds pieces whose high edge is at or
// below the node's).
//
// The reader trusts nothing in the file: every node index, offset and count is checked against
// the file, every node is visited at most once and the tree depth is bounded, so a damaged file
// draws what is sound in it and always ends.

#include <cstdint>
#include <filesystem>
#include <vector>

/// A rectangle in 1/12000 degree.
struct ShoreRect {
    int32_t west = 0;
    int32_t north = 0;
    int32_t east = 0;
    int32_t south = 0;

    /// Strict overlap: a rectangle that only touches the other's edge does not meet it.
    bool Meets(const ShoreRect& view) const {
        return west < view.east && view.west < east && view.south < north && south < view.north;
    }
};

/// Receives the points of the pieces a walk draws, in 1/12000 degree.
class ShoreSink {
public:
    virtual ~ShoreSink() = default;
    virtual void MoveTo(int32_t lat, int32_t lon) = 0;
    virtual void LineTo(int32_t lat, int32_t lon) = 0;
};

/// What one walk met.
struct ShoreWalkResult {
    bool opened = false;  ///< false: no file (nothing drawn)
    int nodesVisited = 0;
    int piecesDrawn = 0;
    bool damaged = false; ///< something was out of bounds, repeated or too deep and was skipped
};

/// Point step for a plot scale in pixels per nautical mile: trunc(10 / scale + 1), so that at
/// small scales only every step-th point is drawn (and pieces of fewer deltas are left out).
/// 0 for a scale that is not positive or not a number: nothing is drawn.
int ShoreStep(double pixelsPerNm);

/// Walks the file at path over view, handing every piece that meets it to sink with the
/// given point step (>= 1).
ShoreWalkResult WalkShoreFile(const std::filesystem::path& path, const ShoreRect& view, int step,
                              ShoreSink& sink);

/// The same over a file image in memory.
ShoreWalkResult WalkShoreBytes(const std::vector<uint8_t>& bytes, const ShoreRect& view, int step,
                               ShoreSink& sink);

/// The deepest subtree a walk follows; deeper nodes count as damage.
constexpr int kShoreMaxDepth = 4096;
/// Node indexes are 16-bit.
constexpr int kShoreMaxNodes = 32767;

/// One coastline as points (lat, lon) in 1/12000 degree.
using ShoreLine = std::vector<std::pair<int32_t, int32_t>>;

/// Builds a shoreline file image from coastlines: each line is cut into pieces of at most 255
/// deltas (a new piece also starts where a step does not fit 16 bits) and the pieces are put in
/// a tree the reader can prune. Empty when there are more pieces than node indexes allow.
std::vector<uint8_t> BuildShoreFile(const std::vector<ShoreLine>& lines);
