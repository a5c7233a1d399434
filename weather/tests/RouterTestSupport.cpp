#include "RouterTestSupport.h"

#include <cstdio>

#include "FloatValue.h"
#include "NavPositions.h"
#include "SplineTables.h"
#include "Waypoint.h"

void PrepareRouting(const TempDataFolder& data, int32_t boatLat, int32_t boatLon,
                    int32_t targetLat, int32_t targetLon) {
    data.CopySample("navpol.d");
    g_navPolar.Clear();
    g_navPolar.Load((data.Path() / "navpol.d").string());
    g_magVariation = 0.0f;
    ResetNavPositions();
    fineposition* boat = g_currentPosition.load();
    boat->SetLat(boatLat);
    boat->SetLon(boatLon);
    ResetNavWaypoint();
    g_navWaypoint.SetLat(targetLat);
    g_navWaypoint.SetLon(targetLon);
}

std::string PlanText(int steps, float firstHeading, const std::vector<std::string>& wind,
                     int currentMode, const std::vector<std::string>& current,
                     const std::string& keys, int step) {
    char head[160];
    std::snprintf(head, sizeof head, "0\n1240615 1200 %d %d\n%03.0f 05 5\n\n%d\n", step, steps,
                  firstHeading, static_cast<int>(wind.size()));
    std::string text = head;
    for (const auto& w : wind) text += w + "\n";
    text += "\n" + std::to_string(currentMode) + " " + std::to_string(current.size()) + "\n";
    for (const auto& c : current) text += c + "\n";
    return text + keys;
}
