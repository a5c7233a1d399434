// "zlx.ini" from the weather-file service: any bytes read into a tree and product rows, and every
// row's list columns formatted.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "FuzzSupport.h"
#include "NullCatalogueParts.h"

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
