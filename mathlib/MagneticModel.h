#pragma once
// The World Magnetic Model: the earth's main field from the model's spherical-harmonic
// coefficients (degree and order up to 12, Schmidt semi-normalised), read from "wmm.d" in the
// data folder. The program keeps the magnetic variation current from it.
//
// "wmm.d" is the model's published coefficient file: a first line with the epoch (decimal year)
// and the model name, then one line per coefficient "n m g h dg dh" (degree, order, Gauss
// coefficients in nT and their yearly changes in nT/year), ended by a line beginning "9999".
//
// The model state is one shared set of values, loaded and evaluated on the user-interface thread.

#include <cstdint>

class MagneticModel {
public:
    /// Loads "wmm.d" from the data folder. 0 when loaded; -1 when the file cannot be opened or
    /// holds no model (the model then stays as it was).
    static int Init();
    /// The field at a place and date. altitudeKm above the WGS 84 ellipsoid, latitude and
    /// longitude in degrees (north and east positive), year a decimal year. Gives declination
    /// (degrees, east positive), inclination (degrees, down positive), total intensity (nT) and
    /// the grid variation (degrees in [-180, 180] at latitudes of 55 degrees or more north or
    /// south, else -999). Returns 0, or -1 when the model is not loaded or, before the first
    /// successful evaluation, the year lies before the epoch or more than 5 years after it.
    static int Compute(float altitudeKm, float latitude, float longitude, float year,
                       float* declination, float* inclination, float* totalIntensity,
                       float* gridVariation);
    /// The magnetic variation (degrees, east positive) at sea level at a position in 1/360000
    /// degree units, for the current UTC date; the result of Compute.
    static int VariationAt(int32_t latitude, int32_t longitude, float* variation);

    /// The decimal year of a time in seconds since 1970 UTC: the year plus the seconds since its
    /// start over the seconds in the year.
    static double DecimalYear(int64_t secondsSince1970);

    static bool Loaded();
    /// Forgets the model (tests).
    static void Reset();
};
