/*
 * Parses the catalogue file section by section into caller-supplied tree items and owned product
 * rows, keeps the user's ordered selection of those rows, and drives the transfer library for
 * downloads and catalogue updates. Read must succeed before LoadSelection does anything, and it
 * empties the selection and both indexes because their pointers refer to rows it frees. Rows live
 * in m_rows and are reached through m_byItem (tree item), m_byId (id) or a scan by key, and
 * selection entries hold plain pointers to them. The selection vector is oldest first while list
 * indexes count from the newest, so list index i maps to entry n - 1 - i. Downloads and updates
 * both run InitConnection, ScheduleFile, Totals and GetFiles, then drain DownloadedFiles.
 */
#include "WeatherCatalogue.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "AtomicFile.h"
#include "CNumbers.h"
#include "DataFolder.h"
#include "Profile.h"
#include "TransferLibrary.h"
#include "UiServices.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMaxLinePiece = 510;  // a longer line goes on as the next line
// Words past the twentieth in a section line are dropped.
constexpr std::size_t kMaxSectionWords = 20;
// Selection-file ids longer than this are skipped without a lookup.
constexpr std::size_t kMaxIdBytes = 127;
// Profile section that holds the stored folder paths.
constexpr char kDataFiles[] = "data files";

// Fills a printf format holding one %s with at most the first 600 characters of text; the 700-byte
// buffer leaves room for the format's own words around them.
std::string Format(const char* format, const std::string& text) {
    char out[700];
    CSnprintf(out, sizeof out, format, text.substr(0, 600).c_str());
    return out;
}

// The level word that a node's child sections start with, by the node's depth.
const char* ChildWord(int depth) {
    // Depth 0 is the root, whose children are Categories; from depth 4 (a File) down every child
    // level is Dummy, so Dummy sections can nest to any depth.
    switch (depth) {
        case 0: return "Category";
        case 1: return "Region";
        case 2: return "ChartType";
        case 3: return "File";
        default: return "Dummy";
    }
}

// Starts after the first character and splits at every '.' and ']', dropping empty words, so
// "[File.17]" gives {"File", "17"} and "[A..B]" gives {"A", "B"}; characters after ']' still form
// words.
std::vector<std::string> SectionWords(const std::string& line) {
    std::vector<std::string> words;
    std::string word;
    for (std::size_t i = 1; i < line.size() && words.size() < kMaxSectionWords; ++i) {
        const char c = line[i];
        if (c == '.' || c == ']') {
            if (!word.empty()) words.push_back(std::move(word));
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty() && words.size() < kMaxSectionWords) words.push_back(std::move(word));
    return words;
}

// rfind from position 0 can only match at the start, so this is a prefix test and "Names" passes
// for "Name".
bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// strtol reads the leading digits (text without them gives 0), and the result is clamped into the
// int32 range where long is wider.
int32_t LeadingInt(const std::string& value) {
    errno = 0;
    const long v = std::strtol(value.c_str(), nullptr, 10);
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(v);
}

// A result that is not finite is stored as 0.
float LeadingFloat(const std::string& value) {
    const float v = CStrToF(value.c_str(), nullptr);
    return std::isfinite(v) ? v : 0.0f;
}

// The file's lines, without their line ends, long lines cut into pieces of 510 characters.
std::vector<std::string> CatalogueLines(std::istream& in) {
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        // The CR of a CR LF end is dropped before the empty check, so a line holding only CR LF
        // also counts as empty.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Empty lines are kept as empty entries, since the splitting loop below would add nothing
        // for them.
        if (line.empty()) {
            lines.emplace_back();
            continue;
        }
        // A 605-character line gives pieces of 510 and 95; each piece is read as a line of its
        // own, so the second is a key line only if it holds an '='.
        for (std::size_t at = 0; at < line.size(); at += kMaxLinePiece)
            lines.push_back(line.substr(at, kMaxLinePiece));
    }
    return lines;
}

}  // namespace

// Example: price 1.5, compressed 100 and raw 400 give "$  1.50", "100Kb" and " 25%" (100 / 400 *
// 100 = 25, padded to three characters).
std::vector<std::string> SelectionColumns(const ProductRow& row) {
    char price[64], size[32], ratio[32];
    CSnprintf(price, sizeof price, "$%6.2f", static_cast<double>(row.price));
    CSnprintf(size, sizeof size, "%dKb", row.compressedSize);
    if (row.rawSize == 0)
        CSnprintf(ratio, sizeof ratio, "-");  // no raw size: no ratio to show
    else
        CSnprintf(ratio, sizeof ratio, "%3.0f%%",
                  static_cast<double>(row.compressedSize) / row.rawSize * 100.0);
    return {"Download", row.name, row.chartType, price, size, ratio, row.description};
}

