// How fast NMEA lines go through a poll, and how long a command waits while the instruments
// thread polls. Both run over a real pseudo-terminal.

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <pty.h>
#include <sstream>
#include <string>
#include <termios.h>
#include <thread>
#include <unistd.h>

#include "BenchLine.h"
#include "IncomingData.h"
#include "InstrumentSystem.h"
#include "Profile.h"
#include "VariableTable.h"

namespace {

// Counts each line reported to the attached monitor; the burst benchmark polls until this reaches
// the number of lines it sent.
struct LineCounter : IncomingDataMonitor {
    std::atomic<int> lines{0};
    void AddLine(const std::string&, int) override { ++lines; }
};

// About 2 KB of the real recording.
std::string Burst(int& lineCount) {
    std::ifstream in(BenchSourceTree() / "instruments/comms/tests/data/plaka-head.log");
    std::string burst, line;
    lineCount = 0;
    // Lines are taken until the burst reaches 2000 bytes, so the last line may carry it a little
    // over; lineCount is the number the poll loop waits for.
    while (std::getline(in, line) && burst.size() < 2000) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Lines of 9 characters or fewer are left out of both the burst and the count.
        if (line.size() + 1 <= 10) continue;  // too short to be echoed
        burst += line + "\r\n";
        ++lineCount;
    }
    return burst;
}

void BM_PollNmeaBurst(benchmark::State& state) {
    BenchLine bench;
    InstrumentSystem system(kNmea);
    LineCounter counter;
    system.AttachMonitor(&counter);
    int lines = 0;
    const std::string burst = Burst(lines);
    for (auto _ : state) {
        // Writing the burst is outside the timed region; only the polls that consume it are
        // measured.
        state.PauseTiming();
        counter.lines = 0;
        bench.Send(burst);
        state.ResumeTiming();
        // The 2 s cap ends an iteration even when fewer lines than were sent are counted, so a
        // lost line slows the result instead of hanging the run.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (counter.lines < lines && std::chrono::steady_clock::now() < until) system.Poll();
    }
    system.DetachMonitor();
    state.SetItemsProcessed(state.iterations() * lines);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(burst.size()));
}
BENCHMARK(BM_PollNmeaBurst)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_SendCommandWhilePolling(benchmark::State& state) {
    BenchLine bench;
    InstrumentSystem system(kNmea);
    std::atomic<bool> stop{false};
    // The instruments thread polls and sends outputs every 50 ms, while the peer keeps writing two
    // NMEA sentences and discarding the program's output, so each timed SendCommand meets live
    // traffic.
    std::thread instruments([&] {
        while (!stop) {
            system.Poll();
            system.SendOutputs();
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });
    std::thread peer([&] {
        while (!stop) {
            bench.Send("$IIVHW,,T,,M,06.11,N,11.31,K*51\r\n$IIMWV,338,R,13.41,N,A*2C\r\n");
            bench.Drain();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    for (auto _ : state) benchmark::DoNotOptimize(system.SendCommand("#OS,1\r\n"));
    // Both threads are stopped and joined before bench and system leave scope, since their lambdas
    // hold references to them.
    stop = true;
    instruments.join();
    peer.join();
}
BENCHMARK(BM_SendCommandWhilePolling)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
