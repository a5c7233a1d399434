/*
 * Loads up to four grids into slots and answers the view's questions about them: which record a
 * slot shows, the readout at a position, and the block of nodes the contours are drawn from. Every
 * load starts from fresh slots and switches, and ends by rereading the settings. A slot counts as
 * loaded only by its bit in m_loadedBits, which Grid checks, so the other methods reach grids
 * through Grid. The time index reaches each grid's own record through the list grid's effective
 * times.
 */
#include "GribViewData.h"

#include <cmath>
#include <cstdio>

#include "AtomicFile.h"
#include "CNumbers.h"
#include "GribDecoder.h"

// New grids and six zeroed switches replace the old ones, so nothing from a previous load
// survives; m_loadedAny is not reset here, so HasData stays true after any earlier load.
void GribViewData::FreshSlots() {
    m_grids = std::make_unique<std::array<GribGrid, 4>>();
    m_flags = std::make_unique<std::array<int32_t, 6>>();
    m_flags->fill(0);
    m_loadedBits = 0;
}

void GribViewData::LoadCutFiles(const std::filesystem::path& base) {
    FreshSlots();
    const char kinds[] = {'w', 'c', 'p', 't'};
    // Each of switches 0 to 3 takes Load's answer (1 or 0), and its loaded bit is set only on 1.
    for (int i = 0; i < 4; ++i) {
        (*m_flags)[static_cast<std::size_t>(i)] = (*m_grids)[static_cast<std::size_t>(i)].Load(CutFileName(base, kinds[i]));
        if ((*m_flags)[static_cast<std::size_t>(i)] == 1) m_loadedBits |= 1 << i;
    }
    if (m_loadedBits != 0) m_loadedAny = 1;
    ReloadSettings();
}

void GribViewData::LoadFile(const std::filesystem::path& path) {
    FreshSlots();
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        unsigned char head[2] = {0, 0};
        const std::size_t n = std::fread(head, 1, 2, f);
        std::fclose(f);
        int slot = -1;
        // The second byte is the kind byte. A file of fewer than two bytes, or of another kind,
        // leaves every slot empty; Load then reads the whole file again.
        if (n == 2) slot = head[1] == 0 ? kWind : head[1] == 255 ? kCurrent : head[1] == 2 ? kPressure : head[1] == 11 ? kTemperature : -1;
        if (slot >= 0) {
            const auto s = static_cast<std::size_t>(slot);
            (*m_flags)[s] = (*m_grids)[s].Load(path);
            if ((*m_flags)[s] == 1) m_loadedBits |= 1 << slot;
        }
    }
    if (m_loadedBits != 0) m_loadedAny = 1;
    ReloadSettings();
}

void GribViewData::ReloadSettings() {
    m_settings = LoadGribViewSettings();
    LoadVectorColours();
}

bool GribViewData::SetSettings(const GribViewSettings& s) {
    // The copy in memory is replaced before the write, so it holds even when the write fails.
    m_settings = s;
    std::string why;
    if (SaveGribViewSettings(s, &why)) return true;
    TellCannotWrite(GribViewSettingsPath(), why);
    return false;
}

const GribGrid* GribViewData::Grid(int slot) const {
    if (!m_grids || slot < 0 || slot > 3 || (m_loadedBits & (1 << slot)) == 0) return nullptr;
    return &(*m_grids)[static_cast<std::size_t>(slot)];
}

const GribGrid* GribViewData::ListGrid() const {
    const GribGrid* wind = Grid(kWind);
    return wind != nullptr ? wind : Grid(kCurrent);
}

std::vector<std::string> GribViewData::TimeList() const {
    const GribGrid* g = ListGrid();
    return g != nullptr ? g->TimeList() : std::vector<std::string>{};
}

int GribViewData::RecordShown(int slot) const {
    const GribGrid* g = Grid(slot);
    if (g == nullptr) return -1;
    const GribGrid* list = ListGrid();
    // The list grid itself, or any grid when there is no list, takes the index as its record
    // position. Any other grid finds its record by the list entry's effective time: with wind at
    // 0, 12 and 24 h and pressure at 12 and 24 h, index 1 maps to pressure record 0.
    if (list == nullptr || list == g) return g->HasRecord(m_timeIndex) ? m_timeIndex : -1;
    if (!list->HasRecord(m_timeIndex)) return -1;
    return g->RecordAtTime(list->Record(m_timeIndex).EffectiveTime());
}

std::array<std::optional<std::string>, 4> GribViewData::FormatValuesAt(const position& at) const {
    std::array<std::optional<std::string>, 4> out;
    const auto format = [&](int slot, const auto& text) {
        vec v;
        const GribGrid* g = Grid(slot);
        // RecordShown's -1 is an index that no grid has, so IsInsideRecord answers 0 and the slot
        // stays nullopt.
        if (g == nullptr || !g->IsInsideRecord(RecordShown(slot), at, &v)) return;
        out[static_cast<std::size_t>(slot)] = ::HasData(v) ? text(v) : std::string("-");
    };
    char text[48];
    format(kWind, [&](const vec& v) {
        CSnprintf(text, sizeof text, "%03.0f\xC2\xB0 %3.1f", v.Bearing(), v.Range());
        return std::string(text);
    });
    format(kCurrent, [&](const vec& v) {
        CSnprintf(text, sizeof text, "%03.0f\xC2\xB0 %3.2f", v.Bearing(), v.Range());
        return std::string(text);
    });
    format(kPressure, [&](const vec& v) {
        CSnprintf(text, sizeof text, "%4.0f", v.Range() / 100.0f);
        return std::string(text);
    });
    format(kTemperature, [&](const vec& v) {
        CSnprintf(text, sizeof text, "%4.1f", v.Range() - 273.0f);
        return std::string(text);
    });
    return out;
}

