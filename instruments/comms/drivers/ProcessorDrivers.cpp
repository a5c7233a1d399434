#include "InstrumentDriver.h"
#include "InstrumentSystem.h"

#include "HerculesInput.h"

std::unique_ptr<InstrumentDriver> MakeProcessorDriver(int type, InstrumentSystem& manager) {
    switch (type) {
    case kHercules: return std::make_unique<HerculesInput>(manager);
    default: return nullptr;
    }
}
