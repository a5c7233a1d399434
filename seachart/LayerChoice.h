#pragma once
// What the "Chart Options" dialog does with its list of the 13 chart layers, apart from the
// widgets: the lines' states, the rule tying buoys and beacons to light sectors and signals,
// select all, clear all, reset to the states at opening, and closing into the switches.

#include <array>
#include <cstdint>
#include <string>

class LayerChoice {
public:
    static constexpr int kCount = 13;
    static constexpr int kBuoys = 4, kLightSectors = 5, kSignals = 6;

    /// The layer names (string resources 7000 to 7012).
    static const char* Name(int layer);

    /// Opens on the switches: line i selected when switch i is on; a copy is kept for Reset.
    explicit LayerChoice(int32_t* switches);

    bool Line(int i) const { return m_lines[static_cast<size_t>(i)]; }
    /// A click that left line i in the state on: applies the buoys rule to the lines, then all
    /// switches take the lines' states.
    void Changed(int i, bool on);
    void SelectAll() { SetAll(true); }
    void ClearAll() { SetAll(false); }
    /// Lines back to the states at opening (the switches follow at Close or the next change).
    void Reset();
    /// The lines' states into the switches.
    void Close();

private:
    void SetAll(bool on);
    int32_t* m_switches;
    std::array<bool, kCount> m_lines{};
    std::array<bool, kCount> m_opening{};
};
