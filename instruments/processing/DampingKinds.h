#pragma once
// The kinds of damping filter (see DampingFilter.h for the file format). Parameters a file does
// not hold take neutral values: factors 1 (no damping), window 1, low-pass time 0 (pass-through).

#include <vector>

#include "DampingFilter.h"

/// How a kind keeps its values: plain numbers, bearings in [0, 360) or relative angles in
/// [-180, 180).
enum class AngleMode { kPlain, kBearing, kRelAngle };

/// Base of the kinds: the start flag that makes the first step(s) special.
class DampingKind : public DampingFilter {
public:
    explicit DampingKind(std::filesystem::path file) : DampingFilter(std::move(file), 0) {}
    short StartFlag() const { return m_start; }

protected:
    /// Rewrites the file with one line; false when it could not be written.
    bool WriteLine(const char* line) const;
    short m_start = 1;
};

class PassThroughFilter : public DampingKind {
public:
    explicit PassThroughFilter(std::filesystem::path file) : DampingKind(std::move(file)) {}
    int GetParameter(float*) override { return 0; }
    int SetParameter(float) override { return 0; }
    float Filter(float x) override { return x; }
};

/// Kinds 1 to 3: y += (x - y) k, on the shorter arc for the angle modes.
class ExponentialFilter : public DampingKind {
public:
    explicit ExponentialFilter(std::filesystem::path file, AngleMode mode = AngleMode::kPlain);
    int GetParameter(float* out) override;
    int SetParameter(float value) override;
    float Filter(float x) override;
    float Factor() const { return m_k; }

private:
    AngleMode m_mode;
    float m_k = 1.0f;
    float m_y = 0.0f;
};
class BearingExponentialFilter : public ExponentialFilter {
public:
    explicit BearingExponentialFilter(std::filesystem::path file)
        : ExponentialFilter(std::move(file), AngleMode::kBearing) {}
};
class RelAngleExponentialFilter : public ExponentialFilter {
public:
    explicit RelAngleExponentialFilter(std::filesystem::path file)
        : ExponentialFilter(std::move(file), AngleMode::kRelAngle) {}
};

/// Kind 4: a value and its rate of change, corrected by k1 and k2. No user parameter.
class AlphaBetaFilter : public DampingKind {
public:
    explicit AlphaBetaFilter(std::filesystem::path file);
    int GetParameter(float*) override { return 0; }
    int SetParameter(float) override { return 0; }
    float Filter(float x) override;

private:
    float m_k1 = 1.0f, m_k2 = 1.0f;
    float m_y = 0.0f, m_rate = 0.0f;
};

/// Kind 5: a fast exponential (k1) less a slow one (k2); the parameter is the slow one's time.
class TwoRateDifferenceFilter : public DampingKind {
public:
    explicit TwoRateDifferenceFilter(std::filesystem::path file);
    int GetParameter(float* out) override;
    int SetParameter(float value) override;
    float Filter(float x) override;

private:
    float m_k1 = 1.0f, m_k2 = 1.0f;
    float m_s1 = 0.0f, m_s2 = 0.0f;
};

/// Kinds 6, 16 and 17: the mean of the last N samples. Above 300 samples the inputs are first
/// averaged in groups of m = N / 300 + 1, so the ring holds at most about 300 slots. The running
/// mean is replaced by the exact mean of the ring each time round, which stops drift.
class MovingAverageFilter : public DampingKind {
public:
    explicit MovingAverageFilter(std::filesystem::path file, int kind = 6);
    int GetParameter(float* out) override;
    int SetParameter(float value) override;
    float Filter(float x) override;
    int Samples() const { return m_n; }
    int Window() const { return static_cast<int>(m_ring.size()); }
    int GroupSize() const { return m_group; }

private:
    double MeanStep(double a, double b, int n, int d) const;
    int m_kind;
    int m_n = 1;
    int m_group = 1;
    std::vector<double> m_ring;
    double m_out = 0, m_resync = 0, m_groupMean = 0;
    int m_groupCount = 0;
    int m_slot = 0;
    bool m_filling = true;
};
class BearingMovingAverageFilter : public MovingAverageFilter {
public:
    explicit BearingMovingAverageFilter(std::filesystem::path file)
        : MovingAverageFilter(std::move(file), 16) {}
};
class RelAngleMovingAverageFilter : public MovingAverageFilter {
public:
    explicit RelAngleMovingAverageFilter(std::filesystem::path file)
        : MovingAverageFilter(std::move(file), 17) {}
};

