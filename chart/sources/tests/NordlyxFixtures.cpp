/*
 * Builds the chart descriptions the tests open, writes a folder of charts with an optional
 * catalogue, and gives each test its own temporary folder. TestChart and BoxChart start from
 * MakeChartDescription and add layers; tests then edit the description or its encoded bytes.
 * WriteSet writes every chart through WriteChart as name plus ".b", and only then the catalogue,
 * built from the same descriptions, so the catalogue and the files agree. TempFolder names combine
 * the process id with a counter shared by all instances in the process.
 */
#include "NordlyxFixtures.h"

#include <atomic>
#include <unistd.h>

using namespace nordlyx;

namespace nxtest {

// The layers keep the order sea, land, coast, marks, soundings, fixed, notice, and tests reach
// them by position: index 3 is the symbol layer, index 5 the fixed one and the last the notice.
// Reordering them breaks those tests. Item coordinates run 0 to 65535 across the chart, so 21845
// is a third of the way and 43690 two thirds.
ChartDescription TestChart(const std::string& name) {
    ChartDescription s = MakeChartDescription(name, kWest, kSouth, kEast, kNorth, 50000);
    s.title = "Test chart";
    s.hasGrid = true;
    s.gridFlags = 3;
    // Grid positions use the same 1e-7 degree as the edges: the first meridian lies on the west
    // edge and the first parallel on the south edge.
    s.firstMeridian = 230000000;
    s.meridianDeg = 0;
    s.meridianMin = 300000000;  // 30'
    s.firstParallel = 595000000;
    s.parallelDeg = 0;
    s.parallelMin = 150000000;  // 15'
    LayerDescription sea{1, kLayerDrawable, false, 9, 0, "sea", {}};
    // The whole chart is sea (slot 9), solid.
    sea.items = AreaItem(0x1000, 9, {{0, 0}, {65535, 0}, {65535, 65535}, {0, 65535}});
    LayerDescription land{2, kLayerDrawable, false, 14, 0, "land", {}};
    // The western third is land: slot 14 with pattern 19 (every other row) on white.
    land.items = AreaItem(0x1000 | 0x4000 | 0x2000, uint16_t(14 | (7 << 4) | (19 << 8)),
                          {{0, 0}, {21845, 0}, {21845, 65535}, {0, 65535}});
    LayerDescription coast{3, kLayerDrawable, false, 0, 0, "coast", {}};
    coast.items = LineItem({{21845, 1000}, {21845, 64535}});
    LayerDescription marks{4, kLayerDrawable, false, 0, 0, "marks", {}};
    marks.items = SymbolItem(3, 43690, 43690, 4, "Hanko");
    LayerDescription depths{5, kLayerDrawable, false, 0, 0, "soundings", {}};
    depths.items = SoundingsItem(0, {{0x1025, 43690, 21845}});
    // The true field makes this layer fixed; the view tests expect SetLayerState to refuse 0 on it
    // and SwitchLayersOff to leave it on. It holds no items.
    LayerDescription fixed{6, kLayerDrawable, true, 0, 0, "fixed", {}};
    LayerDescription notice{kNoticeLayerCode, kLayerText, false, 0, 0, "notice",
                     NoticeItem("Not for navigation")};
    s.layers = {sea, land, coast, marks, depths, fixed, notice};
    return s;
}

// Sets no grid record, so a chart opened from it reports HasGrid false.
ChartDescription BoxChart(const std::string& name, int32_t west, int32_t south, int32_t east,
                   int32_t north, int32_t scale) {
    ChartDescription s = MakeChartDescription(name, west, south, east, north, scale);
    LayerDescription l{1, kLayerDrawable, false, 0, 0, "coast", {}};
    l.items = LineItem({{100, 100}, {65000, 65000}});
    s.layers = {l};
    return s;
}

void WriteSet(const std::filesystem::path& folder, const std::vector<ChartDescription>& charts,
              bool catalogue) {
    std::vector<CatalogueEntry> entries;
    for (const auto& c : charts) {
        WriteChart(folder / (c.name + ".b"), c);
        entries.push_back(CatalogueEntryOf(c));
    }
    // Skipped when catalogue is false, which lets the folio tests compare a catalogue folder with
    // one that can only be scanned.
    if (catalogue) WriteBytes(folder / "nx.cat", EncodeCatalogue(entries));
}

TempFolder::TempFolder() {
    // Static and atomic, so every TempFolder in the process gets a distinct number even when built
    // from several threads; the pid keeps concurrent test processes apart.
    static std::atomic<int> counter{0};
    m_path = std::filesystem::temp_directory_path() /
             ("nx-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    // A folder left behind by an earlier run with the same pid and counter is cleared, so each
    // test starts empty.
    std::filesystem::remove_all(m_path);
    std::filesystem::create_directories(m_path);
}

TempFolder::~TempFolder() {
    std::error_code ec;
    // The error_code overload keeps the destructor from throwing when removal fails.
    std::filesystem::remove_all(m_path, ec);
}

}  // namespace nxtest
