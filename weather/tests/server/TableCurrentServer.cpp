// A current server for the tests: answers the current of the first box of its table that holds
// the place, status 3 outside every box, and keeps the last query for the test to read.

#include "CurrentServer.h"

namespace {

struct Box {
    double latMin, latMax, lonMin, lonMax;
    float rate, direction;
};
constexpr Box kTable[] = {
    {50.0, 51.0, -2.0, -1.0, 1.0f, 90.0f},
    {50.0, 51.0, -1.0, 0.0, 2.5f, 225.0f},
};

CurrentServerQuery g_last{};

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int16_t OKCURRENT(const CurrentServerQuery* query,
                                                         CurrentServerAnswer* answer) {
    g_last = *query;
    for (const Box& b : kTable)
        if (query->latitude >= b.latMin && query->latitude < b.latMax &&
            query->longitude >= b.lonMin && query->longitude < b.lonMax) {
            answer->rate = b.rate;
            answer->direction = b.direction;
            return 0;
        }
    return 3;
}

__attribute__((visibility("default"))) void LastQuery(CurrentServerQuery* out) { *out = g_last; }
}
