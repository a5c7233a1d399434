/*
 * Keeps one record per window key in the layout file, reading every whole record into memory on
 * each call. Saving replaces the key's record in place or appends a new one, then rewrites the
 * whole file. Lookups return the first record with a matching key, and loading a placement resets
 * its length and turns a minimised state into a normal one.
 */
#include "WindowLayout.h"

#include <bit>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "AtomicFile.h"
#include "DataFolder.h"

static_assert(std::endian::native == std::endian::little, "records are stored as laid out in memory");

namespace {

// Whole records of the file; a trailing piece shorter than a record cannot be read and is
// dropped when the file is next written.
std::vector<WindowLayoutRecord> ReadRecords(const std::filesystem::path& file) {
    std::vector<WindowLayoutRecord> records;
    std::ifstream in(file, std::ios::binary);
    WindowLayoutRecord r;
    while (in.read(reinterpret_cast<char*>(&r), sizeof r)) records.push_back(r);
    return records;
}

}  // namespace

WindowLayout::WindowLayout() : m_file(DataFile("navig1.wsp")) {}
WindowLayout::WindowLayout(std::filesystem::path file) : m_file(std::move(file)) {}

bool WindowLayout::SaveWindowPlacement(const WindowPlacement& placement, int key,
                                       int reopen) const {
    std::vector<WindowLayoutRecord> records = ReadRecords(m_file);
    WindowLayoutRecord record{placement, key, reopen};
    bool replaced = false;
    for (auto& r : records) {
        // Replacing the first match in place keeps each key stored once and keeps the order in
        // which keys were first stored.
        if (r.key == key) {
            r = record;
            replaced = true;
            break;
        }
    }
    if (!replaced) records.push_back(record);
    // The records are copied byte for byte; the 52-byte size assertion in the header keeps this
    // equal to the file layout.
    std::string bytes(records.size() * sizeof(WindowLayoutRecord), '\0');
    std::memcpy(bytes.data(), records.data(), bytes.size());
    return WriteFileAtomically(m_file, bytes);
}

std::optional<WindowLayoutRecord> WindowLayout::Find(int key) const {
    for (const auto& r : ReadRecords(m_file))
        if (r.key == key) return r;
    return std::nullopt;
}

std::optional<WindowPlacement> WindowLayout::LoadWindowPlacement(int key) const {
    auto r = Find(key);
    if (!r) return std::nullopt;
    WindowPlacement p = r->placement;
    p.length = sizeof(WindowPlacement);
    if (p.showCmd == SW_SHOWMINIMIZED) p.showCmd = SW_SHOWNORMAL;
    return p;
}

bool WindowLayout::WasWindowOpen(int key) const {
    auto r = Find(key);
    return r && r->reopen != 0;
}
