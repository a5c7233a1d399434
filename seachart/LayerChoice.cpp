/*
 * Keeps the dialog's line states apart from the layer switches they came from. The constructor
 * reads the switches. Changed and SetAll write back at once through Close, while Reset only
 * rewinds the lines.
 */
#include "LayerChoice.h"

const char* LayerChoice::Name(int layer) {
    static const char* const kNames[kCount] = {
        "Bathimetric Lines", "Spot Soundings", "Water Turbulence", "Bottom Type",
        "Buoys and Beacons", "Light Sectors",  "Signals",          "Attention Areas",
        "Tracks and Routes", "Labels",         "Rivers and Lakes", "Grid",
        "Chart Outlines"};
    // Any index outside 0 to 12 gets an empty name instead of a read past the table.
    return layer >= 0 && layer < kCount ? kNames[layer] : "";
}

LayerChoice::LayerChoice(int32_t* switches) : m_switches(switches) {
    for (int i = 0; i < kCount; ++i) m_lines[static_cast<size_t>(i)] = switches[i] != 0;
    m_opening = m_lines;
}

void LayerChoice::Changed(int i, bool on) {
    if (i < 0 || i >= kCount) return;
    m_lines[static_cast<size_t>(i)] = on;
    // Clearing buoys also clears light sectors and signals, and setting either of those sets
    // buoys. Clearing sectors or signals, or setting buoys, touches no other line.
    if (i == kBuoys && !on) {
        m_lines[kLightSectors] = false;
        m_lines[kSignals] = false;
    } else if ((i == kLightSectors || i == kSignals) && on) {
        m_lines[kBuoys] = true;
    }
    Close();
}

void LayerChoice::Reset() { m_lines = m_opening; }

void LayerChoice::Close() {
    for (int i = 0; i < kCount; ++i) m_switches[i] = m_lines[static_cast<size_t>(i)] ? 1 : 0;
}

void LayerChoice::SetAll(bool on) {
    m_lines.fill(on);
    Close();
}
