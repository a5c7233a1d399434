/*
 * Moves the shared source state as GGA, GLL and RMC sentences arrive; staleness is measured from
 * the last-fix time that Fixed stores.
 */
#include "GpsSourceSelector.h"

bool GpsSourceSelector::AcceptGga() {
    m_state.store(kGpsFromGga, std::memory_order_relaxed);
    return true;
}

bool GpsSourceSelector::AcceptGll(int64_t now) {
    const int32_t s = m_state.load(std::memory_order_relaxed);
    if ((s == kGpsFromGga && Stale(now)) || s > kGpsFromGll) {
        m_state.store(kGpsFromGll, std::memory_order_relaxed);
        return true;
    }
    // A source already in use stays accepted with no staleness check.
    return s == kGpsFromGll;
}

bool GpsSourceSelector::AcceptRmc(int64_t now) {
    const int32_t s = m_state.load(std::memory_order_relaxed);
    if (s != kGpsFromRmc && Stale(now)) {
        m_state.store(kGpsFromRmc, std::memory_order_relaxed);
        return true;
    }
    return s == kGpsFromRmc;
}
