#pragma once
// Tidal diamonds and tide ports. The diamonds ("diamonds.d" in the data folder) give the tidal
// stream in areas of the chart; the tide ports ("tides.d") give heights. This first cut keeps the
// loaders' place in start-up and shut-down and the calendar arithmetic of the stream lookup;
// reading the two files comes with the tides module.

#include <atomic>
#include <cstdint>

/// Number of diamond areas loaded; 0 when "diamonds.d" is missing.
extern std::atomic<int16_t> g_tideAreaCount;

/// Reads "diamonds.d" of the data folder into the area table.
void LoadTidalDiamonds();
/// Reads "tides.d" into the tide-port list, freeing an older list first.
void LoadTidePorts();
void FreeTidePorts();
void FreeTidalDiamonds();

/// Minutes from the start of 1900 to the start of a day. years: years since 1900 (a value below
/// 90 counts 100 more, so 0 to 89 mean 2000 to 2089); month 0 to 11; day 1 to 31. Every fourth
/// year is a leap year.
int32_t DateToMinutes(int32_t years, int32_t month, int32_t day);

/// The tidal stream at a time (minutes as DateToMinutes plus the time of day) and a place
/// (1/360000 degree units) as north and east components in knots. Returns 0 when an area holds
/// the point, 5 with both components 0 when none does.
int TidalStreamAt(int32_t minutes, int32_t longitude, int32_t latitude, float out[2]);
