#pragma once
// The weather-file service's catalogue of products ("zlx.ini" in the data folder) as a tree of
// categories, regions, chart types and products, the user's selection of products
// ("ZelorList.txt") and the transfer commands that run through the transfer library.
//
// "zlx.ini": lines end at LF or CR LF; a line longer than 510 characters goes on as the next
// line. "[Level.word.word...]" opens a section (the text after "[" is cut at every "." and "]");
// the levels nest Category > Region > ChartType > File, and inside a File section "Dummy"
// sections nest further. A section belongs to the latest open section of the level above; a
// section line of any other level closes sections until one takes it (at the top only Category
// does; anything else there ends the reading). "Key=value" lines give a section its values;
// a key is recognised by its beginning ("Names" is a Name). Only File sections carry products:
// "[File.<id>]" with Name, Path, Description, Source, Compression, RawSize and CompressedSize
// (kilobytes) and Price.
//
// "ZelorList.txt": one "<ticked 0/1> <id>" line per selected product, in the order they were
// added.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

class TransferLibrary;

struct ProductRow {
    uint32_t key = 0;  ///< this catalogue's own number of the row (what a drag carries)
    std::string id;
    std::string name;
    std::string chartType;
    std::string path;  ///< "/" + Path
    std::string description;
    std::string source;
    std::string compression;
    int32_t rawSize = 0;         ///< kilobytes
    int32_t compressedSize = 0;  ///< kilobytes
    float price = 0;
};

/// The seven columns of a selection list row: "Download", name, chart type, "$%6.2f" price,
/// "%dKb" compressed size, "%3.0f%%" compressed / raw size (or "-" when the raw size is 0),
/// description.
std::vector<std::string> SelectionColumns(const ProductRow& row);

/// Where the catalogue puts its tree items. Item 0 is the tree's root.
class CatalogueTree {
public:
    using Item = uint64_t;
    virtual ~CatalogueTree() = default;
    /// A new item under parent with text and its images (closed/normal, open/selected).
    virtual Item InsertItem(Item parent, const std::string& text, int image, int selectedImage) = 0;
};

/// Where the catalogue puts the rows of the selection list.
class SelectionList {
public:
    virtual ~SelectionList() = default;
    /// A new row at the top of the list, with its check box.
    virtual void InsertTop(const std::vector<std::string>& columns, bool checked) = 0;
};

struct SelectionEntry {
    int32_t ticked = 1;
    const ProductRow* row = nullptr;
};

class WeatherCatalogue {
public:
    /// library: the transfer library the commands use.
    explicit WeatherCatalogue(TransferLibrary& library);
    ~WeatherCatalogue();

    /// Reads the catalogue file into the tree and the product rows; 1, or 0 (with "ERROR: cannot
    /// read configuration file") when the file cannot be opened.
    int32_t Read(CatalogueTree& tree, const std::filesystem::path& file);
    /// Reads the selection file, appending every product the catalogue knows and adding its
    /// row at the top of the list; 0 when no catalogue is loaded or the file cannot be opened.
    int32_t LoadSelection(SelectionList& list, const std::filesystem::path& file);
    /// Writes the selection file; on failure the old file stays and the navigator is told
    /// ("ERROR: cannot store the Zelor file list in \"<file>\": <the system's reason>").
    bool SaveSelection(const std::filesystem::path& file) const;

    const ProductRow* FindByItem(CatalogueTree::Item item) const;
    const ProductRow* FindByKey(uint32_t key) const;
    const ProductRow* FindById(const std::string& id) const;
    /// The row of a list index (newest first), or null when out of range.
    const ProductRow* SelectedRow(int listIndex) const;
    /// True when a product with the row's id is selected.
    bool IsSelected(const ProductRow& row) const;
    /// Appends the row to the selection, ticked.
    void AddSelected(const ProductRow& row);
    /// Removes the entry of a list index when it is in range.
    void RemoveSelected(int listIndex);
    /// Sets the ticked flag of a list index's entry (indexes out of range are ignored).
    void SetTicked(int listIndex, bool ticked);
    const std::vector<SelectionEntry>& Selection() const { return m_selection; }
    bool Loaded() const { return m_loaded != 0; }

    /// Schedules every ticked product, runs the transfer and collects the delivered files;
    /// the number of files delivered (0 for none or failure).
    int32_t DownloadSelected();
    /// Fetches the service's catalogue "/zlx.ini.bz2" into the updates folder; 1 when it was
    /// delivered.
    int32_t UpdateCatalogue();
    int32_t ConnectionSettings();
    int32_t Register();

    /// The files the last DownloadSelected delivered (their local paths).
    const std::vector<std::string>& Delivered() const { return m_delivered; }

private:
    TransferLibrary& m_library;
    int32_t m_loaded = 0;
    std::vector<std::unique_ptr<ProductRow>> m_rows;
    std::map<CatalogueTree::Item, const ProductRow*> m_byItem;
    std::map<std::string, const ProductRow*> m_byId;
    std::vector<SelectionEntry> m_selection;
    std::vector<std::string> m_delivered;
};

/// The download folder ("data files"/"zelor") or the updates folder ("data files"/
/// "zelorupdates"): the key's value, or when it is empty a folder "Zelor/<sub>" beside the data
/// folder, created when missing and written to the key. Empty (after "Cannot create %s folder")
/// when it can be neither found nor created.
std::filesystem::path ZeloFolder(const char* key, const char* sub);

/// The agent text of a catalogue update: the user's full name from the account database, or
/// "Veltrane Ltd" when it has none.
std::string RegisteredUserName();
