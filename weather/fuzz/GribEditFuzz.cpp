// Fuzz target: a ".cgf" file of the forecast editor (version 3, with its links) loaded into a
// grid, edited as the editor's bars and drags do with values from the input's tail, laid out
// in the editor's window, saved and read back.

#include <cstring>

#include "CgfFile.h"
#include "FuzzSupport.h"
#include "GribEditGeometry.h"
#include "GribGrid.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The last 24 bytes, when there are enough, are the edit: flags, rotation, scale, hours,
    // latitude and longitude offsets.
    GridEdit edit;
    int32_t flags = 0x1f;
    if (size > 24) {
        size -= 24;
        std::memcpy(&flags, data + size, 4);
        std::memcpy(&edit.rotation, data + size + 4, 4);
        std::memcpy(&edit.scale, data + size + 8, 4);
        std::memcpy(&edit.timeOffset, data + size + 12, 4);
        std::memcpy(&edit.latOffset, data + size + 16, 4);
        std::memcpy(&edit.lonOffset, data + size + 20, 4);
    }
    const auto file = ParseCgf(data, size);
    if (!file) return 0;
    GribGrid grid;
    if (grid.Load(*file) != 1) return 0;
    for (int i = 0; i < grid.RecordCount(); ++i) grid.ApplyEdit(i, flags & 0x71f, edit);
    const auto boxes = grid.GetBoundsList();
    GridBox all = boxes[0];
    for (const auto& b : boxes) all = UnionBounds(all, b);
    const GridProjection p = FitProjection(0, 0, 640, 320, all);
    int x = 0, y = 0;
    for (const auto& l : grid.links) {
        ProjectToWindow(p, l.lat0, l.lon0, &x, &y);
        int32_t dLat = 0, dLon = 0;
        WindowMoveToUnits(p, x % 50, y % 50, &dLat, &dLon);
    }
    grid.Record(0).VectorLines(p);
    grid.TimeList();
    grid.IntervalList();
    const std::string saved = FormatCgf(grid.ToCgf());
    const auto again = ParseCgf(reinterpret_cast<const std::uint8_t*>(saved.data()), saved.size());
    // A loaded grid's bounds stay apart under any edit: the saved grid must read back.
    if (!again) __builtin_trap();
    return 0;
}
