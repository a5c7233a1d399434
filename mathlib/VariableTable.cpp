/*
 * Holds the program's variable table and the special-number arrays, and fills them from the
 * variables file through ReadVarsSection. Load builds one descriptor per six-token [variables]
 * row, resets the special numbers to their defaults, overlays the [newvars] and [Oracle] numbers,
 * and then builds the [averages] entries against the filled table. The accessors map a variable
 * number to its descriptor and give nullptr or empty text for numbers outside the table.
 * UpdateAverages and ResetAverages drive the averages and share the update count.
 */
#include "VariableTable.h"

#include "AutoVariable.h"
#include "PlaceholderVariable.h"
#include "TextUtil.h"
#include "TimeVariable.h"
#include "UiServices.h"
#include "VarsFileSection.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

VariableTable g_variables;
int32_t g_newVars[kNewVarCount] = {67, 68, 69, 70, 71, 72, 73, 74, 75, 76,
                                   77, 78, 79, 80, 81, 82, 83, 84, 85, 86};
int32_t g_oracleVars[kOracleVarCount] = {86, 87, 88, 89, 90, 91, 92, 93,
                                         94, 95, 96, 97, 98, 99, 100};
bool g_oracleLoaded = false;

namespace {

// The file's numbers read the way the program always read them: leading digits, 0 when none.
int LeadingInt(const std::string& token) {
    errno = 0;
    // Without an end pointer, strtol takes the leading integer after any blanks: "12abc" gives 12
    // and "abc" gives 0.
    const long v = std::strtol(token.c_str(), nullptr, 10);
    // Clamps the result where long is wider than int.
    if (v < INT_MIN) return INT_MIN;
    if (v > INT_MAX) return INT_MAX;
    return static_cast<int>(v);
}

// A variable number: the whole token must be an integer.
bool ReadNumber(const std::string& token, int* n) {
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(token.c_str(), &end, 10);
    // Rejects an empty token, trailing characters ("12x"), and values out of range.
    if (end == token.c_str() || *end != '\0' || errno != 0 || v < INT_MIN || v > INT_MAX)
        return false;
    *n = static_cast<int>(v);
    return true;
}

void SetSpecialDefaults() {
    // Sets the same values as the initializers, so a reload or reset starts from the defaults
    // before the sections overwrite entries.
    for (int k = 0; k < kNewVarCount; ++k) g_newVars[k] = 67 + k;
    for (int k = 0; k < kOracleVarCount; ++k) g_oracleVars[k] = 86 + k;
    g_oracleLoaded = false;
}

std::unique_ptr<VariableDescriptor> MakeDescriptor(const std::vector<std::string>& row) {
    // Load passes only six-token rows, so row[0] to row[5] exist. row[0], the number column, is
    // not used: the row's position decides the variable number.
    const int type = LeadingInt(row[5]);
    // Type goes above bit 0, which holds the flag column: type 3 with flag 1 gives flags 7.
    const int flags = static_cast<int>((static_cast<unsigned>(type) << 1) & 0xFFFFFFFEu) |
                      (LeadingInt(row[4]) != 0 ? 1 : 0);
    const int decimals = LeadingInt(row[3]);
    // Only the low three bits of the type choose the class: type 3 and type 11 both give a
    // TimeVariable.
    switch ((flags >> 1) & 7) {
    case 3: return std::make_unique<TimeVariable>(row[1], row[2], flags, decimals);
    case 4: return std::make_unique<AutoVariable>(row[1], row[2], flags, decimals);
    case 5: return std::make_unique<PlaceholderVariable>(row[1], row[2], flags, decimals);
    default: return std::make_unique<VariableDescriptor>(row[1], row[2], flags, decimals);
    }
}

}  // namespace

void ResetVariableGlobals() {
    g_variables.Clear();
    SetSpecialDefaults();
}

void VariableTable::Clear() {
    m_averages.clear();
    m_variables.clear();
    m_averageUpdates = 0;
}

