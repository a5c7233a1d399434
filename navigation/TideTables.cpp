#include "TideTables.h"

std::atomic<int16_t> g_tideAreaCount{0};

namespace {
constexpr int32_t kMinutesPerDay = 24 * 60;
constexpr int32_t kDaysBeforeMonth[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
constexpr int kNoArea = 5;
}  // namespace

void LoadTidalDiamonds() { g_tideAreaCount = 0; }
void LoadTidePorts() {}
void FreeTidePorts() {}
void FreeTidalDiamonds() { g_tideAreaCount = 0; }

int32_t DateToMinutes(int32_t years, int32_t month, int32_t day) {
    if (years < 90) years += 100;
    if (month < 0) month = 0;
    if (month > 11) month = 11;
    // Leap days of the whole years before this one (1900 counts as a leap year here, as the
    // every-fourth-year rule has it), then this year's own if it is past February.
    int32_t days = years * 365 + (years + 3) / 4 + kDaysBeforeMonth[month] + day - 1;
    if (years % 4 == 0 && month > 1) ++days;
    return days * kMinutesPerDay;
}

int TidalStreamAt(int32_t, int32_t, int32_t, float out[2]) {
    out[0] = 0;
    out[1] = 0;
    return kNoArea;
}
