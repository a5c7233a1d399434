#pragma once
// Display channels of an instrument processor and the variables shown on each.
//
// The user fills 14 output rows (variable, display channel); several rows may share a channel.
// The map hands the driver one (channel, variable) pair at a time in a fixed cycle: channels in
// ascending order, one variable per channel; the variables sharing a channel take turns from one
// rotation to the next, and the first value given out after a change carries the label flag (the
// driver then sends the variable's name as well). Entries are plain non-negative 16-bit numbers:
// the B&G Hercules stores variable numbers, the Ockam display unit x 1000 + variable number.

#include <cstdint>
#include <memory>
#include <vector>

class ChannelCell {
public:
    virtual ~ChannelCell() = default;
    /// The variable now shown (-1 for an empty cell, label 0); label is the cell's label flag,
    /// which is then cleared.
    int Current(int& label);
    /// Appends the variable; ignored below 0.
    void Add(int variable);
    /// Removes the first entry equal to variable; the variable, or -1 when there was none.
    int Remove(int variable);
    /// old -1: adds newVariable (when 0 or more); otherwise the first entry equal to old is
    /// removed (newVariable -1) or overwritten.
    void Replace(int oldVariable, int newVariable);
    /// Next variable; the label is due again when the cell holds more than one.
    void Rotate();

    int Size() const { return static_cast<int>(m_variables.size()); }
    int Index() const { return m_index; }

private:
    int m_index = 0;
    int m_label = 1;
    std::vector<int16_t> m_variables;
};

class ChannelMap {
public:
    ChannelMap() = default;
    virtual ~ChannelMap();
    ChannelMap(const ChannelMap&) = delete;
    ChannelMap& operator=(const ChannelMap&) = delete;

    /// Adds the variable to the channel's cell, growing the map; nothing for a channel below 0.
    void Add(int channel, int variable);
    /// The next pair of the cycle; 1 when one was given, 0 when the cycle is exhausted.
    int Next(int& channel, int& variable, int& label);
    /// The next Next starts a new cycle at channel 0.
    void Rewind() { m_cursor = -1; }
    void Rotate();
    void ReplaceVariable(int oldVariable, int newVariable, int channel);
    /// Moves the variable from the old channel's cell to the new channel (when 0 or more).
    void MoveVariable(int variable, int oldChannel, int newChannel);

    int CellCount() const { return static_cast<int>(m_cells.size()); }
    const ChannelCell* Cell(int channel) const;

private:
    void Grow(int channel);

    int m_cursor = -1;
    std::vector<std::unique_ptr<ChannelCell>> m_cells;
};

/// The pacing both display drivers share: one pair per working output step; when the cycle is
/// exhausted a new one starts at most once per wall-clock second, and the map rotates when more
/// than 2 s passed since the last rotation.
class DisplayCycle {
public:
    /// The pair to show at second t; false when nothing is to be sent on this step.
    bool Next(ChannelMap& map, long long t, int& channel, int& variable, int& label);

private:
    long long m_lastCycle = 0;
    long long m_lastRotation = 0;
};
