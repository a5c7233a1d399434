// Fuzz target: lines of the instrument stream through the NMEA driver (the sample variables
// file's [nmea] fields and the built-in GLL, GGA and RMC), and the same lines as the GPS port's
// sentences.

#include <memory>
#include <string>

#include "DataFolder.h"
#include "FuzzSupport.h"
#include "InstrumentSystem.h"
#include "NmeaInput.h"
#include "VariableTable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static InstrumentSystem* system = [] {
        FuzzCopySample("j_vars06.d");
        ResetVariableGlobals();
        g_variables.Load(DataFile("j_vars06.d"));
        return new InstrumentSystem(kSimulation); // opens no port
    }();
    static NmeaInput* nmea = new NmeaInput(*system);

    const std::string text(reinterpret_cast<const char*>(data), size);
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        nmea->HandleLine(line.c_str());
        system->ParseGpsSentence(line.data(), static_cast<int>(line.size()));
        start = end + 1;
    }
    nmea->DeriveValues();
    return 0;
}
