/*
 * Reads and writes the folio list and the per-folder folio files. Small helpers split a line at
 * commas, strip its line end and parse whole numbers. ParseFolioLine takes the kind from the front
 * of a line and six fields from the back, so a path may contain commas. WriteFolioLine opens a
 * chart through the library to get its border box. UpdateFolios scans each folder and writes the
 * whole new set as ".new" files. It then renames them into place, folio files first and the list
 * last, and removes old folio files that are no longer used.
 */
#include "MapTechFolios.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "AtomicFile.h"
#include "CNumbers.h"
#include "DataFolder.h"
#include "MtSdk.h"
#include "TextUtil.h"
#include "UiServices.h"

namespace {

// Always gives at least one field: "" gives {""}, and "1,x," gives {"1", "x", ""}.
std::vector<std::string> SplitAtCommas(const std::string& line) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        const size_t comma = line.find(',', start);
        fields.push_back(line.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) return fields;
        start = comma + 1;
    }
}

// Strips any run of CR and LF at the end, so CRLF files parse the same as LF files.
std::string WithoutLineEnd(std::string line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    return line;
}

// strtol skips leading blanks, and trailing blanks and tabs are also allowed. For example, " 42 "
// gives 42, while "4x", "" or an out-of-range value give nullopt.
std::optional<long> WholeNumber(const std::string& text) {
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(begin, &end, 10);
    if (end == begin || errno != 0) return std::nullopt;
    while (*end == ' ' || *end == '\t') ++end;
    if (*end != '\0') return std::nullopt;
    return v;
}

// ext must be given in lower case with its dot, such as ".kap", because only the file's side is
// folded.
bool HasExtension(const std::filesystem::path& file, const char* ext) {
    std::string e = file.extension().string();
    for (char& c : e) c = static_cast<char>(AsciiLower(static_cast<unsigned char>(c)));
    return e == ext;
}

// The chart files of one kind directly in folder, by name.
std::vector<std::filesystem::path> ChartFiles(const std::filesystem::path& folder, const char* ext) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    // An error, whether opening the folder or while listing it, ends the loop quietly and keeps
    // what was found so far, possibly nothing.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec) && HasExtension(it->path(), ext)) files.push_back(it->path());
    // Sorting by path keeps the folio lines in a stable order from one update to the next.
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

std::string FolioFileName(int index) {
    char name[32];
    // Index 5 gives "mt000005.fol". An index of 1000000 or more gives a longer name, which
    // IsFolioFileName rejects.
    CSnprintf(name, sizeof name, "mt%06d.fol", index);
    return name;
}

bool IsFolioFileName(const std::string& name) {
    // 12 is the length of "mt", six digits and ".fol".
    if (name.size() != 12 || name.compare(0, 2, "mt") != 0 || name.compare(8, 4, ".fol") != 0) return false;
    return std::all_of(name.begin() + 2, name.begin() + 8, [](char c) { return c >= '0' && c <= '9'; });
}

std::optional<FolioEntry> ParseFolioListLine(const std::string& rawLine) {
    const std::vector<std::string> fields = SplitAtCommas(WithoutLineEnd(rawLine));
    // A folder containing a comma splits into more fields, so its line is rejected. The folder
    // keeps any trailing blanks.
    if (fields.size() != 2) return std::nullopt;
    FolioEntry entry;
    entry.folioFile = fields[0];
    const size_t start = fields[1].find_first_not_of(" \t");
    entry.folder = start == std::string::npos ? std::string() : fields[1].substr(start);
    return entry;
}

std::vector<FolioEntry> ReadFolioList(const std::filesystem::path& dataFolder) {
    std::vector<FolioEntry> entries;
    // A list that cannot be opened gives an empty result.
    std::ifstream in(ResolveIn(dataFolder, kFolioListName));
    std::string line;
    while (std::getline(in, line))
        if (std::optional<FolioEntry> entry = ParseFolioListLine(line)) entries.push_back(*entry);
    return entries;
}

