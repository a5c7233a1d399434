// Fuzz target: the rate-of-turn table "RateofTurn.d", loaded and looked up across and beyond its
// rows in both directions.

#include "FuzzSupport.h"
#include "ManoeuvreTable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzFile("RateofTurn.d", data, size);
    ManoeuvreTable table;
    if (!table.Load("\\RateofTurn.d")) return 0;
    for (float x : {-1e30f, -5.0f, 0.0f, 2.5f, 7.0f, 15.0f, 1e30f, 3.0f, -1.0f}) table.Lookup(x);
    return 0;
}
