// "ZelorList.txt": any bytes read as the selection of a sample catalogue, then written back.

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "NullCatalogueParts.h"

namespace {

// Sample catalogue: one category, region and chart type, and three files. File 17 has sizes and a
// price, file 18 has a zero raw size, and file 40 has only a name and path.
constexpr char kCatalogue[] =
    "[Category.1]\nName=Weather\n[Region.1]\nName=Atlantic\n[ChartType.1]\nName=Surface\n"
    "[File.17]\nName=Sfc 00Z\nPath=a.tif\nRawSize=400\nCompressedSize=100\nPrice=1.5\n"
    "[File.18]\nName=Sfc 12Z\nPath=b.tif\nRawSize=0\n[File.40]\nName=GFS\nPath=g.grb\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    // sizeof includes the terminating null, so one is taken off to pass only the text.
    const auto catalogue = FuzzFile("zlx.ini", reinterpret_cast<const uint8_t*>(kCatalogue),
                                    sizeof kCatalogue - 1);
    const auto selection = FuzzFile("ZelorList.txt", data, size);
    NullLibrary library;
    WeatherCatalogue c(library);
    NullTree tree;
    NullList list;
    // The catalogue is read into the tree first, so the selection is then loaded against its
    // files.
    c.Read(tree, catalogue);
    c.LoadSelection(list, selection);
    // Every loaded row goes through SelectedRow before the selection is written back.
    for (int i = 0; i < static_cast<int>(c.Selection().size()); ++i) c.SelectedRow(i);
    c.SaveSelection(selection);
    return 0;
}
