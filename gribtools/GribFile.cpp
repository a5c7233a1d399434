/*
 * Reads every message of a GRIB file and keeps them in a list ordered by valid time, with ties
 * staying in file order.
 */
#include "GribFile.h"

#include <algorithm>
#include <cstdio>

void InsertByValidTime(GribMessageList& list, std::unique_ptr<GribMessage> message)
{
    // upper_bound finds the first message that is strictly later, so time 6 inserted into 0, 6, 12
    // lands after the existing 6.
    const auto at = std::upper_bound(
        list.begin(), list.end(), message->ValidTime(),
        [](std::int64_t t, const std::unique_ptr<GribMessage>& m) { return t < m->ValidTime(); });
    list.insert(at, std::move(message));
}

std::optional<GribMessageList> ReadGribFile(const std::filesystem::path& path, GribTool tool,
                                            GribFileWarnings* warnings)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return std::nullopt;
    GribMessageList list;
    int number = 0;
    while (GribMessage::FindNext(file, tool)) {
        auto message = std::make_unique<GribMessage>(tool);
        const int result = message->Read(file);
        // The number is counted before the skip check, so skipped messages still use up a number.
        ++number;
        if (result == kGribSkipped)
            continue;
        if (result != kGribOk)
            break;
        message->SetNumber(number);
        message->Unpack(warnings);
        InsertByValidTime(list, std::move(message));
    }
    std::fclose(file);
    return list;
}