std::optional<FolioRecord> ParseFolioLine(const std::string& rawLine) {
    const std::vector<std::string> f = SplitAtCommas(WithoutLineEnd(rawLine));
    // kind, path (one field or more), west, north, east, south, scale, name
    if (f.size() < 8) return std::nullopt;
    const size_t n = f.size();
    const std::optional<long> kind = WholeNumber(f[0]);
    const std::optional<long> west = WholeNumber(f[n - 6]), north = WholeNumber(f[n - 5]);
    const std::optional<long> east = WholeNumber(f[n - 4]), south = WholeNumber(f[n - 3]);
    const std::optional<long> scale = WholeNumber(f[n - 2]);
    if (!kind || !west || !north || !east || !south || !scale) return std::nullopt;
    // A chart of no scale would outbid every other chart whose box it holds.
    if (*scale <= 0) return std::nullopt;
    FolioRecord r;
    r.kind = static_cast<int32_t>(*kind);
    r.west = static_cast<int32_t>(*west);
    r.north = static_cast<int32_t>(*north);
    r.east = static_cast<int32_t>(*east);
    r.south = static_cast<int32_t>(*south);
    // The example's scale of 25000 gives a coverage of 0.00004, so a larger scale denominator
    // gives a smaller coverage.
    r.coverage = 1.0f / static_cast<float>(*scale);
    for (size_t i = 1; i + 6 < n; ++i) r.path += (i > 1 ? "," : "") + f[i];
    // For "1,,1,2,3,4,5,n" the only path field is empty, so the line is rejected.
    if (r.path.empty()) return std::nullopt;
    return r;
}

std::filesystem::path ResolveFolioPath(const std::filesystem::path& dataFolder, const std::string& path) {
    // Only a leading "/" counts as absolute; every other path goes through ResolveIn.
    if (!path.empty() && path[0] == '/') return path;
    return ResolveIn(dataFolder, path);
}

std::string WriteFolioLine(const std::string& path) {
    int32_t handle = 0;
    mtsdk::ChartHeader* header = nullptr;
    const int result = mtsdk::OpenChart(path.c_str(), &handle, &header, 1);
    // A result of 0 is a good open. A result of 1 means the update information could not be read,
    // which is asked about below. Any other result, or no header, is a failure.
    if ((result != 0 && result != 1) || header == nullptr) {
        if (handle != 0) mtsdk::CloseChart(handle);
        int32_t code = 0;
        char text[1024] = {};
        // 1023 leaves room in the 1024-byte buffer for the terminator.
        mtsdk::LastError(&code, text, 1023);
        Ui().MessageBox("Cannot open chart: " + std::to_string(code) + " " + text);
        return "\n";
    }
    // If the user declines, the line ends as for a chart that cannot be read. ParseFolioLine then
    // rejects that line.
    if (result == 1 && Ui().MessageBox("Problem reading update info\nUse old version?", MB_YESNO) != IDYES) {
        mtsdk::CloseChart(handle);
        return "\n";
    }
    if (header->borderCount <= 0 || header->borderPoints == nullptr) {
        mtsdk::CloseChart(handle);
        return "\n";
    }
    // The cast truncates toward zero: 45.5 degrees gives 16380000.
    auto units = [](double deg) { return static_cast<long>(deg * 360000.0); };
    long north = units(header->borderPoints[0].lat), south = north;
    long west = units(header->borderPoints[0].lon), east = west;
    for (int i = 1; i < header->borderCount; ++i) {
        const long lat = units(header->borderPoints[i].lat), lon = units(header->borderPoints[i].lon);
        north = std::max(north, lat);
        south = std::min(south, lat);
        west = std::min(west, lon);
        east = std::max(east, lon);
    }
    char line[128];
    CSnprintf(line, sizeof line, "%ld,%ld,%ld,%ld,%ld,", west, north, east, south, long(header->scale));
    std::string out = line;
    out += header->name ? header->name : "";
    out += "\n";
    mtsdk::CloseChart(handle);
    return out;
}

