#pragma once
// The once-a-second sailing figures the NMEA driver derives from apparent wind, boat speed and
// heading. Angles in degrees, speeds in knots.

/// Heel estimated from the apparent wind: 0 unless |a| > 1 and s > 1; limited to 40 degrees,
/// with the sign of a (positive for a = 0). heelMaximumDeg scales the curve.
float HeelFromWind(float apparentAngleDeg, float apparentSpeedKn, float heelMaximumDeg);
/// Leeway from heel: heel x coefficient / v^2 when v >= 1 and |heel| >= 1, else 0; limited to
/// [-10, 10] degrees.
float LeewayFromHeel(float heelDeg, float boatSpeedKn, float coefficient);
/// The apparent wind angle as the masthead sees it on a heeled boat, brought back to the
/// horizontal; unchanged when |a| <= 10 or |a| >= 170.
float CorrectWindAngleForHeel(float apparentAngleDeg, float heelDeg);
