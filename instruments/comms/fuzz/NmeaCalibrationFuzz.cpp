// Fuzz target: the NMEA driver's calibration file "nmeacal.d" and bounds file "nmbounds.d" (the
// input split at its first NUL byte: text before, binary bounds after), read when the driver
// starts, then a few sentences through the calibration and the gates.

#include <cstring>

#include "DataFolder.h"
#include "FuzzComms.h"
#include "FuzzSupport.h"
#include "InstrumentSystem.h"
#include "NmeaInput.h"
#include "VariableTable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static InstrumentSystem* system = [] {
        FuzzLoadVariables();
        return new InstrumentSystem(kSimulation);
    }();
    const auto* nul = static_cast<const std::uint8_t*>(std::memchr(data, 0, size));
    const std::size_t textSize = nul ? static_cast<std::size_t>(nul - data) : size;
    FuzzFile("nmeacal.d", data, textSize);
    FuzzFile("nmbounds.d", data + textSize, size - textSize);
    NmeaInput nmea(*system);
    for (const char* line :
         {"$IIVHW,,T,,M,6.00,N,11.1,K", "$IIMWV,270.0,R,12.5,N,A",
          "$IIVTG,224.44,T,224.44,M,5.81,N,,,D", "$IIHDM,123.0,M", "$IIVHW,,T,,M,99999,N,11.1,K"})
        nmea.HandleLine(line);
    for (int k = 0; k < nmea.CalibrationCount(); ++k) nmea.CalibrationText(k);
    for (int k = 0; k < nmea.BoundCount(); ++k) nmea.BoundText(k);
    return 0;
}
