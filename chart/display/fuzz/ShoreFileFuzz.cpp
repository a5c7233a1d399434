// Fuzz target: the shoreline file "shore.d" walked over the world, a small view and an empty one
// at several point steps, from memory and from the file.

#include <vector>

#include "FuzzSupport.h"
#include "ShoreFile.h"

namespace {

class CountingSink : public ShoreSink {
public:
    void MoveTo(int32_t lat, int32_t lon) override { sum += lat ^ lon; }
    void LineTo(int32_t lat, int32_t lon) override { sum += int64_t{lat} - lon; }
    int64_t sum = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<uint8_t> bytes(data, data + size);
    const ShoreRect views[] = {{-2160000, 1080000, 2160000, -1080000},
                               {280000, 730000, 300000, 710000},
                               {0, 0, 0, 0},
                               {INT32_MIN, INT32_MAX, INT32_MAX, INT32_MIN}};
    CountingSink sink;
    for (const ShoreRect& view : views)
        for (int step : {1, 3, 1000}) WalkShoreBytes(bytes, view, step, sink);
    const auto file = FuzzFile("shore.d", data, size);
    WalkShoreFile(file, views[0], 1, sink);
    return 0;
}