WeatherCatalogue::WeatherCatalogue(TransferLibrary& library) : m_library(library) {}
WeatherCatalogue::~WeatherCatalogue() = default;

int32_t WeatherCatalogue::Read(CatalogueTree& tree, const fs::path& file) {
    // Binary mode keeps CR bytes, which CatalogueLines strips itself.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Ui().MessageBox("ERROR: cannot read configuration file", MB_OK | MB_ICONERROR);
        return 0;
    }
    // The selection and both indexes point into m_rows, so they are emptied together with it.
    m_selection.clear();
    m_byItem.clear();
    m_byId.clear();
    m_rows.clear();

    // The open sections, the top level first.
    struct Node {
        int depth = 0;
        CatalogueTree::Item item = 0;
        // Set by a section's first Name; until then its child sections attach to an older
        // ancestor's item.
        bool hasItem = false;
        CatalogueTree::Item parentItem = 0;
        std::string name;
        std::unique_ptr<ProductRow> product;  // a File section's, until it is named
        ProductRow* row = nullptr;            // the File section's row, named or not
    };
    // open[0] is a depth-0 root that is never popped, so open.back() always exists and open[d] is
    // the open section of depth d.
    std::vector<Node> open(1);
    // Keys are numbered from 1 in the order products get their Name, starting again on each Read.
    uint32_t nextKey = 1;

    for (const std::string& line : CatalogueLines(in)) {
        if (!line.empty() && line[0] == '[') {
            const std::vector<std::string> words = SectionWords(line);
            const std::string first = words.empty() ? std::string() : words[0];
            bool taken = false;
            // Tries the innermost open section first and pops outward until one expects this word.
            // Example: "[Region.1.2]" under an open File pops File, ChartType and Region, then the
            // Category takes it.
            while (!taken) {
                Node& top = open.back();
                if (first == ChildWord(top.depth)) {
                    Node child;
                    child.depth = top.depth + 1;
                    // Sections under one without a tree item go under its nearest ancestor's.
                    for (auto it = open.rbegin(); it != open.rend(); ++it)
                        if (it->hasItem) {
                            child.parentItem = it->item;
                            break;
                        }
                    // Depth 4 is a File section: it gets its own row, with the id taken from the
                    // header's second word (empty when there is none).
                    if (child.depth == 4) {
                        child.product = std::make_unique<ProductRow>();
                        child.product->id = words.size() > 1 ? words[1] : std::string();
                        child.row = child.product.get();
                    }
                    open.push_back(std::move(child));
                    taken = true;
                } else if (top.depth == 0) {
                    break;  // a section no level takes: the rest of the file is not read
                } else {
                    open.pop_back();
                }
            }
            // The loop ends untaken only through the break above, so no further line is read.
            if (!taken) break;
            continue;
        }
        const auto eq = line.find('=');
        // Lines without '=' (comment lines, blank lines, leftover pieces of long lines) are
        // skipped.
        if (eq == std::string::npos) continue;
        const std::string key = line.substr(0, eq);
        const std::string value = line.substr(eq + 1);
        Node& node = open.back();
        if (node.depth == 0) continue;  // keys before the first section
        if (StartsWith(key, "Name")) {
            // Only a section's first Name counts; later ones are ignored.
            if (node.hasItem) continue;
            // A product is indexed only once named: a File section with no Name keeps its row in
            // node.product, which is freed when the section is popped, so it is never found
            // (File.41 in the sample).
            if (node.depth == 4) {
                node.item = tree.InsertItem(node.parentItem, value, 2, 2);
                node.hasItem = true;
                node.name = value;
                ProductRow* row = node.product.get();
                row->name = value;
                // open[3] is the enclosing ChartType; its name is empty if that section had no
                // Name.
                row->chartType = open.size() > 3 ? open[3].name : std::string();
                row->key = nextKey++;
                m_byItem[node.item] = row;
                m_byId.emplace(row->id, row);  // the first of an id is the one found by it
                m_rows.push_back(std::move(node.product));
            } else {
                // Category, Region, ChartType and Dummy items get images 0 and 1, while products
                // get 2 and 2.
                node.item = tree.InsertItem(node.parentItem, value, 0, 1);
                node.hasItem = true;
                node.name = value;
            }
            continue;
        }
        // Values in other sections, such as a ChartType's Price, are dropped.
        if (node.depth != 4) continue;  // only products carry values
        ProductRow* row = node.row;
        if (row == nullptr) continue;
        // Keys match by prefix and the first match wins; non-numeric sizes and prices become 0.
        if (StartsWith(key, "Path"))
            row->path = "/" + value;
        else if (StartsWith(key, "Description"))
            row->description = value;
        else if (StartsWith(key, "Source"))
            row->source = value;
        else if (StartsWith(key, "Compression"))
            row->compression = value;
        else if (StartsWith(key, "RawSize"))
            row->rawSize = LeadingInt(value);
        else if (StartsWith(key, "CompressedSize"))
            row->compressedSize = LeadingInt(value);
        else if (StartsWith(key, "Price"))
            row->price = LeadingFloat(value);
    }
    // Set whenever the file could be opened, so a catalogue that stopped reading early still
    // counts as loaded.
    m_loaded = 1;
    return 1;
}

