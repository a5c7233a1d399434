// "zlx.ini" from the weather-file service: any bytes read into a tree and product rows, and every
// row's list columns formatted.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "FuzzSupport.h"
#include "TransferLibrary.h"
#include "WeatherCatalogue.h"

namespace {

class NullTree : public CatalogueTree {
public:
    Item InsertItem(Item, const std::string&, int, int) override { return ++m_next; }
    Item m_next = 0;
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
    const std::filesystem::path file = FuzzFile("zlx.ini", data, size);
    NullLibrary library;
    WeatherCatalogue catalogue(library);
    NullTree tree;
    catalogue.Read(tree, file);
    for (CatalogueTree::Item item = 1; item <= tree.m_next; ++item)
        if (const ProductRow* row = catalogue.FindByItem(item)) SelectionColumns(*row);
    return 0;
}
