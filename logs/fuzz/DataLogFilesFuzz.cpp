// Fuzz target: the data log's files. The first byte chooses what the rest is:
//   0  "j_vars06.d" with its "[datalog]" rows (any slots and variable numbers), then a minute of
//      logging into fresh rings;
//   1  "data.d" under a log of two series, walked both ways and appended to;
//   2  "jrnl.d" beside a full data ring, then samples that make the ring drop records (and with
//      them the journal entries that point at them).

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "Clock.h"
#include "DataLog.h"
#include "DataLogReader.h"
#include "FuzzSupport.h"
#include "VariableTable.h"

namespace {

constexpr char kTwoSeries[] =
    "[variables]\n 0 Heel HEL 0 1 1\n 1 BoatSpeed BSP 2 1 0\n 2 TWD TWD 0 1 2\n"
    "[datalog]\n0 1 0 10\n1 2 0 360\n";

void Run(DataLog& log, ManualClock& clock, int seconds) {
    for (int i = 0; i < seconds; ++i) {
        clock.Advance(std::chrono::seconds(1));
        log.Update();
    }
}

void Walk(DataLog& log) {
    auto reader = log.NewReader();
    auto sample = log.NewSample();
    int steps = 0;
    for (int s = reader->ReadLatest(sample.get()); s != 0 && steps < 5000;
         s = reader->ReadPrevious(sample.get())) {
        for (int i = -1; i <= log.GetCount(); ++i) sample->GetValue(i);
        sample->GetPosition(0);
        ++steps;
    }
    steps = 0;
    for (int s = reader->ReadOldest(sample.get()); s != 0 && steps < 5000;
         s = reader->ReadNext(sample.get()))
        ++steps;
    reader->SeekTime(0, sample.get());
    reader->SeekTime(2'000'000'000, sample.get());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::filesystem::path folder = FuzzDataFolder();
    std::error_code ec;
    std::filesystem::remove(folder / "data.d", ec);
    std::filesystem::remove(folder / "jrnl.d", ec);
    ManualClock clock;
    SetClock(&clock);
    const int kind = data[0] % 3;
    if (kind == 0) {
        const auto vars = FuzzFile("j_vars06.d", data + 1, size - 1);
        g_variables.Load(vars);
        DataLog log(g_variables, folder);
        Run(log, clock, 60);
        Walk(log);
    } else {
        FuzzFile("j_vars06.d", reinterpret_cast<const std::uint8_t*>(kTwoSeries),
                 sizeof kTwoSeries - 1);
        g_variables.Load(folder / "j_vars06.d");
        if (kind == 1) {
            FuzzFile("data.d", data + 1, size - 1);
            DataLog log(g_variables, folder);
            Walk(log);
            Run(log, clock, 40);
            Walk(log);
        } else {
            // A full ring of zero samples: every new sample drops the oldest.
            std::string ring(2400 * 28, '\0');
            const unsigned char header[] = {28, 0, 0x5f, 0x09, 1, 0, 0x5f, 0x09, 1, 0};
            ring.replace(0, sizeof header, reinterpret_cast<const char*>(header), sizeof header);
            FuzzFile("data.d", reinterpret_cast<const std::uint8_t*>(ring.data()), ring.size());
            FuzzFile("jrnl.d", data + 1, size - 1);
            DataLog log(g_variables, folder);
            for (int i = 0; i < 20; ++i) Run(log, clock, i % 5 == 0 ? 40 : 12);
            Walk(log);
        }
    }
    SetClock(nullptr);
    g_variables.Clear();
    return 0;
}