int32_t WeatherCatalogue::LoadSelection(SelectionList& list, const fs::path& file) {
    // Ids are resolved through m_byId, so a prior successful Read is needed.
    if (m_loaded == 0) return 0;
    std::ifstream in(file, std::ios::binary);
    if (!in) return 0;
    std::string ticked, id;
    // Tokens are read in whitespace-separated pairs, so line breaks don't matter; reading stops at
    // the end or at the first flag that is not wholly an integer.
    while (in >> ticked >> id) {
        char* end = nullptr;
        const long flag = std::strtol(ticked.c_str(), &end, 10);
        if (end == ticked.c_str() || *end != '\0') break;
        if (id.size() > kMaxIdBytes) continue;  // no product has such an id
        const ProductRow* row = FindById(id);
        // Ids the catalogue lacks are dropped here, so a later SaveSelection no longer writes
        // them.
        if (row == nullptr) continue;
        // Entries are appended to any already present; each row goes to the top of the list, so
        // the file's last entry shows first, and any non-zero flag becomes 1.
        m_selection.push_back({flag != 0 ? 1 : 0, row});
        list.InsertTop(SelectionColumns(*row), flag != 0);
    }
    return 1;
}

bool WeatherCatalogue::SaveSelection(const fs::path& file) const {
    std::ostringstream out;
    // Entries are written oldest first, the order LoadSelection reads them in, so a round trip
    // keeps the order.
    for (const auto& e : m_selection) out << e.ticked << ' ' << e.row->id << '\n';
    std::string why;
    // The whole text is built first and written in one call; why receives the system's reason on
    // failure.
    if (!WriteFileAtomically(file, out.str(), &why)) {
        Ui().MessageBox(
            "ERROR: cannot store the Zelor file list in \"" + file.string() + "\": " + why,
            MB_OK | MB_ICONERROR);
        return false;
    }
    return true;
}

const ProductRow* WeatherCatalogue::FindByItem(CatalogueTree::Item item) const {
    const auto it = m_byItem.find(item);
    return it == m_byItem.end() ? nullptr : it->second;
}

const ProductRow* WeatherCatalogue::FindByKey(uint32_t key) const {
    // Only named products are in m_rows and their keys start at 1, so a key of 0 gives null.
    for (const auto& r : m_rows)
        if (r->key == key) return r.get();
    return nullptr;
}

const ProductRow* WeatherCatalogue::FindById(const std::string& id) const {
    const auto it = m_byId.find(id);
    return it == m_byId.end() ? nullptr : it->second;
}

// List index 0 is the newest entry: with 3 entries, index 0 maps to m_selection[2] and index 2 to
// m_selection[0].
const ProductRow* WeatherCatalogue::SelectedRow(int listIndex) const {
    const int n = static_cast<int>(m_selection.size());
    if (listIndex < 0 || listIndex >= n) return nullptr;
    return m_selection[static_cast<std::size_t>(n - 1 - listIndex)].row;
}

bool WeatherCatalogue::IsSelected(const ProductRow& row) const {
    // Compares ids rather than pointers, so any row with an equal id counts as selected.
    for (const auto& e : m_selection)
        if (e.row->id == row.id) return true;
    return false;
}

// The row must outlive the entry; rows found through this catalogue last until the next Read.
void WeatherCatalogue::AddSelected(const ProductRow& row) { m_selection.push_back({1, &row}); }

void WeatherCatalogue::RemoveSelected(int listIndex) {
    const int n = static_cast<int>(m_selection.size());
    if (listIndex < 0 || listIndex >= n) return;
    // Same newest-first mapping as SelectedRow.
    m_selection.erase(m_selection.begin() + (n - 1 - listIndex));
}

void WeatherCatalogue::SetTicked(int listIndex, bool ticked) {
    const int n = static_cast<int>(m_selection.size());
    if (listIndex < 0 || listIndex >= n) return;
    m_selection[static_cast<std::size_t>(n - 1 - listIndex)].ticked = ticked ? 1 : 0;
}

