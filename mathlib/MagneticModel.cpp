/*
 * Evaluates a spherical-harmonic geomagnetic model read from a coefficient file, giving
 * declination, inclination, total intensity and grid variation for a place and date. Init builds a
 * complete model in a local and only then copies it over the single global model. Compute keeps
 * place, longitude and date terms in that global model and recomputes only those whose inputs
 * changed since the last successful call, so all callers share one cache. VariationAt passes
 * wall-clock time and a position in 1/360000 degree units to Compute.
 */
#include "MagneticModel.h"

#include "Clock.h"
#include "CNumbers.h"
#include "DataFolder.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

// Every table is indexed 0 to 12, so file lines of higher degree are skipped.
constexpr int kMaxOrder = 12;
constexpr int kSize = kMaxOrder + 1;

// WGS 84 ellipsoid and the model's reference radius (km).
constexpr double kA = 6378.137;
constexpr double kB = 6356.7523142;
constexpr double kRe = 6371.2;
constexpr double kA2 = kA * kA;
constexpr double kB2 = kB * kB;
// Differences of the squared and fourth-power semi-axes, used by the geodetic-to-spherical
// conversion.
constexpr double kC2 = kA2 - kB2;
constexpr double kA4 = kA2 * kA2;
constexpr double kB4 = kB2 * kB2;
constexpr double kC4 = kA4 - kB4;
constexpr double kDegToRad = 3.14159265358979323846 / 180.0;

// The model and the intermediate values of the last evaluation. c[m][n] holds g(n, m) and
// c[n][m-1] holds h(n, m), both unnormalised; cd the same for the yearly changes.
struct Model {
    bool loaded = false;
    double epoch = 0.0;
    std::string name;
    double c[kSize][kSize] = {};
    double cd[kSize][kSize] = {};
    // k[m][n] = ((n-1)^2 - m^2) / ((2n-1)(2n-3)), the constant of the three-term Legendre
    // recursion.
    double k[kSize][kSize] = {};
    // fn[n] = n + 1 and fm[n] = n, the factors of the radial and east sums.
    double fn[kSize] = {};
    double fm[kSize] = {};

    // Cached evaluation state (-1000: nothing computed yet).
    double otime = -1000.0, oalt = -1000.0, olat = -1000.0, olon = -1000.0;
    // Coefficients moved to the evaluation date, in the same layout as c.
    double tc[kSize][kSize] = {};
    double p[kSize][kSize] = {};   // p[m][n]
    double dp[kSize][kSize] = {};  // dp[m][n]
    // sin and cos of m times the longitude, built from index 1 by angle addition.
    double sp[kSize] = {};
    double cp[kSize] = {};
    // The east-component recursion used only where st is 0.
    double pp[kSize] = {};
    // ct and st are cos and sin of the geocentric colatitude, r the geocentric radius in km; ca
    // and sa rotate spherical components to geodetic ones.
    double ct = 0.0, st = 0.0, r = 0.0, ca = 0.0, sa = 0.0;
};

Model g_model;

// Marks every cached input as unset and seeds degree 0 (P = 1, sin 0 = 0, cos 0 = 1), so the next
// Compute recomputes its place, longitude and date terms.
void ResetCache(Model& m) {
    m.otime = m.oalt = m.olat = m.olon = -1000.0;
    for (auto& row : m.p)
        for (double& v : row) v = 0.0;
    for (auto& row : m.dp)
        for (double& v : row) v = 0.0;
    m.p[0][0] = 1.0;
    m.sp[0] = 0.0;
    m.cp[0] = 1.0;
    m.pp[0] = 1.0;
}

