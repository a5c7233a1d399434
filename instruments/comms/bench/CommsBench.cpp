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

#include "IncomingData.h"
#include "InstrumentSystem.h"
#include "Profile.h"
#include "VariableTable.h"

namespace {

std::filesystem::path SourceTree() {
    if (const char* dir = std::getenv("VELTRANE_SOURCE_DIR"); dir && *dir) return dir;
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path();
}

// A data folder, a profile and a pseudo-terminal mapped to COM2, for one benchmark.
struct Bench {
    std::filesystem::path root;
    int master = -1;

    Bench() {
        char tmpl[] = "/tmp/veltrane-comms-bench-XXXXXX";
        root = ::mkdtemp(tmpl);
        ::setenv("VELTRANE_INI", (root / "bench.ini").c_str(), 1);
        ResetAppProfile();
        WriteProfileString("data files", "path", root.string());
        std::filesystem::copy_file(SourceTree() / "resources/data/j_vars06.d", root / "j_vars06.d");
        ResetVariableGlobals();
        g_variables.Load(root / "j_vars06.d");
        termios raw{};
        ::cfmakeraw(&raw);
        int slave = -1;
        char name[128] = {};
        ::openpty(&master, &slave, name, &raw, nullptr);
        ::close(slave);
        ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
        WriteProfileString("serial devices", "COM2", name);
        WriteProfileString("comms", "port", "2,4800,N,8,1");
    }
    ~Bench() {
        ::close(master);
        std::filesystem::remove_all(root);
        ResetAppProfile();
    }
    void Send(const std::string& s) const {
        std::size_t done = 0;
        while (done < s.size()) {
            const ssize_t n = ::write(master, s.data() + done, s.size() - done);
            if (n > 0) done += static_cast<std::size_t>(n);
            else {
                pollfd p{master, POLLOUT, 0};
                ::poll(&p, 1, 5);
            }
        }
    }
    void Drain() const {
        char buf[4096];
        while (::read(master, buf, sizeof buf) > 0) {
        }
    }
};

struct LineCounter : IncomingDataMonitor {
    std::atomic<int> lines{0};
    void AddLine(const std::string&, int) override { ++lines; }
};

// About 2 KB of the real recording.
std::string Burst(int& lineCount) {
    std::ifstream in(SourceTree() / "instruments/comms/tests/data/plaka-head.log");
    std::string burst, line;
    lineCount = 0;
    while (std::getline(in, line) && burst.size() < 2000) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() + 1 <= 10) continue;  // too short to be echoed
        burst += line + "\r\n";
        ++lineCount;
    }
    return burst;
}

void BM_PollNmeaBurst(benchmark::State& state) {
    Bench bench;
    InstrumentSystem system(kNmea);
    LineCounter counter;
    system.AttachMonitor(&counter);
    int lines = 0;
    const std::string burst = Burst(lines);
    for (auto _ : state) {
        state.PauseTiming();
        counter.lines = 0;
        bench.Send(burst);
        state.ResumeTiming();
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (counter.lines < lines && std::chrono::steady_clock::now() < until) system.Poll();
    }
    system.DetachMonitor();
    state.SetItemsProcessed(state.iterations() * lines);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(burst.size()));
}
BENCHMARK(BM_PollNmeaBurst)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_SendCommandWhilePolling(benchmark::State& state) {
    Bench bench;
    InstrumentSystem system(kNmea);
    std::atomic<bool> stop{false};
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
    stop = true;
    instruments.join();
    peer.join();
}
BENCHMARK(BM_SendCommandWhilePolling)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
