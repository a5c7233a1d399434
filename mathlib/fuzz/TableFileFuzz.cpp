// Fuzz target: a polar or adjustment table file ("navpol.d", "adjwa.d", "adjvt.d"...) loaded as
// each of the three kinds of table, then read at a spread of angles and wind speeds.

#include "FuzzSupport.h"
#include "SplineTables.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto file = FuzzFile("table.d", data, size).string();
    PolarTable polar;
    AngleAdjustTable angle;
    SpeedAdjustTable speed;
    for (SplineTable* table : {static_cast<SplineTable*>(&polar), static_cast<SplineTable*>(&angle),
                               static_cast<SplineTable*>(&speed)}) {
        table->Load(file);
        table->Validate();
        for (float a : {-720.0f, -45.0f, 0.0f, 37.5f, 90.0f, 180.0f, 359.0f, 1e9f})
            for (float w : {-1.0f, 0.0f, 6.0f, 25.0f, 1e9f}) table->ValueAt(a, w);
        float optimumAngle = 0, value = 0;
        for (float w : {0.0f, 8.0f, 1e9f}) {
            table->OptimumAt(1, w, &optimumAngle, &value);
            table->OptimumAt(2, w, &optimumAngle, &value);
        }
    }
    return 0;
}
