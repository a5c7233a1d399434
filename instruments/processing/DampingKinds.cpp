/*
 * Implements the filter kinds. Each is a DampingKind that reads its parameters from its file when
 * built and keeps its own state between steps. While m_start marks a start, a step seeds the state
 * from the input instead of filtering; the third-order and band-pass kinds do this for two steps.
 * Smoothing factors are stored per 0.2 s step and converted to and from seconds by FactorOfTime
 * and TimeOfFactor. SetParameter writes one new line to the file and returns non-zero only for
 * kinds whose new value takes effect by rereading the file. The bearing and relative-angle
 * variants take differences across the wrap point and bring results back into range.
 */
#include "DampingKinds.h"

#include <chrono>
#include <cmath>
#include <cstdio>

#include "AtomicFile.h"
#include "Clock.h"
#include "CNumbers.h"
#include "FloatValue.h"
#include "UiServices.h"

namespace {

/// The factor shown as the time constant T seconds at one step every 0.2 s; times of 0.2 s or
/// less mean no damping (factor 1).
float FactorOfTime(float t) { return t >= 0.21f ? 0.2f / t : 1.0f; }

/// The time constant of a factor; false for a factor of 0, which has none (it never moves).
bool TimeOfFactor(float k, float* out) {
    if (k == 0.0f) return false;
    *out = 0.2f / k;
    return true;
}

float Wrap(float v, AngleMode mode) {
    switch (mode) {
    case AngleMode::kBearing: return NormaliseBearing(v);
    case AngleMode::kRelAngle: return NormaliseRelAngle(v);
    default: return v;
    }
}
// A bearing of -30 gives fmod(-30, 360) = -30, then 330 after adding 360. A relative angle of 200
// gives -180 + fmod(380, 360) = -160.
double WrapD(double v, AngleMode mode) {
    if (mode == AngleMode::kPlain || !std::isfinite(v)) return v;
    const double lower = mode == AngleMode::kBearing ? 0.0 : -180.0;
    v = lower + std::fmod(v - lower, 360.0);
    // fmod keeps the sign of its first argument, so values below the lower bound come out below it
    // and need 360 added.
    if (v < lower) v += 360.0;
    if (v >= lower + 360.0) v -= 360.0;
    return v;
}
/// A difference brought into [-180, 180).
double Diff(double d) { return WrapD(d, AngleMode::kRelAngle); }

// Milliseconds of the clock's SteadyNow; only kind 15 uses them, to time direction reversals.
long long ProcessMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               GetClock().SteadyNow().time_since_epoch())
        .count();
}

/// Reads the parameters after the kind number with fmt ("%*d %f %f"...); the count read.
template <typename... T>
int ReadParameters(const std::filesystem::path& file, const char* fmt, T*... values) {
    std::FILE* f = std::fopen(file.c_str(), "r");
    if (!f) return 0;
    const int n = CFscanf(f, fmt, values...);
    std::fclose(f);
    // A failed read (EOF) counts as nothing read. Parameters not read keep the values they were
    // initialised with.
    return n < 0 ? 0 : n;
}

}  // namespace

bool DampingKind::WriteLine(const char* line) const { return WriteFileOrPost(m_fileName, line); }

// ---- kinds 1 to 3 ----

ExponentialFilter::ExponentialFilter(std::filesystem::path file, AngleMode mode)
    : DampingKind(std::move(file)), m_mode(mode) {
    ReadParameters(m_fileName, "%*d %f", &m_k);
}

int ExponentialFilter::GetParameter(float* out) { return TimeOfFactor(m_k, out) ? 1 : 0; }

int ExponentialFilter::SetParameter(float value) {
    // 2 s gives a factor of 0.1; 0.2 s or less gives 1, so the output follows the input.
    m_k = FactorOfTime(value);
    const int kind = m_mode == AngleMode::kPlain ? 1 : (m_mode == AngleMode::kBearing ? 2 : 3);
    char line[64];
    CSnprintf(line, sizeof line, "%d  %8.4f\n", kind, m_k);
    WriteLine(line);
    // The new factor already applies to the next step, so no rebuild is asked for.
    return 0;
}

