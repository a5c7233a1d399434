#pragma once
// What the instrument fuzz targets share: the variables file they start from, and a port that
// stands in for a serial or network port.

#include <algorithm>
#include <cstring>
#include <deque>
#include <fstream>
#include <string>

#include "CommsChannel.h"
#include "DataFolder.h"
#include "FuzzSupport.h"
#include "VariableTable.h"

/// The sample variables file in the fuzzing data folder, with the sections of the file
/// sectionsFile added when one is named, loaded into the variable table.
inline void FuzzLoadVariables(const char* sectionsFile = nullptr) {
    FuzzCopySample("j_vars06.d");
    if (sectionsFile != nullptr) {
        std::ifstream sections(sectionsFile);
        std::ofstream(DataFile("j_vars06.d"), std::ios::app) << sections.rdbuf();
    }
    ResetVariableGlobals();
    g_variables.Load(DataFile("j_vars06.d"));
}

/// A port that hands out the lines it was given (each with its terminator, as a real port reads
/// them) and takes every line written.
class FuzzLinePort : public CommsChannel {
public:
    int OpenTelemetry() override { return 1; }
    int ReadLine(char* buffer) override {
        if (lines.empty()) return 0;
        const std::string line = lines.front().substr(0, kLineBufferSize - 1);
        lines.pop_front();
        std::copy(line.begin(), line.end(), buffer);
        buffer[line.size()] = '\0';
        return static_cast<int>(line.size());
    }
    int WriteLine(const char* text) override { return static_cast<int>(std::strlen(text)); }

    std::deque<std::string> lines;
};
