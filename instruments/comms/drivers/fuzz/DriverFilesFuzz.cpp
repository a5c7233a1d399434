// Fuzz target: the drivers' own files, the same input as each: the bounds files ("bgbounds.d",
// "okbounds.d", "krxbnd2.d"), the output rows ("bgout.d", "ockout.d", "KRXout.d") and the
// calibration and damping lists ("bgcalib.d", "bgdamp.d", "ockcalib.d", "ockdamp.d",
// "ockoptn.d"), read as each driver starts and as the instrument window lists them.

#include <memory>

#include "DataFolder.h"
#include "FuzzComms.h"
#include "FuzzSupport.h"
#include "HerculesInput.h"
#include "InstrumentSystem.h"
#include "KrxLink.h"
#include "OckamInput.h"
#include "VariableTable.h"

namespace {

void List(InstrumentDriver& driver, int modes) {
    for (int mode = 0; mode <= modes; ++mode) {
        driver.LoadCalibrations(mode);
        for (int n = 0; n < driver.CalibrationCount() && n < 200; ++n) {
            driver.CalibrationItem(n);
            driver.CalibrationText(n);
        }
    }
    for (int n = 0; n < driver.BoundCount() + 2 && n < 200; ++n) {
        driver.BoundItem(n);
        driver.BoundText(n);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static InstrumentSystem* const system = [] {
        FuzzLoadVariables();
        return new InstrumentSystem(kSimulation);  // opens no port
    }();
    for (const char* name : {"bgbounds.d", "okbounds.d", "krxbnd2.d", "bgout.d", "ockout.d",
                             "KRXout.d", "bgcalib.d", "bgdamp.d", "ockcalib.d", "ockdamp.d",
                             "ockoptn.d"})
        FuzzFile(name, data, size);
    HerculesInput hercules(*system);
    List(hercules, 1);
    OckamInput ockam(*system);
    List(ockam, 3);
    KrxLink krx(*system);
    for (int n = 0; n < krx.BoundCount() + 2 && n < 200; ++n) krx.BoundText(n);
    return 0;
}
