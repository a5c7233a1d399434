// Fuzz target: the Nordlyx chart folio "nx.fol" and catalogue "nx.cat" (the same input as
// both): the folio loaded and searched for the best chart of a few boxes, and a folio built from
// the catalogue, then loaded and searched again.

#include <filesystem>

#include "FuzzSupport.h"
#include "NordlyxEngine.h"

using namespace nordlyx;

namespace {

void Search(NordlyxEngine& nx) {
    const int32_t boxes[][4] = {{230000000, 598000000, 232000000, 600000000},
                                {-1800000000, -900000000, 1800000000, 900000000},
                                {1790000000, 0, -1790000000, 10000000},
                                {0, 0, 0, 0}};
    char name[9];
    for (const auto& box : boxes) {
        int32_t rect[4] = {box[0], box[1], box[2], box[3]};
        nx.BestChart(rect, name);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path folder = FuzzDataFolder();
    FuzzFile("nx.fol", data, size);
    NordlyxEngine nx;
    if (nx.LoadFolio(folder) >= 0) Search(nx);
    FuzzFile("nx.cat", data, size);
    std::error_code ec;
    std::filesystem::remove(folder / "nx.fol", ec);
    NordlyxEngine built;
    if (built.BuildFolioFromCatalogue(folder) >= 0 && built.LoadFolio(folder) >= 0) Search(built);
    return 0;
}