// Reads the coefficient file into model; false when it holds no epoch or no coefficient.
bool ReadCoefficients(std::ifstream& in, Model& model) {
    std::string line;
    // The first line holds the epoch and an optional name of up to 31 characters; without an epoch
    // the load fails.
    if (!std::getline(in, line)) return false;
    float epoch = 0.0f;
    char name[32] = {};
    if (CSscanf(line.c_str(), "%f%31s", &epoch, name) < 1 || !std::isfinite(epoch))
        return false;
    model.epoch = epoch;
    model.name = name;
    int read = 0;
    while (std::getline(in, line)) {
        // A line starting with 9999 ends the coefficients, and nothing after it is read.
        if (line.compare(0, 4, "9999") == 0) break;
        int n = 0;
        int m = 0;
        float g = 0.0f, h = 0.0f, dg = 0.0f, dh = 0.0f;
        // Lines without all six numbers are skipped, not treated as errors.
        if (CSscanf(line.c_str(), "%d%d%f%f%f%f", &n, &m, &g, &h, &dg, &dh) != 6) continue;
        // Degree and order outside the model's tables are not stored.
        if (n < 1 || n > kMaxOrder || m < 0 || m > n) continue;
        if (!std::isfinite(g) || !std::isfinite(h) || !std::isfinite(dg) || !std::isfinite(dh))
            continue;
        // Example: n = 2, m = 1 stores g at c[1][2] and h at c[2][0]; for m = 0 there is no h.
        model.c[m][n] = g;
        model.cd[m][n] = dg;
        if (m != 0) {
            model.c[n][m - 1] = h;
            model.cd[n][m - 1] = dh;
        }
        // A repeated (n, m) line overwrites the earlier one and is counted again.
        ++read;
    }
    return read > 0;
}

// Schmidt semi-normalised to unnormalised coefficients, and the recursion constants.
void Normalise(Model& model) {
    double snorm[kSize][kSize] = {};  // snorm[m][n]
    snorm[0][0] = 1.0;
    model.fm[0] = 0.0;
    for (int n = 1; n <= kMaxOrder; ++n) {
        // snorm(0, n) = snorm(0, n-1) x (2n-1)/n gives 1, 1, 1.5, 2.5 for n = 0 to 3.
        snorm[0][n] = snorm[0][n - 1] * static_cast<double>(2 * n - 1) / static_cast<double>(n);
        // j is 2 only for the m = 1 step. Example: n = 1 gives flnmj = 1 x 2 / 2 = 1, so
        // snorm[1][1] = 1.
        int j = 2;
        for (int m = 0; m <= n; ++m) {
            model.k[m][n] = static_cast<double>((n - 1) * (n - 1) - m * m) /
                            static_cast<double>((2 * n - 1) * (2 * n - 3));
            if (m > 0) {
                const double flnmj =
                    static_cast<double>((n - m + 1) * j) / static_cast<double>(n + m);
                snorm[m][n] = snorm[m - 1][n] * std::sqrt(flnmj);
                j = 1;
                // h is scaled by the same factor as the g of equal degree and order.
                model.c[n][m - 1] *= snorm[m][n];
                model.cd[n][m - 1] *= snorm[m][n];
            }
            model.c[m][n] *= snorm[m][n];
            model.cd[m][n] *= snorm[m][n];
        }
        model.fn[n] = static_cast<double>(n + 1);
        model.fm[n] = static_cast<double>(n);
    }
    // The loop gives k[1][1] = (0 - 1) / (1 x -1) = 1; it is set to 0.
    model.k[1][1] = 0.0;
}

}  // namespace

// Returns -1 when the file is missing or holds no epoch or coefficient, and then g_model is left
// unchanged.
int MagneticModel::Init() {
    std::ifstream in(DataFile("wmm.d"), std::ios::binary);
    if (!in) return -1;
    Model model;
    if (!ReadCoefficients(in, model)) return -1;
    Normalise(model);
    ResetCache(model);
    model.loaded = true;
    g_model = model;
    return 0;
}

bool MagneticModel::Loaded() { return g_model.loaded; }

// Afterwards Compute and VariationAt return -1 until Init succeeds again.
void MagneticModel::Reset() { g_model = Model{}; }

