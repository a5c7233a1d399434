// Fuzz target: GRIB messages read from memory by both tools, unpacked, cut (areas of the grid's
// own, far-off and absurd ones, and one of any floats taken from the input) and exported as .cgf
// records. Faster than the file target, so it goes deeper into a single message.

#include <cstdio>
#include <cstring>
#include <string>

#include "FuzzSupport.h"
#include "GribMessage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const auto ready = (FuzzDataFolder(), true);  // silent UI services
    (void)ready;
    if (size == 0) return 0;
    for (GribTool tool : {GribTool::Trim, GribTool::Viewer}) {
        std::FILE* f = fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
        if (f == nullptr) return 0;
        GribFileWarnings warnings;
        warnings.askDataBlock = false;
        while (GribMessage::FindNext(f, tool)) {
            GribMessage m(tool);
            const int read = m.Read(f);
            if (read == kGribSkipped) continue;
            if (read != kGribOk) break;
            if (m.Unpack(&warnings) != kGribOk) continue;
            float west, north, east, south;
            m.GetBounds(west, north, east, south);
            m.DateText();
            const float areas[][4] = {{west, north, east, south},
                                      {-30, 70, 30, 30},
                                      {west - 1080, north, west - 1070, south},
                                      {1e30f, -1e30f, -1e30f, 1e30f}};
            for (const auto& a : areas) m.CutMessage(a[0], a[1], a[2], a[3], 0, 1);
            if (size >= 16) {
                float a[4];
                std::memcpy(a, data + size - 16, 16);
                m.CutMessage(a[0], a[1], a[2], a[3], 3, 0);
            }
            std::string record;
            m.WriteCgfRecord(record, m);
        }
        std::fclose(f);
    }
    return 0;
}
