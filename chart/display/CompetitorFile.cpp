/*
 * Reads the race competitor list and each competitor's position file into tracks with colour and
 * symbol. Names are resolved inside the data folder, and every listed file is read fully into
 * memory.
 */
#include "CompetitorFile.h"

#include <cstdio>

#include "DataFolder.h"
#include "RingBytes.h"

namespace {

constexpr int kRecordBytes = 12;

}  // namespace

std::vector<CompetitorPosition> ReadCompetitorPositions(const std::filesystem::path& path) {
    std::vector<CompetitorPosition> out;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return out;
    unsigned char record[kRecordBytes];
    // A short final record ends the loop and is dropped. Bytes 0–3, the time, are skipped;
    // latitude and longitude come from offsets 4 and 8.
    while (std::fread(record, 1, kRecordBytes, f) == kRecordBytes)
        out.push_back({LoadInt32Le(record + 4), LoadInt32Le(record + 8)});
    std::fclose(f);
    return out;
}

std::vector<CompetitorTrack> ReadCompetitors(const std::filesystem::path& dataFolder) {
    std::vector<CompetitorTrack> out;
    std::vector<CompetitorListEntry> list;
    // A list that cannot be read gives no competitors.
    if (!ReadCompetitorList(ResolveIn(dataFolder, "competitors.txt"), list)) return out;
    const std::filesystem::path boats = ResolveIn(dataFolder, "boats");
    for (const CompetitorListEntry& e : list) {
        // Entries whose file name fails IsPlainFileName are left out.
        if (!IsPlainFileName(e.file)) continue;
        CompetitorTrack t;
        t.path = ResolveIn(boats, e.file);
        t.symbol = e.symbol;
        t.red = e.red;
        t.green = e.green;
        t.blue = e.blue;
        t.positions = ReadCompetitorPositions(t.path);
        out.push_back(std::move(t));
    }
    return out;
}
