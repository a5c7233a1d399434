#pragma once
// Points on the unit sphere for the great-circle move.

#include "RotMatrix3.h"

/// A unit vector on the sphere (x toward 0 N 0 E, y toward 0 N 90 E, z toward the north pole),
/// or, before FromLatLon and after ToLatLon, (latitude radians, longitude radians, 0).
class SphereVector {
public:
    SphereVector(double x, double y, double z) : m_x(x), m_y(y), m_z(z) {}

    void FromLatLon();
    void ToLatLon();
    /// this = this * m.
    void MultiplyBy(const RotMatrix3& m);

    double X() const { return m_x; }
    double Y() const { return m_y; }
    double Z() const { return m_z; }

private:
    double m_x, m_y, m_z;
};
