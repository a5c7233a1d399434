#pragma once
// The instrument variable table: every instrument reading and derived figure under a number.
// Drivers, the user variables and the once-a-second update write values; displays, logs, output
// sentences and the publishing thread read them. Values are atomic floats; -999 means no value.
//
// The descriptors come from the [variables] section of "j_vars06.d", one per row in file order
// (row k is variable k); the rows are "number name short-text decimals flag type". The file also
// gives the running averages ([averages]: "target source") and the numbers of special quantities
// ([newvars] and [Oracle]: "label number").
//
// The table is loaded once at start-up, before the worker threads start; after that only the
// values change.

#include "VariableAverage.h"
#include "VariableDescriptor.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

/// The value that means "no value": never averaged, drawn or sent as a number.
constexpr float kNoValue = -999.0f;

class VariableTable {
public:
    /// The most samples the running averages take; then they keep their values until reset.
    static constexpr int kMaxAverageSamples = 86400;

    VariableTable() = default;
    VariableTable(const VariableTable&) = delete;
    VariableTable& operator=(const VariableTable&) = delete;

    /// Loads the descriptors, special numbers and averages from the variables file. A file that
    /// cannot be opened shows "cannot find <path>" and leaves an empty table with the special
    /// numbers at their defaults.
    void Load(const std::filesystem::path& path);

    /// The descriptor of variable n; nullptr when the table has no variable n.
    VariableDescriptor* GetVariable(int n);
    const VariableDescriptor* GetVariable(int n) const;
    int Count() const { return static_cast<int>(m_variables.size()); }

    /// The name (at most 10 characters) of variable n; nullptr when there is none.
    const char* GetName(int n) const;
    /// The short text (at most 3 characters) of variable n; nullptr when there is none.
    const char* ShortName(int n) const;

    /// The present value of variable n as its descriptor shows it in width characters; an empty
    /// text when there is no variable n.
    std::string FormatCurrent(int n, int width) const;
    /// x as variable n shows it; an empty text when there is no variable n.
    std::string Format(float x, int n, int width) const;
    /// The same into a caller's text field of outSize bytes (always terminated, cut to fit).
    char* FormatCurrent(int n, char* out, std::size_t outSize, int width) const;
    char* Format(float x, int n, char* out, std::size_t outSize, int width) const;

    /// Once a second: every average takes its source's value as one more sample, up to
    /// kMaxAverageSamples updates since the last reset.
    void UpdateAverages();
    /// Starts every average again from 0 ("&Reset Averages").
    void ResetAverages();
    int AverageCount() const { return static_cast<int>(m_averages.size()); }
    const VariableAverage& Average(int i) const { return *m_averages[static_cast<std::size_t>(i)]; }
    /// Updates since the last reset (0 to kMaxAverageSamples).
    int AverageUpdates() const { return m_averageUpdates; }

    /// Empties the table (tests, and a fresh load).
    void Clear();

private:
    std::vector<std::unique_ptr<VariableDescriptor>> m_variables;
    std::vector<std::unique_ptr<VariableAverage>> m_averages;
    int m_averageUpdates = 0;
};

/// The program's variable table.
extern VariableTable g_variables;

/// Numbers of special quantities from the [newvars] section (defaults 67 to 86).
constexpr int kNewVarCount = 20;
extern int32_t g_newVars[kNewVarCount];
/// GPS time of day in seconds, satellites x 1000 + age of the differential correction, and
/// fix quality x 1000 + horizontal dilution: the first three [newvars] entries.
inline int32_t& g_gpsTimeVariable = g_newVars[0];
inline int32_t& g_gpsSatellitesVariable = g_newVars[1];
inline int32_t& g_gpsFixVariable = g_newVars[2];

/// Numbers of the start display's values from the [Oracle] section (defaults 86 to 100), used
/// only when g_oracleLoaded is set (the section gave all 15).
constexpr int kOracleVarCount = 15;
extern int32_t g_oracleVars[kOracleVarCount];
extern bool g_oracleLoaded;

/// Empties g_variables and sets the special numbers to their defaults (tests).
void ResetVariableGlobals();
