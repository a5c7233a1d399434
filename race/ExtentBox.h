#pragma once
// The bounding box of a set of plan points (any unit; the race windows use metres, x to the east
// and y downwards). An empty box is marked as such, so that a box holding only the origin is a
// real box and the next point widens it rather than replacing it.

class ExtentBox {
public:
    ExtentBox() = default;

    /// Makes the box empty; its bounds read 0.
    void Clear();
    /// An empty box becomes the single point (x, y); otherwise each bound widens to take the
    /// point in (a point on a bound changes nothing).
    void Grow(float x, float y);

    bool IsEmpty() const { return m_empty; }
    float MinX() const { return m_minX; }
    float MinY() const { return m_minY; }
    float MaxX() const { return m_maxX; }
    float MaxY() const { return m_maxY; }
    float Width() const { return m_maxX - m_minX; }
    float Height() const { return m_maxY - m_minY; }

private:
    float m_minX = 0.0f;
    float m_minY = 0.0f;
    float m_maxX = 0.0f;
    float m_maxY = 0.0f;
    bool m_empty = true;
};
