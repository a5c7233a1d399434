#pragma once
// What the chart's colour and layer dialogs choose: the vector chart's palette (profile
// "nordlyx"/"palette", read when the chart layer is made, so a change takes effect at the next
// start), its ten hydrographic feature groups and its individual engine layers.

#include <cstdint>
#include <string>
#include <vector>

// --- palette ---

/// The radio button (0 "chart colours", 1 "VGA", 2 "grey with sea tints", 3 "grey no sea tint")
/// of a palette value; any value not listed is "chart colours".
int PaletteRadioFor(int paletteValue);
/// The palette value of a radio button: 0, 1, 100, 101 (0 for anything else).
int PaletteValueFor(int radio);
/// The radio for the palette the profile holds now.
int ReadPaletteRadio();
/// Writes the palette value of radio to the profile; false when the profile was not written.
bool WritePaletteRadio(int radio);

// --- the vector chart engine's layers, as the dialogs need them ---

/// The chart engine's layer calls. The chart source that owns the engine provides them.
class ChartEngineLayers {
public:
    virtual ~ChartEngineLayers() = default;
    virtual bool IsOpen() const = 0;            ///< a chart is open
    virtual int LayerCount() const = 0;         ///< layers of the open chart
    /// The name of layer i; false when the engine gives no information for it.
    virtual bool LayerInfo(int i, std::string& name) const = 0;
    virtual int LayerState(int i) const = 0;    ///< 0 off; 1 and 2 shown
    virtual void SetLayerState(int i, int state) = 0;
    /// The first layer with this feature code; with code 0 the next one of the last search;
    /// -1 when there is none (more).
    virtual int FindLayer(int code) = 0;
    virtual void ShowParallels(int on) = 0;
    virtual void ShowMeridians(int on) = 0;
};

// --- hydrographic feature groups ---

constexpr int kHydroGroupCount = 10;

struct HydroGroup {
    int stringId;      ///< string table entry of the list text
    const char* text;
    int engineCode;    ///< the engine's feature code; -1 for the chart grid
};

/// The ten groups in list order: 0 is the grid's parallels and meridians.
extern const HydroGroup kHydroGroups[kHydroGroupCount];

/// Gives each group its state: group 0 shows or hides the grid, each other group sets every
/// engine layer of its code.
void ApplyHydroStates(const int32_t states[kHydroGroupCount], ChartEngineLayers& engine);

// --- individual engine layers ---

struct EngineLayerEntry {
    int layer = 0;       ///< the engine's layer index
    std::string name;
    bool shown = false;  ///< any state other than 0
};

/// The layers to list: every layer the engine names; none when no chart is open.
std::vector<EngineLayerEntry> ListEngineLayers(const ChartEngineLayers& engine);
/// Sets the layer of each entry to 1 when it is selected, else 0. Layers that were not listed
/// keep their state.
void ApplyEngineLayers(const std::vector<EngineLayerEntry>& entries,
                       const std::vector<bool>& selected, ChartEngineLayers& engine);
