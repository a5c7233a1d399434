// Fuzz target: the chart window's small text files. The input up to its first NUL byte is the
// navigation settings "j_nav31.d", the limits laylines' settings "limlayln.d" and the competitor
// list "competitors.txt"; what follows the NUL is a position report file and every competitor's
// track file in "boats". Each is read as the program reads it, and the limits laylines' ring is
// run for a few minutes of wind.

#include <cstring>
#include <filesystem>

#include "CompetitorFile.h"
#include "CompetitorInfo.h"
#include "FuzzSupport.h"
#include "LimitLaylineRecord.h"
#include "NavSettingsFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto* nul = static_cast<const std::uint8_t*>(std::memchr(data, 0, size));
    const std::size_t first = nul ? static_cast<std::size_t>(nul - data) : size;
    const std::uint8_t* rest = nul ? nul + 1 : data + size;
    const std::size_t restSize = nul ? size - first - 1 : 0;
    const std::filesystem::path folder = FuzzDataFolder();

    const auto nav = FuzzFile("j_nav31.d", data, first);
    NavSettings settings;
    ReadNavSettings(nav, settings);
    CheckCurrentVariables(settings.currentRateVariable, settings.currentDirectionVariable);
    FormatNavSettings(settings);

    const auto limits = FuzzFile("limlayln.d", data, first);
    const LimitLaylineSettings limit = LoadLimitLaylineSettings(limits);
    LimitLaylineRecord record(limit, 0);
    for (int64_t t = 0; t < 600; t += 7)
        record.Sample(t, 10.0f + static_cast<float>(t % 5), static_cast<float>((t * 13) % 360));

    FuzzFile("competitors.txt", data, first);
    std::filesystem::create_directories(folder / "boats");
    const auto report = FuzzFile("report.txt", rest, restSize);
    std::vector<CompetitorListEntry> list;
    if (ReadCompetitorList(folder / "competitors.txt", list)) {
        for (std::size_t k = 0; k < list.size() && k < 4; ++k)
            if (IsPlainFileName(list[k].file))
                FuzzFile("boats/" + list[k].file, rest, restSize);
    }
    ReadCompetitors(folder);
    CompetitorInfo info;
    if (info.Open(folder)) {
        info.ListRows();
        info.LoadFile(report, position(60 * 360000, 24 * 360000), position(60 * 360000, 25 * 360000));
    }
    std::error_code ec;
    std::filesystem::remove_all(folder / "boats", ec);
    return 0;
}
