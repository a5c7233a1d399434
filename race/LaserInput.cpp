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
    input.m_listeners.insert(input.m_listeners.begin(), this);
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

void LaserInput::Deliver(const LaserShot& shot) {
    std::lock_guard lock(m_lock);
    m_lastShot = shot;
    m_shotTaken = true;
    if (m_listeners.empty() || m_listeners.front()->GetKind() == LaserListener::kInactive) return;
    m_listeners.front()->OnShot(m_lastShot);
    if (m_listeners.front()->GetKind() != LaserListener::kShared) return;
    for (std::size_t i = 1; i < m_listeners.size(); ++i) {
        if (m_listeners[i]->GetKind() != LaserListener::kShared) break;
        m_listeners[i]->OnShot(m_lastShot);
    }
}

bool LaserInput::GetLastShot(LaserShot& out) const {
    std::lock_guard lock(m_lock);
    out = m_lastShot;
    return m_shotTaken;
}

void LaserInput::ResetShots() {
    std::lock_guard lock(m_lock);
    m_lastShot = LaserShot{};
    m_shotTaken = false;
}

int LaserInput::ListenerCount() const {
    std::lock_guard lock(m_lock);
    return static_cast<int>(m_listeners.size());
}

void LaserPlotData::Start() { m_windBuffer.assign(kWindAverageSeconds, 0.0f); }

void LaserPlotData::UpdateWindAverage() {}
