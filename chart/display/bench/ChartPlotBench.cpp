// The chart plot's two draw passes over an 800 x 600 back buffer with the program's layers: the
// full pass of every paint and the update pass of every periodic update (200 ms).
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "ChartPlot.h"
#include "NavPositions.h"

namespace {

QGuiApplication& App() {
    static int argc = 1;
    static char name[] = "chartdisplay_bench";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    return app;
}

struct Scene {
    Scene() : image(800, 600, QImage::Format_RGB32) {
        App();
        g_currentPosition.load()->CopyLatLon(position(59 * 360000 + 49 * 6000, 23 * 360000));
        plot.OpenChart(nullptr, client);
        plot.SetViewEnds(position(59 * 360000 + 55 * 6000, 23 * 360000 + 10 * 6000),
                         *g_currentPosition.load(), ViewBoatToMark);
        plot.SetClientRect(client);
        plot.SetScreenSize(800);
        plot.FitToClient(client);
        image.fill(Qt::white);
    }
    const ChartRect client{0, 0, 800, 600};
    ChartPlot plot;
    QImage image;
};

void BM_DrawAll800x600(benchmark::State& state) {
    Scene s;
    for (auto _ : state) {
        s.image.fill(Qt::white);
        QPainter p(&s.image);
        s.plot.DrawAll(&p);
    }
}
BENCHMARK(BM_DrawAll800x600)->Unit(benchmark::kMicrosecond);

void BM_DrawUpdate800x600(benchmark::State& state) {
    Scene s;
    {
        QPainter p(&s.image);
        s.plot.DrawAll(&p);
    }
    int step = 0;
    for (auto _ : state) {
        // The boat moves a little between updates.
        g_currentPosition.load()->SetLon(23 * 360000 + (step++ % 100) * 10);
        QPainter p(&s.image);
        s.plot.DrawUpdate(&p);
    }
}
BENCHMARK(BM_DrawUpdate800x600)->Unit(benchmark::kMicrosecond);

}  // namespace
