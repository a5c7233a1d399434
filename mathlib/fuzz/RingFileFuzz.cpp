// Fuzz target: a ring file (header and records) opened and walked both ways by a reader.

#include <vector>

#include "FuzzSupport.h"
#include "RingFile.h"
#include "RingFileReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto file = FuzzFile("ring.dat", data, size).string();
    RingFile ring;
    ring.Open(file, 16, 8);
    if (ring.IsOpen()) {
        // The buffer has 64 bytes more than RecordSize.
        std::vector<std::uint8_t> record(static_cast<std::size_t>(ring.RecordSize()) + 64);
        auto* reader = new RingFileReader(ring);
        int steps = 0;
        // Slot 0 ends a walk, and the 100000-step cap stops a walk that never reaches it.
        for (int slot = reader->ReadOldest(record.data()); slot != 0 && steps < 100000;
             slot = reader->ReadNext(record.data()))
            ++steps;
        steps = 0;
        for (int slot = reader->ReadNewest(record.data()); slot != 0 && steps < 100000;
             slot = reader->ReadPrevious(record.data()))
            ++steps;
        // Seeks to both ends of the time range.
        reader->SeekTime(0, record.data());
        reader->SeekTime(2000000000, record.data());
        // Includes negative and very large slot numbers.
        for (int slot : {-1, 0, 1, 7, 40000}) reader->ReadAt(slot, record.data());
        delete reader;
    }
    return 0;
}
