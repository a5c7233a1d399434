// "ZelorList.txt": any bytes read as the selection of a sample catalogue, then written back.

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "TransferLibrary.h"
#include "WeatherCatalogue.h"

namespace {

constexpr char kCatalogue[] =
    "[Category.1]\nName=Weather\n[Region.1]\nName=Atlantic\n[ChartType.1]\nName=Surface\n"
    "[File.17]\nName=Sfc 00Z\nPath=a.tif\nRawSize=400\nCompressedSize=100\nPrice=1.5\n"
    "[File.18]\nName=Sfc 12Z\nPath=b.tif\nRawSize=0\n[File.40]\nName=GFS\nPath=g.grb\n";

class NullTree : public CatalogueTree {
public:
    Item InsertItem(Item, const std::string&, int, int) override { return ++m_next; }
    Item m_next = 0;
};

class NullList : public SelectionList {
public:
    void InsertTop(const std::vector<std::string>&, bool) override {}
};

class NullLibrary : public TransferLibrary {
public:
    void InitConnection(const std::string&) override {}
    void ScheduleFile(const std::string&, const std::string&, const std::string&,
                      const std::string&) override {}
    void Totals(double, double, double) override {}
    int GetFiles() override { return 0; }
    bool DownloadedFiles(std::string&, std::string&) override { return false; }
    void ConnectionSettings() override {}
    void Register() override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const auto catalogue = FuzzFile("zlx.ini", reinterpret_cast<const uint8_t*>(kCatalogue),
                                    sizeof kCatalogue - 1);
    const auto selection = FuzzFile("ZelorList.txt", data, size);
    NullLibrary library;
    WeatherCatalogue c(library);
    NullTree tree;
    NullList list;
    c.Read(tree, catalogue);
    c.LoadSelection(list, selection);
    for (int i = 0; i < static_cast<int>(c.Selection().size()); ++i) c.SelectedRow(i);
    c.SaveSelection(selection);
    return 0;
}
