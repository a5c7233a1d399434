// Fuzz target: lines of the instrument stream through the NMEA driver (the sample variables
// file's [nmea] fields and the built-in GLL, GGA and RMC), and the same lines as the GPS port's
// sentences.

#include <memory>
#include <string>

#include "DataFolder.h"
#include "FuzzComms.h"
#include "FuzzSupport.h"
#include "InstrumentSystem.h"
#include "NmeaInput.h"
#include "VariableTable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static InstrumentSystem* const system = [] {
        FuzzLoadVariables();
        return new InstrumentSystem(kSimulation);  // opens no port
    }();
    static NmeaInput* const nmea = new NmeaInput(*system);

    FuzzLines(data, size, [](std::string_view view) {
        const std::string line(view);
        nmea->HandleLine(line.c_str());
        system->ParseGpsSentence(line.data(), static_cast<int>(line.size()));
    });
    nmea->DeriveValues();
    return 0;
}
