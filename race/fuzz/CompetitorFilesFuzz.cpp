// Fuzz target: the competitors' files: a report file (position reports, or positions typed in
// as the enter-positions dialog writes "boats/p*.txt") and a boat's track file "boats/*.dat".
// The input is split at its first NUL byte: the report text before, the track's bytes after.

#include <cstring>
#include <filesystem>

#include "CompetitorInfo.h"
#include "DataFolder.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool prepared = [] {
        const auto& folder = FuzzDataFolder();
        const char list[] = "  1 Alpha a.dat   1 1  5 0 0 0 \n  2 Bravo b.dat   2 0  5 0 0 0 \n";
        FuzzFile("competitors.txt", reinterpret_cast<const std::uint8_t*>(list), sizeof list - 1);
        std::filesystem::create_directories(folder / "boats");
        return true;
    }();
    (void)prepared;
    const auto* nul = static_cast<const std::uint8_t*>(std::memchr(data, 0, size));
    const std::size_t textSize = nul ? static_cast<std::size_t>(nul - data) : size;
    const auto report = FuzzFile("boats/p2511131100.txt", data, textSize);
    const std::size_t trackStart = nul ? textSize + 1 : size;
    FuzzFile("boats/a.dat", data + trackStart, size - trackStart);
    std::filesystem::remove(DataFile("boats/b.dat"));

    CompetitorInfo info;
    if (!info.Open(DataFolder())) return 0;
    const position mark(50 * 360000, -360000);
    info.LoadFile(report, mark, mark);
    info.LoadFile(report, mark, mark);  // the same again: nothing more is stored
    return 0;
}
