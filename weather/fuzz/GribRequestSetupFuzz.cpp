// Fuzz target: "sdsetup.txt" read, written again and read back, and a request made from it.

#include "FuzzSupport.h"
#include "GribRequest.h"

// Parses arbitrary bytes as a request set-up, formats it, parses it again and traps if the time or
// field flags differ. It then builds a request from the indices of the set flags, counting only as
// many as there are known hours and field codes. The area texts come from the resolutions, and the
// smallest 32-bit value tests formatting at its extreme.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const GribRequestSetup setup = ParseGribRequestSetup(text);
    const GribRequestSetup again = ParseGribRequestSetup(FormatGribRequestSetup(setup));
    if (again.times != setup.times || again.fields != setup.fields) __builtin_trap();
    std::vector<int> times, fields;
    for (std::size_t i = 0; i < setup.times.size() && i < kGribRequestHours.size(); ++i)
        if (setup.times[i] != 0) times.push_back(static_cast<int>(i));
    for (std::size_t i = 0; i < setup.fields.size() && i < kGribRequestFieldCodes.size(); ++i)
        if (setup.fields[i] != 0) fields.push_back(static_cast<int>(i));
    FormatGribRequest(GribAreaText(setup.latResolution, false, 2), GribAreaText(setup.lonResolution, false, 3),
                      GribAreaText(-static_cast<long>(setup.latResolution), true, 3), GribAreaText(-2147483647L - 1, true, 3),
                      setup.latResolution, setup.lonResolution, times, fields);
    return 0;
}
