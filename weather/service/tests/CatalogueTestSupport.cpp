/*
 * Implements recording versions of the tree, the selection list and the transfer library for the
 * catalogue tests, plus a sample catalogue text. RecordingTree numbers items by insertion, so item
 * n is nodes[n - 1] and 0 stays the root. RecordingLibrary logs every call as text in calls and
 * keeps its own schedule: InitConnection clears it, GetFiles turns it into a delivered list, and
 * DownloadedFiles hands that list out one file at a time.
 */
#include "CatalogueTestSupport.h"

#include <cstdio>

#include "CNumbers.h"

CatalogueTree::Item RecordingTree::InsertItem(Item parent, const std::string& text, int image,
                                              int selectedImage) {
    nodes.push_back({parent, text, image, selectedImage});
    // Returns the new size, so the first item is 1 and never equals the root item 0.
    return nodes.size();
}

// Counts parent steps up to item 0, so a top-level item has depth 1.
int RecordingTree::Depth(Item item) const {
    int depth = 0;
    while (item != 0) {
        ++depth;
        item = nodes[item - 1].parent;
    }
    return depth;
}

// Returns the first item with that text, or 0 when none has it.
CatalogueTree::Item RecordingTree::Find(const std::string& text) const {
    for (std::size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].text == text) return i + 1;
    return 0;
}

void RecordingList::InsertTop(const std::vector<std::string>& columns, bool checked) {
    // Inserting at the front keeps rows[0] as the newest row, matching a list where each new row
    // goes on top.
    rows.insert(rows.begin(), Row{columns, checked});
}

namespace {
// "%g" prints whole numbers without decimals, so totals are logged as "350" and "4.75".
std::string Number(double v) {
    char text[64];
    CSnprintf(text, sizeof text, "%g", v);
    return text;
}
}  // namespace

void RecordingLibrary::InitConnection(const std::string& agent) {
    calls.push_back("InitConnection(" + agent + ")");
    // Each connection starts with an empty schedule.
    m_scheduled.clear();
}

void RecordingLibrary::ScheduleFile(const std::string& remotePath, const std::string& folder,
                                    const std::string& compression, const std::string& priceText) {
    calls.push_back("ScheduleFile(" + remotePath + "," + folder + "," + compression + "," +
                    priceText + ")");
    m_scheduled.emplace_back(remotePath, folder);
}

void RecordingLibrary::Totals(double compressedKb, double uncompressedKb, double price) {
    calls.push_back("Totals(" + Number(compressedKb) + "," + Number(uncompressedKb) + "," +
                    Number(price) + ")");
}

int RecordingLibrary::GetFiles() {
    calls.push_back("GetFiles");
    m_delivered.clear();
    // Delivers at most deliverCount scheduled files, in scheduling order, whatever getFilesResult
    // says.
    for (std::size_t i = 0; i < m_scheduled.size() && static_cast<int>(i) < deliverCount; ++i)
        m_delivered.push_back(m_scheduled[i]);
    return getFilesResult;
}

bool RecordingLibrary::DownloadedFiles(std::string& remotePath, std::string& destination) {
    calls.push_back("DownloadedFiles");
    if (m_delivered.empty()) return false;
    remotePath = m_delivered.front().first;
    const auto slash = remotePath.rfind('/');
    // The destination is the scheduled folder plus the remote path's last component, so
    // "/charts/natl/sfc00.tif.bz2" into folder F gives "F/sfc00.tif.bz2".
    destination = m_delivered.front().second + "/" + remotePath.substr(slash + 1);
    m_delivered.erase(m_delivered.begin());
    return true;
}

void RecordingLibrary::ConnectionSettings() { calls.push_back("ConnectionSettings"); }
void RecordingLibrary::Register() { calls.push_back("Register"); }

// Exercises the reader's edge cases: a leading line without '=', a ChartType Price products must
// not inherit, a "Names" key, a raw size of 0, a Dummy section under a product, a Region that
// closes the open File and ChartType, a File without a Name, and a second Category.
const char kSampleCatalogue[] =
    "; the weather service's products\r\n"
    "[Category.1]\r\n"
    "Name=Weather Charts\r\n"
    "[Region.1.1]\r\n"
    "Name=North Atlantic\r\n"
    "[ChartType.1.1.1]\r\n"
    "Name=Surface Analysis\r\n"
    "Price=99\r\n"
    "[File.17]\r\n"
    "Name=Surface 00Z\r\n"
    "Path=charts/natl/sfc00.tif.bz2\r\n"
    "Description=Surface analysis, 00 UTC\r\n"
    "Source=OPC\r\n"
    "Compression=bz2\r\n"
    "RawSize=400\r\n"
    "CompressedSize=100\r\n"
    "Price=1.5\r\n"
    "[File.18]\r\n"
    "Names=Surface 12Z\r\n"
    "Path=charts/natl/sfc12.tif.bz2\r\n"
    "Compression=bz2\r\n"
    "RawSize=0\r\n"
    "CompressedSize=120\r\n"
    "Price=2\r\n"
    "[Dummy.1]\r\n"
    "Name=Legend\r\n"
    "[Region.1.2]\r\n"
    "Name=South Pacific\r\n"
    "[ChartType.1.2.1]\r\n"
    "Name=GRIB Wind\r\n"
    "[File.40]\r\n"
    "Name=GFS 1 degree\r\n"
    "Path=grib/spac/gfs.grb.bz2\r\n"
    "Description=GFS wind, 5 days\r\n"
    "Compression=bz2\r\n"
    "RawSize=1000\r\n"
    "CompressedSize=250\r\n"
    "Price=3.25\r\n"
    "[File.41]\r\n"
    "Path=grib/spac/noname.grb\r\n"
    "[Category.2]\r\n"
    "Name=Buoys\r\n";