/// Kinds 7 to 9: a third-order low pass with time T (seconds). A time that gives no usable
/// coefficients (0 or less, or a pole on the unit circle) passes values through.
class LowPass3Filter : public DampingKind {
public:
    explicit LowPass3Filter(std::filesystem::path file, AngleMode mode = AngleMode::kPlain);
    int GetParameter(float* out) override;
    int SetParameter(float value) override;
    float Filter(float x) override;

private:
    AngleMode m_mode;
    short m_kindNumber = 7;
    float m_t = 0.0f;
    bool m_usable = false;
    double m_a1 = 0, m_b1 = 0, m_b2 = 0, m_g1 = 1, m_g2 = 1;
    double m_x1 = 0, m_u1 = 0, m_u2 = 0, m_y1 = 0, m_y2 = 0;
};
class BearingLowPass3Filter : public LowPass3Filter {
public:
    explicit BearingLowPass3Filter(std::filesystem::path file)
        : LowPass3Filter(std::move(file), AngleMode::kBearing) {}
};
class RelAngleLowPass3Filter : public LowPass3Filter {
public:
    explicit RelAngleLowPass3Filter(std::filesystem::path file)
        : LowPass3Filter(std::move(file), AngleMode::kRelAngle) {}
};

/// Kind 10: a four-stage band pass over p0..p6 (the defaults when the file holds fewer than
/// seven numbers; a divisor p6 of 0 takes its default). No user parameter.
class BandPassFilter : public DampingKind {
public:
    explicit BandPassFilter(std::filesystem::path file);
    int GetParameter(float*) override { return 0; }
    int SetParameter(float) override { return 0; }
    float Filter(float x) override;

private:
    double m_p[7];
    double m_a1 = 0, m_a2 = 0, m_b1 = 0, m_b2 = 0, m_c1 = 0, m_c2 = 0, m_d1 = 0, m_d2 = 0;
    double m_x1 = 0;
};

/// Kinds 11 to 13: exponential with a gain that grows towards 1 for changes large against s.
class NonLinearExpFilter : public DampingKind {
public:
    explicit NonLinearExpFilter(std::filesystem::path file, AngleMode mode = AngleMode::kPlain);
    int GetParameter(float* out) override;
    int SetParameter(float value) override;
    float Filter(float x) override;
    float Scale() const { return m_s; }

private:
    AngleMode m_mode;
    float m_k = 1.0f, m_s = 1.0f;
    float m_y = 0.0f;
};
class BearingNonLinearExpFilter : public NonLinearExpFilter {
public:
    explicit BearingNonLinearExpFilter(std::filesystem::path file)
        : NonLinearExpFilter(std::move(file), AngleMode::kBearing) {}
};
class RelAngleNonLinearExpFilter : public NonLinearExpFilter {
public:
    explicit RelAngleNonLinearExpFilter(std::filesystem::path file)
        : NonLinearExpFilter(std::move(file), AngleMode::kRelAngle) {}
};

/// Kind 14: the running standard deviation with factor k.
class DeviationFilter : public DampingKind {
public:
    explicit DeviationFilter(std::filesystem::path file);
    int GetParameter(float* out) override;
    int SetParameter(float value) override;
    float Filter(float x) override;

private:
    float m_k = 1.0f;
    float m_mean = 0.0f, m_variance = 0.0f;
};

/// Kind 15: the period (seconds) of an oscillation: the smoothed time between reversals of the
/// smoothed signal, doubled. The first interval is measured from the filter's creation.
class OscillationPeriodFilter : public DampingKind {
public:
    explicit OscillationPeriodFilter(std::filesystem::path file);
    int GetParameter(float* out) override;
    int SetParameter(float value) override;
    float Filter(float x) override;

private:
    float m_k1 = 1.0f, m_k2 = 1.0f;
    double m_s = 0.0;
    short m_direction = 1;
    long long m_lastReversalMs = 0;
    float m_period = 0.0f;
};
