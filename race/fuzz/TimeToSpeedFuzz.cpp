// Fuzz target: the time-to-speed table "TimetoSpeed.d", loaded (each time turned into a rate)
// and looked up across and beyond its rows.

#include "FuzzSupport.h"
#include "ManoeuvreTable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzFile("TimetoSpeed.d", data, size);
    TimeToSpeedTable table;
    if (!table.Load("\\TimetoSpeed.d")) return 0;
    for (float x : {0.0f, 30.0f, 90.0f, 180.0f, 270.0f, -90.0f, 45.0f}) table.Lookup(x);
    return 0;
}
