// How fast each instrument-processor driver takes a 2 KB burst from the instrument port, and how
// long the KRX file and table transfers and the B&G Hercules polar transfer last against a peer
// that answers at once. All over a real pseudo-terminal.

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <mutex>
#include <poll.h>
#include <string>
#include <vector>
#include <thread>
#include <unistd.h>

#include "BenchLine.h"
#include "CNumbers.h"
#include "HerculesTables.h"
#include "InstrumentLinePorts.h"
#include "IncomingData.h"
#include "InstrumentSystem.h"
#include "KrxEscape.h"
#include "KrxLink.h"
#include "PolarSheet.h"
#include "PolarTable.h"
#include "ProcessorDrivers.h"
#include "Profile.h"
#include "ScriptedHercules.h"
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

// The instruments' end of the line: a thread that cuts what the program writes into lines at
// carriage returns (a line feed after one is dropped) and answers each at once from a script.
struct ScriptedLine {
    using Script = std::function<std::vector<std::string>(const std::string& line)>;
    BenchLine& bench;
    Script script;
    std::atomic<bool> stop{false};
    std::thread thread;
    ScriptedLine(BenchLine& b, Script s) : bench(b), script(std::move(s)), thread([this] { Run(); }) {}
    ~ScriptedLine() {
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
                if (!pending.empty() && pending[0] == '\n') pending.erase(0, 1);
                for (const std::string& reply : script(line)) bench.Send(reply);
            }
        }
    }
};

// A KRX that answers each command at once: file n has n lines.
std::vector<std::string> KrxFileAnswer(const std::string& line) {
    if (line.rfind("RC", 0) == 0) {
        std::string file;
        for (int i = 0, lines = std::atoi(line.c_str() + 2); i < lines; ++i)
            file += "R1 0.000 0.000 10.000 20.000 line " + std::to_string(i) + "\r";
        return {file + "E\r"};
    }
    if (line.rfind("GC", 0) != 0 && line != "S" && line != "E" && line != "Q" && line != "#")
        return {"#\r"};
    return {};
}

void BM_KrxGetFile(benchmark::State& state) {
    BenchLine bench("[krx]\n5 1\n");
    InstrumentSystem system(kKrx);
    ScriptedLine peer(bench, KrxFileAnswer);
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
    ScriptedLine peer(bench, KrxFileAnswer);
    std::string text;
    while (text.size() < static_cast<std::size_t>(state.range(0))) text += "1 0.000 0.000 10.000 20.000\r\n";
    for (auto _ : state) benchmark::DoNotOptimize(system.KrxDriver()->PutFile(3, true, text));
}
// A short file, and the longest upload (2046 characters).
BENCHMARK(BM_KrxPutFile)->Arg(60)->Arg(2046)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// A polar table sent to a KRX that answers every line with '#' at once: the sample navigation
// polar (8 rows), and a table of 40 rows.
void BM_KrxSendTable(benchmark::State& state) {
    BenchLine bench("[krx]\n5 1\n");
    InstrumentSystem system(kKrx);
    ScriptedLine peer(bench, [](const std::string&) { return std::vector<std::string>{"#\r"}; });
    std::string table = "NAVPOLAR\n       Vbeat  Abeat    Vrun   Arun\n";
    for (int r = 0; r < state.range(0); ++r)
        table += "   " + std::to_string(4 + r) + "   5.09   45.0   4.80  142.0\n";
    const std::string path = (bench.root / "table.d").string();
    std::ofstream(path) << table;
    for (auto _ : state) system.SendKrxTable(path, "P");
    state.counters["lines"] = static_cast<double>(state.range(0) + 2);
}
BENCHMARK(BM_KrxSendTable)->Arg(8)->Arg(40)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The navigation polar sent down to a B&G Hercules, value by value with each read back, and
// fetched back up: 10 rows are 210 values written and 71 read. The scripted Hercules answers
// every question at once, so what is measured is the transfer's own pace.
void BM_HerculesPolarTransfer(benchmark::State& state) {
    BenchLine bench;
    InstrumentSystem system(kHercules);
    HerculesMemory memory;
    ScriptedLine peer(bench, [&memory](const std::string& line) { return memory.Answer(line); });
    std::string polar = " Vb Ab V70 A70 V90 A90 V120 A120 Vr Ar V180 A180\n";
    for (int r = 0; r < 10; ++r) {
        char row[160];
        const double k = 4 + 2 * r, v = 4 + 0.3 * r;
        CSnprintf(row, sizeof row, " %.0f %.2f 43 %.2f 70 %.2f 90 %.2f 120 %.2f 150 %.2f 180\n", k, v,
                  v + 1.2, v + 1.4, v + 1.3, v + 0.8, v + 0.5);
        polar += row;
    }
    const std::string path = (bench.root / "p.d").string();
    std::ofstream(path) << polar;
    PolarSheet sheet(path, 10, 12, 2);
    PolarTable table;
    table.Load(path);
    const int mode = static_cast<int>(state.range(0));
    if (mode == HerculesPolarTransfer::kUpload) {
        // The Hercules holds a polar to fetch.
        std::lock_guard<std::mutex> hold(memory.mutex);
        for (int r = 0; r < 10; ++r) {
            memory.rowSpeed[r] = std::to_string(4 + 2 * r) + ".0";
            for (int code = 2; code <= 22; ++code)
                memory.polar[{r, code}] = code == 20 ? "042" : code == 22 ? "160" : "05.00";
        }
    }
    for (auto _ : state) {
        ChannelLinePort port(system);
        HerculesPolarTransfer transfer(sheet, &table, mode);
        if (transfer.Run(port) != HerculesPolarTransfer::Result::kDone) state.SkipWithError("transfer failed");
    }
}
// Download (0) and upload (1), once each: a run takes tens of seconds.
BENCHMARK(BM_HerculesPolarTransfer)->ArgName("upload")->Arg(0)->Arg(1)->Unit(benchmark::kSecond)->UseRealTime()
    ->Iterations(1);

}  // namespace
