// Transfer throughput: whole transfers (request, file data, delivery) from the loopback fake
// service, of a plain file and of the same file sent as ".bz2" and decompressed on delivery.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "CNumbers.h"
#include "DownloadSession.h"
#include "TransferJob.h"
#include "WxRelayTestSupport.h"

namespace {

namespace fs = std::filesystem;

// A grid's worth of text values: compresses about as well as weather data does.
std::string GridText(std::size_t bytes) {
    std::string s;
    s.reserve(bytes + 32);
    for (int i = 0; s.size() < bytes; ++i) {
        char cell[32];
        CSnprintf(cell, sizeof cell, "%7.2f %6.1f\n", 10 + 8 * std::sin(i * 0.01),
                  std::fmod(i * 0.37, 360.0));
        s += cell;
    }
    s.resize(bytes);
    return s;
}

class NullObserver : public TransferObserver {
public:
    void Log(const std::string&) override {}
    void Refresh(const TransferProgress&) override {}
};

void Transfer(benchmark::State& state, bool bz2) {
    PrepareTestEnvironment();
    WxRelayFixture f;
    const std::string plain = GridText(static_cast<std::size_t>(state.range(0)));
    const std::string name = bz2 ? "grid.txt.bz2" : "grid.txt";
    f.service.files = {{name, bz2 ? Bz2(plain) : plain}};
    fs::create_directories(f.Downloads());
    NullObserver observer;
    for (auto _ : state) {
        DownloadSchedule schedule;
        ScheduleFile(schedule, f.WorkFolder(), "/" + name, f.Downloads().string(), "bz2", "1");
        TransferJob job(schedule, false, f.Settings(), nullptr, observer);
        if (!job.Run() || !schedule.records[0].delivered) state.SkipWithError("transfer failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
    state.counters["wire_bytes"] = static_cast<double>(f.service.files.begin()->second.size());
}

void BM_TransferPlain(benchmark::State& state) { Transfer(state, false); }
void BM_TransferBz2(benchmark::State& state) { Transfer(state, true); }

BENCHMARK(BM_TransferPlain)->Arg(1 << 20)->Arg(8 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TransferBz2)->Arg(1 << 20)->Arg(8 << 20)->Unit(benchmark::kMillisecond);

}  // namespace
