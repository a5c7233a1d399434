// The per-second work and one publishing pass, with a full table of 256 variables and the
// sample polar and adjustment tables.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "Clock.h"
#include "NavPositions.h"
#include "PeriodicUpdate.h"
#include "Profile.h"
#include "ShRvx2.h"
#include "SharedMemoryExchange.h"
#include "SplineTables.h"
#include "TableCommands.h"
#include "VariableAccess.h"
#include "VariableTable.h"

namespace {

constexpr int kVariables = 256;

// A data folder with the sample tables and a variables file grown to 256 variables, a profile
// of its own and a shared-memory segment of its own; removed at the end.
class BenchFolder {
public:
    BenchFolder() {
        m_root = std::filesystem::temp_directory_path() /
                 ("veltrane-app-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(m_root / "data");
        setenv("VELTRANE_INI", (m_root / "bench.ini").c_str(), 1);
        setenv("VELTRANE_SHRVX2_NAME", ("/veltrane-app-bench-" + std::to_string(getpid())).c_str(), 1);
        ResetAppProfile();
        WriteProfileString("data files", "path", (m_root / "data").string());
        const char* src = std::getenv("VELTRANE_SOURCE_DIR");
        const std::filesystem::path sample =
            std::filesystem::path(src ? src : VELTRANE_BENCH_SOURCE_DIR) / "resources" / "data";
        for (const char* f : {"navpol.d", "perfpol.d", "startpol.d", "adjwa.d", "adjvt.d"})
            std::filesystem::copy_file(sample / f, m_root / "data" / f,
                                       std::filesystem::copy_options::overwrite_existing);
        WriteVariables(sample / "j_vars06.d", m_root / "data" / "j_vars06.d");
    }
    ~BenchFolder() {
        ShMem_Remove();
        std::error_code ec;
        std::filesystem::remove_all(m_root, ec);
    }
    std::filesystem::path Data() const { return m_root / "data"; }

private:
    // The sample's variables, then plain ones up to kVariables, then the sample's other
    // sections.
    static void WriteVariables(const std::filesystem::path& from, const std::filesystem::path& to) {
        std::ifstream in(from);
        std::ostringstream out;
        std::string line;
        int rows = 0;
        bool inVariables = false;
        while (std::getline(in, line)) {
            if (line.rfind("[", 0) == 0) {
                if (inVariables)
                    for (; rows < kVariables; ++rows)
                        out << rows << " Extra" << rows << " X" << (rows % 10) << " 1 0 0\n";
                inVariables = line == "[variables]";
            } else if (inVariables && !line.empty()) {
                ++rows;
            }
            out << line << "\n";
        }
        std::ofstream(to) << out.str();
    }
    std::filesystem::path m_root;
};

BenchFolder& Folder() {
    static BenchFolder folder;
    return folder;
}

void LoadEverything() {
    Folder();
    g_variables.Load(Folder().Data() / "j_vars06.d");
    for (int kind = 0; kind < kTableKinds; ++kind)
        TableOfType(kind)->Load((Folder().Data() / kTableKindList[kind].defaultFile).string());
    for (int i = 0; i < g_variables.Count(); ++i) SetVariableValue(i, 1.0f + i % 17);
    SetVariableValue(9, 12.0f);
    SetVariableValue(8, 45.0f);
    SetVariableValue(1, 6.8f);
}

void BM_PeriodicUpdate(benchmark::State& state) {
    LoadEverything();
    if (g_variables.Count() != kVariables) state.SkipWithError("variable table not at 256");
    ManualClock clock;
    SetClock(&clock);
    PeriodicUpdate update;
    update.Run();  // the first call only starts the tidal timer
    for (auto _ : state) {
        clock.Advance(std::chrono::seconds(1));
        update.Run();
        benchmark::DoNotOptimize(VariableValueOr(26, 0));
    }
    SetClock(nullptr);
}
BENCHMARK(BM_PeriodicUpdate);

void BM_PublishPass(benchmark::State& state) {
    LoadEverything();
    for (auto _ : state) PublishSharedMemory();
}
BENCHMARK(BM_PublishPass);

}  // namespace
