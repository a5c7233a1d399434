/*
 * Walks the list once, holding at most one unmatched candidate: a partner of the same valid time
 * completes a pair and clears it, while a message of another valid time replaces the candidate if
 * it is a pair field and clears it if not.
 */
#include "GribPair.h"

std::vector<GribPair> PairFields(const GribMessageList& messages, int base)
{
    std::vector<GribPair> pairs;
    const GribMessage* candidate = nullptr;
    auto inRange = [base](int p) { return IsPairField(p, base); };
    for (const auto& m : messages) {
        const int d = m->Parameter();
        if (candidate == nullptr) {
            if (inRange(d))
                candidate = m.get();
            continue;
        }
        const int c = candidate->Parameter();
        if (candidate->ValidTime() == m->ValidTime()) {
            // The sums 2*base+1 and 2*base+5 admit only base with base+1 and base+2 with base+3
            // (for wind, 31+32 = 63 and 33+34 = 67); any other field of the same time leaves the
            // candidate waiting.
            if (inRange(d) && (c + d == 2 * base + 1 || c + d == 2 * base + 5)) {
                if (c == base || c == base + 2)
                    pairs.push_back({candidate, m.get()});
                else
                    pairs.push_back({m.get(), candidate});
                candidate = nullptr;
            }
        } else {
            candidate = inRange(d) ? m.get() : nullptr;
        }
    }
    return pairs;
}
