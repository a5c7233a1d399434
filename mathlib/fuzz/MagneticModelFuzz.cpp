// Fuzz target: the magnetic model's coefficient file "wmm.d", loaded and evaluated at the poles,
// the equator and a few dates.

#include "FuzzSupport.h"
#include "MagneticModel.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzFile("wmm.d", data, size);
    MagneticModel::Reset();
    if (MagneticModel::Init() != 0) return 0;
    float declination, inclination, intensity, grid;
    for (float lat : {-90.0f, -60.0f, 0.0f, 59.85f, 90.0f})
        for (float year : {2020.0f, 2025.5f, 2031.0f})
            MagneticModel::Compute(0.0f, lat, 23.4f, year, &declination, &inclination, &intensity,
                                   &grid);
    float variation;
    MagneticModel::VariationAt(21546000, 8424000, &variation);
    return 0;
}
