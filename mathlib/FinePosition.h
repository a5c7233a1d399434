#pragma once
// A position with the fractions of a unit that short moves have not yet moved into it.

#include <atomic>

#include "Position.h"

/// A position that keeps the fractions of a unit left over by short moves, so that a
/// dead-reckoned track made of many small steps does not lose them.
class fineposition : public position {
public:
    fineposition() = default;
    fineposition(const position& p) : position(p) {}  // used wherever a position is expected
    fineposition(const fineposition& other);
    /// Copies lat, lon and both remainders.
    fineposition& operator=(const fineposition& other);
    fineposition& operator=(const position& other) {
        position::operator=(other);
        return *this;
    }

    /// Moves by v: a move longer than 100 feet is an ordinary move and clears the remainders;
    /// a shorter one accumulates in the remainders and moves whole units only.
    fineposition& operator+=(const vec& v);

    float LonRemainder() const { return m_lonRemainder.load(std::memory_order_relaxed); }
    float LatRemainder() const { return m_latRemainder.load(std::memory_order_relaxed); }

private:
    std::atomic<float> m_lonRemainder{0.0f};  ///< units, in (-1, 1)
    std::atomic<float> m_latRemainder{0.0f};  ///< units, in (-1, 1)
};

static_assert(sizeof(fineposition) == 40);
