// Fuzz target: the report definition "report.d", read by the report engine (then ticked, so
// every template prints into the log folder, and given a log entry) and by the report editor's
// model (then its text turned into tokens and back, and a name proposed).

#include <chrono>
#include <filesystem>

#include "Clock.h"
#include "DataFolder.h"
#include "FuzzSupport.h"
#include "LogDefinition.h"
#include "ReportText.h"
#include "ReportTokens.h"
#include "VariableNames.h"
#include "VariableTable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path folder = FuzzDataFolder();
    static bool once = [] {
        FuzzCopySample("j_vars06.d");
        g_variables.Load(FuzzDataFolder() / "j_vars06.d");
        return true;
    }();
    (void)once;
    std::error_code ec;
    std::filesystem::remove_all(LogFolder(), ec);
    const auto file = FuzzFile("report.d", data, size);

    ManualClock clock;
    SetClock(&clock);
    LogDefinition engine;
    engine.Load(file);
    for (int i = 0; i < 3; ++i) {
        engine.Tick();
        clock.Advance(std::chrono::seconds(1));
    }
    const int files = engine.CountFiles();
    int on = 0;
    while (engine.NextFile(&on)) {
    }
    engine.ToggleFile(files - 1);
    engine.AddEntry("entry", std::vector<bool>(static_cast<std::size_t>(files), true));
    SetClock(nullptr);

    static VariableNames names = [] {
        VariableNames n;
        n.Load(FuzzDataFolder() / "j_vars06.d");
        return n;
    }();
    ReportText report;
    report.Read(file);
    report.ProposeFileName();
    for (const auto& f : report.Files())
        for (const auto& interval : f->Intervals()) {
            std::string text;
            for (const auto& line : interval->lines) text += line;
            TokensToCodes(CodesToTokens(text, names), names);
        }
    return 0;
}
