#include "CompetitorFile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "DataFolder.h"
#include "Tokenizers.h"

namespace {

constexpr int kMaxFields = 20;
constexpr int kRecordBytes = 12;

int32_t GetI32(const unsigned char* p) {
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                                static_cast<uint32_t>(p[2]) << 16 |
                                static_cast<uint32_t>(p[3]) << 24);
}

}  // namespace

bool IsPlainFileName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    if (name.find_first_of("/\\") != std::string::npos) return false;
    return name.find("..") == std::string::npos;
}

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
    std::FILE* f = std::fopen(ResolveIn(dataFolder, "competitors.txt").c_str(), "r");
    if (!f) return out;
    const std::filesystem::path boats = ResolveIn(dataFolder, "boats");
    char line[255];
    while (std::fgets(line, sizeof line, f)) {
        if (char* cr = std::strchr(line, '\r')) *cr = '\0';
        char* fields[kMaxFields + 1] = {};
        const int count = SplitFields(line, fields, " ", kMaxFields, kMaxFields + 1);
        if (count == 0) continue;
        if (count != 9) break;
        const std::string name = fields[2];
        if (!IsPlainFileName(name)) continue;
        CompetitorTrack t;
        t.path = ResolveIn(boats, name);
        t.symbol = static_cast<uint8_t>(std::atoi(fields[5]) & 0xFF);
        t.red = static_cast<uint8_t>(std::atoi(fields[6]) & 0xFF);
        t.green = static_cast<uint8_t>(std::atoi(fields[7]) & 0xFF);
        t.blue = static_cast<uint8_t>(std::atoi(fields[8]) & 0xFF);
        t.positions = ReadCompetitorPositions(t.path);
        out.push_back(std::move(t));
    }
    std::fclose(f);
    return out;
}
