/*
 * Opens one chart file and keeps its header, optional grid record, layer table and data block (as
 * 16-bit words with symbol texts un-XOR-ed) for the drawing to read. It also loads, or builds into
 * "nx.fol", a folio of chart records, and BestChart picks from it the chart that Zoom switches to
 * in folio mode. The view fields x0, vw, y0 and vh are in chart units and are set by
 * SetWindowSize, ZoomFull, ZoomRect, Zoom and Centre; all but Centre then call ComputeLevels for
 * the detail levels. View calls return 0 until OpenChart succeeds, and OpenChart takes its minimum
 * view size from the window size already set. Failing calls record a code through Fail for
 * ErrorCode().
 */
#include "NordlyxEngine.h"

#include "AtomicFile.h"
#include "DataFolder.h"
#include "TextUtil.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

namespace nordlyx {

namespace {

// The deleter of File, so every early return below closes the file it opened.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// An empty handle when fopen fails; each caller tests it before reading.
File OpenRead(const std::filesystem::path& p) { return File(std::fopen(p.c_str(), "rb")); }

// Returns the size in bytes by seeking to the end, then rewinds to the start; -1 when the seek
// fails.
long FileSize(std::FILE* f) {
    if (std::fseek(f, 0, SEEK_END) != 0) return -1;
    const long size = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    return size;
}

std::string Lower(std::string s) {
    // Each byte goes through unsigned char, so bytes above 127 reach AsciiLower as 128-255 and not
    // as negative values.
    for (char& c : s) c = char(AsciiLower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

std::vector<std::filesystem::path> ChartFiles(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    // The error_code overloads make an unreadable folder or entry end the listing with what was
    // found so far, instead of throwing.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        if (it->is_regular_file(ec) && Lower(it->path().extension().string()) == ".b")
            files.push_back(it->path());
    }
    // Name order makes the result stable, so FindChartFile and the folio builders see the files in
    // the same order on every call.
    std::sort(files.begin(), files.end());
    return files;
}

std::filesystem::path FindChartFile(const std::filesystem::path& folder, const std::string& name) {
    // Compares whole file names without regard to case. For example, "ab12" matches "AB12.b" and
    // "ab12.B".
    const std::string wanted = Lower(name) + ".b";
    for (const auto& file : ChartFiles(folder))
        if (Lower(file.filename().string()) == wanted) return file;
    // When no file matches, the name is returned as given, so opening it fails with -1.
    return folder / (name + ".b");
}

NordlyxEngine::NordlyxEngine() { Init(2); }

// The argument is ignored. Window size, view, screen width and the layer search are left as they
// were.
int NordlyxEngine::Init(int) {
    CloseChart();
    UnloadFolio();
    m_error = 0;
    m_noticeCounter = 2;
    m_folioMode = 0;
    m_outlines = m_meridians = m_parallels = false;
    m_lightBackground = false;
    m_zoomStep = 100;
    m_slots.fill(0);
    m_slotSet.fill(false);
    m_folder.clear();
    return 1;
}

// Unlike Init, this keeps the error code, modes, folder and zoom step. It empties the slot flags
// so SetColour accepts each slot again.
int NordlyxEngine::Release() {
    CloseChart();
    UnloadFolio();
    m_slotSet.fill(false);
    return 1;
}

int NordlyxEngine::Fail(int code) {
    m_error = code;
    return code;
}

// Zeroing the grid makes HasGrid false. The header bytes, view and layer states stay as they are
// until the next open.
void NordlyxEngine::CloseChart() {
    m_open = false;
    m_layers.clear();
    m_block.clear();
    m_block.shrink_to_fit();
    std::memset(m_grid, 0, sizeof m_grid);
}

// --- chart files --------------------------------------------------------------------------

// Reads and checks the header from the file start into 304 bytes (unused tail zero).
// 1 a chart header; 0 not a chart; -3 damaged.
int NordlyxEngine::ReadHeader(std::FILE* f, uint8_t* header) {
    // Zeroed first, so bytes beyond the header's own length read as zero.
    std::memset(header, 0, kHeaderBytes);
    uint8_t head[4];
    // A record head is a kind byte, then a byte, then a little-endian length in 16-bit words that
    // counts the head itself.
    if (std::fread(head, 1, 4, f) != 4) return Fail(err::kShortHead), -3;
    // A different kind returns 0 without an error code, so scanners can skip non-chart files
    // quietly.
    if (head[0] != kKindHeader) return 0;
    const int words = Le16(head + 2);
    if (words > kHeaderMaxWords) return Fail(err::kHeaderLength), -3;
    // At least two words, so the record covers its own 4-byte head.
    if (words < 2) return Fail(err::kShortHeader), -3;
    // Rewound so the buffer starts with the head, since the hdr:: offsets count from the record
    // start.
    std::fseek(f, 0, SEEK_SET);
    if (std::fread(header, 1, size_t(words) * 2, f) != size_t(words) * 2)
        return Fail(err::kShortHeader), -3;
    if (header[hdr::kZero] != 0) return Fail(err::kHeaderByte44), -3;
    if (header[hdr::kKind] != 16) return Fail(err::kHeaderKind), -3;
    if (header[hdr::kFlag87] > 1) return Fail(err::kHeaderByte87), -3;
    // GetChartInfo later copies this many words of title, so the bound is checked here.
    const int titleWords = header[hdr::kTitleWords];
    if (titleWords > kTitleMaxWords) return Fail(err::kTitleLength), -3;
    return 1;
}

int NordlyxEngine::ReadChartHeader(const std::filesystem::path& path,
                                   uint8_t (&header)[kHeaderBytes]) {
    File f = OpenRead(path);
    // A file that cannot be opened gives 0, the same as a file that is not a chart.
    if (!f) return 0;
    return ReadHeader(f.get(), header);
}

void NordlyxEngine::ComputeScale() {
    // The range R, and the width and height in header units, are kept as floats for the coordinate
    // conversions.
    m_range = LeS32(m_header + hdr::kRange);
    m_wf = float(LeS32(m_header + hdr::kWidth));
    m_hf = float(LeS32(m_header + hdr::kHeight));
    // g is the width scaled by the aspect percent. For example, width 1,000,000, aspect 100 and
    // height 500,000 give g = 1,000,000 and aspect 100*1e6/5e5*1.5238 = 304.76, stored as 304,
    // with m_wide true.
    const float g = float(Le16(m_header + hdr::kAspect)) * m_wf * 0.01f;
    // A width or height of 0 (or one that makes the ratio too large for an int) leaves no aspect:
    // 0, which the open refuses, rather than a quotient that is not a number.
    const double aspect = 100.0f * g / m_hf * 1.5238095238095237;
    m_aspect = aspect > 0 && aspect < 2147483647.0 ? int32_t(aspect) : 0;
    m_wide = g > m_hf;
}

// The first loop walks the records from the file start by their lengths. The second loop reads
// consecutive layer records: the head already read, the fixed part, then the name. It returns 0 at
// the first head of another kind, -2 on a short read, and -3 with a code for a long name or too
// many layers.
int NordlyxEngine::LoadLayers(std::FILE* f, long fileSize) {
    // Skip records by their length up to the first layer record.
    long pos = 0;
    uint8_t head[4];
    for (;;) {
        if (std::fseek(f, pos, SEEK_SET) != 0 || std::fread(head, 1, 4, f) != 4) return -2;
        if (head[0] == kKindLayer) break;
        const long words = Le16(head + 2);
        // A length below two words would never advance pos, so it is refused.
        if (words < 2) return -2;
        pos += words * 2;
        if (pos >= fileSize) return -2;
    }
    for (;;) {
        LayerEntry e;
        std::memcpy(e.head, head, 4);
        if (std::fread(e.fixedBytes, 1, kLayerFixedBytes, f) != size_t(kLayerFixedBytes)) return -2;
        // Minus 4 because layer:: offsets count from the record start, while fixedBytes begins
        // after the head.
        const int nameWords = e.fixedBytes[layer::kNameWords - 4];
        if (nameWords > kLayerNameMaxWords) return Fail(err::kLayerName), -3;
        if (std::fread(e.name, 1, size_t(nameWords) * 2, f) != size_t(nameWords) * 2) return -2;
        // Checked before the push, so m_layers never holds more than kMaxLayers, which is the size
        // of m_states.
        if (m_layers.size() == size_t(kMaxLayers)) return Fail(err::kTooManyLayers), -3;
        m_layers.push_back(e);
        if (std::fread(head, 1, 4, f) != 4) return -2;  // the end right after a layer
        if (head[0] != kKindLayer) return 0;
    }
}

// Skips header, grid and layer records by their lengths. The first record of any other kind starts
// a data block that runs to the end of the file.
int NordlyxEngine::LoadData(std::FILE* f, long fileSize) {
    long pos = 0;
    uint8_t head[4];
    for (;;) {
        // Running off the file before finding such a record means the chart has no data.
        if (pos + 4 > fileSize || std::fseek(f, pos, SEEK_SET) != 0 ||
            std::fread(head, 1, 4, f) != 4)
            return Fail(err::kNoData), -3;
        if (head[0] != kKindHeader && head[0] != kKindGrid && head[0] != kKindLayer) break;
        const long words = Le16(head + 2);
        if (words < 2) return Fail(err::kNoData), -3;
        pos += words * 2;
    }
    const size_t bytes = size_t(fileSize - pos);
    std::vector<uint8_t> raw(bytes);
    std::fseek(f, pos, SEEK_SET);
    if (std::fread(raw.data(), 1, bytes, f) != bytes) return Fail(err::kShortData), -3;
    // An odd trailing byte is dropped by bytes / 2.
    m_block.assign(bytes / 2, 0);
    for (size_t i = 0; i < m_block.size(); ++i) m_block[i] = Le16(&raw[2 * i]);
    // Layer offsets in the file are words from the file start, and base rebases them to the block.
    // For example, pos 1200 bytes gives base 600, so a stored offset of 650 becomes 50.
    const uint32_t base = uint32_t(pos / 2);
    for (auto& e : m_layers) {
        const uint32_t offset = uint32_t(LeS32(e.fixedBytes + layer::kOffset - 4));
        // Every layer's first item must lie inside the block, because the cursors and GetNotice
        // index from it.
        if (offset < base || offset - base >= m_block.size()) return Fail(err::kLayerOffset), -3;
        e.offset = offset - base;
    }
    return 0;
}

// Chart files keep symbol texts XOR-ed with the header's text key; the drawing reads plain text.
int NordlyxEngine::RestoreTexts() {
    // The 16-bit key is applied word by word, so an odd text byte count also changes the last byte
    // of its word. XOR is its own inverse, so this must run exactly once per load.
    const uint16_t key = Le16(m_header + hdr::kTextKey);
    for (const auto& e : m_layers) {
        if (e.Type() != kLayerDrawable) continue;
        ItemCursor cursor(m_block.data(), m_block.size(), e.offset);
        Item item;
        int r;
        // Next returns above 0 for an item, 0 at the end of the layer and below 0 when an item
        // runs out of bounds.
        while ((r = cursor.Next(item)) > 0) {
            if (item.Kind() != 64) continue;
            SymbolFields s;
            if (!ReadSymbol(m_block.data(), item, s)) return Fail(err::kItemBounds), -3;
            // The text starts s.textByte bytes into the item, so (textByte + b) / 2 is its word
            // relative to item.at.
            for (size_t b = 0; b < s.textBytes; b += 2) m_block[item.at + (s.textByte + b) / 2] ^= key;
        }
        if (r < 0) return Fail(err::kItemBounds), -3;
    }
    return 0;
}

int NordlyxEngine::OpenChart(const std::filesystem::path& path) {
    CloseChart();
    File f = OpenRead(path);
    if (!f) return -1;
    const long size = FileSize(f.get());
    if (size < 0) return -1;
    int r = ReadHeader(f.get(), m_header);
    // A non-chart file (0) is reported as -1; a damaged header passes -3 through.
    if (r <= 0) return r == 0 ? -1 : r;
    const long headerBytes = Le16(m_header + hdr::kLength) * 2;

    // The grid record is optional. When the record after the header is another kind, m_grid stays
    // zero and HasGrid is false.
    std::memset(m_grid, 0, sizeof m_grid);
    std::fseek(f.get(), headerBytes, SEEK_SET);
    uint8_t head[4];
    if (std::fread(head, 1, 4, f.get()) != 4) return Fail(err::kShortGridHead), -3;
    if (head[0] == kKindGrid) {
        std::memcpy(m_grid, head, 4);
        // 68 bytes are kept: the 4-byte head and 64 more.
        if (std::fread(m_grid + 4, 1, 64, f.get()) != 64) {
            std::memset(m_grid, 0, sizeof m_grid);
            return Fail(err::kShortGrid), -3;
        }
        if (LeS16(m_grid + grid::kLimit) >= 200) {
            std::memset(m_grid, 0, sizeof m_grid);
            return Fail(err::kGridLimit), -3;
        }
    }
    uint16_t sum = 0;
    // Nine little-endian words summed modulo 65536 must equal kHeaderCheckValue.
    for (int i = 0; i < 9; ++i) sum = uint16_t(sum + Le16(m_header + hdr::kCheck + 2 * i));
    if (sum != kHeaderCheckValue) return Fail(err::kHeaderCheck), -3;
    ComputeScale();
    // These checks keep the later divisions by width, height, aspect and range from dividing by
    // zero.
    if (m_wf == 0 || m_hf == 0 || Le16(m_header + hdr::kAspect) == 0 || m_range <= 0 ||
        m_aspect <= 0)
        return Fail(err::kScaleZero), -3;

    r = LoadLayers(f.get(), size);
    if (r == 0) r = LoadData(f.get(), size);
    if (r == 0) r = RestoreTexts();
    // Any load failure closes the chart, so no partial layer table or block is left behind.
    if (r != 0) {
        CloseChart();
        return r;
    }
    m_open = true;
    // Only a counter of 0 is raised to 1; any other value is kept.
    if (m_noticeCounter == 0) m_noticeCounter = 1;
    ResetLayerStates();
    // The minimum view size is one chart unit per window pixel, taken from the window size set
    // before this open (0 if none was set).
    m_minW = uint32_t(m_ww);
    m_minH = uint32_t(m_wh);
    return 0;
}

int NordlyxEngine::GetChartInfo(ChartInfo* info) const {
    if (!m_open || !info) return 0;
    *info = ChartInfo{};
    info->zero44 = m_header[hdr::kZero];
    info->kind = m_header[hdr::kKind];
    std::memcpy(info->name, m_header + hdr::kName, 8);
    std::memcpy(info->name2, m_header + hdr::kName2, 8);
    info->west = West();
    info->south = South();
    info->east = East();
    info->north = North();
    info->scale = LeS32(m_header + hdr::kScale);
    info->aspect = Le16(m_header + hdr::kAspect);
    info->crossing = m_header[hdr::kCrossing];
    std::memcpy(info->title, m_header + hdr::kTitle, size_t(m_header[hdr::kTitleWords]) * 2);
    return 1;
}

// Uses the first text layer of the notice code. Its item's word 0 is flags (low 7 bits must be
// 100; bit 0x100 marks it skipped), and word 1 is the length in words including the 2-word item
// head.
int NordlyxEngine::GetNotice(char* buffer, int size) {
    if (!m_open) return 0;
    for (const auto& e : m_layers) {
        if (e.Type() != kLayerText || e.Code() != kNoticeLayerCode) continue;
        if (e.offset + 2 > m_block.size()) return Fail(err::kItemBounds), -3;
        const uint16_t flags = m_block[e.offset];
        const uint16_t length = m_block[e.offset + 1];
        if ((flags & 0x7F) != 100) return Fail(err::kNoticeKind), -3;
        if (flags & 0x100) return Fail(err::kNoticeSkipped), -3;
        if (length < 2 || e.offset + length > m_block.size()) return Fail(err::kItemBounds), -3;
        // For example, length 10 gives 16 text bytes.
        const int bytes = 2 * length - 4;
        if (buffer && size > 0) {
            const int n = std::min(bytes, size);
            for (int i = 0; i < n; ++i) buffer[i] = char(ItemByte(m_block.data(), e.offset, 4 + i));
            // The last copied byte becomes the terminator, so the returned length can exceed what
            // the buffer holds. A null buffer just gives the length.
            buffer[n - 1] = 0;
        }
        return bytes;
    }
    return 0;
}

// --- folio --------------------------------------------------------------------------------

int NordlyxEngine::SetFolioMode(int mode, const std::filesystem::path& folder) {
    // The folder is stored whatever the mode. Mode 1 holds only if the folio loads with at least
    // one record; other modes change nothing else.
    m_folder = folder;
    if (mode == 1) {
        m_folioMode = LoadFolio(folder) >= 1 ? 1 : 0;
        return m_folioMode;
    }
    if (mode == 0) {
        m_folioMode = 0;
        UnloadFolio();
        return 1;
    }
    return 0;
}

void NordlyxEngine::UnloadFolio() {
    m_folio.clear();
    // Releases the memory as well as the records.
    m_folio.shrink_to_fit();
    m_folioLoaded = false;
}

void NordlyxEngine::UseFolio(std::vector<FolioRecord> records) {
    m_folio = std::move(records);
    m_folioLoaded = true;
}

// Reads the file as an array of FolioRecord in their in-memory layout. A trailing partial record
// is ignored; for example, 2.5 records' worth of bytes gives 2 records.
int NordlyxEngine::LoadFolio(const std::filesystem::path& folder) {
    UnloadFolio();
    const std::filesystem::path path = folder / "nx.fol";
    std::error_code ec;
    // A missing file gives -1 and leaves the error code as it was.
    if (!std::filesystem::exists(path, ec)) return -1;
    File f = OpenRead(path);
    if (!f) return -2;
    const long size = FileSize(f.get());
    if (size < 0) return -2;
    if (size_t(size) > kFolioMaxBytes) return Fail(err::kFolioTooBig), -3;
    std::vector<uint8_t> raw(static_cast<size_t>(size));
    if (std::fread(raw.data(), 1, raw.size(), f.get()) != raw.size()) return Fail(err::kFolioRead), -3;
    m_folio.resize(raw.size() / sizeof(FolioRecord));
    if (!m_folio.empty()) std::memcpy(m_folio.data(), raw.data(), m_folio.size() * sizeof(FolioRecord));
    m_folioLoaded = true;
    m_folder = folder;
    return int(m_folio.size());
}

namespace {
// The folio takes the old one's place through a temporary file: a write that fails leaves the
// old folio as it was, and the system's reason in why.
bool WriteRecords(const std::filesystem::path& path, const std::vector<FolioRecord>& records,
                  std::string& why) {
    std::string bytes(records.size() * sizeof(FolioRecord), '\0');
    if (!records.empty()) std::memcpy(bytes.data(), records.data(), bytes.size());
    return WriteFileAtomically(path, bytes, &why);
}
std::string StemUpTo8(const std::filesystem::path& p) {
    // Only the first 8 characters are kept, to match the 8-byte name field, which strncmp stops
    // reading at a NUL.
    std::string s = p.stem().string();
    return s.substr(0, 8);
}
}  // namespace

// Entries follow a header of kCatalogueHeaderBytes. Each entry is kCatalogueFixedBytes long and
// then carries fixed[63] extra bytes, which are skipped; names and box are taken from fixed
// offsets, and only the high nibble of byte 62 is kept as the kind.
int NordlyxEngine::BuildFolioFromCatalogue(const std::filesystem::path& folder) {
    m_folioWriteError.clear();
    File cat = OpenRead(ResolveIn(folder, "nx.cat"));
    if (!cat) return -1;
    if (std::fseek(cat.get(), kCatalogueHeaderBytes, SEEK_SET) != 0)
        return Fail(err::kCatalogueSeek), -5;
    std::vector<FolioRecord> records;
    for (;;) {
        uint8_t fixed[kCatalogueFixedBytes];
        // A short read ends the list, so a partial last entry is left out.
        if (std::fread(fixed, 1, sizeof fixed, cat.get()) != sizeof fixed) break;
        if (fixed[63] > kCatalogueMaxVariable) return Fail(err::kCatalogueVariable), -5;
        std::fseek(cat.get(), fixed[63], SEEK_CUR);
        FolioRecord r{};
        std::memcpy(r.name, fixed, 8);
        std::memcpy(r.name2, fixed + 8, 8);
        r.west = LeS32(fixed + 38);
        r.south = LeS32(fixed + 42);
        r.east = LeS32(fixed + 46);
        r.north = LeS32(fixed + 50);
        r.scale = LeS32(fixed + 54);
        r.crossing = fixed[58];
        r.kind = fixed[62] & 0xF0;
        records.push_back(r);
        // The same cap LoadFolio applies, so the written folio can be loaded back.
        if (records.size() * sizeof(FolioRecord) > kFolioMaxBytes)
            return Fail(err::kFolioTooBig), -5;
    }
    cat.reset();
    const std::filesystem::path fol = folder / "nx.fol";
    // An empty catalogue writes an empty folio and returns 0 without loading it.
    if (records.empty()) return WriteRecords(fol, records, m_folioWriteError) ? 0 : -2;

    // The charts in the folder are marked present before the folio is written, so that it is
    // written once and a failed write leaves the old one whole. A chart the catalogue lacks
    // leaves the folio of the catalogue without marks.
    const auto files = ChartFiles(folder);
    std::vector<FolioRecord> marked = records;
    bool missing = false;
    for (const auto& file : files) {
        const std::string stem = StemUpTo8(file);
        auto it = std::find_if(marked.begin(), marked.end(), [&](const FolioRecord& r) {
            return std::strncmp(r.name, stem.c_str(), 8) == 0;
        });
        // The first chart file with no record stops the marking; the unmarked records are written.
        if (it == marked.end()) {
            missing = true;
            break;
        }
        it->present |= 1;
    }
    if (!WriteRecords(fol, missing ? records : marked, m_folioWriteError)) return -2;
    // The folio is reloaded from the file just written. With a missing chart it is loaded unmarked
    // and the call returns -4.
    if (LoadFolio(folder) < 0) return Fail(err::kFolioLoad), -5;
    if (missing) return -4;
    m_folder = folder;
    return int(files.size());
}

// The same fields a catalogue entry gives, but from a chart header; the kind keeps only its high
// nibble.
FolioRecord FolioRecordOfHeader(const uint8_t* h) {
    FolioRecord r{};
    std::memcpy(r.name, h + hdr::kName, 8);
    std::memcpy(r.name2, h + hdr::kName2, 8);
    r.west = LeS32(h + hdr::kWest);
    r.south = LeS32(h + hdr::kSouth);
    r.east = LeS32(h + hdr::kEast);
    r.north = LeS32(h + hdr::kNorth);
    r.scale = LeS32(h + hdr::kScale);
    r.crossing = h[hdr::kCrossing];
    r.present = 1;
    r.kind = h[hdr::kKind] & 0xF0;
    return r;
}

// Every file is counted in the result, but only charts with sound headers become records, and
// records stop at the size cap. The written folio is not loaded here; call LoadFolio for that.
int NordlyxEngine::BuildFolioByScan(const std::filesystem::path& folder) {
    m_folioWriteError.clear();
    const auto files = ChartFiles(folder);
    if (files.empty()) return 0;
    std::vector<FolioRecord> records;
    for (const auto& file : files) {
        uint8_t h[kHeaderBytes];
        // A file that is not a chart, or whose header is damaged, is counted and left out.
        if (ReadChartHeader(file, h) != 1) continue;
        const FolioRecord r = FolioRecordOfHeader(h);
        if ((records.size() + 1) * sizeof(FolioRecord) > kFolioMaxBytes) break;
        records.push_back(r);
    }
    m_error = 0;  // damaged headers above were passed over
    if (!WriteRecords(folder / "nx.fol", records, m_folioWriteError)) return -1;
    return int(files.size());
}

// Considers only records with present bit 0 set and kind 0x10. A chart must contain the rectangle
// strictly, and among those the smallest scale value wins, with ties kept by the first record.
int NordlyxEngine::BestChart(int32_t rect[4], char name[9]) const {
    if (!m_folioLoaded) return 0;
    name[0] = 0;
    if (rect[1] > rect[3]) std::swap(rect[1], rect[3]);
    const int32_t w = rect[0], s = rect[1], n = rect[3];
    int32_t e = rect[2];
    // West above east means the rectangle crosses 180°. East is then taken just below 180°
    // (1,800,000,000 in 1e-7 degree).
    if (w > e) e = 1799999900;
    if (e == 1800000000) e = 1799999999;
    const FolioRecord* best = nullptr;
    for (const auto& r : m_folio) {
        if (!(r.present & 1) || r.kind != 0x10) continue;
        const bool ns = r.south < s && r.north > n;
        bool ok;
        // For charts flagged as crossing, either side's test is enough: lying east of the chart's
        // west edge, or west of its east edge.
        if (r.crossing & 3)
            ok = ns && ((r.west < w && e < 1800000000) || (w > -1800000000 && r.east > e));
        else
            ok = ns && r.west < w && r.east > e;
        if (ok && (!best || r.scale < best->scale)) best = &r;
    }
    if (!best) return 0;
    std::memcpy(name, best->name, 8);
    name[8] = 0;
    return 1;
}

// --- window and view ----------------------------------------------------------------------

void NordlyxEngine::ComputeLevels() {
    // A zero view height records an error and leaves both levels as they were.
    if (m_view.vh == 0) {
        Fail(err::kViewHeightZero);
        return;
    }
    // c grows as the view height shrinks against the range. For example, screen width 768 with vh
    // equal to R gives c = 768 * 0.15625 = 120.
    double c = double(m_screenWidth) / double(m_view.vh) * double(m_range) * 0.15625;
    if (c > 2147483647.0) c = 2147483647.0;
    const int32_t ci = int32_t(c);
    int32_t t[8];
    t[0] = 0;
    for (int i = 1; i <= 7; ++i) t[i] = LeS16(m_header + hdr::kThresholds + 2 * (i - 1));
    m_level = 0;
    // The level is the highest i with c at or above threshold t[i], or 0 if none is reached. For
    // example, with t4 = 100 and t5 = 200, c = 120 gives level 4.
    for (int i = 7; i >= 1; --i)
        if (ci >= t[i]) {
            m_level = i;
            break;
        }
    m_textLevel = 0;
    if (ci >= t[7]) m_textLevel = 7;
    else if (ci >= t[6]) m_textLevel = 6;
    else if (ci >= t[5]) m_textLevel = 5;
    else {
        // Text levels 1-4 need c a quarter of the way to the next threshold. For example, 100 +
        // 100/4 = 125 > 120, so with t3 = 50 (needing 62) the text level is 3.
        for (int i = 4; i >= 1; --i)
            if (ci >= t[i] + (t[i + 1] - t[i]) / 4) {
                m_textLevel = i;
                break;
            }
    }
}

int NordlyxEngine::SetWindowSize(int x1, int y1, int x2, int y2) {
    const int w = std::abs(x2 - x1), h = std::abs(y2 - y1);
    // Windows of 35 pixels or less on either side are refused. Otherwise the size is stored even
    // with no chart open, for the next open to use.
    if (w <= 35 || h <= 35) return 0;
    m_ww = w;
    m_wh = h;
    if (!m_open) return 0;
    // A window wider than it is tall keeps the view width and derives the height; otherwise the
    // height is kept and the width derived. For example, 800 by 600 with aspect 304 gives d = 263
    // and vh = vw*600/263.
    if (h < w) {
        const uint64_t d = uint64_t(m_ww) * 100 / uint64_t(m_aspect);
        if (d == 0) return Fail(err::kWindowZero + 1), 0;
        m_view.vh = uint32_t(uint64_t(m_view.vw) * uint64_t(m_wh) / d);
        m_view.y1 = m_view.y0 + m_view.vh;
    } else {
        const uint64_t d = uint64_t(m_aspect) * uint64_t(m_wh) / 100;
        if (d == 0) return Fail(err::kWindowZero + 3), 0;
        m_view.vw = uint32_t(uint64_t(m_view.vh) * uint64_t(m_ww) / d);
        m_view.x1 = m_view.x0 + m_view.vw;
    }
    ComputeLevels();
    return m_view.vh != 0 ? 1 : 0;
}

int NordlyxEngine::ZoomFull() {
    if (!m_open) return 0;
    if (m_wh == 0 || m_ww == 0) return Fail(err::kZoomFullZero + 1), 0;
    const uint32_t r = uint32_t(m_range);
    // Starts from the whole chart square (R by R at the origin), then resizes one side to the
    // window's shape. The choice depends on m_wide and on how q and p compare with the window.
    m_view = View{0, r, r, 0, r, r};
    const uint64_t q = uint64_t(100) * uint64_t(m_ww) / uint64_t(m_aspect);
    const uint64_t p = uint64_t(m_aspect) * uint64_t(m_wh) / 100;
    if ((m_wide && q < uint64_t(m_wh)) || (!m_wide && p >= uint64_t(m_ww))) {
        if (q == 0) return Fail(err::kZoomFullZero), 0;
        m_view.vh = m_view.y1 = uint32_t(uint64_t(r) * uint64_t(m_wh) / q);
    } else {
        if (p == 0) return Fail(err::kZoomFullZero), 0;
        m_view.vw = m_view.x1 = uint32_t(uint64_t(r) * uint64_t(m_ww) / p);
    }
    ComputeLevels();
    return m_view.vh == 0 ? 0 : 1;
}

int NordlyxEngine::ZoomRect(int x1, int y1, int x2, int y2) {
    if (!m_open || m_ww == 0 || m_wh == 0) return 0;
    if (x1 > x2) std::swap(x1, x2);
    if (y1 < y2) std::swap(y1, y2);  // y1 the bottom (larger) pixel row
    const int w = x2 - x1, h = y1 - y2;
    if (w < 10 || h < 10) return 0;
    // The same pixel-to-chart formula as ScreenToGeo. Corners left of or below the chart clamp to
    // 0.
    auto cx = [&](int px) {
        return int64_t(px) * m_view.vw / m_ww + m_view.x0;
    };
    auto cy = [&](int py) {
        return int64_t(m_view.vh) * (m_wh - py) / m_wh + m_view.y0;
    };
    int64_t left = std::max<int64_t>(0, cx(x1)), right = std::max<int64_t>(0, cx(x2));
    int64_t bottom = std::max<int64_t>(0, cy(y1)), top = std::max<int64_t>(0, cy(y2));
    View v;
    v.x0 = uint32_t(left);
    v.vw = uint32_t(std::max<int64_t>(0, right - left));
    v.y0 = uint32_t(bottom);
    v.vh = uint32_t(std::max<int64_t>(0, top - bottom));
    // A rectangle smaller than the minimum grows about its middle to the minimum, with its low
    // edge floored at 0.
    if (v.vw < m_minW) {
        const uint32_t d = (m_minW - v.vw) / 2;
        v.x0 = v.x0 > d ? v.x0 - d : 0;
        v.vw = m_minW;
    }
    if (v.vh < m_minH) {
        const uint32_t d = (m_minH - v.vh) / 2;
        v.y0 = v.y0 > d ? v.y0 - d : 0;
        v.vh = m_minH;
    }
    // The rectangle's own shape, not the window's, decides which side is derived to match the
    // window's proportions.
    if (h < w) {
        const uint64_t d = uint64_t(100) * uint64_t(m_ww) / uint64_t(m_aspect);
        if (d == 0) return Fail(err::kZoomRectZero + 1), 0;
        v.vh = uint32_t(uint64_t(v.vw) * uint64_t(m_wh) / d);
    } else {
        const uint64_t d = uint64_t(m_aspect) * uint64_t(m_wh) / 100;
        if (d == 0) return Fail(err::kZoomRectZero + 3), 0;
        v.vw = uint32_t(uint64_t(v.vh) * uint64_t(m_ww) / d);
    }
    if (v.vw == 0 || v.vh == 0) return 0;
    v.x1 = v.x0 + v.vw;
    v.y1 = v.y0 + v.vh;
    m_view = v;
    ComputeLevels();
    return 1;
}

int NordlyxEngine::OpenFolioChart(const char* name) {
    const int r = OpenChart(FindChartFile(m_folder, name));
    // Opening a missing file gives -1 with no code, so kZoomOpen is recorded instead.
    if (r != 0 && m_error == 0) Fail(err::kZoomOpen);
    return r;
}

// n below 0 shrinks the view and above 0 grows it, about the view's centre. In folio mode, zooming
// out of a full view first opens the folio's best chart for the current chart's box and keeps the
// old view numbers.
int NordlyxEngine::Zoom(int n) {
    if (!m_open || n < -10 || n > 10) return 0;
    const uint32_t cx = m_view.x0 + m_view.vw / 2, cy = m_view.y0 + m_view.vh / 2;
    if (m_folioMode == 1 && n > 0 && m_view.vw >= uint32_t(m_range) &&
        m_view.vh >= uint32_t(m_range)) {
        int32_t rect[4] = {West(), South(), East(), North()};
        char name[9];
        if (BestChart(rect, name) == 1) {
            const View keep = m_view;
            if (OpenFolioChart(name) != 0) return 0;
            m_view = keep;
        }
    }
    auto axis = [&](uint32_t& v, uint32_t minimum, uint32_t range, uint32_t mid, uint32_t& low,
                    uint32_t& high) -> bool {
        if (n < 0) {
            // Shrinks by |n| half-views times step/100. For example, v 1000, n -1 and step 100
            // give 500; with n -2, d equals v, so v is left unchanged and only the minimum
            // applies.
            const uint64_t d = uint64_t(-n) * (v / 2) * uint64_t(m_zoomStep) / 100;
            if (d < v) v -= uint32_t(d);
            v = std::max(v, minimum);
        } else {
            // For example, n 1 with step 100 doubles v. Reaching the range switches to the full
            // view.
            const uint64_t grown = uint64_t(v) + uint64_t(n) * v * uint64_t(m_zoomStep) / 100;
            if (grown >= range) return true;
            v = uint32_t(grown);
        }
        // The view is re-centred on mid, with its low edge floored at 0.
        low = int64_t(v / 2) >= int64_t(mid) ? 0 : mid - v / 2;
        high = low + v;
        return false;
    };
    // If the width reaches the range, the height is not changed before ZoomFull.
    if (axis(m_view.vw, m_minW, uint32_t(m_range), cx, m_view.x0, m_view.x1) ||
        axis(m_view.vh, m_minH, uint32_t(m_range), cy, m_view.y0, m_view.y1)) {
        ZoomFull();
        return 1;
    }
    ComputeLevels();
    return 1;
}

int NordlyxEngine::SetZoomStep(int percent) {
    // A step of 0 leaves sizes alone, except for the minimum and re-centring.
    if (percent < 0 || percent > 100) return 0;
    m_zoomStep = percent;
    return 1;
}

int32_t NordlyxEngine::ChartX(int32_t lon) const {
    int64_t l = lon;
    // On crossing charts, negative longitudes move up by 360°, so longitudes past 180° continue
    // east of the origin.
    if (Crossing() && l < 0) l += 3600000000LL;
    const double x = double(l - LeS32(m_header + hdr::kOriginLon)) * m_range / m_wf;
    return int32_t(std::clamp(x, -2147483648.0, 2147483647.0));
}

int32_t NordlyxEngine::ChartY(int32_t lat) const {
    const double y = double(int64_t(lat) - LeS32(m_header + hdr::kOriginLat)) * m_range / m_hf;
    return int32_t(std::clamp(y, -2147483648.0, 2147483647.0));
}

void NordlyxEngine::ChartToPixel(int64_t x, int64_t y, int* px, int* py) const {
    // Zero view sizes count as 1 so the division is defined.
    const int64_t vw = m_view.vw ? m_view.vw : 1, vh = m_view.vh ? m_view.vh : 1;
    const int64_t ix = (x - int64_t(m_view.x0)) * m_ww / vw;
    const double fy = double(y - int64_t(m_view.y0)) * m_wh / double(vh);
    *px = int(std::clamp<int64_t>(ix, INT32_MIN / 2, INT32_MAX / 2));
    *py = int(std::clamp<double>(double(m_wh) - std::trunc(fy) - 1, INT32_MIN / 2, INT32_MAX / 2));
}

int NordlyxEngine::Centre(int32_t lon, int32_t lat) {
    if (!m_open) return 0;
    // The point must lie strictly inside the chart box; on crossing charts, either longitude test
    // is enough.
    if (!(lat > South() && lat < North())) return 0;
    const bool inLon = Crossing() ? (West() < lon || lon < East()) : (West() < lon && lon < East());
    if (!inLon) return 0;
    const int64_t x = ChartX(lon), y = ChartY(lat);
    const int64_t hw = m_view.vw / 2, hh = m_view.vh / 2;
    // Only the position changes, so the levels stay valid. Edges are floored at 0.
    m_view.x0 = x < hw ? 0 : uint32_t(x - hw);
    m_view.x1 = m_view.x0 + m_view.vw;
    m_view.y0 = y < hh ? 0 : uint32_t(y - hh);
    m_view.y1 = m_view.y0 + m_view.vh;
    return 1;
}

int NordlyxEngine::GeoToScreen(int32_t lon, int32_t lat, int* px, int* py) const {
    if (!m_open || std::abs(int64_t(lat)) > 900000000 || std::abs(int64_t(lon)) > 1800000000)
        return 0;
    int64_t l = lon;
    if (Crossing() && l < 0) l += 3600000000LL;
    const int64_t originLon = LeS32(m_header + hdr::kOriginLon);
    const int64_t originLat = LeS32(m_header + hdr::kOriginLat);
    const double x = double(l - originLon) * m_range / m_wf;
    const double y = double(int64_t(lat) - originLat) * m_range / m_hf;
    int dummy = 0;
    // Points at or west of the origin give px -1, and points at or south of it give py WH + 1,
    // both off the window. Points beyond the int range give WW + 1 or -1 instead.
    if (l <= originLon) *px = -1;
    else if (x > 2147483647.0) *px = m_ww + 1;
    else ChartToPixel(int64_t(x), 0, px, &dummy);
    if (lat <= originLat) *py = m_wh + 1;
    else if (y > 2147483647.0) *py = -1;
    else ChartToPixel(0, int64_t(y), &dummy, py);
    return 1;
}

int NordlyxEngine::ScreenToGeo(int px, int py, int32_t* lon, int32_t* lat) const {
    if (!m_open || m_ww == 0 || m_wh == 0) return 0;
    const int64_t x = int64_t(px) * m_view.vw / m_ww + m_view.x0;
    const int64_t y = int64_t(m_view.vh) * (m_wh - py) / m_wh + m_view.y0;
    int64_t g = int64_t(double(x) * m_wf / m_range) + LeS32(m_header + hdr::kOriginLon);
    // Longitude is wrapped into ±180°. For example, 1,900,000,000 becomes -1,700,000,000, and
    // values past ±360° are pinned at ±180°.
    if (g > 3600000000LL) g = 1800000000;
    else if (g > 1800000000) g -= 3600000000LL;
    else if (g < -3600000000LL) g = -1800000000;
    else if (g < -1800000000) g += 3600000000LL;
    int64_t t = int64_t(double(y) * m_hf / m_range) + LeS32(m_header + hdr::kOriginLat);
    t = std::clamp<int64_t>(t, -900000000, 900000000);
    *lon = int32_t(g);
    *lat = int32_t(t);
    return 1;
}

// --- layers -------------------------------------------------------------------------------

int NordlyxEngine::SetLayerState(int index, int state) {
    // States run from 0 to 2. Fixed layers refuse any change.
    if (!m_open || index < 0 || index >= LayerCount() || state < 0 || state > 2 ||
        m_layers[size_t(index)].Fixed())
        return 0;
    m_states[size_t(index)] = int16_t(state);
    return 1;
}

int NordlyxEngine::GetLayerState(int index) const {
    if (!m_open || index < 0 || index >= LayerCount()) return -1;
    return m_states[size_t(index)];
}

void NordlyxEngine::SwitchLayersOff() {
    for (size_t i = 0; i < m_layers.size(); ++i)
        if (!m_layers[i].Fixed()) m_states[i] = 0;
}

// Fills all kMaxLayers entries, including those beyond the layer count.
void NordlyxEngine::ResetLayerStates() { m_states.fill(1); }

// A nonzero code starts a new search; code 0 continues the last one. For example, with code 7 on
// layers 2 and 5, the calls give 2, then 5, then -1. A 40th match fails the search with -1.
int NordlyxEngine::FindLayer(int code) {
    if (code != 0) {
        m_search.clear();
        m_searchCursor = 0;
        for (size_t i = 0; i < m_layers.size(); ++i) {
            if (m_layers[i].Code() != code) continue;
            if (m_search.size() == 39) return Fail(err::kLayerSearch), -1;
            m_search.push_back(int(i));
        }
    }
    if (m_searchCursor >= m_search.size()) return -1;
    return m_search[m_searchCursor++];
}

int NordlyxEngine::GetLayerInfo(LayerInfo* info, int index) const {
    if (!m_open || !info || index < 0 || index >= LayerCount()) return 0;
    // Copies the whole name field, terminator included.
    std::memcpy(info->name, m_layers[size_t(index)].name, sizeof info->name);
    return 1;
}

int NordlyxEngine::ShowMeridians(int on) {
    if (on != 0 && on != 1) return 0;
    m_meridians = on == 1;
    // The request is stored whatever the result. 1 means the grid record flags meridians as
    // drawable; ShowParallels does the same with bit 2.
    return HasGrid() && (m_grid[grid::kFlags] & 1) ? 1 : 0;
}

int NordlyxEngine::ShowParallels(int on) {
    if (on != 0 && on != 1) return 0;
    m_parallels = on == 1;
    return HasGrid() && (m_grid[grid::kFlags] & 2) ? 1 : 0;
}

int NordlyxEngine::SetColour(int slot, uint32_t rgb) {
    if (slot < 0 || slot > 15) return Fail(err::kSlotRange), 0;
    // Each slot takes one colour until Init or Release empties the flags.
    if (m_slotSet[size_t(slot)]) return Fail(err::kSlotTwice), 0;
    m_slots[size_t(slot)] = rgb & 0xFFFFFF;
    m_slotSet[size_t(slot)] = true;
    // Slot 15 sets the light flag when every channel is at least 226. For example, 0xF0F0E8 gives
    // 240, 240 and 232, so it counts as light.
    if (slot == 15)
        m_lightBackground = ((rgb >> 16) & 0xFF) >= 226 && ((rgb >> 8) & 0xFF) >= 226 &&
                            (rgb & 0xFF) >= 226;
    return 1;
}

}  // namespace nordlyx