std::optional<ContourBlock> GribViewData::PrepareContours(
    int slot, const std::function<bool(const position&, ContourPoint*)>& project) const {
    const GribGrid* g = Grid(slot);
    const int t = RecordShown(slot);
    if (g == nullptr || t < 0) return std::nullopt;
    int columns = 0, rows = 0;
    g->GetSize(t, &columns, &rows);
    if (columns < 2 || rows < 2) return std::nullopt;
    const auto inView = [&](int n) {
        position p;
        vec v;
        ContourPoint w;
        return g->GetPoint(t, n, &p, &v) && project(p, &w);
    };
    // A pair of neighbours in view, and a later node of the same longitude in view.
    const int count = columns * rows;
    int first = -1;
    // The column check keeps n and n + 1 in one row, so the pair found is two horizontal
    // neighbours.
    for (int n = 0; n + 1 < count && first < 0; ++n)
        if (n % columns != columns - 1 && inView(n) && inView(n + 1)) first = n;
    if (first < 0) return std::nullopt;
    bool below = false;
    for (int n = first + columns; n < count && !below; n += columns) below = inView(n);
    if (!below) return std::nullopt;

    Array2D<float> V(columns, rows);
    Array2D<ContourPoint> W(columns, rows);
    std::vector<char> seen(static_cast<std::size_t>(count), 0);
    int r0 = -1, c0 = -1, r1 = -1, c1 = -1;
    bool leftMade = false, rightMade = false;
    for (int n = 0; n < count; ++n) {
        const int c = n % columns, r = n / columns;
        position p;
        vec v;
        g->GetPoint(t, n, &p, &v);
        ContourPoint w{-1, -1};
        const bool in = project(p, &w);
        if (!in) w = {-1, -1};
        W.Item(c, r) = w;
        seen[static_cast<std::size_t>(n)] = in ? 1 : 0;
        V.Item(c, r) = slot == kPressure ? v.Range() / 100.0f : v.Range();
        if (in) {
            // r0, c0 are the row and column of the first node in view in row order, and r1, c1
            // those of the last; they later fix the block's edges.
            if (r0 < 0) r0 = r, c0 = c;
            r1 = r, c1 = c;
        }
        const auto wasIn = [&](int col) { return col >= 0 && seen[static_cast<std::size_t>(r * columns + col)] != 0; };
        if (!in && wasIn(c - 1)) {
            // Leaving the view: one step on from the last node in view.
            const ContourPoint a = W.Item(c - 1, r);
            const ContourPoint b = wasIn(c - 2) ? W.Item(c - 2, r) : a;
            // x runs on by the last step: a.x 100 after b.x 80 gives 120. With only one node in
            // view before it, b is a and x stays 100.
            W.Item(c, r) = {2 * a.x - b.x, a.y};
            rightMade = true;
        }
        if (in && wasIn(c - 1) && c >= 2 && !wasIn(c - 2)) {
            // Entered the view a node ago: the node before the first one in view.
            const ContourPoint a = W.Item(c - 1, r);
            // Steps back past a by the first step: a.x 100 and w.x 120 put column c - 2 at 80,
            // replacing what it held while seen stays 0.
            W.Item(c - 2, r) = {2 * a.x - w.x, w.y};
            leftMade = true;
        }
    }
    if (r0 < 0) return std::nullopt;
    bool above = false, under = false;
    // A row above r0 is made only when the grid has one and the row below r0 gives the spacing: y
    // 50 at r0 and 70 at r0 + 1 put r0 - 1 at 30, with every column keeping its x.
    if (r0 >= 1 && r0 + 1 < rows) {
        above = true;
        for (int c = 0; c < columns; ++c) {
            const double d = W.Item(c, r0 + 1).y - W.Item(c, r0).y;
            W.Item(c, r0 - 1) = {W.Item(c, r0).x, W.Item(c, r0).y - static_cast<int32_t>(std::floor(d + 0.5))};
        }
    }
    // The same below r1, spaced by the step from r1 - 1 to r1.
    if (r1 + 1 <= rows - 1 && r1 >= 1) {
        under = true;
        for (int c = 0; c < columns; ++c) {
            const double d = W.Item(c, r1).y - W.Item(c, r1 - 1).y;
            W.Item(c, r1 + 1) = {W.Item(c, r1).x, W.Item(c, r1).y + static_cast<int32_t>(std::floor(d + 0.5))};
        }
    }
    const int top = above ? r0 - 1 : r0, bottom = under ? r1 + 1 : r1;
    // Extra columns are taken only where one was extrapolated, and they are clamped to the grid.
    const int left = std::max(leftMade ? c0 - 1 : c0, 0);
    const int right = std::min(rightMade ? c1 + 1 : c1, columns - 1);
    const int R = bottom - top + 1, C = right - left + 1;
    if (R < 2 || C < 2) return std::nullopt;
    ContourBlock block;
    // One row more than the block holds; that row is left as constructed.
    block.values = Array2D<float>(C, R + 1);
    block.points = Array2D<ContourPoint>(C, R + 1);
    for (int i = 0; i < C; ++i)
        for (int j = 0; j < R; ++j) {
            block.values.Item(i, j) = V.Item(left + i, top + j);
            block.points.Item(i, j) = W.Item(left + i, top + j);
        }
    block.cellRows = R - 1;
    block.cellColumns = C - 1;
    return block;
}
