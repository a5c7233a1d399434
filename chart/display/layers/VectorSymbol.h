#pragma once
// Wind and current vectors as small symbols: a filled arrow, a filled pointer or a wind feather
// (a staff with barbs), in the colour of the speed's class from g_vectorColours. Symbol points
// are integers with x to the right and y up and the vector's origin at (0, 0); at bearing 0 a
// symbol points down the window, so that a vector drawn with the direction it comes from points
// the way it goes.
//
// Kinds: 0 arrow, 1 pointer, 2 feather for wind; 3, 4, 5 the same for current, which use the
// current scale and the current speed classes.
#include <memory>

class QPainter;

class VectorSymbol {
public:
    VectorSymbol(int kind, float windScale, float currentScale);
    virtual ~VectorSymbol() = default;
    /// Draws one vector at window point (x, y): bearing in screen degrees, speed in knots.
    virtual void Draw(QPainter& dc, int x, int y, float bearing, float speed) = 0;

    /// cosine and sine of the bearing; scale = factor x the wind or current scale.
    void SetTransform(float bearing, float factor);
    /// One symbol point turned and scaled, truncated toward zero.
    void Transform(int x, int y, int* outX, int* outY) const;
    int Kind() const { return m_kind; }
    bool IsCurrent() const { return m_kind >= 3; }
    /// The colour class of a speed for arrows and pointers: trunc(speed / 5) - 1 for wind,
    /// trunc(speed x 2) - 1 for current, at most 15; wind under 5 knots and current under 0.5
    /// knot take class 0.
    int SpeedClass(float speed) const;

protected:
    double m_cos = 1, m_sin = 0, m_scale = 1;
    float m_windScale, m_currentScale;
    int m_kind;
};

class ArrowSymbol : public VectorSymbol {
public:
    using VectorSymbol::VectorSymbol;
    void Draw(QPainter& dc, int x, int y, float bearing, float speed) override;
};

class PointerSymbol : public VectorSymbol {
public:
    using VectorSymbol::VectorSymbol;
    void Draw(QPainter& dc, int x, int y, float bearing, float speed) override;
};

class FeatherSymbol : public VectorSymbol {
public:
    using VectorSymbol::VectorSymbol;
    void Draw(QPainter& dc, int x, int y, float bearing, float speed) override;
};

/// The symbol of a style (0 to 5): style modulo 3 picks arrow, pointer or feather.
std::unique_ptr<VectorSymbol> MakeVectorSymbol(int style, float windScale, float currentScale);
