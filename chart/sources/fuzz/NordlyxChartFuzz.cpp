// Fuzz target: a Nordlyx chart file (".b") opened by the engine, described, viewed whole and
// zoomed, its points converted both ways, and drawn onto an image with every layer on, then with
// the meridians and parallels.

#include <QGuiApplication>
#include <QImage>

#include "FuzzSupport.h"
#include "NordlyxDraw.h"
#include "NordlyxEngine.h"

using namespace nordlyx;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzPrepareOffscreen();
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto file = FuzzFile("fuzz.b", data, size);
    NordlyxEngine nx;
    for (int slot = 0; slot < 16; ++slot) nx.SetColour(slot, 0x102030u * static_cast<uint32_t>(slot));
    if (nx.OpenChart(file) != 0) return 0;
    ChartInfo info;
    nx.GetChartInfo(&info);
    char notice[200];
    nx.GetNotice(notice, sizeof notice);
    nx.SetWindowSize(0, 0, 160, 120);
    nx.ZoomFull();
    int px = 0, py = 0;
    int32_t lon = 0, lat = 0;
    for (int32_t l : {info.west, info.east, info.west / 2 + info.east / 2})
        nx.GeoToScreen(l, info.south / 2 + info.north / 2, &px, &py);
    nx.ScreenToGeo(80, 60, &lon, &lat);
    nx.Centre(lon, lat);
    LayerInfo layer;
    for (int k = 0; k < nx.LayerCount(); ++k) {
        nx.GetLayerInfo(&layer, k);
        nx.SetLayerState(k, 2);
    }
    nx.FindLayer(1);
    nx.FindLayer(0);
    NordlyxDrawer drawer(nx);
    drawer.SetWait([](int, bool) { return false; });
    QImage image(160, 120, QImage::Format_RGB32);
    drawer.Draw(image);
    nx.ShowMeridians(1);
    nx.ShowParallels(1);
    nx.Zoom(-2);
    nx.ZoomRect(10, 100, 150, 20);
    drawer.Draw(image);
    nx.Zoom(3);
    return 0;
}