float ExponentialFilter::Filter(float x) {
    if (m_start & 1) {
        m_start = 0;
        m_y = x;
        return x;
    }
    if (m_mode == AngleMode::kPlain) {
        m_y = m_y + (x - m_y) * m_k;
    } else {
        float d = x - m_y;
        // The difference is brought into [-180, 180) so the output turns the short way: from 350
        // towards 10 it moves by +20, not -340.
        if (std::isfinite(d)) d = d - 360.0f * std::floor((d + 180.0f) / 360.0f);
        m_y = Wrap(m_y + d * m_k, m_mode);
    }
    return m_y;
}

// ---- kind 4 ----

AlphaBetaFilter::AlphaBetaFilter(std::filesystem::path file) : DampingKind(std::move(file)) {
    ReadParameters(m_fileName, "%*d %f %f", &m_k1, &m_k2);
}

float AlphaBetaFilter::Filter(float x) {
    if (m_start & 1) {
        m_start = 0;
        m_y = x;
        m_rate = 0;
        return x;
    }
    // Predicts with the last rate, then corrects both value and rate by the prediction error,
    // scaled by k1 and k2.
    const float p = m_y + m_rate;
    const float e = x - p;
    m_rate = m_rate + e * m_k2;
    m_y = p + e * m_k1;
    return m_y;
}

// ---- kind 5 ----

TwoRateDifferenceFilter::TwoRateDifferenceFilter(std::filesystem::path file)
    : DampingKind(std::move(file)) {
    ReadParameters(m_fileName, "%*d %f %f", &m_k1, &m_k2);
}

// Only the second factor is shown and set; the first is written back as it was.
int TwoRateDifferenceFilter::GetParameter(float* out) { return TimeOfFactor(m_k2, out) ? 1 : 0; }

int TwoRateDifferenceFilter::SetParameter(float value) {
    m_k2 = FactorOfTime(value);
    char line[80];
    CSnprintf(line, sizeof line, "5  %8.4f %8.4f\n", m_k1, m_k2);
    WriteLine(line);
    return 0;
}

float TwoRateDifferenceFilter::Filter(float x) {
    if (m_start & 1) {
        m_start = 0;
        m_s1 = m_s2 = x;
        // Both averages start equal, so the first output is 0; after that the output is the gap
        // between a k1 and a k2 exponential average.
        return 0.0f;
    }
    m_s1 = m_s1 + (x - m_s1) * m_k1;
    m_s2 = m_s2 + (x - m_s2) * m_k2;
    return m_s1 - m_s2;
}

// ---- kinds 6, 16, 17 ----

MovingAverageFilter::MovingAverageFilter(std::filesystem::path file, int kind)
    : DampingKind(std::move(file)), m_kind(kind) {
    ReadParameters(m_fileName, "%*d %d", &m_n);
    // A window of no samples (or fewer) has no mean: take the latest sample.
    if (m_n < 1) m_n = 1;
    int window = m_n;
    // Windows over 300 samples average in groups: N = 1000 gives groups of 1000 / 300 + 1 = 4 and
    // a ring of 1000 / 4 + 1 = 251 slots.
    if (m_n > 300) {
        m_group = m_n / 300 + 1;
        window = m_n / m_group + 1;
    }
    m_ring.assign(static_cast<std::size_t>(window), 0.0);
}

int MovingAverageFilter::GetParameter(float* out) {
    *out = static_cast<float>(m_n) / 5.0f;
    return 1;
}

int MovingAverageFilter::SetParameter(float value) {
    // Seconds become samples at five a second, truncated, so 3.3 s gives 16 samples.
    const int n = value >= 0.21f ? static_cast<int>(value * 5.0f) : 1;
    char line[64];
    CSnprintf(line, sizeof line, "%d  %d\n", m_kind, n);
    // The new window comes from the file at the next step; when the file could not be written
    // the filter goes on as it is.
    return WriteLine(line) ? 1 : 0;
}

