#include "InstrumentDriver.h"
#include "InstrumentSystem.h"

#include "HerculesInput.h"
#include "KrxLink.h"
#include "OckamInput.h"

std::unique_ptr<InstrumentDriver> MakeProcessorDriver(int type, InstrumentSystem& manager) {
    switch (type) {
    case kHercules: return std::make_unique<HerculesInput>(manager);
    case kOckam: return std::make_unique<OckamInput>(manager);
    case kKrx: return std::make_unique<KrxLink>(manager);
    default: return nullptr;
    }
}
