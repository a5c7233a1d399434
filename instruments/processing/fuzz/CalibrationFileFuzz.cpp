// Fuzz target: one file read both as a calibration function (linear kinds and expressions with
// tables, constants and variables) and as a damping filter, then evaluated, adjusted and stepped.

#include "CalibrationFunction.h"
#include "DampingFilter.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto file = FuzzFile("fuzz.cal", data, size);
    {
        CalibrationFunction calibration(file, 1);
        for (float x : {-1e30f, -180.0f, -1.0f, 0.0f, 0.5f, 45.0f, 359.9f, 1e30f})
            calibration.Evaluate(x);
        float value = 0;
        for (int kind = 0; kind <= 3; ++kind) calibration.GetValue(&value, kind, 1);
        calibration.ReadText();
    }
    FuzzFile("fuzz.cal", data, size);  // as it was, whatever the calibration rewrote
    {
        DampingFilter filter(file, 1);
        for (float x : {0.0f, 10.0f, -10.0f, 350.0f, 1e30f, 5.0f}) filter.Filter(x);
        float parameter = 0;
        filter.GetParameter(&parameter);
        filter.ReadText();
    }
    return 0;
}
