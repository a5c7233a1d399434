// Fuzz target: position-report lines, one per input line, stored and converted as the competitor
// dialog does (twice on the same line, as a caller may).

#include <string>

#include "FuzzSupport.h"
#include "fleetpos.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzLines(data, size, [](std::string_view view) {
        const std::string line(view);
        if (FP_storestring(line.c_str()) < 6) return;
        FP_getboatID();
        std::int16_t placing = 0, deadReckoned = 0;
        std::int32_t lat = 0, lon = 0;
        SYSTEMTIME time{};
        float direction = 0, speed = 0, distance = 0, further = 0;
        for (int k = 0; k < 2; ++k)
            FP_getdata(&placing, &lat, &lon, &deadReckoned, &time, &direction, &speed, &distance,
                       &further);
    });
    return 0;
}