int MagneticModel::Compute(float altitudeKm, float latitude, float longitude, float year,
                           float* declination, float* inclination, float* totalIntensity,
                           float* gridVariation) {
    Model& md = g_model;
    if (!md.loaded) return -1;
    const double time = year;
    const double alt = altitudeKm;
    const double glat = latitude;
    const double glon = longitude;
    if (!std::isfinite(time) || !std::isfinite(alt) || !std::isfinite(glat) ||
        !std::isfinite(glon))
        return -1;
    // Years since the epoch. Example: with epoch 2020, 2030 is refused at first; after a success
    // at 2022, otime is non-negative and 2030 is extrapolated along cd.
    const double dt = time - md.epoch;
    // Until one evaluation has succeeded, only the model's own five years are accepted.
    if (md.otime < 0.0 && (dt < 0.0 || dt > 5.0)) return -1;

    const double rlon = glon * kDegToRad;
    const double rlat = glat * kDegToRad;
    const double srlon = std::sin(rlon);
    const double srlat = std::sin(rlat);
    const double crlon = std::cos(rlon);
    const double crlat = std::cos(rlat);
    const double srlat2 = srlat * srlat;
    const double crlat2 = crlat * crlat;
    // Index 1 is written on every call; higher orders are rebuilt only when the longitude changes.
    md.sp[1] = srlon;
    md.cp[1] = crlon;

    // Longitude does not enter the radius or the Legendre functions, so only altitude and latitude
    // trigger this part.
    const bool newPlace = alt != md.oalt || glat != md.olat;
    if (newPlace) {
        // Geodetic to spherical coordinates.
        const double q = std::sqrt(kA2 - kC2 * srlat2);
        const double q1 = alt * q;
        const double q2 = ((q1 + kA2) / (q1 + kB2)) * ((q1 + kA2) / (q1 + kB2));
        md.ct = srlat / std::sqrt(q2 * crlat2 + srlat2);
        // fmax keeps rounding from taking the root of a small negative number.
        md.st = std::sqrt(std::fmax(0.0, 1.0 - md.ct * md.ct));
        const double r2 = alt * alt + 2.0 * q1 + (kA4 - kC4 * srlat2) / (q * q);
        md.r = std::sqrt(r2);
        const double d = std::sqrt(kA2 * crlat2 + kB2 * srlat2);
        // ca and sa are the cosine and sine of the angle between the geodetic and the geocentric
        // vertical.
        md.ca = (alt + d) / md.r;
        md.sa = kC2 * crlat * srlat / (md.r * d);
    }
    if (glon != md.olon) {
        for (int m = 2; m <= kMaxOrder; ++m) {
            md.sp[m] = md.sp[1] * md.cp[m - 1] + md.cp[1] * md.sp[m - 1];
            md.cp[m] = md.cp[1] * md.cp[m - 1] - md.sp[1] * md.sp[m - 1];
        }
    }

    const double ct = md.ct;
    const double st = md.st;
    // ar starts at (Re/r)^2 and is multiplied once per degree, so degree n uses (Re/r)^(n+2).
    const double aor = kRe / md.r;
    double ar = aor * aor;
    double br = 0.0, bt = 0.0, bp = 0.0, bpp = 0.0;
    for (int n = 1; n <= kMaxOrder; ++n) {
        ar *= aor;
        for (int m = 0; m <= n; ++m) {
            // Unnormalised associated Legendre functions and their derivatives.
            if (newPlace) {
                // Diagonal step: P(n, n) = st x P(n-1, n-1), and dP follows by the product rule.
                if (n == m) {
                    md.p[m][n] = st * md.p[m - 1][n - 1];
                    md.dp[m][n] = st * md.dp[m - 1][n - 1] + ct * md.p[m - 1][n - 1];
                } else if (n == 1 && m == 0) {
                    md.p[m][n] = ct * md.p[m][n - 1];
                    md.dp[m][n] = ct * md.dp[m][n - 1] - st * md.p[m][n - 1];
                } else if (n > 1) {
                    // P(m, n-2) does not exist for m > n-2; zeroing it leaves only the first term
                    // of the recursion.
                    if (m > n - 2) {
                        md.p[m][n - 2] = 0.0;
                        md.dp[m][n - 2] = 0.0;
                    }
                    md.p[m][n] = ct * md.p[m][n - 1] - md.k[m][n] * md.p[m][n - 2];
                    md.dp[m][n] =
                        ct * md.dp[m][n - 1] - st * md.p[m][n - 1] - md.k[m][n] * md.dp[m][n - 2];
                }
            }
            // Coefficients at the date.
            if (time != md.otime) {
                // Coefficients change linearly with dt years.
                md.tc[m][n] = md.c[m][n] + dt * md.cd[m][n];
                if (m != 0) md.tc[n][m - 1] = md.c[n][m - 1] + dt * md.cd[n][m - 1];
            }
            // Terms of the spherical-harmonic sums.
            const double par = ar * md.p[m][n];
            double temp1 = 0.0;
            double temp2 = 0.0;
            // m = 0 has no h term, and sp[0] is 0.
            if (m == 0) {
                temp1 = md.tc[m][n] * md.cp[m];
                temp2 = md.tc[m][n] * md.sp[m];
            } else {
                temp1 = md.tc[m][n] * md.cp[m] + md.tc[n][m - 1] * md.sp[m];
                temp2 = md.tc[m][n] * md.sp[m] - md.tc[n][m - 1] * md.cp[m];
            }
            // bt, bp and br are the sums for the colatitude, east and radial components.
            bt -= ar * temp1 * md.dp[m][n];
            bp += md.fm[m] * temp2 * par;
            br += md.fn[n] * temp1 * par;
            // At a geographic pole the east component comes from its own recursion.
            if (st == 0.0 && m == 1) {
                if (n == 1)
                    md.pp[n] = md.pp[n - 1];
                else
                    md.pp[n] = ct * md.pp[n - 1] - md.k[m][n] * md.pp[n - 2];
                bpp += md.fm[m] * temp2 * ar * md.pp[n];
            }
        }
    }
    // Away from a pole the east sum still carries a factor 1/sin of the colatitude; at a pole bpp
    // replaces it.
    bp = st == 0.0 ? bpp : bp / st;

    // Spherical to geodetic components: north, east, down.
    const double bx = -bt * md.ca - br * md.sa;
    const double by = bp;
    const double bz = bt * md.sa - br * md.ca;
    const double bh = std::sqrt(bx * bx + by * by);
    // Declination is atan2(east, north) in degrees, east positive.
    const double dec = std::atan2(by, bx) / kDegToRad;
    *declination = static_cast<float>(dec);
    *inclination = static_cast<float>(std::atan2(bz, bh) / kDegToRad);
    *totalIntensity = static_cast<float>(std::sqrt(bh * bh + bz * bz));

    // Grid variation is given only at latitude 55 or more either way; below that it stays -999.
    // Example: latitude 60, longitude -179 and declination 10 give 189, then -171.
    double gv = -999.0;
    if (std::fabs(glat) >= 55.0) {
        gv = glat > 0.0 ? dec - glon : dec + glon;
        if (gv > 180.0) gv -= 360.0;
        if (gv < -180.0) gv += 360.0;
    }
    *gridVariation = static_cast<float>(gv);

    // The cache inputs are recorded only after a successful evaluation.
    md.otime = time;
    md.oalt = alt;
    md.olat = glat;
    md.olon = glon;
    return 0;
}

