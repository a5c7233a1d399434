// The data log's hot paths: one sample of 64 series (the 12 once-a-second updates of its window
// and the append), and the replay of a full ring of 2,399 samples into a time-series plot.

#include <benchmark/benchmark.h>

#include <QFont>
#include <QGuiApplication>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "Clock.h"
#include "DataLog.h"
#include "StripChart.h"
#include "VariableTable.h"

namespace {

// A folder of its own with a variables file of 64 variables, all logged.
class BenchFolder {
public:
    // The folder name carries the process id, so runs at the same time do not share files.
    BenchFolder() {
        m_path = std::filesystem::temp_directory_path() /
                 ("veltrane-logs-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_path);
        std::string text = "[variables]\n";
        // Each variable line is its number, v<n>, V<n % 10> and "1 1", then a last field that is 0
        // except 1 for every eighth variable from 6 and 2 for every eighth from 7.
        for (int n = 0; n < 64; ++n)
            text += std::to_string(n) + " v" + std::to_string(n) + " V" + std::to_string(n % 10) +
                    " 1 1 " + (n % 8 == 7 ? "2" : n % 8 == 6 ? "1" : "0") + "\n";
        text += "[datalog]\n";
        // Each datalog line pairs 63 - n with n, followed by "0 100".
        for (int n = 0; n < 64; ++n)
            text += std::to_string(63 - n) + " " + std::to_string(n) + " 0 100\n";
        // The temporary ofstream is flushed and closed at the end of this statement, before Load
        // reads the file.
        std::ofstream(m_path / "j_vars06.d") << text;
        m_table.Load(m_path / "j_vars06.d");
    }
    ~BenchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    void Fresh() {
        std::error_code ec;
        std::filesystem::remove(m_path / "data.d", ec);
        std::filesystem::remove(m_path / "jrnl.d", ec);
    }
    const std::filesystem::path& Path() const { return m_path; }
    VariableTable& Table() { return m_table; }

private:
    std::filesystem::path m_path;
    VariableTable m_table;
};

// Gives each variable a value that differs by variable and by second, always within 0..99.
void SetValues(VariableTable& table, int second) {
    for (int n = 0; n < table.Count(); ++n)
        table.GetVariable(n)->SetValue(static_cast<float>((n * 7 + second) % 100));
}

// The manual clock replaces the wall clock for the log, so the log sees whole simulated seconds;
// SetClock(nullptr) at the end undoes this.
void BM_DataLogSampleOf64Series(benchmark::State& state) {
    BenchFolder folder;
    ManualClock clock;
    SetClock(&clock);
    DataLog log(folder.Table(), folder.Path());
    for (int i = 0; i < 13; ++i) {  // the log's wait before its first window
        clock.Advance(std::chrono::seconds(1));
        log.Update();
    }
    int second = 0;
    for (auto _ : state) {
        // Each timed iteration is one full period of the log: one simulated second per update.
        for (int i = 0; i < DataLog::kPeriodSeconds; ++i) {
            SetValues(folder.Table(), ++second);
            clock.Advance(std::chrono::seconds(1));
            log.Update();
        }
    }
    state.SetLabel("12 updates and one append of 276 bytes");
    SetClock(nullptr);
}
BENCHMARK(BM_DataLogSampleOf64Series)->Unit(benchmark::kMicrosecond);

void BM_ReplayFullRingIntoAPlot(benchmark::State& state) {
    static int argc = 1;
    static char name[] = "logs_bench";
    static char* argv[] = {name, nullptr};
    // A painter on a QImage needs a QGuiApplication. The offscreen platform avoids needing a
    // display, and argc and argv are static because Qt requires them to outlive the application.
    if (QGuiApplication::instance() == nullptr) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new QGuiApplication(argc, argv);
    }
    BenchFolder folder;
    ManualClock clock;
    SetClock(&clock);
    DataLog log(folder.Table(), folder.Path());
    // A single 13-second jump covers the same wait that the sampling benchmark steps through one
    // second at a time.
    clock.Advance(std::chrono::seconds(13));
    log.Update();
    for (int i = 0; i < DataLog::kDataSlots; ++i) {  // one update every 12 s: one sample each
        SetValues(folder.Table(), i);
        clock.Advance(std::chrono::seconds(12));
        log.Update();
    }
    StripChart chart(&log, folder.Table());
    // The {20, 300} band has its upper limit below its lower one, so it is drawn as an angle band
    // crossing 0. The span of 8 * 3600 = 28,800 s holds the whole ring: 2,399 samples 12 s apart
    // cover 28,788 s.
    chart.SetTraces({0, 7, 13, 22}, {{100, 0}, {20, 300}, {100, 0}, {100, 0}}, 8 * 3600);
    // Layout already does one full redraw; the loop then times FullRedraw on its own.
    chart.Layout(1000, 600, QFont(), true, WallSeconds());
    for (auto _ : state) chart.FullRedraw(WallSeconds());
    state.SetLabel("2,399 samples, 4 bands, 1000 x 600");
    SetClock(nullptr);
}
BENCHMARK(BM_ReplayFullRingIntoAPlot)->Unit(benchmark::kMillisecond);

}  // namespace
