#pragma once
// The Nordlyx vector chart engine: one open chart, one window and one view of it, the folio of
// the chart folder and the choice of the best chart for a view.
//
// Conversions (x east, y north in chart units; px, py window pixels with py downwards):
//   chart x = (lon - origin lon) * R / width, chart y = (lat - origin lat) * R / height;
//   pixel to chart: x = px * VW / WW + X0, y = VH * (WH - py) / WH + Y0;
//   chart to pixel: px = (x - X0) * WW / VW, py = WH - (y - Y0) * WH / VH - 1.
//
// Damaged files and impossible states never end the program: the call fails and ErrorCode()
// tells which of the engine's error codes (nordlyx::err) stopped it. A damaged chart is closed.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "NordlyxItems.h"
#include "NordlyxRecords.h"

namespace nordlyx {

struct LayerEntry {
    uint8_t head[4] = {};
    uint8_t fixedBytes[kLayerFixedBytes] = {};
    char name[81] = {};         ///< 80-byte name field and a terminator
    uint32_t offset = 0;        ///< first item, in words from the start of the data block
    int MinLevel() const { return (head[1] >> 4) & 7; }
    int Code() const { return Le16(fixedBytes); }
    int Type() const { return fixedBytes[2]; }
    bool Fixed() const { return fixedBytes[3] == 1; }
    int ColourSlot() const { return fixedBytes[8] & 0x0F; }
};

/// What nx_get_chart_info tells of the open chart.
struct ChartInfo {
    uint8_t zero44 = 0;
    uint8_t kind = 0;
    char name[9] = {};
    char name2[9] = {};
    int32_t west = 0, south = 0, east = 0, north = 0, scale = 0;   ///< 1e-7 degree
    uint16_t aspect = 0;
    uint8_t crossing = 0;
    char title[81] = {};
};

struct LayerInfo {
    char name[81] = {};
};

class NordlyxEngine {
public:
    NordlyxEngine();

    // --- start and end -------------------------------------------------------------------
    /// Clears every state to its start value (notice counter 2, zoom step 100, no chart, no
    /// folio, grid and outlines off, colour slots empty). Returns 1.
    int Init(int options = 2);
    /// Closes the chart and unloads the folio. Returns 1.
    int Release();
    /// The error code that made the last failing call fail; 0 when none.
    int ErrorCode() const { return m_error; }
    void ClearError() { m_error = 0; }
    /// Width of the whole screen in pixels, for the detail levels.
    void SetScreenWidth(int px) { m_screenWidth = px > 0 ? px : 1; }

    // --- chart files ---------------------------------------------------------------------
    /// 0 opened; -1 the file cannot be opened or is not a chart; -2 its layer table is
    /// incomplete; -3 the chart is damaged (ErrorCode()). The previous chart is closed first.
    int OpenChart(const std::filesystem::path& path);
    void CloseChart();
    /// Reads a chart header into 304 bytes: 1 a chart header, 0 not a chart or unreadable,
    /// -3 a damaged header (ErrorCode()).
    int ReadChartHeader(const std::filesystem::path& path, uint8_t (&header)[kHeaderBytes]);
    int GetChartInfo(ChartInfo* info) const;
    /// The chart notice (text layer of code 18): its length; copies at most size bytes with the
    /// last one a terminator. 0 when there is none; -3 when the notice item is damaged.
    int GetNotice(char* buffer, int size);

    // --- folio ---------------------------------------------------------------------------
    int SetFolioMode(int mode, const std::filesystem::path& folder);
    /// Record count; -1 "nx.fol" missing; -2 unreadable; -3 damaged (ErrorCode()).
    int LoadFolio(const std::filesystem::path& folder);
    void UnloadFolio();
    /// Holds these records as the loaded folio (a file holds at most 1,638; benchmarks use more).
    void UseFolio(std::vector<FolioRecord> records);
    /// Chart files found; 0 none; -1 no catalogue; -2 folio not written (FolioWriteError());
    /// -4 a chart file missing from the catalogue; -5 damaged catalogue (ErrorCode()). "nx.fol"
    /// is replaced whole or not at all.
    int BuildFolioFromCatalogue(const std::filesystem::path& folder);
    /// Chart files looked at; 0 none; -1 folio not written (FolioWriteError()).
    int BuildFolioByScan(const std::filesystem::path& folder);
    /// The system's reason why the last folio build could not write "nx.fol"; empty when it
    /// wrote it or did not get that far.
    const std::string& FolioWriteError() const { return m_folioWriteError; }
    /// Rectangle west, lat, east, lat (latitudes ordered in place); 1 and the name (8 chars and
    /// a terminator) when a chart of the folio strictly contains it; else 0.
    int BestChart(int32_t rect[4], char name[9]) const;
    bool FolioLoaded() const { return m_folioLoaded; }
    int FolioMode() const { return m_folioMode; }
    const std::vector<FolioRecord>& Folio() const { return m_folio; }
    const std::filesystem::path& Folder() const { return m_folder; }

