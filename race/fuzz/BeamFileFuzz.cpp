// Fuzz target: the boat's beam and GPS offset file "beam.d".

#include "FuzzSupport.h"
#include "StartFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto file = FuzzFile("beam.d", data, size);
    const auto dims = ReadBeamFile(file);
    if (dims && dims->beam && dims->gpsToCentreline) FormatBeamFile(*dims->beam, *dims->gpsToCentreline);
    return 0;
}
