/*
 * Keeps one open raster chart and a tree of the chart extents that the folio files list. Open
 * chooses the chart's kind from its path, and each view operation goes to that chart, answering 0
 * when there is none. LoadFolios fills the tree, and the tree must exist before OpenBestChart or
 * DrawOutlines do anything. OpenBestChart puts the box's corners in order, asks the tree for a
 * chart, opens it and shows the box. DrawOutlines draws each overlapping chart's rectangle, cut to
 * the box.
 */
#include "MapTechChartSet.h"

#include <algorithm>
#include <fstream>
#include <vector>

#include <QPainter>

#include "ChartLayer.h"
#include "CompetitorFile.h"
#include "DataFolder.h"
#include "MapTechFolios.h"
#include "UiServices.h"

MapTechChartSet::MapTechChartSet() = default;
MapTechChartSet::~MapTechChartSet() = default;

int MapTechChartSet::Open(const std::string& path) {
    // The previous chart is destroyed before its replacement is made. A chart whose Open fails is
    // still kept as the current one.
    chart.reset();
    if (IsHdrPath(path))
        chart = std::make_unique<PcxTileChart>();
    else
        chart = std::make_unique<SdkTileChart>();
    return chart->Open(path);
}

int MapTechChartSet::Draw(QPainter* dc) { return chart ? chart->Draw(dc) : 0; }
void MapTechChartSet::SetWindow(int width, int height) {
    if (chart) chart->SetWindow(width, height);
}
float MapTechChartSet::Scale() { return chart ? chart->Scale() : 0.0f; }
int MapTechChartSet::PosToPixel(position p, int* x, int* y) { return chart ? chart->PosToPixel(p, x, y) : 0; }
int MapTechChartSet::PixelToPos(position* p, int x, int y) { return chart ? chart->PixelToPos(p, x, y) : 0; }
int MapTechChartSet::Zoom1to1() { return chart ? chart->Zoom1to1() : 0; }
int MapTechChartSet::ZoomFull() { return chart ? chart->ZoomFull() : 0; }
int MapTechChartSet::GetCorners(position* first, position* second) {
    return chart ? chart->GetCorners(first, second) : 0;
}
void MapTechChartSet::SetArea(const ChartRect& window) {
    if (chart) chart->SetArea(window);
}

int MapTechChartSet::OpenBestChart(const ChartRect& window, int32_t west, int32_t north, int32_t east,
                                   int32_t south) {
    if (!folioRoot) return 0;
    // 64800000 is 180 degrees in 1/360000 degree. For west 10000 and east 5000 the gap is 5000, so
    // the ends are swapped. For west 61200000 and east -61200000 the gap is 122400000, so the box
    // stays as given.
    if (north < south) std::swap(north, south);
    // 180 degrees: a box whose ends came the other way round, not one across the date line.
    if (east < west && int64_t(west) - east < 64800000) std::swap(east, west);
    // FindBest fills best; nothing here reads it afterwards.
    float best = 0.0f;
    const ChartExtent* node = folioRoot->FindBest({west, north, east, south}, best);
    if (node == nullptr) return 0;
    if (!Open(node->path)) return 0;
    // The box given to ShowArea is the reordered one, not the one the caller passed.
    chart->ShowArea(window, west, north, east, south);
    return 1;
}

void MapTechChartSet::DrawOutlines(QPainter* dc, int32_t west, int32_t north, int32_t east, int32_t south,
                                   ChartLayer* projecting) {
    if (!folioRoot || dc == nullptr || projecting == nullptr) return;
    // save and restore keep the magenta pen and empty brush from reaching the caller's painter.
    dc->save();
    dc->setPen(QPen(QColor(255, 0, 255), 1, Qt::SolidLine));
    dc->setBrush(Qt::NoBrush);
    const FolioBox box{west, north, east, south};
    folioRoot->ForEachOverlapping(box, [&](const ChartExtent& node) {
        // The chart's extent is intersected with the box. An intersection that is empty or only
        // touches an edge draws nothing.
        const int32_t w = std::max(node.west, box.west), e = std::min(node.east, box.east);
        const int32_t s = std::max(node.south, box.south), n = std::min(node.north, box.north);
        if (w >= e || s >= n) return;
        int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        // Both corners of the intersection are projected. If either one fails, the whole chart is
        // skipped.
        if (!projecting->PosToWin(position(n, w), &x1, &y1) || !projecting->PosToWin(position(s, e), &x2, &y2))
            return;
        // Only the chart's own edges: where the view cuts the chart nothing is drawn.
        if (w != box.west) dc->drawLine(x1, y1, x1, y2);
        if (e != box.east) dc->drawLine(x2, y1, x2, y2);
        if (n != box.north) dc->drawLine(x1, y1, x2, y1);
        if (s != box.south) dc->drawLine(x1, y2, x2, y2);
    });
    dc->restore();
}

int MapTechChartSet::LoadFolios(const std::filesystem::path& dataFolderIn) {
    // The tree is cleared first, so a load that fails leaves HasFolios at 0.
    folioRoot.reset();
    const std::filesystem::path dataFolder = dataFolderIn.empty() ? DataFolder() : dataFolderIn;
    std::ifstream in(ResolveIn(dataFolder, kFolioListName));
    if (!in) {
        Ui().MessageBox("WARNING: Can't find folio file\nUpdate Folio");
        return 0;
    }
    std::vector<std::filesystem::path> files;
    std::string line;
    while (std::getline(in, line)) {
        const std::optional<FolioEntry> entry = ParseFolioListLine(line);
        // The first line that does not have two fields ends the list. ReadFolioList instead skips
        // such lines.
        if (!entry) break;
        // A folio file is a plain name in the data folder, never a path elsewhere.
        if (!IsPlainFileName(entry->folioFile)) continue;
        files.push_back(ResolveIn(dataFolder, entry->folioFile));
    }
    // Every listed file is tried even after one fails, and each missing file gets its own message.
    int any = 0;
    for (const auto& file : files)
        if (LoadFolioFile(file, dataFolder)) any = 1;
    return any;
}

// This adds to the tree already held and does not clear it. The first record read becomes the root
// when there is none.
int MapTechChartSet::LoadFolioFile(const std::filesystem::path& path, const std::filesystem::path& dataFolder) {
    std::ifstream in(path);
    if (!in) {
        Ui().MessageBox("ERROR: Can't find folio file\nUpdate folio");
        return 0;
    }
    int read = 0;
    std::string line;
    while (std::getline(in, line)) {
        std::optional<FolioRecord> record = ParseFolioLine(line);
        // Lines written for charts that could not be read have only three fields, so they are
        // skipped here.
        if (!record) continue;
        record->path = ResolveFolioPath(dataFolder, record->path).string();
        auto node = std::make_unique<ChartExtent>(*record);
        if (!folioRoot)
            folioRoot = std::move(node);
        else
            ChartExtent::Insert(*folioRoot, std::move(node));
        read = 1;
    }
    return read;
}
