/*
 * Keeps a per-second mean and a sampled window of the wind direction and speed variables. Update
 * feeds each new second's values into each history's current mean. Once more than m_step seconds
 * have passed since the last sample, TakeSample stores the current means in a ring of kSlots
 * slots, drops samples that left the window, and adjusts the window means step by step. Recount
 * rebuilds the window from the ring for a new length. The constructor publishes both histories
 * through globals, and the destructor clears each one only if it still points here.
 */
#include "WindAverages.h"

#include "Clock.h"
#include "VariableTable.h"

WindAverages* g_windAverages = nullptr;
const SampleHistory* g_windDirectionHistory = nullptr;
const SampleHistory* g_windSpeedHistory = nullptr;

WindAverages::WindAverages(VariableTable& table)
    : m_table(table), m_direction(table, kDirectionVariable), m_speed(table, kSpeedVariable) {
    // -999 marks an unwritten slot; Recount stops at one.
    for (int32_t& t : m_sampleTimes) t = -999;
    g_windDirectionHistory = &m_direction;
    g_windSpeedHistory = &m_speed;
}

WindAverages::~WindAverages() {
    if (g_windDirectionHistory == &m_direction) g_windDirectionHistory = nullptr;
    if (g_windSpeedHistory == &m_speed) g_windSpeedHistory = nullptr;
}

void WindAverages::Update() {
    const int64_t now = WallSeconds();
    // A repeated or earlier second changes nothing, so a clock that steps back pauses updates
    // until it passes m_lastSecond.
    if (now <= m_lastSecond) return;
    m_lastSecond = now;

    for (SampleHistory* h : {&m_direction, &m_speed}) {
        const VariableDescriptor* d = m_table.GetVariable(h->m_variable);
        h->m_latest = d != nullptr ? d->Value() : kNoValue;
        // A missing value is never averaged: the mean goes on with the values there were.
        if (h->m_latest == kNoValue) continue;
        ++h->m_valuesSinceSample;
        // Weight 1/k is the k-th value's share in a mean of k values.
        h->m_current->MoveToward(h->m_latest, 1.0f / static_cast<float>(h->m_valuesSinceSample));
    }

    // With m_step 12, samples come 13 seconds apart. The starting value -999 makes the first
    // update take a sample.
    if (now - m_lastSampleTime <= m_step) return;
    m_lastSampleTime = now;
    TakeSample(static_cast<int32_t>(now));
}

void WindAverages::TakeSample(int32_t now) {
    // Samples that left the window, or the oldest when every slot is in use.
    while (m_sampleCount > 0 && (static_cast<int64_t>(now) - m_sampleTimes[m_oldest] >
                                     m_windowLength ||
                                 m_next == m_oldest)) {
        --m_sampleCount;
        // When the last sample leaves, the ring empties and the new sample, added with weight 1,
        // becomes the whole window.
        if (m_sampleCount == 0) {
            m_oldest = m_next;
            break;
        }
        // The weight uses the count after removal, which backs one sample out of a mean of
        // count+1.
        const float f = 1.0f / static_cast<float>(m_sampleCount);
        for (SampleHistory* h : {&m_direction, &m_speed})
            h->m_window->MoveAway(h->m_samples[m_oldest], f);
        m_oldest = (m_oldest + 1) % kSlots;
    }

    ++m_sampleCount;
    const float f = 1.0f / static_cast<float>(m_sampleCount);
    for (SampleHistory* h : {&m_direction, &m_speed}) {
        h->m_samples[m_next] = h->m_current->Value();
        h->m_window->MoveToward(h->m_samples[m_next], f);
        // The next current mean restarts, so its first value gets weight 1.
        h->m_valuesSinceSample = 0;
    }
    const VariableDescriptor* angle = m_table.GetVariable(kAngleVariable);
    m_tackFlags[m_next] = angle != nullptr && angle->Value() > 0.0f ? 1 : 0;
    m_sampleTimes[m_next] = now;
    m_next = (m_next + 1) % kSlots;
}

void WindAverages::Recount(int seconds) {
    m_windowLength = seconds;
    if (m_sampleCount <= 0) {
        SetWindowMeansToLatest();
        m_oldest = m_next;
        return;
    }
    // The newest sample sits one slot behind m_next.
    const int newest = (m_next + kSlots - 1) % kSlots;
    int count = 0;
    int oldest = newest;
    // Walks back at most kSlots-1 slots and stops if it wraps round to m_next.
    for (int i = newest; count < kSlots - 1; i = (i + kSlots - 1) % kSlots) {
        if (count > 0 && i == m_next) break;
        // With seconds 600 and the newest sample at 1000, a sample at 401 counts and one at 400
        // ends the walk.
        if (m_sampleTimes[i] == -999 ||
            static_cast<int64_t>(m_sampleTimes[newest]) - m_sampleTimes[i] >= seconds)
            break;
        ++count;
        oldest = i;
    }
    if (count == 0) {
        SetWindowMeansToLatest();
        m_sampleCount = 0;
        m_oldest = m_next;
        return;
    }
    m_sampleCount = count;
    m_oldest = oldest;
    // Rebuilds each mean from the oldest sample to the newest with weights 1/k.
    for (SampleHistory* h : {&m_direction, &m_speed}) {
        h->m_window->Set(0.0f);
        for (int k = 1, i = oldest; k <= count; ++k, i = (i + 1) % kSlots)
            h->m_window->MoveToward(h->m_samples[i], 1.0f / static_cast<float>(k));
    }
}

void WindAverages::SetWindowMeansToLatest() {
    for (SampleHistory* h : {&m_direction, &m_speed}) h->m_window->Set(h->m_latest);
}
