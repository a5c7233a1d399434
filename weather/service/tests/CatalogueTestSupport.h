#pragma once
// Recording stand-ins for the catalogue's tests: a tree and a list that keep what they are
// given, a transfer library that records the calls and delivers from a script, and a sample
// catalogue.

#include <map>
#include <string>
#include <vector>

#include "TransferLibrary.h"
#include "WeatherCatalogue.h"

class RecordingTree : public CatalogueTree {
public:
    struct Node {
        Item parent;
        std::string text;
        int image;
        int selectedImage;
    };
    Item InsertItem(Item parent, const std::string& text, int image, int selectedImage) override;
    std::vector<Node> nodes;  ///< item n is nodes[n - 1]
    /// Depth of an item (1 for the top level).
    int Depth(Item item) const;
    Item Find(const std::string& text) const;
};

class RecordingList : public SelectionList {
public:
    struct Row {
        std::vector<std::string> columns;
        bool checked;
    };
    void InsertTop(const std::vector<std::string>& columns, bool checked) override;
    std::vector<Row> rows;  ///< top first
};

class RecordingLibrary : public TransferLibrary {
public:
    void InitConnection(const std::string& agent) override;
    void ScheduleFile(const std::string& remotePath, const std::string& folder,
                      const std::string& compression, const std::string& priceText) override;
    void Totals(double compressedKb, double uncompressedKb, double price) override;
    int GetFiles() override;
    bool DownloadedFiles(std::string& remotePath, std::string& destination) override;
    void ConnectionSettings() override;
    void Register() override;

    std::vector<std::string> calls;  ///< each call with its arguments, in order
    int getFilesResult = 1;
    /// Scheduled files that GetFiles delivers (the others are not handed out).
    int deliverCount = 1000;

private:
    std::vector<std::pair<std::string, std::string>> m_scheduled, m_delivered;
};

/// A catalogue of two categories with products, as the service publishes it.
extern const char kSampleCatalogue[];
