#pragma once
// The program's position records, the position settings of the bow position, and the bow
// position of a GPS fix.
//
// The records are written by the drivers (GPS fix, other boat) and the once-a-second update
// (dead reckoning) and read by every thread; each latitude, longitude and remainder is one
// atomic 32-bit value.

#include <atomic>
#include <cstdint>

#include "FinePosition.h"

constexpr int kNavPositionCount = 6;
/// The six records, in this order.
extern fineposition g_navPositions[kNavPositionCount];
/// Own boat dead-reckoned since the man-overboard reset.
inline fineposition& g_mobDrPosition = g_navPositions[0];
/// The man-overboard point.
inline fineposition& g_mobPosition = g_navPositions[1];
/// The other boat, from two-boat telemetry.
inline fineposition& g_otherBoatPosition = g_navPositions[2];
/// Own boat as last received from the GPS or the instruments.
inline fineposition& g_gpsPosition = g_navPositions[3];
/// The estimated position.
inline fineposition& g_estimatedPosition = g_navPositions[4];
/// The dead-reckoning position.
inline fineposition& g_drPosition = g_navPositions[5];

/// The record in use: g_gpsPosition or g_estimatedPosition.
extern std::atomic<fineposition*> g_currentPosition;

/// Offsets added to a GPS fix, in position units (navigation options; default 0).
extern std::atomic<int32_t> g_positionOffsetLat;
extern std::atomic<int32_t> g_positionOffsetLon;
/// The boat length the program starts with, feet, until "j_nav31.d" gives one.
inline constexpr float kInitialBoatLengthFt = 40.0f;
/// Boat length in feet ("Boatlength (ft)"); a fix is moved forward by it along the heading.
extern std::atomic<float> g_boatLength;

/// All records to 0, 0 with zero remainders, g_currentPosition to g_gpsPosition, offsets and
/// boat length to 0 (tests).
void ResetNavPositions();

/// Sets target's latitude and longitude to the bow position of the fix: the fix plus the
/// offsets, moved forward by g_boatLength along the true heading (variable 6, magnetic, made
/// true with g_magVariation). Without a heading value the fix is not moved forward. A
/// fineposition target keeps its remainders.
void BowPositionFrom(position& target, const position& fix);
/// The same from "leading,ddmm.mmmm,N,dddmm.mmmm,E" text: 1, or 0 with target unchanged when
/// the text does not parse.
int BowPositionFromNmea(position& target, const char* text);
