/*
 * Publishes this program's positions and variables to the shared-memory library and takes in what
 * other programs offer there: display names and texts, and table files. Every library call is made
 * while ShMemLock holds the library's lock. Imported items are handed on only after the lock is
 * released. An offered file goes through a working copy, a trial load, a rename and only then a
 * live load.
 */
#include "SharedMemoryExchange.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

#include "DataFolder.h"
#include "Position.h"
#include "ShRvx2.h"
#include "ShellLinks.h"
#include "SplineTable.h"
#include "TableCommands.h"
#include "VariableAccess.h"

namespace {

using geo::kUnitsPerDegreeReal;
// These are the characters that CleanDisplayText drops along with the control characters.
constexpr const char* kCommandCharacters = "#$!*,\\";

// The lock of the library, released when the guard ends.
class ShMemLock {
public:
    // A status of 0 means the lock was taken. Release runs only once, so an early Release followed
    // by the destructor unlocks a single time.
    ShMemLock() { ShMem_Lock(&m_status); }
    ~ShMemLock() { Release(); }
    bool Taken() const { return m_status == 0 && !m_released; }
    void Release() {
        if (m_status == 0 && !m_released) ShMem_UnLock(&m_status);
        m_released = true;
    }

private:
    int32_t m_status = -1;
    bool m_released = false;
};

// Copies the offered file into "tempf.d"; false when the offer is not a regular file of bounded
// size, cannot be read, or the working copy cannot be written whole.
bool CopyOfferedFile(const char* path, const std::filesystem::path& working) {
    // All filesystem calls report through ec rather than throwing.
    std::error_code ec;
    const std::filesystem::path offered(path);
    if (offered.empty() || !std::filesystem::is_regular_file(offered, ec)) return false;
    const auto size = std::filesystem::file_size(offered, ec);
    if (ec || size > kMaxImportedTableBytes) return false;
    std::ifstream in(offered, std::ios::binary);
    if (!in) return false;
    std::string contents;
    // One byte more than the limit is read, so a file that grew after its size was checked is
    // caught by gcount.
    contents.resize(kMaxImportedTableBytes + 1);
    in.read(contents.data(), static_cast<std::streamsize>(contents.size()));
    const auto got = static_cast<std::size_t>(in.gcount());
    if (got > kMaxImportedTableBytes) return false;  // grew since it was measured
    contents.resize(got);
    std::ofstream out(working, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    out.close();
    return static_cast<bool>(out);
}

void ImportTableFile(int32_t kind, const char* path) {
    const std::filesystem::path working = DataFile("tempf.d");
    const bool copied = CopyOfferedFile(path, working);
    // The offer is cleared whatever the copy's result, before the kind is checked.
    Rvx_ClrFile();
    if (!copied || kind < kFirstImportKind || kind > kLastImportKind) return;
    // Check the copy as a table of its kind before it replaces anything; the loader reports a
    // bad file.
    auto check = NewTableOfKind(kind);
    // A load result of 0 rejects the copy; the kind's file and the live table are not touched.
    if (!check || check->Load(working.string()) == 0) return;
    const std::filesystem::path target = ImportedTableFile(kind);
    if (!ReplaceDataFile(target, working)) return;
    LoadTable(kind, -1, kPolarsSection, kTableKindList[kind].recentKey, target.string());
}

}  // namespace

// An unknown kind gives an empty path.
std::filesystem::path ImportedTableFile(int kind) {
    const TableKind* k = TableKindOf(kind);
    return k != nullptr ? DataFile(k->defaultFile) : std::filesystem::path();
}

bool ReplaceDataFile(const std::filesystem::path& destination,
                     const std::filesystem::path& source) {
    std::error_code ec;
    std::filesystem::rename(source, destination, ec);
    return !ec;
}

std::string CleanDisplayText(const char* field, std::size_t size) {
    std::string text;
    // The last byte of the field is never read, so a field without a terminator stops there. A
    // 32-byte field gives at most 31 characters.
    const std::size_t limit = size > 0 ? size - 1 : 0;
    for (std::size_t i = 0; i < limit && field[i] != '\0'; ++i) {
        const auto c = static_cast<unsigned char>(field[i]);
        if (c < 0x20 || c == 0x7f || std::strchr(kCommandCharacters, c) != nullptr) continue;
        text.push_back(static_cast<char>(c));
    }
    return text;
}

void PublishSharedMemory() {
    // The count is read before the lock is taken.
    const int count = VariableCount();
    ShMemLock lock;
    if (!lock.Taken()) return;
    Rvx_SetWaypoint(static_cast<float>(NavWaypointLat() / kUnitsPerDegreeReal),
                    static_cast<float>(NavWaypointLon() / kUnitsPerDegreeReal));
    Rvx_SetPosition(static_cast<float>(CurrentPositionLat() / kUnitsPerDegreeReal),
                    static_cast<float>(CurrentPositionLon() / kUnitsPerDegreeReal));
    Rvx_SetOBPos(static_cast<float>(OtherBoatLat() / kUnitsPerDegreeReal),
                 static_cast<float>(OtherBoatLon() / kUnitsPerDegreeReal));
    for (int i = 0; i < count; ++i) {
        // A variable with no value is published as -999.
        const float value = VariableValueOr(i, -999.0f);
        Rvx_Write(i, &value);
    }
}

DisplayTargets InstrumentDisplays() { return DisplayTargets{&SendDisplayName, &SendDisplayText}; }

void ImportSharedMemory() { ImportSharedMemory(InstrumentDisplays()); }

void ImportSharedMemory(const DisplayTargets& targets) {
    // A fresh lock is taken for each item, and at most kMaxImportItems items are read per pass.
    for (int item = 0; item < kMaxImportItems; ++item) {
        ShMemLock lock;
        if (!lock.Taken()) return;
        int32_t status = 0;
        int32_t channel = 0;
        char text[kRvxNameSize] = {};
        // A name is looked for first, then a text, then a file; each is handed on after the lock
        // is released.
        Rvx_GetISName(&status, &channel, text);
        if (status != 0) {
            lock.Release();
            if (targets.name) targets.name(channel, CleanDisplayText(text, sizeof text));
            continue;
        }
        Rvx_GetISData(&status, &channel, text);
        if (status != 0) {
            lock.Release();
            if (targets.text) targets.text(channel, CleanDisplayText(text, sizeof text));
            continue;
        }
        int32_t kind = -1;
        char path[kRvxPathSize] = {};
        Rvx_GetFile(&status, &kind, path);
        lock.Release();
        // A status of 0 here means no file is waiting, and the pass ends.
        if (status == 0) return;
        // The last byte is forced to a terminator before the path is used.
        path[kRvxPathSize - 1] = '\0';
        ImportTableFile(kind, path);
    }
}
