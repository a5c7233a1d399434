#pragma once
// What the GRIB view shows, without the drawing: up to four grids (slot 0 wind, 1 current,
// 2 pressure, 3 temperature) read from .cgf files (the four cut files of a GRIB file, or one file
// put into the slot of its kind), six field switches (0 wind vectors, 1 current vectors,
// 2 pressure contours, 3 temperature contours, 4 wind-speed contours, 5 current-speed
// contours), the forecast time shown, the display settings of "GribView.d", the readout under
// the mouse, and the blocks of values and window points that the contours are made from.
//
// The time index is a position in the time list of the wind grid (of the current grid when no
// wind loaded). Every grid shows its own record of that entry's forecast time, and a grid
// without a record of that time shows nothing and reads out nothing: a file's fields need not
// share their times. Without a wind or a current grid there is no list, and the index is every
// grid's record position.
#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Array2D.h"
#include "GribGrid.h"
#include "GribViewSettings.h"

/// The values and window points of one field's block of grid nodes in view (with one ring of
/// extrapolated nodes around it), indexed [column][row], with one spare row.
struct ContourBlock {
    Array2D<float> values;
    Array2D<ContourPoint> points;
    int cellRows = 0;     ///< block rows - 1
    int cellColumns = 0;  ///< block columns - 1
};

class GribViewData {
public:
    /// Grid slots and their loaded bits.
    enum Slot : int { kWind = 0, kCurrent = 1, kPressure = 2, kTemperature = 3 };

    /// Loads "<base>_w.cgf", "_c", "_p" and "_t" into fresh slots; switches 0 to 3 follow what
    /// loaded, 4 and 5 are off. Then ReloadSettings.
    void LoadCutFiles(const std::filesystem::path& base);
    /// Loads one .cgf file into the slot of its kind byte (0 wind, 255 current, 2 pressure,
    /// 11 temperature; any other loads nothing); all switches off but that one. Then
    /// ReloadSettings.
    void LoadFile(const std::filesystem::path& path);
    /// "GribView.d" (written with the defaults when missing) and the vector colours.
    void ReloadSettings();

    /// The time list: the wind grid's when it loaded, else the current grid's.
    std::vector<std::string> TimeList() const;
    /// The record of a slot's grid that the time index shows; -1 when the grid has none.
    int RecordShown(int slot) const;
    /// Wind "%03.0f° %3.1f", current "%03.0f° %3.2f", pressure "%4.0f" (hPa), temperature
    /// "%4.1f" (kelvin - 273); "-" where the field has no data; nullopt for a field not loaded or
    /// not at the position.
    std::array<std::optional<std::string>, 4> FormatValuesAt(const position& at) const;
    /// The block of a field for the contours; nullopt when fewer than two nodes in a row, or
    /// none below them, are in view. project gives a node's window point, false when it is out
    /// of view. A node without data has the value NaN (no contour runs through it).
    std::optional<ContourBlock> PrepareContours(
        int slot, const std::function<bool(const position&, ContourPoint*)>& project) const;

    bool HasData() const { return m_loadedAny != 0; }
    bool HasGrids() const { return m_grids != nullptr; }
    /// The grid of a slot while it loaded; null otherwise.
    const GribGrid* Grid(int slot) const;
    /// The six switches; null before the first load.
    std::array<int32_t, 6>* FieldFlags() { return m_flags.get(); }
    int LoadedBits() const { return m_loadedBits; }
    int TimeIndex() const { return m_timeIndex; }
    void SetTimeIndex(int index) { m_timeIndex = index; }
    const GribViewSettings& Settings() const { return m_settings; }
    /// Takes the record and writes "GribView.d". When it cannot be written only the copy in
    /// memory changes, the navigator is told the file and why, and the answer is false.
    bool SetSettings(const GribViewSettings& s);

private:
    void FreshSlots();
    /// The grid the time list comes from; null when neither a wind nor a current grid loaded.
    const GribGrid* ListGrid() const;

    int32_t m_loadedAny = 0;
    std::unique_ptr<std::array<GribGrid, 4>> m_grids;
    std::unique_ptr<std::array<int32_t, 6>> m_flags;
    int32_t m_loadedBits = 0;
    int32_t m_timeIndex = -1;
    GribViewSettings m_settings;
};
