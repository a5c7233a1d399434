// Fuzz target: lines from the instrument processors, one per input line (at most the 99
// characters a port delivers), each handed to the B&G Hercules, the Ockam and the KRX driver as
// their receive steps hand them, with the channels of driver-sections.txt added to the sample
// variables file.

#include <memory>
#include <string>

#include "DataFolder.h"
#include "FuzzComms.h"
#include "FuzzSupport.h"
#include "HerculesInput.h"
#include "InstrumentSystem.h"
#include "KrxLink.h"
#include "OckamInput.h"
#include "VariableTable.h"

namespace {

struct Drivers {
    std::unique_ptr<InstrumentSystem> system;
    std::unique_ptr<HerculesInput> hercules;
    std::unique_ptr<OckamInput> ockam;
    std::unique_ptr<KrxLink> krx;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Drivers* const d = [] {
        FuzzCopySample("Calibs");
        FuzzCopySample("Filters");
        FuzzLoadVariables(VELTRANE_FUZZ_SECTIONS);
        auto* drivers = new Drivers;
        drivers->system = std::make_unique<InstrumentSystem>(kSimulation);  // opens no port
        drivers->hercules = std::make_unique<HerculesInput>(*drivers->system);
        drivers->ockam = std::make_unique<OckamInput>(*drivers->system);
        drivers->krx = std::make_unique<KrxLink>(*drivers->system);
        return drivers;
    }();
    long long t = 1700000000;
    FuzzLines(data, size, [&](std::string_view view) {
        const std::string line(view.substr(0, 99));
        d->hercules->HandleLine(line.c_str(), line.size(), t++);
        if (line.size() >= 2) d->ockam->HandleRecord(line.c_str(), line.size());
        d->krx->HandleLine(line.data(), line.size());
    });
    return 0;
}
