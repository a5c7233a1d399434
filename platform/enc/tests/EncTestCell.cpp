/*
 * Supplies the shared test cell. Features lists one object for each drawn class, at fixed spots
 * given in the header, and Write stores them with WriteCell at kScale.
 */
#include "EncTestCell.h"

#include <gtest/gtest.h>

namespace enc::testcell {
namespace {

// Builds a closed ring that runs from the south-west corner through the south-east, north-east and
// north-west corners and back to the first point.
std::vector<GeoPoint> Box(double s, double w, double n, double e) {
    return {{s, w}, {s, e}, {n, e}, {n, w}, {s, w}};
}

}  // namespace

std::vector<NewFeature> Features() {
    return {
        // The outer corners make the cell's extent the whole box.
        {"DEPARE", Geometry::Area, {Box(kSouth, kWest, kNorth, kEast)}, {{"DRVAL1", "20"}, {"DRVAL2", "50"}}, {}},
        {"DEPARE", Geometry::Area, {Box(59.83, 23.18, 59.84, 23.21)}, {{"DRVAL1", "3"}, {"DRVAL2", "5"}}, {}},
        {"LNDARE", Geometry::Area, {Box(59.86, 23.01, 59.89, 23.08)}, {{"OBJNAM", "Testholm"}}, {}},
        {"LAKARE", Geometry::Area, {Box(59.882, 23.05, 59.887, 23.07)}, {}, {}},
        {"DEPCNT", Geometry::Line, {{{59.82, 23.02}, {59.82, 23.28}}}, {{"VALDCO", "10"}}, {}},
        {"BOYLAT", Geometry::Point, {{kBuoy}}, {{"COLOUR", "3"}, {"BOYSHP", "2"}}, {}},
        {"LNDMRK", Geometry::Point, {{kLandmark}}, {{"OBJNAM", "Tower"}, {"COLOUR", "2"}}, {}},
        {"LIGHTS", Geometry::Point, {{kLight}}, {{"COLOUR", "4"}, {"SECTR1", "180"}, {"SECTR2", "270"}}, {}},
        {"SOUNDG", Geometry::Point, {{kSounding}}, {}, {12.0}},
        {"FOGSIG", Geometry::Point, {{kFogSignal}}, {}, {}},
        {"SBDARE", Geometry::Point, {{kSeabed}}, {{"NATSUR", "4"}}, {}},
        {"WATTUR", Geometry::Area, {Box(59.835, 23.03, 59.845, 23.06)}, {}, {}},
        {"CTNARE", Geometry::Area, {Box(59.805, 23.22, 59.815, 23.27)}, {}, {}},
        {"NAVLNE", Geometry::Line, {{{59.895, 23.12}, {59.895, 23.18}}}, {}, {}},
    };
}

void Write(const std::string& path) {
    std::string error;
    // ASSERT_TRUE returns from Write only, so the caller keeps running after the failure has been
    // recorded.
    ASSERT_TRUE(WriteCell(path, kScale, Features(), error)) << error;
}

}  // namespace enc::testcell