// Moves mean b a d / n part of the way towards a. With d = +1 this adds a to a mean of n - 1
// samples; with d = -1 it removes a from a mean of n + 1. The angle kinds first take the
// difference the short way, then wrap the result into the bearing or relative range.
double MovingAverageFilter::MeanStep(double a, double b, int n, int d) const {
    if (n <= 0) return b;  // the window's last sample is being replaced: nothing to weigh
    if (m_kind == 6) return b + d * (a - b) / n;
    double diff = a - b;
    if (diff >= 180.0) diff -= 360.0;
    else if (diff < -180.0) diff += 360.0;
    double r = b + d * diff / n;
    if (m_kind == 16) {
        if (r < 0.0) r += 360.0;
        else if (r >= 360.0) r -= 360.0;
    } else {
        if (r < -180.0) r += 360.0;
        else if (r >= 180.0) r -= 360.0;
    }
    return r;
}

float MovingAverageFilter::Filter(float x) {
    const int w = static_cast<int>(m_ring.size());
    if (m_group > 1) {
        // A group's mean is built one input at a time; until the group is complete, the previous
        // output is returned unchanged.
        m_groupMean = MeanStep(x, m_groupMean, m_groupCount + 1, +1);
        ++m_groupCount;
        if (m_groupCount < m_group) return static_cast<float>(m_out);
        m_groupCount = 0;
    } else {
        m_groupMean = x;
    }
    const double c = m_groupMean;
    const auto slot = static_cast<std::size_t>(m_slot);
    if (m_filling) {
        m_ring[slot] = c;
        ++m_slot;
        // While filling, the output is the plain mean of the samples so far.
        m_out = MeanStep(c, m_out, m_slot, +1);
        if (m_slot == w) {
            m_filling = false;
            m_slot = 0;
        }
    } else {
        // m_resync builds the mean of one whole pass from scratch. When the slot wraps, it
        // replaces the running mean, which has only been updated by removing and adding.
        m_resync = MeanStep(c, m_resync, m_slot + 1, +1);
        m_out = MeanStep(m_ring[slot], m_out, w - 1, -1);
        m_ring[slot] = c;
        m_out = MeanStep(c, m_out, w, +1);
        m_slot = (m_slot + 1) % w;
        if (m_slot == 0) {
            m_out = m_resync;
            m_resync = 0;
        }
    }
    // Zeroed so that the next group's first MeanStep, with n = 1, gives exactly the new input.
    m_groupMean = 0;
    return static_cast<float>(m_out);
}

// ---- kinds 7 to 9 ----

LowPass3Filter::LowPass3Filter(std::filesystem::path file, AngleMode mode)
    : DampingKind(std::move(file)), m_mode(mode) {
    // This format reads the kind number with %hd rather than skipping it, so the number in the
    // file is the one SetParameter writes back; the default set here only stands when the file
    // cannot be read.
    m_kindNumber = mode == AngleMode::kPlain ? 7 : (mode == AngleMode::kBearing ? 8 : 9);
    ReadParameters(m_fileName, "%hd %f", &m_kindNumber, &m_t);
    // Coefficients are computed only for a positive time.
    if (m_t > 0.0f) {
        const double w = 0.37699116 / m_t;
        const double t = std::tan(w);
        const double a = 4.188790666666667;
        const double f = 0.510675 * t;
        const double c = std::cos(a) * f;
        const double s = std::sin(a) * 1.122849 * t;
        const double u = 1 - c;
        const double d = u * u + s * s;
        const double p = 2 * u / d - 1;
        const double q = 2 * s / d;
        m_a1 = 2 / (f + 1) - 1;
        m_b1 = 2 * p;
        m_b2 = p * p + q * q;
        m_g1 = 2 / (1 - m_a1);
        m_g2 = 4 / ((1 - p) * (1 - p) + q * q);
        // A non-finite coefficient or a zero gain makes Filter pass values through.
        m_usable = std::isfinite(m_a1) && std::isfinite(m_b1) && std::isfinite(m_b2) &&
                   std::isfinite(m_g1) && std::isfinite(m_g2) && m_g1 != 0 && m_g2 != 0;
    }
}

int LowPass3Filter::GetParameter(float* out) {
    *out = m_t;
    return 1;
}

int LowPass3Filter::SetParameter(float value) {
    m_t = value;
    char line[64];
    CSnprintf(line, sizeof line, "%hd %8.4f\n", m_kindNumber, m_t);
    return WriteLine(line) ? 1 : 0;
}

