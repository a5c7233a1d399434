// Fuzz target: "handicaps.d" read by the time-on-time dialog, written back and read again, with
// the time owed of every rating read.

#include "FuzzSupport.h"
#include "TimeOnTime.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto file = FuzzFile("handicaps.d", data, size);
    const auto read = ReadHandicaps(file);
    if (!read) return 0;
    for (const auto& [name, rating] : read->lines) {
        TimeOwedText(3600, read->ownRating, rating);
        TimeOwedText(-1, read->ownRating, rating);
        HandicapGridRow(name, rating);
    }
    WriteHandicaps(file, read->ownRating, read->ratings);
    ReadHandicaps(file);
    return 0;
}
