// Fuzz target: a PCX screen image (a raster chart's tile) decoded into its bitmap.

#include <vector>

#include "FuzzSupport.h"
#include "Pcx.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static std::vector<uint8_t> pixels(kPcxImageBytes);
    PcxRead(FuzzFile("tile.pcx", data, size), pixels.data());
    return 0;
}
