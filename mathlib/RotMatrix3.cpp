/*
 * Builds and multiplies 3x3 rotation matrices stored row by row. Rotation builds a rotation about
 * any axis by starting from the identity and multiplying, through MultiplyBy, by up to five simple
 * turns.
 */
#include "RotMatrix3.h"

#include <cmath>

#include "SphereVector.h"

RotMatrix3::RotMatrix3(double m00, double m01, double m02, double m10, double m11, double m12,
                       double m20, double m21, double m22)
    : m_m{m00, m01, m02, m10, m11, m12, m20, m21, m22} {}

void RotMatrix3::MultiplyBy(const RotMatrix3& m) {
    // The product goes into r first, because each entry of this is still needed after it would
    // have been overwritten.
    double r[9];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            double sum = 0.0;
            for (int k = 0; k < 3; ++k) sum += m_m[i * 3 + k] * m.m_m[k * 3 + j];
            r[i * 3 + j] = sum;
        }
    for (int i = 0; i < 9; ++i) m_m[i] = r[i];
}

// Turns the axis onto z (about x, then about y), rotates about z, and turns it back.
void RotMatrix3::Rotation(const SphereVector& axis, double angleRad) {
    double a = axis.X(), b = axis.Y(), c = axis.Z();
    const double length = std::sqrt(a * a + b * b + c * c);
    // A zero axis is left as it is rather than divided by zero.
    if (length > 0.0) {
        a /= length;
        b /= length;
        c /= length;
    }
    const double d = std::sqrt(b * b + c * c);
    // When the axis lies almost along x, b/d is undefined and the axis needs no turn about x, so
    // those two factors are skipped.
    const bool turnAboutX = d >= 1e-8;
    const double r = turnAboutX ? b / d : 0.0;
    const double s = turnAboutX ? c / d : 1.0;
    const double cosT = std::cos(angleRad), sinT = std::sin(angleRad);

    *this = RotMatrix3(1, 0, 0, 0, 1, 0, 0, 0, 1);
    if (turnAboutX) MultiplyBy(RotMatrix3(1, 0, 0, 0, s, r, 0, -r, s));
    MultiplyBy(RotMatrix3(d, 0, a, 0, 1, 0, -a, 0, d));
    MultiplyBy(RotMatrix3(cosT, sinT, 0, -sinT, cosT, 0, 0, 0, 1));
    MultiplyBy(RotMatrix3(d, 0, -a, 0, 1, 0, a, 0, d));
    if (turnAboutX) MultiplyBy(RotMatrix3(1, 0, 0, 0, s, -r, 0, r, s));
}
