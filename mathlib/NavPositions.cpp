#include "NavPositions.h"

fineposition g_navPositions[kNavPositionCount];
std::atomic<fineposition*> g_currentPosition{&g_gpsPosition};
std::atomic<int32_t> g_positionOffsetLat{0};
std::atomic<int32_t> g_positionOffsetLon{0};
std::atomic<float> g_boatLength{0.0f};

void ResetNavPositions() {
    for (auto& p : g_navPositions) p = fineposition();
    g_currentPosition = &g_gpsPosition;
    g_positionOffsetLat = 0;
    g_positionOffsetLon = 0;
    g_boatLength = 0.0f;
}
