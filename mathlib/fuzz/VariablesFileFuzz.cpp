// Fuzz target: the variables file "j_vars06.d" loaded into the variable table (descriptors,
// special numbers, averages), every variable formatted, and its sections read by name.

#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "VariableTable.h"
#include "VarsFileSection.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto file = FuzzFile("j_vars06.d", data, size);
    ResetVariableGlobals();
    g_variables.Load(file);
    for (int n = -1; n <= g_variables.Count() + 1; ++n) {
        g_variables.FormatCurrent(n, 8);
        g_variables.Format(-999.0f, n, 3);
        g_variables.Format(1e30f, n, 12);
        g_variables.GetName(n);
        g_variables.ShortName(n);
    }
    g_variables.UpdateAverages();
    for (const char* section : {"variables", "nmea", "USERVARIABLES"})
        ReadVarsSection(file, section, SectionMatch::kPrefix, 4,
                        [](const std::vector<std::string>&) {});
    return 0;
}