float LowPass3Filter::Filter(float x) {
    if (!m_usable) return x;
    double u, y;
    // The first two steps set all input and output history to x, so the recursion starts from a
    // steady value.
    if (m_start == 1 || m_start == 2) {
        u = y = x;
        m_u1 = m_y1 = x;
        m_start = m_start == 1 ? 2 : 0;
    } else if (m_mode == AngleMode::kPlain) {
        u = m_a1 * m_u1 + (x + m_x1) / m_g1;
        y = m_b1 * m_y1 - m_b2 * m_y2 + (2 * m_u1 + u + m_u2) / m_g2;
    } else {
        // Angle modes work in wrapped differences from the previous value and wrap each result, so
        // history on both sides of the wrap point combines correctly.
        u = WrapD(m_u1 + (Diff(x - m_u1) + Diff(m_x1 - m_u1)) / m_g1, m_mode);
        y = WrapD(m_y1 - Diff(m_y2 - m_y1) * m_b2 +
                      (2 * Diff(m_u1 - m_y1) + Diff(u - m_y1) + Diff(m_u2 - m_y1)) / m_g2,
                  m_mode);
    }
    m_y2 = m_y1;
    m_y1 = y;
    m_u2 = m_u1;
    m_u1 = u;
    m_x1 = x;
    return static_cast<float>(y);
}

// ---- kind 10 ----

BandPassFilter::BandPassFilter(std::filesystem::path file) : DampingKind(std::move(file)) {
    static constexpr double kDefaults[7] = {0.991832, 1.99787,  0.997887, 0.396337,
                                            0.255572, 0.599096, 9.7};
    const int n = ReadParameters(m_fileName, "%*d %lf %lf %lf %lf %lf %lf %lf", &m_p[0], &m_p[1],
                                 &m_p[2], &m_p[3], &m_p[4], &m_p[5], &m_p[6]);
    // If fewer than seven numbers are read, all seven defaults replace them, never a mix of read
    // and default values.
    if (n < 7)
        for (int i = 0; i < 7; ++i) m_p[i] = kDefaults[i];
    if (m_p[6] == 0.0) m_p[6] = kDefaults[6];  // the input divisor
}

float BandPassFilter::Filter(float x) {
    double a, b, c, d;
    if (m_start == 1 || m_start == 2) {
        // The first two steps zero every stage's history and output 0.
        a = b = c = d = 0;
        m_a1 = m_b1 = m_c1 = m_d1 = 0;
        m_start = m_start == 1 ? 2 : 0;
    } else {
        // Stage a differences the input and divides it by p6. Stages b and c feed back their last
        // two values, a and d their last one, and the output is stage c.
        a = m_p[0] * m_a1 + (x - m_x1) / m_p[6];
        b = m_p[1] * m_b1 - m_p[2] * m_b2 + a - 2 * m_a1 + m_a2;
        d = m_p[3] * m_d1 + b + m_b1;
        c = m_p[4] * m_c1 - m_p[5] * m_c2 + d + 2 * m_d1 + m_d2;
    }
    m_c2 = m_c1;
    m_c1 = c;
    m_a2 = m_a1;
    m_a1 = a;
    m_b2 = m_b1;
    m_b1 = b;
    m_d2 = m_d1;
    m_d1 = d;
    m_x1 = x;
    return static_cast<float>(c);
}

// ---- kinds 11 to 13 ----

namespace {
/// Gain for a change of r scales: about k for small changes, towards 1 for large ones.
float NonLinearGain(float k, float r) {
    // With k = 0.1 and r = 4, q and h are 0.125, giving a gain of 0.2125; at r = 16, q = 2, h =
    // 0.875 and the gain is 0.8875. The two pieces meet at q = 0.5.
    const float q = 0.5f * (r / 8.0f) * (r / 8.0f);
    const float h = q <= 0.5f ? q : 1.0f - 0.25f / q;
    return k + (1.0f - k) * h;
}
}  // namespace

NonLinearExpFilter::NonLinearExpFilter(std::filesystem::path file, AngleMode mode)
    : DampingKind(std::move(file)), m_mode(mode) {
    ReadParameters(m_fileName, "%*d %f %f", &m_k, &m_s);
    // Only the plain kind checks the scale. A scale not above 0.1, NaN included, is raised to 0.1.
    if (m_mode == AngleMode::kPlain && !(m_s > 0.1f)) {
        m_s = 0.1f;
        // Posted: the file is reread by the step that next runs the filter, on the instruments
        // thread, which never waits for a person.
        Ui().PostMessage("WARNING: 2nd parameter in nlexpfil looks bad\nparameter set to 0.1");
    }
}

