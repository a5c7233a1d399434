#include "LaserInput.h"

#include <algorithm>

LaserInput g_laserInput;
LaserPlotData g_laserPlotData;

namespace {
// Seconds of true wind direction the laser plot averages over.
constexpr std::size_t kWindAverageSeconds = 60;
}  // namespace

void LaserListener::Attach(LaserInput& input) {
    Detach();
    std::lock_guard lock(input.m_lock);
    input.m_listeners.push_back(this);
    m_input = &input;
}

void LaserListener::Detach() {
    if (m_input == nullptr) return;
    std::lock_guard lock(m_input->m_lock);
    auto& list = m_input->m_listeners;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    m_input = nullptr;
}

void LaserInput::Poll() {
    std::lock_guard lock(m_lock);
    // No laser port yet: nothing to read.
}

int LaserInput::ListenerCount() const {
    std::lock_guard lock(m_lock);
    return static_cast<int>(m_listeners.size());
}

void LaserPlotData::Start() { m_windBuffer.assign(kWindAverageSeconds, 0.0f); }

void LaserPlotData::UpdateWindAverage() {}
