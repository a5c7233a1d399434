/*
 * Holds, for each processor channel, the variable it feeds, a maximum change and a first-value
 * flag. Configure fills each channel once, and Finish lists the configured channels as the
 * numbered entries the instrument window edits. Store passes each incoming value through
 * GateAndStore with that channel's flag and limit. The limits and flags are atomic arrays, so they
 * can be read and written from different threads.
 */
#include "ChannelTable.h"

#include <algorithm>

#include "DriverSupport.h"
#include "VariableAccess.h"

ChannelTable::ChannelTable(int channels, float defaultMaxChange)
    : m_variables(static_cast<std::size_t>(channels), -1),
      m_maxChange(new std::atomic<float>[static_cast<std::size_t>(channels)]),
      m_first(new std::atomic<uint8_t>[static_cast<std::size_t>(channels)]) {
    for (int c = 0; c < channels; ++c) {
        m_maxChange[static_cast<std::size_t>(c)] = defaultMaxChange;
        // Every channel starts with its flag set, so its first value is stored without the change
        // check.
        m_first[static_cast<std::size_t>(c)] = 1;
    }
}

bool ChannelTable::Configure(int channel, int variable, float maxChange) {
    // Refusing an already configured channel keeps the first configuration given for it and
    // ignores later duplicates.
    if (channel < 0 || channel >= Size() || variable < 0 || m_variables[static_cast<std::size_t>(channel)] != -1)
        return false;
    m_variables[static_cast<std::size_t>(channel)] = variable;
    m_maxChange[static_cast<std::size_t>(channel)] = maxChange;
    return true;
}

void ChannelTable::Finish() {
    m_entries.clear();
    for (int c = 0; c < Size(); ++c)
        if (m_variables[static_cast<std::size_t>(c)] != -1) m_entries.push_back(c);
}

int ChannelTable::Variable(int channel) const {
    if (channel < 0 || channel >= Size()) return -1;
    return m_variables[static_cast<std::size_t>(channel)];
}

bool ChannelTable::Store(int channel, float value) {
    const int variable = Variable(channel);
    if (variable < 0) return false;
    const auto c = static_cast<std::size_t>(channel);
    return GateAndStore(variable, value, m_first[c], m_maxChange[c]);
}

std::size_t ChannelTable::FileBytes() const {
    // Counts the channels whose variable is not 0, unconfigured ones (-1) included, at 4 bytes
    // each. For example, variables -1, 0, 7 give 8 bytes. AppendTo and ReadFrom skip exactly the
    // same channels, which keeps the file aligned.
    return static_cast<std::size_t>(std::count_if(m_variables.begin(), m_variables.end(),
                                                  [](int v) { return v != 0; })) * 4;
}

void ChannelTable::AppendTo(std::string& out) const {
    for (std::size_t c = 0; c < m_variables.size(); ++c)
        if (m_variables[c] != 0) AppendFloat(out, m_maxChange[c]);
}

void ChannelTable::ReadFrom(const std::string& bytes) {
    std::size_t at = 0;
    // A short buffer stops reading at the last whole float; the remaining channels keep their
    // current maximum change.
    for (std::size_t c = 0; c < m_variables.size() && at + 4 <= bytes.size(); ++c) {
        if (m_variables[c] == 0) continue;
        m_maxChange[c] = FloatAt(bytes, at);
        at += 4;
    }
}

int ChannelTable::EntryVariable(int n) const {
    if (n < 0 || n >= EntryCount()) return 0;
    return m_variables[static_cast<std::size_t>(m_entries[static_cast<std::size_t>(n)])];
}

std::optional<std::string> ChannelTable::EntryText(int n) const {
    if (n < 0 || n >= EntryCount()) return std::nullopt;
    const auto c = static_cast<std::size_t>(m_entries[static_cast<std::size_t>(n)]);
    return FormatVariableValue(m_variables[c], m_maxChange[c], 4);
}

bool ChannelTable::SetEntry(int n, float maxChange) {
    if (n < 0 || n >= EntryCount()) return false;
    const auto c = static_cast<std::size_t>(m_entries[static_cast<std::size_t>(n)]);
    m_maxChange[c] = maxChange;
    // The flag is set again, so the first value after a new limit is stored whatever its jump.
    m_first[c] = 1;
    return true;
}

void ChannelTable::ResetEntries() {
    for (const int c : m_entries) m_first[static_cast<std::size_t>(c)] = 1;
}
