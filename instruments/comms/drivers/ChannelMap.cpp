/*
 * Keeps, for each display channel, a list of variable numbers with a rotating index and a label
 * flag, and walks the channels with a cursor. A driver calls DisplayCycle::Next once per output
 * step. It draws pairs from ChannelMap::Next until the cursor passes the last cell, then rewinds
 * at most once per second and rotates every cell once more than 2 s have passed. Edits set the
 * affected cell's label flag, so the next value given out for that channel carries the name.
 */
#include "ChannelMap.h"

int ChannelCell::Current(int& label) {
    if (m_variables.empty()) {
        label = 0;
        return -1;
    }
    label = m_label;
    // Reading the flag clears it, so the label goes out with one value only.
    m_label = 0;
    return m_variables[static_cast<std::size_t>(m_index)];
}

void ChannelCell::Add(int variable) {
    if (variable < 0) return;
    m_variables.push_back(static_cast<int16_t>(variable));
}

int ChannelCell::Remove(int variable) {
    if (variable == -1 || m_variables.empty()) return -1;
    for (auto it = m_variables.begin(); it != m_variables.end(); ++it) {
        if (*it != variable) continue;
        const int at = static_cast<int>(it - m_variables.begin());
        m_variables.erase(it);
        // The index must keep naming a variable: the one that moved into the removed place, or
        // the first when the last went.
        if (at < m_index) --m_index;
        if (m_index >= Size()) m_index = 0;
        m_label = 1;
        return variable;
    }
    return -1;
}

void ChannelCell::Replace(int oldVariable, int newVariable) {
    if (oldVariable == -1) {
        Add(newVariable);
        return;
    }
    for (auto& v : m_variables) {
        if (v != oldVariable) continue;
        if (newVariable < 0) {
            Remove(oldVariable);
        } else {
            v = static_cast<int16_t>(newVariable);
            m_label = 1;
        }
        return;
    }
}

void ChannelCell::Rotate() {
    if (m_variables.empty()) return;
    m_index = (m_index + 1) % Size();
    // With two or more variables the flag is set, because the shown variable changed. With one
    // variable the flag is cleared.
    m_label = Size() > 1 ? 1 : 0;
}

ChannelMap::~ChannelMap() {
    while (!m_cells.empty()) m_cells.pop_back();  // last first
}

void ChannelMap::Grow(int channel) {
    while (CellCount() < channel + 1) m_cells.push_back(std::make_unique<ChannelCell>());
}

const ChannelCell* ChannelMap::Cell(int channel) const {
    if (channel < 0 || channel >= CellCount()) return nullptr;
    return m_cells[static_cast<std::size_t>(channel)].get();
}

void ChannelMap::Add(int channel, int variable) {
    if (channel < 0) return;
    Grow(channel);
    m_cells[static_cast<std::size_t>(channel)]->Add(variable);
}

int ChannelMap::Next(int& channel, int& variable, int& label) {
    if (m_cursor == -1) m_cursor = 0;
    // Empty cells give -1 and are skipped, so the channels given out may have gaps; 0 comes back
    // once every remaining cell was empty.
    do {
        if (m_cursor >= CellCount()) return 0;
        channel = m_cursor;
        variable = m_cells[static_cast<std::size_t>(m_cursor)]->Current(label);
        ++m_cursor;
    } while (variable < 0);
    return 1;
}

void ChannelMap::Rotate() {
    for (auto& cell : m_cells) cell->Rotate();
}

void ChannelMap::ReplaceVariable(int oldVariable, int newVariable, int channel) {
    if (channel < 0 || channel >= CellCount()) return;
    m_cells[static_cast<std::size_t>(channel)]->Replace(oldVariable, newVariable);
}

void ChannelMap::MoveVariable(int variable, int oldChannel, int newChannel) {
    if (oldChannel >= 0 && oldChannel < CellCount())
        m_cells[static_cast<std::size_t>(oldChannel)]->Remove(variable);
    if (newChannel >= 0) Add(newChannel, variable);
}

bool DisplayCycle::Next(ChannelMap& map, long long t, int& channel, int& variable, int& label) {
    if (map.Next(channel, variable, label)) return true;
    // t is in whole seconds. A cycle exhausted again within the same second returns false, which
    // limits full cycles to one per second.
    if (t <= m_lastCycle) return false;
    m_lastCycle = t;
    map.Rewind();
    if (t > m_lastRotation + 2) {
        m_lastRotation = t;
        map.Rotate();
    }
    return map.Next(channel, variable, label) != 0;
}
