#include "CompetitorFile.h"

#include <cstdio>

#include "DataFolder.h"

namespace {

constexpr int kRecordBytes = 12;

int32_t GetI32(const unsigned char* p) {
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                                static_cast<uint32_t>(p[2]) << 16 |
                                static_cast<uint32_t>(p[3]) << 24);
}

}  // namespace

std::vector<CompetitorPosition> ReadCompetitorPositions(const std::filesystem::path& path) {
    std::vector<CompetitorPosition> out;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return out;
    unsigned char record[kRecordBytes];
    while (std::fread(record, 1, kRecordBytes, f) == kRecordBytes)
        out.push_back({GetI32(record + 4), GetI32(record + 8)});
    std::fclose(f);
    return out;
}

std::vector<CompetitorTrack> ReadCompetitors(const std::filesystem::path& dataFolder) {
    std::vector<CompetitorTrack> out;
    std::vector<CompetitorListEntry> list;
    if (!ReadCompetitorList(ResolveIn(dataFolder, "competitors.txt"), list)) return out;
    const std::filesystem::path boats = ResolveIn(dataFolder, "boats");
    for (const CompetitorListEntry& e : list) {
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
