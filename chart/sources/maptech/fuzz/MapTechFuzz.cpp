// Fuzz target: the raster chart folios and a ".hdr" chart. The input is cut at its NUL bytes:
// the first part is the folder list "mtfolios.d", the second the folio "mt000000.fol", the third
// the text header "set1/chart.hdr" (a missing part is an empty file). The folder list and the
// folio lines are parsed, the folio tree is loaded and searched for the best chart of a few boxes,
// and the ".hdr" chart is opened, viewed, converted both ways and drawn (with one real PCX tile
// beside it).

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "MapTechChartSet.h"
#include "MapTechFolios.h"
#include "MtSdk.h"

namespace {

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzPrepareOffscreen();
    static QGuiApplication app(*argc, *argv);
    mtsdk::Initialise(0);
    const std::filesystem::path folder = FuzzDataFolder();
    std::filesystem::create_directories(folder / "set1");
    std::filesystem::create_directories(folder / "chart");
    std::filesystem::copy_file(
        std::filesystem::path(VELTRANE_FUZZ_SEEDS) / "tile.pcx", folder / "chart" / "chart.A01",
        std::filesystem::copy_options::overwrite_existing);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::string parts[3];
    std::size_t from = 0;
    for (int k = 0; k < 3 && from <= input.size(); ++k) {
        std::size_t end = k < 2 ? input.find('\0', from) : std::string::npos;
        if (end == std::string::npos) end = input.size();
        parts[k] = input.substr(from, end - from);
        from = end + 1;
    }
    const char* names[3] = {kFolioListName, "mt000000.fol", "set1/chart.hdr"};
    for (int k = 0; k < 3; ++k)
        FuzzFile(names[k], reinterpret_cast<const std::uint8_t*>(parts[k].data()), parts[k].size());
    const std::filesystem::path folder = FuzzDataFolder();

    for (const std::string& line : Lines(parts[0])) ParseFolioListLine(line);
    for (const std::string& line : Lines(parts[1])) ParseFolioLine(line);
    ReadFolioList(folder);

    MapTechChartSet set;
    set.LoadFolios(folder);
    const ChartRect window{0, 0, 160, 120};
    set.OpenBestChart(window, 8640000, 21636000, 8712000, 21600000);
    set.OpenBestChart(window, -64800000, 32400000, 64799999, -32400000);
    if (set.Open((folder / "set1" / "chart.hdr").string()) >= 0) {
        set.SetWindow(160, 120);
        set.ZoomFull();
        set.SetArea(window);
        position p;
        int x = 0, y = 0;
        set.PixelToPos(&p, 80, 60);
        set.PosToPixel(p, &x, &y);
        set.PosToPixel(position(0, 0), &x, &y);
        position first, second;
        set.GetCorners(&first, &second);
        set.Scale();
        QImage image(160, 120, QImage::Format_RGB32);
        QPainter dc(&image);
        set.Draw(&dc);
        set.Zoom1to1();
        set.Draw(&dc);
    }
    return 0;
}
