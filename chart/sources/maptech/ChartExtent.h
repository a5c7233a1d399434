#pragma once
// The folio tree: one node per chart of the raster chart folios, its bounding box and how much
// detail it has (1 / scale), in a search tree that splits by longitude and latitude by turns.
// Each node has three children: the charts wholly before it on its axis (west or south of it),
// those wholly after it, and those that straddle it. The best chart for a box is the one with
// the highest coverage value that holds the whole box.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

/// A box in 1/360000 degree.
struct FolioBox {
    int32_t west = 0, north = 0, east = 0, south = 0;
};

/// One folio line as read.
struct FolioRecord {
    int32_t west = 0, north = 0, east = 0, south = 0;  ///< 1/360000 degree
    float coverage = 0;                                ///< 1 / scale
    int32_t kind = 0;  ///< 1 ".kap" or ".cap", 2 ".hdr", 3 ".rml"
    std::string path;  ///< the chart file
};

class ChartExtent {
public:
    explicit ChartExtent(const FolioRecord& record);

    /// Puts node into the tree under root.
    static void Insert(ChartExtent& root, std::unique_ptr<ChartExtent> node);
    /// The coverage value when this chart holds the whole box (edges included), else 0.
    float Coverage(const FolioBox& box) const;
    /// The node of the highest coverage value above best that holds box, or null; best becomes
    /// that value. Of equal values the one found first wins.
    const ChartExtent* FindBest(const FolioBox& box, float& best) const;
    /// Calls visit for every node in the subtrees that may overlap box, and for this node.
    void ForEachOverlapping(const FolioBox& box, const std::function<void(const ChartExtent&)>& visit) const;

    int32_t west, north, east, south;
    float coverage;
    int32_t kind;
    std::string path;
    std::unique_ptr<ChartExtent> before, straddling, after;
    int32_t axis = 1;  ///< 1 longitude, 0 latitude

private:
    /// The child on the far side of box along the axis (after or before), or null when box
    /// overlaps this node's range on the axis.
    const ChartExtent* SideFor(const FolioBox& box) const;
};