// Example: 15768000 seconds is half of the 365-day year 1970, giving 1970.5; floor keeps times
// before 1970 in their own year.
double MagneticModel::DecimalYear(int64_t secondsSince1970) {
    using namespace std::chrono;
    const sys_seconds t{seconds{secondsSince1970}};
    const sys_days day = floor<days>(t);
    const year_month_day ymd{day};
    const sys_days startOfYear{ymd.year() / January / 1};
    const int64_t intoYear = (t - sys_seconds{startOfYear}).count();
    const double secondsInYear = ymd.year().is_leap() ? 31622400.0 : 31536000.0;
    return static_cast<int>(ymd.year()) + static_cast<double>(intoYear) / secondsInYear;
}

int MagneticModel::VariationAt(int32_t latitude, int32_t longitude, float* variation) {
    if (!g_model.loaded) return -1;
    // 360000 units per degree: 18000000 gives 50.0.
    const float lat = static_cast<float>(latitude / 360000.0);
    const float lon = static_cast<float>(longitude / 360000.0);
    const float year = static_cast<float>(DecimalYear(WallSeconds()));
    float inclination = 0.0f;
    float intensity = 0.0f;
    float grid = 0.0f;
    // Evaluated at sea level; only the declination is passed back, and the other outputs are
    // discarded.
    return Compute(0.0f, lat, lon, year, variation, &inclination, &intensity, &grid);
}
