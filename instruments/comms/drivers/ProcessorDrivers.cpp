/*
 * Builds the driver that matches a processor type and registers that maker with the
 * instrument-system manager, so each manager gets its type's driver.
 */
#include "ProcessorDrivers.h"

#include "HerculesInput.h"
#include "InstrumentDriver.h"
#include "InstrumentSystem.h"
#include "KrxLink.h"
#include "OckamInput.h"

namespace {

// A type with no case here gives nullptr, so that manager runs without a driver.
std::unique_ptr<InstrumentDriver> MakeProcessorDriver(int type, InstrumentSystem& manager) {
    switch (type) {
    case kHercules: return std::make_unique<HerculesInput>(manager);
    case kOckam: return std::make_unique<OckamInput>(manager);
    case kKrx: return std::make_unique<KrxLink>(manager);
    default: return nullptr;
    }
}

}  // namespace

void InstallProcessorDrivers() { SetProcessorDriverMaker(&MakeProcessorDriver); }
