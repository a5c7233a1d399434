#pragma once
// What the catalogue's fuzz targets give it: a tree and a list that keep nothing, and a transfer
// library that transfers nothing.

#include <string>
#include <vector>

#include "TransferLibrary.h"
#include "WeatherCatalogue.h"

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
