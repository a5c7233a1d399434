#pragma once
// Dead reckoning, once a second as the first step of the performance update: the dead-reckoned
// positions move by the boat's speed and course through the water, the estimated position also
// by the current in use; the man-overboard bearing and range (40, 41) are refreshed; and, while
// the GPS fix is the position in use, the current is measured (34, 35; sent to the KRX when it
// is the current in use). Every "current update" period the estimated and dead-reckoned
// positions go back to the GPS fix.

/// The once-a-second step. The first call only starts the clock; calls within the same wall
/// second do nothing.
void DeadReckoningUpdate();
