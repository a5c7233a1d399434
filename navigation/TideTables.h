#pragma once
// Tidal diamonds and tide ports.
//
// The diamonds ("diamonds.d" in the data folder) tabulate the tidal stream at fixed points for
// each hour from six hours before to six hours after high water at a reference port, at springs
// and at neaps. The tide ports ("tides.d") list consecutive high waters of each reference port
// with their heights, which place a time against high water and scale it between neaps and
// springs. TidalStreamAt interpolates the stream at any place and time from the two.
//
// Tide times are local clock minutes from the start of 1900 (DateToMinutes plus the time of day).

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

/// Number of diamond areas loaded; 0 when there are none, which switches tidal streams off.
extern std::atomic<int16_t> g_tideAreaCount;

// ---- tidal diamonds -----------------------------------------------------------------------

/// One diamond: its reference port, place (1/360000 degree) and 13 hourly entries, each north
/// and east components at springs and at neaps in tenths of a knot.
struct TidalDiamond {
    int16_t port = 0;
    int32_t lon = 0;
    int32_t lat = 0;
    struct Entry {
        int8_t northSpring, northNeap, eastSpring, eastNeap;
    } hours[13] = {};
};
/// An edge between two diamonds of an area (indices into its diamonds).
struct DiamondEdge {
    int16_t first = 0;
    int16_t second = 0;
};
/// A triangle of three diamonds with its box and the children of the search tree (negative:
/// none). Levels alternate between longitude and latitude from the root, node 0.
struct TriangleNode {
    int16_t diamond[3] = {};
    int32_t lonMin = 0, lonMax = 0, latMax = 0, latMin = 0;
    int16_t low = -1, middle = -1, high = -1;
};
struct TideArea {
    std::string name;
    int32_t lonMin = 0, lonMax = 0, latMin = 0, latMax = 0;
    std::vector<TidalDiamond> diamonds;
    std::vector<DiamondEdge> edges;
    std::vector<TriangleNode> nodes;
};

/// The areas in file order.
extern std::vector<TideArea> g_tideAreas;

/// Parses the contents of a diamonds file: int16 area count, then each area (16-byte name, box
/// as lon min, lon max, lat min, lat max, then counted 70-byte diamonds, 4-byte edges and 28-byte
/// nodes), little-endian and packed. Areas whose counts run past the data, whose indices point
/// outside their lists, or that have no diamonds or no nodes are left out; reading stops at the
/// first area that runs past the data.
std::vector<TideArea> ParseTidalDiamonds(const std::vector<uint8_t>& bytes);

/// Reads "diamonds.d" of the data folder (areas and g_tideAreaCount); missing: no areas.
void LoadTidalDiamonds();
void FreeTidalDiamonds();

/// The tidal stream at a time (local minutes since 1900) and place (1/360000 degree), as north
/// and east components in knots. Returns 0 with the stream, or with out 0, 0: 1 a diamond's port
/// is not in the tables, 2 the time is before that port's first high water, 3 after its last,
/// 4 the triangle's diamonds lie on one line, 5 no area holds the point.
int TidalStreamAt(int32_t minutes, int32_t longitude, int32_t latitude, float out[2]);

// ---- tide ports -----------------------------------------------------------------------------

/// One reference port: its high waters as local minutes since 1900, ascending, each with its
/// spring/neap factor (height - MHWN) / (MHWS - MHWN).
struct TidePort {
    int16_t number = 0;
    std::vector<int32_t> times;
    std::vector<float> factors;
};

/// The ports, last block of the file first (a lookup takes the first with its number).
extern std::vector<TidePort> g_tidePorts;

/// Parses the text of a tide-port file into ports in lookup order (see g_tidePorts). Blocks with
/// MHWS equal to MHWN, or with no high waters, are left out.
std::vector<TidePort> ParseTidePorts(const std::vector<std::string>& lines);

/// (Re)loads "tides.d" of the data folder. When it cannot be read there are no ports and tidal
/// streams are switched off (g_tideAreaCount = 0).
void LoadTidePorts();
void FreeTidePorts();

/// Minutes from 1 January 1900 00:00 to the start of a day. years: years since 1900, a value
/// below 90 counting 100 more (0 to 89 are 2000 to 2089); month 0 to 11; day 1 to 31. February
/// has 29 days when years is divisible by 4.
int32_t DateToMinutes(int32_t years, int32_t month, int32_t day);
/// DateToMinutes of a start-day text "yymmdd"; a shorter text keeps the leading digits of
/// 1 August 1993 ("0815" is 15 August 1993), an empty or longer one is 1 August 1993.
int32_t DateTextToMinutes(const std::string& text);

/// Places a time against the high waters of a port: the hour index 0 to 12 from six hours before
/// high water, the fraction of that hour and the spring/neap factor. Returns 0, or 1 no such
/// port, 2 before its first high water, 3 after its last.
int LookupHighWater(int16_t port, int32_t minutes, int32_t* hour, float* fraction, float* factor);
