// Fuzz target: the tidal diamonds file "diamonds.d" (binary), loaded beside a sound tide-port
// file, and the tidal stream looked up at every diamond, at the corners and middle of every
// area and of every triangle's box, and at a place taken from the input's last eight bytes.

#include <cstring>

#include "FuzzSupport.h"
#include "TideTables.h"

namespace {

// Port 1 with three high waters on 5 January 2026 and the days after.
constexpr const char kTides[] =
    "  1 Port  6.7  5.3 260105\n"
    " 0600 1830 0700\n"
    "  6.7  5.3  6.0\n"
    "\n"
    "=================================================\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool prepared = [] {
        FuzzFile("tides.d", reinterpret_cast<const std::uint8_t*>(kTides), sizeof kTides - 1);
        LoadTidePorts();
        return true;
    }();
    (void)prepared;
    FuzzFile("diamonds.d", data, size);
    LoadTidalDiamonds();
    const int32_t t = DateToMinutes(126, 0, 5) + 600;
    float out[2];
    auto at = [&](int64_t lon, int64_t lat) {
        if (lon < INT32_MIN || lon > INT32_MAX || lat < INT32_MIN || lat > INT32_MAX) return;
        for (int32_t minutes : {t, t + 300, t + 2000, t - 10000})
            TidalStreamAt(minutes, static_cast<int32_t>(lon), static_cast<int32_t>(lat), out);
    };
    for (const TideArea& a : g_tideAreas) {
        for (const TidalDiamond& d : a.diamonds) {
            at(d.lon, d.lat);
            at(int64_t{d.lon} + 1, int64_t{d.lat} - 1);
        }
        at(a.lonMin, a.latMin);
        at(a.lonMax, a.latMax);
        at((int64_t{a.lonMin} + a.lonMax) / 2, (int64_t{a.latMin} + a.latMax) / 2);
        for (const TriangleNode& n : a.nodes)
            at((int64_t{n.lonMin} + n.lonMax) / 2, (int64_t{n.latMin} + n.latMax) / 2);
    }
    if (size >= 8) {
        int32_t lonLat[2];
        std::memcpy(lonLat, data + size - 8, 8);
        at(lonLat[0], lonLat[1]);
    }
    FreeTidalDiamonds();
    return 0;
}