int NonLinearExpFilter::GetParameter(float* out) { return TimeOfFactor(m_k, out) ? 1 : 0; }

int NonLinearExpFilter::SetParameter(float value) {
    m_k = FactorOfTime(value);
    const int kind = m_mode == AngleMode::kPlain ? 11 : (m_mode == AngleMode::kBearing ? 12 : 13);
    char line[80];
    // The scale is written back unchanged, so the file keeps both parameters.
    CSnprintf(line, sizeof line, "%d  %8.4f %8.4f\n", kind, m_k, m_s);
    WriteLine(line);
    return 0;
}

float NonLinearExpFilter::Filter(float x) {
    if (m_start & 1) {
        m_start = 0;
        m_y = x;
        return x;
    }
    float d = x - m_y;
    if (m_mode != AngleMode::kPlain) d = NormaliseRelAngle(d);
    // No change, nothing to do (and a scale of 0 never meets 0 / 0).
    if (d == 0.0f) return m_y;
    m_y = Wrap(m_y + NonLinearGain(m_k, d / m_s) * d, m_mode);
    return m_y;
}

// ---- kind 14 ----

DeviationFilter::DeviationFilter(std::filesystem::path file) : DampingKind(std::move(file)) {
    ReadParameters(m_fileName, "%*d %f", &m_k);
}

int DeviationFilter::GetParameter(float* out) { return TimeOfFactor(m_k, out) ? 1 : 0; }

int DeviationFilter::SetParameter(float value) {
    m_k = FactorOfTime(value);
    char line[64];
    CSnprintf(line, sizeof line, "14  %8.4f\n", m_k);
    WriteLine(line);
    return 0;
}

float DeviationFilter::Filter(float x) {
    if (m_start & 1) {
        m_start = 0;
        m_mean = x;
        m_variance = 0;
        return x;
    }
    // The mean and the variance are weighted exponentially with the same factor. The variance uses
    // the deviation from the old mean, scaled by 1 - k, and round-off below 0 is clipped before
    // the square root.
    const float d = x - m_mean;
    m_mean = m_mean + d * m_k;
    m_variance = m_variance + m_k * (d * d * (1 - m_k) - m_variance);
    return std::sqrt(m_variance > 0.0f ? m_variance : 0.0f);
}

// ---- kind 15 ----

OscillationPeriodFilter::OscillationPeriodFilter(std::filesystem::path file)
    : DampingKind(std::move(file)), m_lastReversalMs(ProcessMilliseconds()) {
    ReadParameters(m_fileName, "%*d %f %f", &m_k1, &m_k2);
}

int OscillationPeriodFilter::GetParameter(float* out) { return TimeOfFactor(m_k1, out) ? 1 : 0; }

int OscillationPeriodFilter::SetParameter(float value) {
    m_k1 = FactorOfTime(value);
    char line[80];
    CSnprintf(line, sizeof line, "15  %8.4f %8.4f\n", m_k1, m_k2);
    WriteLine(line);
    return 0;
}

float OscillationPeriodFilter::Filter(float x) {
    if (m_start & 1) {
        m_start = 0;
        m_s = x;
        return x;
    }
    // The input is smoothed with k2, and the direction of each smoothed step is tracked.
    const double y = m_s + (x - m_s) * static_cast<double>(m_k2);
    // A flat step counts as rising, so only a switch between rising and falling counts as a
    // reversal.
    const short direction = y - m_s >= 0 ? 1 : -1;
    m_s = y;
    if (direction != m_direction) {
        m_direction = direction;
        const long long now = ProcessMilliseconds();
        // The first interval is measured from when the filter was built.
        const long long dt = now - m_lastReversalMs;
        m_lastReversalMs = now;
        // Each interval between reversals, in ms, is averaged with factor k1; an interval of 0 or
        // less is skipped.
        if (dt > 0) m_period = m_period + (static_cast<float>(dt) - m_period) * m_k1;
    }
    // Dividing the mean interval in ms by 500 gives twice that interval in seconds: 3000 ms
    // between reversals gives 6.
    return m_period / 500.0f;
}