FolioUpdate UpdateFolios(const std::filesystem::path& dataFolder,
                         const std::vector<FolioEntry>& loaded,
                         const std::vector<FolioEntry>& edited,
                         const std::function<void(const std::string& path)>& showPath) {
    namespace fs = std::filesystem;
    if (edited.empty()) {
        Ui().MessageBox("Path list is empty - no changes");
        return FolioUpdate::kNoChange;
    }
    // Every file of the new set is first written beside the one it replaces ("<name>.new"), and
    // the set takes the old one's place only when the whole of it is written: a file that cannot
    // be written is told, and the old set stays as it was.
    struct Staged {
        fs::path temp;
        fs::path file;
        std::string failure;  ///< the message's words, before the file and the reason
    };
    std::vector<Staged> staged;
    // Removes every staged temporary file and ignores any error.
    const auto discard = [&staged] {
        std::error_code ec;
        for (const Staged& s : staged) fs::remove(s.temp, ec);
    };
    const auto tell = [](const Staged& s, const std::string& why) {
        Ui().MessageBox(s.failure + " \"" + s.file.string() + "\": " + why);
    };
    // On a failed write the user is told, every file staged before it is discarded, and false is
    // returned.
    const auto stage = [&](fs::path file, const std::string& contents, const char* failure) {
        Staged s{dataFolder / (file.filename().string() + ".new"), std::move(file), failure};
        std::string why;
        if (!WriteFileAtomically(s.temp, contents, &why)) {
            tell(s, why);
            discard();
            return false;
        }
        staged.push_back(std::move(s));
        return true;
    };

    std::string list;
    for (size_t i = 0; i < edited.size(); ++i)
        list += FolioFileName(static_cast<int>(i)) + ", " + edited[i].folder + "\n";
    if (!stage(ResolveIn(dataFolder, kFolioListName), list, "ERROR: Cannot open mtfolios.d file"))
        return FolioUpdate::kCannotWrite;

    static const struct {
        const char* ext;
        int kind;
    } kKinds[] = {{".kap", 1}, {".cap", 1}, {".hdr", 2}, {".rml", 3}};
    // Within each folder the ".kap", ".cap", ".hdr" and ".rml" files are listed in that order,
    // each group sorted.
    for (size_t i = 0; i < edited.size(); ++i) {
        const fs::path folder = ResolveFolioPath(dataFolder, edited[i].folder);
        std::string folio;
        for (const auto& kind : kKinds)
            for (const auto& file : ChartFiles(folder, kind.ext)) {
                const std::string full = file.string();
                if (showPath) showPath(full);
                // The result is a line such as "1,/charts/a.kap,<box>,<scale>,<name>".
                folio += std::to_string(kind.kind) + "," + full + "," + WriteFolioLine(full);
            }
        if (!stage(dataFolder / FolioFileName(static_cast<int>(i)), folio,
                   "ERROR: Cannot open folio file"))
            return FolioUpdate::kCannotWrite;
    }

    // A folder in a file's place would refuse its rename half way through the set: it is
    // found before anything is replaced. The list goes last, once its folios are in place.
    std::rotate(staged.begin(), staged.begin() + 1, staged.end());
    for (const Staged& s : staged) {
        std::error_code ec;
        if (fs::is_directory(s.file, ec)) {
            tell(s, std::strerror(EISDIR));
            discard();
            return FolioUpdate::kCannotWrite;
        }
    }
    // If a rename fails at i, the first i files are already in place and stay there, so only the
    // temporary files from i onward are discarded. Because the list comes last, it is still the
    // old one.
    for (size_t i = 0; i < staged.size(); ++i) {
        std::string why;
        if (!ReplaceFile(staged[i].temp, staged[i].file, &why)) {
            tell(staged[i], why);
            staged.erase(staged.begin(), staged.begin() + static_cast<std::ptrdiff_t>(i));
            discard();
            return FolioUpdate::kCannotWrite;
        }
    }
    // Of the old set only folio files lying in the data folder itself, and not taken over by the
    // new set, go.
    for (const FolioEntry& entry : loaded) {
        if (!IsFolioFileName(entry.folioFile)) continue;
        bool reused = false;
        // The new set uses names 0 to edited.size()-1. With 3 loaded and 2 edited, only
        // "mt000002.fol" is removed.
        for (size_t i = 0; i < edited.size() && !reused; ++i)
            reused = entry.folioFile == FolioFileName(static_cast<int>(i));
        std::error_code ec;
        if (!reused) fs::remove(dataFolder / entry.folioFile, ec);
    }
    return FolioUpdate::kUpdated;
}