void VariableTable::Load(const std::filesystem::path& path) {
    Clear();
    const bool opened = ReadVarsSection(path, "[variables]", SectionMatch::kPrefix, 6,
                                        [this](const std::vector<std::string>& row) {
                                            // Row k becomes variable k whatever its first column
                                            // says.
                                            m_variables.push_back(MakeDescriptor(row));
                                        });
    // Loading goes on after the message; the later reads fail too, so the special numbers stay at
    // their defaults.
    if (!opened) Ui().MessageBox("cannot find " + path.string());

    SetSpecialDefaults();
    int k = 0;
    ReadVarsSection(path, "[newvars]", SectionMatch::kPrefix, 2,
                    [&k](const std::vector<std::string>& row) {
                        int n = 0;
                        // k counts every row, so a row whose number is not an integer keeps its
                        // slot's default and later rows keep their places. Rows past the twentieth
                        // are ignored.
                        if (k < kNewVarCount && ReadNumber(row[1], &n)) g_newVars[k] = n;
                        ++k;
                    });
    k = 0;
    ReadVarsSection(path, "[Oracle]", SectionMatch::kExact, 2,
                    [&k](const std::vector<std::string>& row) {
                        if (k >= kOracleVarCount) return;
                        int n = 0;
                        if (ReadNumber(row[1], &n)) g_oracleVars[k] = n;
                        // The flag is set only after fifteen rows, counting rows whose number
                        // failed to read. With fourteen rows, the fourteen numbers are stored but
                        // the flag stays false.
                        if (++k == kOracleVarCount) g_oracleLoaded = true;
                    });
    // Averages are read last, so each VariableAverage is built against the completed table.
    // Entries that are not Valid are dropped.
    ReadVarsSection(path, "[averages]", SectionMatch::kPrefix, 2,
                    [this](const std::vector<std::string>& row) {
                        int target = 0;
                        int source = 0;
                        if (!ReadNumber(row[0], &target) || !ReadNumber(row[1], &source)) return;
                        auto average = std::make_unique<VariableAverage>(*this, target, source);
                        if (average->Valid()) m_averages.push_back(std::move(average));
                    });
}

VariableDescriptor* VariableTable::GetVariable(int n) {
    if (n < 0 || n >= Count()) return nullptr;
    return m_variables[static_cast<std::size_t>(n)].get();
}

const VariableDescriptor* VariableTable::GetVariable(int n) const {
    if (n < 0 || n >= Count()) return nullptr;
    return m_variables[static_cast<std::size_t>(n)].get();
}

const char* VariableTable::GetName(int n) const {
    const VariableDescriptor* d = GetVariable(n);
    return d != nullptr ? d->Name().c_str() : nullptr;
}

const char* VariableTable::ShortName(int n) const {
    const VariableDescriptor* d = GetVariable(n);
    return d != nullptr ? d->ShortText().c_str() : nullptr;
}

std::string VariableTable::FormatCurrent(int n, int width) const {
    const VariableDescriptor* d = GetVariable(n);
    return d != nullptr ? d->FormatCurrent(width) : std::string();
}

std::string VariableTable::Format(float x, int n, int width) const {
    const VariableDescriptor* d = GetVariable(n);
    return d != nullptr ? d->FormatValue(x, width) : std::string();
}

char* VariableTable::FormatCurrent(int n, char* out, std::size_t outSize, int width) const {
    CopyField(out, outSize, FormatCurrent(n, width));
    return out;
}

char* VariableTable::Format(float x, int n, char* out, std::size_t outSize, int width) const {
    CopyField(out, outSize, Format(x, n, width));
    return out;
}

void VariableTable::UpdateAverages() {
    // The count rises before the samples are added, so AverageUpdates includes this update.
    if (m_averageUpdates >= kMaxAverageSamples) return;
    ++m_averageUpdates;
    for (auto& average : m_averages) average->AddSample();
}

void VariableTable::ResetAverages() {
    m_averageUpdates = 0;
    for (auto& average : m_averages) average->Reset();
}
