// Fuzz target: answer lines of the KRX instrument at the end of a calibration run, one per input
// line ("K count log" and its line end).

#include <string_view>

#include "BoatSpeedCalibration.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        end = end == std::string_view::npos ? text.size() : end + 1;
        ParseKrxRunLine(text.substr(start, end - start));
        start = end;
    }
    return 0;
}
