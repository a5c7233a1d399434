/*
 * Maps the palette dialog's radio buttons to stored palette values and back through one four-entry
 * table, and reads or writes that value in the profile. It also carries the layer dialogs' choices
 * to a ChartEngineLayers: group states go to the grid calls and to every layer found for a group's
 * code, and listed layers are switched on or off by their selection flags.
 */
#include "ChartLayerChoices.h"

#include "Profile.h"
#include "StringTable.h"

namespace {

// Indexed by radio button: a value's position in the table is its radio.
constexpr int kPaletteValues[] = {0, 1, 100, 101};

const StringRegistrar kStrings{
    {538, "grid"},
    {539, "topography"},
    {540, "depth contours"},
    {541, "depth soundings"},
    {542, "transit lines"},
    {543, "buoyage/marks"},
    {544, "auxiliary marks"},
    {545, "sector lights"},
    {546, "prohibited or danger area"},
    {547, "danger zone"},
};

}  // namespace

const HydroGroup kHydroGroups[kHydroGroupCount] = {
    {538, "grid", -1},
    {540, "depth contours", 2},
    {541, "depth soundings", 21},
    {542, "transit lines", 39},
    {543, "buoyage/marks", 19},
    {544, "auxiliary marks", 20},
    {545, "sector lights", 30},
    {546, "prohibited or danger area", 40},
    {547, "danger zone", 1},
    {539, "topography", 13},
};

int PaletteRadioFor(int paletteValue) {
    for (int radio = 0; radio < 4; ++radio)
        if (kPaletteValues[radio] == paletteValue) return radio;
    return 0;
}

int PaletteValueFor(int radio) { return radio >= 0 && radio < 4 ? kPaletteValues[radio] : 0; }

int ReadPaletteRadio() { return PaletteRadioFor(GetProfileInt("nordlyx", "palette", 0)); }

bool WritePaletteRadio(int radio) {
    return WriteProfileInt("nordlyx", "palette", PaletteValueFor(radio));
}

// Group 0 drives both grid calls; groups 1 to 9 are found by engineCode, so kHydroGroups must stay
// in the same order as states.
void ApplyHydroStates(const int32_t states[kHydroGroupCount], ChartEngineLayers& engine) {
    engine.ShowParallels(states[0]);
    engine.ShowMeridians(states[0]);
    const int count = engine.LayerCount();
    for (int g = 1; g < kHydroGroupCount; ++g) {
        // Bounded by the layer count, so an engine that keeps answering cannot hold us here.
        int guard = 0;
        // FindLayer(code) starts a search and FindLayer(0) continues it. The guard allows at most
        // LayerCount() + 1 sets per group: with 3 layers, the loop stops after 4 even if -1 never
        // comes.
        for (int layer = engine.FindLayer(kHydroGroups[g].engineCode);
             layer != -1 && guard <= count; layer = engine.FindLayer(0), ++guard)
            engine.SetLayerState(layer, states[g]);
    }
}

std::vector<EngineLayerEntry> ListEngineLayers(const ChartEngineLayers& engine) {
    std::vector<EngineLayerEntry> out;
    if (!engine.IsOpen()) return out;
    const int count = engine.LayerCount();
    for (int i = 0; i < count; ++i) {
        EngineLayerEntry e;
        e.layer = i;
        // An unnamed layer is skipped, so entry positions and layer indices can differ; that is
        // why each entry keeps its layer index.
        if (!engine.LayerInfo(i, e.name)) continue;
        e.shown = engine.LayerState(i) != 0;
        out.push_back(std::move(e));
    }
    return out;
}

void ApplyEngineLayers(const std::vector<EngineLayerEntry>& entries,
                       const std::vector<bool>& selected, ChartEngineLayers& engine) {
    // selected is matched to entries by position; entries past its end are switched off.
    for (size_t i = 0; i < entries.size(); ++i)
        engine.SetLayerState(entries[i].layer, i < selected.size() && selected[i] ? 1 : 0);
}