int32_t WeatherCatalogue::DownloadSelected() {
    // Cleared first, so Delivered reports only this call's files, even after an early return.
    m_delivered.clear();
    bool anyTicked = false;
    for (const auto& e : m_selection) anyTicked = anyTicked || e.ticked != 0;
    // With nothing ticked the library is never contacted and no folder is created.
    if (!anyTicked) return 0;
    const fs::path folder = ZeloFolder("zelor", "data");
    if (folder.empty()) return 0;
    m_library.InitConnection("Veltrane Ltd");
    // Sums in double; for rows 17 and 40 of the sample (100/400 Kb at 1.5 and 250/1000 Kb at 3.25)
    // they come to 350, 1400 and 4.75.
    double price = 0, compressed = 0, raw = 0;
    for (const auto& e : m_selection) {
        if (e.ticked == 0) continue;
        char priceText[64];
        // The price goes out as text with two decimals, so 1.5 becomes "1.50".
        CSnprintf(priceText, sizeof priceText, "%4.2f", static_cast<double>(e.row->price));
        m_library.ScheduleFile(e.row->path, folder.string(), e.row->compression, priceText);
        price += e.row->price;
        compressed += e.row->compressedSize;
        raw += e.row->rawSize;
    }
    m_library.Totals(compressed, raw, price);
    // Only a result of exactly 1 counts as success.
    if (m_library.GetFiles() != 1) return 0;
    std::string remote, destination;
    while (m_library.DownloadedFiles(remote, destination)) m_delivered.push_back(destination);
    return static_cast<int32_t>(m_delivered.size());
}

int32_t WeatherCatalogue::UpdateCatalogue() {
    const fs::path folder = ZeloFolder("zelorupdates", "updates");
    if (folder.empty()) return 0;
    // Unlike downloads, the agent text here is the account's name.
    m_library.InitConnection(RegisteredUserName());
    // The one compressed catalogue file is scheduled with no compression name, price text "0" and
    // fixed totals; success means DownloadedFiles handed out at least one file.
    m_library.ScheduleFile("/zlx.ini.bz2", folder.string(), "", "0");
    m_library.Totals(60, 60, 0);
    if (m_library.GetFiles() != 1) return 0;
    std::string remote, destination;
    return m_library.DownloadedFiles(remote, destination) ? 1 : 0;
}

int32_t WeatherCatalogue::ConnectionSettings() {
    m_library.ConnectionSettings();
    return 1;
}

int32_t WeatherCatalogue::Register() {
    m_library.Register();
    return 1;
}

fs::path ZeloFolder(const char* key, const char* sub) {
    // A stored path is returned as it is, without being checked or created.
    const std::string stored = GetProfileString(kDataFiles, key, {});
    if (!stored.empty()) return stored;
    fs::path data = DataFolder().lexically_normal();
    // A trailing separator leaves an empty filename after normalising, so it is stripped to get
    // the data folder itself.
    if (data.filename().empty()) data = data.parent_path();
    const fs::path install = data.parent_path();
    // At the filesystem root the parent is the folder itself, so there is nowhere beside it to
    // derive; this returns empty without a message.
    if (install.empty() || install == data) return {};
    std::error_code ec;
    const fs::path zelor = install / "Zelor";
    // Both the parent and the sub folder are checked; the error from create_directories is ignored
    // because is_directory afterwards decides, which also accepts folders that already existed.
    for (const fs::path& folder : {zelor, zelor / sub}) {
        fs::create_directories(folder, ec);
        if (!fs::is_directory(folder, ec)) {
            Ui().MessageBox(Format("Cannot create %s folder", folder.string()), MB_OK | MB_ICONERROR);
            return {};
        }
    }
    // The key is written only once both folders exist, so later calls take the stored path.
    WriteProfileString(kDataFiles, key, (zelor / sub).string());
    return zelor / sub;
}

std::string RegisteredUserName() {
    std::string name;
    passwd entry{};
    passwd* found = nullptr;
    char buffer[4096];
    // getpwuid_r fills entry from buffer; the name is the GECOS text up to its first comma, with
    // bytes below 0x20 dropped and at most 128 characters kept.
    if (::getpwuid_r(::getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found != nullptr &&
        found->pw_gecos != nullptr) {
        for (const char* c = found->pw_gecos; *c != '\0' && *c != ',' && name.size() < 128; ++c)
            if (static_cast<unsigned char>(*c) >= 0x20) name += *c;
    }
    // An account without such text falls back to the same fixed agent text DownloadSelected uses.
    return name.empty() ? "Veltrane Ltd" : name;
}
