/*
 * Builds and searches the folio tree. Insert walks down from the root, choosing the after, before
 * or straddling child by each node's axis, and hangs the new node at the first empty slot, with
 * the axis opposite its parent's. FindBest and ForEachOverlapping follow the same split and skip
 * subtrees whose charts lie wholly beyond the box on a node's axis.
 */
#include "ChartExtent.h"

ChartExtent::ChartExtent(const FolioRecord& r)
    : west(r.west), north(r.north), east(r.east), south(r.south), coverage(r.coverage), kind(r.kind),
      path(r.path) {}

void ChartExtent::Insert(ChartExtent& root, std::unique_ptr<ChartExtent> node) {
    ChartExtent* at = &root;
    for (;;) {
        node->axis = 1 - at->axis;
        std::unique_ptr<ChartExtent>* slot;
        if (at->axis == 1) {
            // The comparisons are strict, so a chart that only touches this one's edge goes to
            // straddling. E.g. this east 5 and node west 10 puts the node after.
            slot = at->east < node->west ? &at->after : node->east < at->west ? &at->before : &at->straddling;
        } else {
            slot = at->north < node->south ? &at->after : node->north < at->south ? &at->before : &at->straddling;
        }
        if (!*slot) {
            *slot = std::move(node);
            return;
        }
        at = slot->get();
    }
}

float ChartExtent::Coverage(const FolioBox& box) const {
    if (west > box.west || east < box.east || north < box.north || south > box.south) return 0.0f;
    return coverage;
}

const ChartExtent* ChartExtent::SideFor(const FolioBox& box) const {
    if (axis == 1) {
        if (east < box.west) return after.get();
        if (box.east < west) return before.get();
    } else {
        if (north < box.south) return after.get();
        if (box.north < south) return before.get();
    }
    return nullptr;
}

const ChartExtent* ChartExtent::FindBest(const FolioBox& box, float& best) const {
    float value = best;
    const ChartExtent* result = nullptr;
    auto search = [&](const ChartExtent* child) {
        if (!child) return;
        float v = value;
        if (const ChartExtent* found = child->FindBest(box, v); found && v > value) {
            result = found;
            value = v;
        }
    };
    // When box overlaps this node's range on the axis, SideFor is null. Every chart under before
    // or after lies wholly beyond this node, so none of them can hold the box.
    search(SideFor(box));
    search(straddling.get());
    if (const float own = Coverage(box); own > value) {
        result = this;
        value = own;
    }
    best = value;
    return result;
}

void ChartExtent::ForEachOverlapping(const FolioBox& box,
                                     const std::function<void(const ChartExtent&)>& visit) const {
    const bool lon = axis == 1;
    const bool onlyAfter = lon ? east < box.west : north < box.south;
    const bool onlyBefore = !onlyAfter && (lon ? box.east < west : box.north < south);
    if (after && !onlyBefore) after->ForEachOverlapping(box, visit);
    if (before && !onlyAfter) before->ForEachOverlapping(box, visit);
    if (straddling) straddling->ForEachOverlapping(box, visit);
    // Post-order: the children are visited first, then this node, which is visited even when it
    // misses the box.
    visit(*this);
}
