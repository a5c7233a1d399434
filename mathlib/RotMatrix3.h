#pragma once
// 3x3 rotation matrices for the great-circle move. Vectors are rows: v * M gives
// v'[i] = sum over k of v[k] * M[k][i].

class SphereVector;

/// A 3x3 matrix of doubles, stored row by row.
class RotMatrix3 {
public:
    RotMatrix3(double m00, double m01, double m02, double m10, double m11, double m12, double m20,
               double m21, double m22);
    /// this = this * m.
    void MultiplyBy(const RotMatrix3& m);
    /// Makes this the right-handed rotation about axis (any length) by angle radians: the x axis
    /// turned by +90 degrees about z lands on y.
    void Rotation(const SphereVector& axis, double angleRad);

    double At(int row, int col) const { return m_m[row * 3 + col]; }

private:
    double m_m[9];
};
