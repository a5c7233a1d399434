#pragma once
// Pairs of fields that together give a vector: wind as direction (31) and speed (32) or as
// eastward (33) and northward (34) components; current likewise as 47/48 or 49/50.

#include <vector>

#include "GribFile.h"

/// Parameter bases of the two kinds of pair.
inline constexpr int kWindBase = 31;
inline constexpr int kCurrentBase = 47;

/// True for the four parameters of the pair whose base is given (base to base + 3).
inline bool IsPairField(int parameter, int base) { return parameter >= base && parameter <= base + 3; }

struct GribPair {
    /// The direction field (base) or the eastward component (base + 2).
    const GribMessage* first = nullptr;
    /// The speed field (base + 1) or the northward component (base + 3).
    const GribMessage* second = nullptr;
};

/// Walks the list (ascending by valid time) and pairs the fields of parameters base to base + 3
/// of the same valid time: direction with speed, eastward with northward component, in either
/// order in the file; both fields must be of the pair's four parameters. Another parameter between two fields of one time does not break their
/// pairing; a change of valid time does. The pairs refer to messages owned by the list.
std::vector<GribPair> PairFields(const GribMessageList& messages, int base);