    // --- window and view -----------------------------------------------------------------
    int SetWindowSize(int x1, int y1, int x2, int y2);
    int ZoomFull();
    int ZoomRect(int x1, int y1, int x2, int y2);
    int Zoom(int n);
    int SetZoomStep(int percent);
    int Centre(int32_t lon, int32_t lat);
    int GeoToScreen(int32_t lon, int32_t lat, int* px, int* py) const;
    int ScreenToGeo(int px, int py, int32_t* lon, int32_t* lat) const;
    int32_t ChartX(int32_t lon) const;
    int32_t ChartY(int32_t lat) const;
    void ChartToPixel(int64_t x, int64_t y, int* px, int* py) const;

    // --- layers --------------------------------------------------------------------------
    bool IsOpen() const { return m_open; }
    int LayerCount() const { return int(m_layers.size()); }
    int SetLayerState(int index, int state);
    int GetLayerState(int index) const;
    void SwitchLayersOff();
    void ResetLayerStates();
    int FindLayer(int code);
    int GetLayerInfo(LayerInfo* info, int index) const;
    int ShowMeridians(int on);
    int ShowParallels(int on);
    void SetOutlines(bool on) { m_outlines = on; }

    // --- state read by the drawing -------------------------------------------------------
    struct View {
        uint32_t x0 = 0, x1 = 0, vw = 0, y0 = 0, y1 = 0, vh = 0;
    };
    const View& CurrentView() const { return m_view; }
    int WindowWidth() const { return m_ww; }
    int WindowHeight() const { return m_wh; }
    int Level() const { return m_level; }
    int TextLevel() const { return m_textLevel; }
    int ZoomStep() const { return m_zoomStep; }
    uint32_t MinWidth() const { return m_minW; }
    uint32_t MinHeight() const { return m_minH; }
    int32_t Range() const { return m_range; }
    const uint8_t* Header() const { return m_header; }
    const uint8_t* GridRecord() const { return m_grid; }
    bool HasGrid() const { return m_grid[0] == kKindGrid; }
    bool MeridiansOn() const { return m_meridians; }
    bool ParallelsOn() const { return m_parallels; }
    bool OutlinesOn() const { return m_outlines; }
    const std::vector<LayerEntry>& Layers() const { return m_layers; }
    const std::vector<uint16_t>& Block() const { return m_block; }
    int NoticeCounter() const { return m_noticeCounter; }
    void SetNoticeCounter(int n) { m_noticeCounter = n; }
    /// Records an error code found while drawing; returns it.
    int Fail(int code);
    /// Chart box and crossing flag of the open chart (1e-7 degree).
    int32_t West() const { return LeS32(m_header + hdr::kWest); }
    int32_t South() const { return LeS32(m_header + hdr::kSouth); }
    int32_t East() const { return LeS32(m_header + hdr::kEast); }
    int32_t North() const { return LeS32(m_header + hdr::kNorth); }
    bool Crossing() const { return (m_header[hdr::kCrossing] & 3) != 0; }

    // --- colour slots (the drawing makes its pens and brushes from them) ------------------
    /// Slot 0-15, colour 0xRRGGBB. 1; 0 for a slot above 15 or a slot given twice.
    int SetColour(int slot, uint32_t rgb);
    bool SlotSet(int slot) const { return slot >= 0 && slot < 16 && m_slotSet[slot]; }
    uint32_t SlotColour(int slot) const { return m_slots[slot & 15]; }
    bool LightBackground() const { return m_lightBackground; }

private:
    int ReadHeader(std::FILE* f, uint8_t* header);
    int LoadLayers(std::FILE* f, long fileSize);
    int LoadData(std::FILE* f, long fileSize);
    int RestoreTexts();
    void ComputeScale();
    void ComputeLevels();
    int OpenFolioChart(const char* name);  ///< the folio chart of that name, any letter case

    int m_error = 0;
    std::string m_folioWriteError;
    bool m_open = false;
    uint8_t m_header[kHeaderBytes] = {};
    uint8_t m_grid[kGridBytes] = {};
    std::vector<LayerEntry> m_layers;
    std::array<int16_t, kMaxLayers> m_states{};
    std::vector<uint16_t> m_block;

    std::vector<FolioRecord> m_folio;
    bool m_folioLoaded = false;
    int m_folioMode = 0;
    std::filesystem::path m_folder;

    int m_ww = 0, m_wh = 0;
    View m_view;
    uint32_t m_minW = 0, m_minH = 0;
    int32_t m_range = 0;
    float m_wf = 0, m_hf = 0;
    int32_t m_aspect = 0;
    bool m_wide = false;
    int m_level = 0, m_textLevel = 0;
    int m_zoomStep = 100;
    int m_screenWidth = 1024;
    bool m_meridians = false, m_parallels = false, m_outlines = false;
    int m_noticeCounter = 2;
    std::vector<int> m_search;
    size_t m_searchCursor = 0;

    std::array<uint32_t, 16> m_slots{};
    std::array<bool, 16> m_slotSet{};
    bool m_lightBackground = false;
};

/// The folio record of a chart header (304 bytes): names, box, scale, crossing flags and kind;
/// marked present.
FolioRecord FolioRecordOfHeader(const uint8_t* header);
/// Finds a chart file of the folder whatever the letter case of its name and extension.
std::filesystem::path FindChartFile(const std::filesystem::path& folder, const std::string& name);
/// The chart files of a folder: every regular file whose extension is ".b" in any case.
std::vector<std::filesystem::path> ChartFiles(const std::filesystem::path& folder);

}  // namespace nordlyx
