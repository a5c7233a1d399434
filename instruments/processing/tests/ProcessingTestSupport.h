#pragma once
// Small helpers for the processing tests.

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>

/// The number of entries in a folder.
inline std::size_t CountFiles(const std::filesystem::path& folder) {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder)) ++n;
    return n;
}

/// A file name of 250 characters: the file can be made, but no temporary file beside it (its
/// name would pass the file system's 255-character limit), so every safe rewrite fails.
inline std::string LongFileName() { return std::string(246, 'c') + ".txt"; }

#include <cstdio>
#include <string>
#include <string_view>

#include "CNumbers.h"
#include "TestSupport.h"
#include "VariableTable.h"

/// Writes a "j_vars06.d" of 100 variables into the data folder (1 boat speed, 2 apparent wind
/// angle and 8 true wind angle as relative angles; 5, 7, 18, 21, 29, 33, 35, 37, 39, 40 and
/// 76 to 83 as magnetic bearings; every other one plain), then extra sections, and loads it
/// into g_variables.
inline void LoadVariableFile(const TempDataFolder& data, std::string_view extra = {}) {
    std::string text = "[variables]\n";
    for (int n = 0; n < 100; ++n) {
        int type = 0;
        if (n == 2 || n == 8) type = 1;
        if (n == 5 || n == 7 || n == 18 || n == 21 || n == 29 || n == 33 || n == 35 ||
            n == 37 || n == 39 || n == 40 || (n >= 76 && n <= 83))
            type = 2;
        char row[64];
        CSnprintf(row, sizeof row, "%d var%d v%d 2 0 %d\n", n, n, n % 100, type);
        text += row;
    }
    text += "\n";
    text += extra;
    const auto file = data.Write("j_vars06.d", text);
    g_variables.Load(file);
}

/// Sets variable n for a test.
inline void SetVar(int n, float value) { g_variables.GetVariable(n)->SetValue(value); }
inline float Var(int n) { return g_variables.GetVariable(n)->Value(); }

#include <utility>
#include <vector>

#include "InstrumentCommands.h"

/// Keeps what processing sends to the instruments; installed while it lives.
class RecordingCommands : public InstrumentCommands {
public:
    RecordingCommands() { SetInstrumentCommands(this); }
    ~RecordingCommands() override { SetInstrumentCommands(nullptr); }
    int SendCommand(const std::string& line) override {
        lines.push_back(line);
        return static_cast<int>(line.size());
    }
    void SendKrxPair(float direction, float rate) override { pairs.emplace_back(direction, rate); }
    std::vector<std::string> lines;
    std::vector<std::pair<float, float>> pairs;
};
