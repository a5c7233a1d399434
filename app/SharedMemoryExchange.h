#pragma once
// The exchange with other programs on the same PC through the shared-memory library.
//
// Publishing (every 500 ms): the active waypoint, the boat's position in use, the other boat's
// position (float degrees, north and east positive) and the value of every variable (the
// no-value marker -999 passes unchanged).
//
// Import (every 250 ms): display names and texts for the instrument displays, and polar or
// adjustment table files. Everything that comes from the other side is outside input:
//  - a display name or text is cut to its 31-character field and loses control characters and
//    the characters that frame instrument commands and sentences (# $ ! * , \) before any
//    driver sees it;
//  - an offered table file must be a regular file of at most kMaxImportedTableBytes; it is
//    copied to "tempf.d" in the data folder and checked as a table of its kind there, and only a
//    good table replaces the kind's file (by a rename) and is loaded as the live table; a bad
//    one leaves the kind's file and the live table as they were;
//  - a table kind outside 0 to 4 loads nothing;
//  - one pass hands over at most kMaxImportItems items, so a peer that keeps offering cannot hold
//    the import thread from its stop event.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

inline constexpr std::size_t kMaxImportedTableBytes = 1 << 20;
inline constexpr int kMaxImportItems = 100;
/// Table kinds that other programs may hand over (navigation, performance and start polars,
/// wind-angle and wind-speed adjustments).
inline constexpr int kFirstImportKind = 0;
inline constexpr int kLastImportKind = 4;

/// One publishing pass; skipped when the shared memory's lock is not taken.
void PublishSharedMemory();
/// Where the import pass hands display names and texts (already cleaned).
struct DisplayTargets {
    std::function<void(int32_t channel, const std::string& name)> name;
    std::function<void(int32_t channel, const std::string& text)> text;
};
/// The instrument-system manager's display name and text calls.
DisplayTargets InstrumentDisplays();

/// One import pass: everything waiting, one item per lock, names and texts to the instrument
/// system's displays.
void ImportSharedMemory();
/// The same pass with the display items handed to targets.
void ImportSharedMemory(const DisplayTargets& targets);

/// Puts the finished file source in the place of destination in one rename (a missing
/// destination is no error); false when the rename failed (destination then unchanged).
bool ReplaceDataFile(const std::filesystem::path& destination, const std::filesystem::path& source);

/// A display name or text from a field of size bytes, made safe for the instrument drivers.
std::string CleanDisplayText(const char* field, std::size_t size);

/// The file an offered table of kind goes to: the kind's default file in the data folder.
std::filesystem::path ImportedTableFile(int kind);
