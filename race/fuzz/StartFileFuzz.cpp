// Fuzz target: the start display's "start.d" (line ends, flags, countdown end), read as the
// start window reads it, and written back.

#include "FuzzSupport.h"
#include "RaceTime.h"
#include "StartFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto file = FuzzFile("start.d", data, size);
    const auto contents = ReadStartFile(file);
    if (!contents) return 0;
    FormatStartTimeFile(UtcTimeOf(contents->countdownEnd));
    if (contents->fieldsRead == 6) {
        const std::string again = FormatStartFile(contents->portEnd, contents->starboardEnd,
                                                  contents->flags, contents->countdownEnd);
        if (ParseStartFile(again).fieldsRead != 6) __builtin_trap();
    }
    return 0;
}
