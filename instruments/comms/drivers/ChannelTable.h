#pragma once
// The channels of an Ockam or KRX processor: the variable each channel feeds (-1 none), its
// maximum change and first-value flag, and the bound entries the instrument window edits (the
// configured channels in ascending order). The bounds file holds one 4-byte float maximum change
// for every channel whose variable is not 0 (unconfigured channels included), in channel order;
// the driver appends its position bounds.

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class ChannelTable {
public:
    ChannelTable(int channels, float defaultMaxChange);

    int Size() const { return static_cast<int>(m_variables.size()); }
    /// Gives the channel its variable and maximum change; false (nothing changed) for a channel
    /// outside the table, a negative variable, or a channel already configured.
    bool Configure(int channel, int variable, float maxChange);
    /// Builds the bound entries; call once the configuration is read.
    void Finish();
    /// The variable of the channel; -1 for none or a channel outside the table.
    int Variable(int channel) const;

    /// Gates and stores a value of a configured channel (GateAndStore); false when not stored.
    bool Store(int channel, float value);

    // The bounds file's channel part.
    std::size_t FileBytes() const;
    void AppendTo(std::string& out) const;
    /// Reads the channel part from the start of bytes (at least FileBytes() long).
    void ReadFrom(const std::string& bytes);

    // Bound entries.
    int EntryCount() const { return static_cast<int>(m_entries.size()); }
    int EntryVariable(int n) const;
    /// The entry's maximum change as a value of its variable, width 4; nullopt outside.
    std::optional<std::string> EntryText(int n) const;
    /// Sets the entry's maximum change and takes its next value unconditionally; false outside.
    bool SetEntry(int n, float maxChange);
    void ResetEntries();

private:
    std::vector<int> m_variables;
    std::unique_ptr<std::atomic<float>[]> m_maxChange;
    std::unique_ptr<std::atomic<uint8_t>[]> m_first;
    std::vector<int> m_entries;
};
