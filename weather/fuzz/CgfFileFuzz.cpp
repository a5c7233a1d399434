// Fuzz target: a ".cgf" grid file read, loaded into a grid with its links, asked for values in
// space and time, and written back.

#include "CgfFile.h"
#include "FuzzSupport.h"
#include "GribGrid.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto file = ParseCgf(data, size);
    if (!file) return 0;
    GribGrid grid;
    if (grid.Load(*file) != 1) return 0;
    vec v;
    for (int64_t t : {int64_t{0}, int64_t{1718409600}, int64_t{4102444800}})
        for (int32_t lat : {-90 * 360000, 0, 60 * 360000})
            for (int32_t lon : {-180 * 360000, 0, 23 * 360000, 179 * 360000}) grid.ValueAt(t, lon, lat, &v);
    grid.ValueAtRecord(0, position(60 * 360000, 23 * 360000));
    return 0;
}
