// Fuzz target: a data-bar layout file ("databar2.d") read for its count and its cells, and the
// input as a dragged cell.

#include "DataBarLayout.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto file = FuzzFile("databar2.d", data, size);
    const int count = ReadDataBarCount(file);
    ReadDataBarLayout(file, count);
    ReadDataBarLayout(file, kDataBarMaxCount);
    DecodeDataBarDrag(data, size);
    return 0;
}
