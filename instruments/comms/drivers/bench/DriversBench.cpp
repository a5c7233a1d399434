// How fast each instrument-processor driver takes a 2 KB burst from the instrument port, and how
// long the KRX file transfers last against a peer that answers at once. All over a real
// pseudo-terminal.

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <poll.h>
#include <string>
#include <thread>
#include <unistd.h>

#include "BenchLine.h"
#include "IncomingData.h"
#include "InstrumentSystem.h"
#include "KrxEscape.h"
#include "KrxLink.h"
#include "ProcessorDrivers.h"
#include "Profile.h"
#include "VariableAccess.h"
#include "VariableTable.h"

namespace {

// The managers below run the processors' drivers.
[[maybe_unused]] const bool kDriversInstalled = (InstallProcessorDrivers(), true);

// Sends the burst, then polls until its last record (variable 9 = marker) has arrived.
void PollBurst(benchmark::State& state, int type, const std::string& section,
               const std::function<std::string(float marker)>& burst) {
    BenchLine bench(section);
    InstrumentSystem system(type);
    std::size_t bytes = 0;
    float marker = 1.0f;
    for (auto _ : state) {
        state.PauseTiming();
        marker = marker == 1.0f ? 2.0f : 1.0f;
        const std::string b = burst(marker);
        bytes += b.size();
        bench.Send(b);
        bench.Drain();
        state.ResumeTiming();
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (VariableValue(9) != marker && std::chrono::steady_clock::now() < until) system.Poll();
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

void BM_HerculesPoll2KB(benchmark::State& state) {
    PollBurst(state, kHercules, "[b&g]\n07 1 - 0\n03 2 L 0\n09 9 - 0\n", [](float marker) {
        std::string b;
        for (int i = 0; b.size() < 2000; ++i) b += i % 2 ? "07," + std::to_string(5 + i % 7) + ".25\r" : "03,L 12.5\r";
        return b + "09," + std::to_string(static_cast<int>(marker)) + ".00\r";
    });
}
BENCHMARK(BM_HerculesPoll2KB)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_OckamPoll2KB(benchmark::State& state) {
    PollBurst(state, kOckam, "[ockam]\n# 1 x\n! 2 x\n* 9 x\n", [](float marker) {
        std::string b;
        for (int i = 0; b.size() < 2000; ++i) b += (i % 2 ? "#6.25" : "!-30.5") + std::string(1, '\0');
        return b + "*" + std::to_string(static_cast<int>(marker)) + ".0" + std::string(1, '\0');
    });
}
BENCHMARK(BM_OckamPoll2KB)->Unit(benchmark::kMicrosecond)->UseRealTime();

std::string KrxRecord(int channel, float v) {
    std::string bytes(1, static_cast<char>(channel));
    bytes.append(reinterpret_cast<const char*>(&v), 4);
    return "D" + KrxEscape(bytes) + "\r";
}

void BM_KrxPoll2KB(benchmark::State& state) {
    PollBurst(state, kKrx, "[krx]\n5 1\n13 2\n9 9\n", [](float marker) {
        std::string b;
        for (int i = 0; b.size() < 2000; ++i) b += KrxRecord(i % 2 ? 5 : 13, 6.25f + static_cast<float>(i % 3));
        return b + KrxRecord(9, marker);
    });
}
BENCHMARK(BM_KrxPoll2KB)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A KRX that answers each command at once: file n has n lines.
struct KrxPeer {
    BenchLine& bench;
    std::atomic<bool> stop{false};
    std::thread thread;
    explicit KrxPeer(BenchLine& b) : bench(b), thread([this] { Run(); }) {}
    ~KrxPeer() {
        stop = true;
        thread.join();
    }
    void Run() {
        std::string pending;
        char buf[4096];
        while (!stop) {
            const ssize_t n = ::read(bench.master, buf, sizeof buf);
            if (n <= 0) {
                pollfd p{bench.master, POLLIN, 0};
                ::poll(&p, 1, 2);
                continue;
            }
            pending.append(buf, static_cast<std::size_t>(n));
            for (std::size_t cr; (cr = pending.find('\r')) != std::string::npos;) {
                const std::string line = pending.substr(0, cr);
                pending.erase(0, cr + 1);
                if (line.rfind("RC", 0) == 0) {
                    std::string file;
                    for (int i = 0, lines = std::atoi(line.c_str() + 2); i < lines; ++i)
                        file += "R1 0.000 0.000 10.000 20.000 line " + std::to_string(i) + "\r";
                    bench.Send(file + "E\r");
                } else if (line.rfind("GC", 0) != 0 && line != "S" && line != "E" && line != "Q" && line != "#") {
                    bench.Send("#\r");
                }
            }
        }
    }
};

void BM_KrxGetFile(benchmark::State& state) {
    BenchLine bench("[krx]\n5 1\n");
    InstrumentSystem system(kKrx);
    KrxPeer peer(bench);
    for (auto _ : state) {
        std::string text;
        benchmark::DoNotOptimize(system.KrxDriver()->GetFile(static_cast<int>(state.range(0)), true, text));
    }
}
// A typical calibration file, and the longest download (its 500th line ends it).
BENCHMARK(BM_KrxGetFile)->Arg(20)->Arg(600)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_KrxPutFile(benchmark::State& state) {
    BenchLine bench("[krx]\n5 1\n");
    InstrumentSystem system(kKrx);
    KrxPeer peer(bench);
    std::string text;
    while (text.size() < static_cast<std::size_t>(state.range(0))) text += "1 0.000 0.000 10.000 20.000\r\n";
    for (auto _ : state) benchmark::DoNotOptimize(system.KrxDriver()->PutFile(3, true, text));
}
// A short file, and the longest upload (2046 characters).
BENCHMARK(BM_KrxPutFile)->Arg(60)->Arg(2046)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
