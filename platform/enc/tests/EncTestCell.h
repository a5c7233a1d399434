#pragma once
// A small chart cell off Hanko for the chart library's tests: one object of each kind the
// layers switch, each in a place of its own.

#include <string>
#include <vector>

#include "EncCell.h"

namespace enc::testcell {

constexpr int kScale = 50000;  // level 4
constexpr double kSouth = 59.80, kNorth = 59.90, kWest = 23.00, kEast = 23.30;

// Where the tests look.
constexpr GeoPoint kLandInside{59.875, 23.025};
constexpr GeoPoint kContourPoint{59.82, 23.15};
constexpr GeoPoint kBuoy{59.85, 23.15};
constexpr GeoPoint kLandmark{59.865, 23.12};
constexpr GeoPoint kLight{59.87, 23.22};
constexpr GeoPoint kSounding{59.835, 23.26};
constexpr GeoPoint kFogSignal{59.845, 23.08};
constexpr GeoPoint kSeabed{59.855, 23.24};

/// The objects of the cell.
std::vector<NewFeature> Features();
/// Writes the cell; fails the calling test on error.
void Write(const std::string& path);

}  // namespace enc::testcell
