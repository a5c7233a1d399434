#pragma once
// What the router tests share: a plan written into a temporary data folder, the sample
// navigation polar, the boat and the target, and a chart host with a plain projection and a
// land mask of window rectangles.
#include <optional>
#include <string>
#include <vector>

#include "IsochroneRouter.h"
#include "TestSupport.h"

/// x = longitude in minutes, y = minus latitude in minutes (1 pixel per nautical mile of
/// latitude); land is any pixel inside one of the mask's rectangles, and, when the picture is
/// bounded, inside the picture.
class MaskHost : public RouterHost {
public:
    using Box = PixelRect;
    void ToScreen(const position& p, int* x, int* y) override {
        *x = p.Lon() / 6000;
        *y = -p.Lat() / 6000;
    }
    bool IsLandAt(int x, int y) override {
        if (picture && !picture->Contains(x, y)) {
            ++offPicture;
            return false;
        }
        for (const Box& b : land)
            if (b.Contains(x, y)) return true;
        return false;
    }
    std::optional<PixelRect> LandPictureRect() override { return picture; }
    void FrontDone(int k) override { fronts.push_back(k); }
    void RouteFound() override { ++routes; }
    std::vector<Box> land;
    std::optional<PixelRect> picture;
    long offPicture = 0;  ///< land tests of pixels off the picture
    std::vector<int> fronts;
    int routes = 0;
};

/// The sample polar as the navigation polar, no magnetic variation, the boat at (lat, lon) and
/// the active waypoint at the target; every count in 1/360000 degree.
void PrepareRouting(const TempDataFolder& data, int32_t boatLat, int32_t boatLon,
                    int32_t targetLat, int32_t targetLon);
/// A plan of the leg from the boat: default timing (30-minute steps), the given steps, heading
/// fan and tables ("time speed direction" lines), current mode and extra key lines.
std::string PlanText(int steps, float firstHeading, const std::vector<std::string>& wind,
                     int currentMode, const std::vector<std::string>& current,
                     const std::string& keys = {}, int step = 30);

/// The route's nodes from the start to its end, along the parent links (its line is drawn through
/// the fillers of a front too).
std::vector<position> RoutePositions(const IsochroneRouter& r);
/// How near the route passes each mark in turn (nautical miles): the places on the route's
/// straight lines between its nodes, each no earlier along the route than the one of the mark
/// before, that pass the marks nearest in all (the least sum of distances).
std::vector<double> ApproachesInOrder(const std::vector<position>& route,
                                      const std::vector<position>& marks);
/// Figures for a test's message: "0.012, 0.5, 0.3".
std::string ListText(const std::vector<double>& values);
