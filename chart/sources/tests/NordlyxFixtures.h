#pragma once
// Small Nordlyx charts for the tests, made with the writer.

#include <filesystem>
#include <string>
#include <vector>

#include "NordlyxWriter.h"

namespace nxtest {

// The test chart covers 23..24 E, 59.5..60 N.
constexpr int32_t kWest = 230000000, kSouth = 595000000, kEast = 240000000, kNorth = 600000000;

/// A chart with a land area (pattern fill), a sea area, a line, a symbol with a text, soundings,
/// a fixed layer, a notice and a grid record.
nordlyx::ChartDescription TestChart(const std::string& name = "TESTCHRT");
/// A bare chart over the box with one drawable layer holding one line.
nordlyx::ChartDescription BoxChart(const std::string& name, int32_t west, int32_t south, int32_t east,
                            int32_t north, int32_t scale);
/// Writes the charts into the folder as <name>.b and a catalogue listing them.
void WriteSet(const std::filesystem::path& folder, const std::vector<nordlyx::ChartDescription>& charts,
              bool catalogue = true);

/// A fresh empty folder under the system's temporary folder, removed by the destructor.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

}  // namespace nxtest
