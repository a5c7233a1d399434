// Fuzz target: a GRIB file as both tools read it (every message found, read and unpacked), then
// what each tool does with the messages: gribtrim's areas, projection and saved cuts (with far-off
// and absurd areas besides the file's own), the viewer's lists and .cgf export.

#include <cstring>
#include <string>

#include "CgfExport.h"
#include "FuzzSupport.h"
#include "GribCutModel.h"
#include "GribFileModel.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto file = FuzzFile("fuzz.grb", data, size);

    GribCutModel trim;
    if (trim.ReadFile(file)) {
        trim.Project(120.0f, 45.0f);
        trim.SetLatStep(static_cast<int>(size % 4));
        trim.SetLonStep(static_cast<int>(size / 4 % 4));
        trim.ApplyAreaText(AreaField::LonRange, "400");
        trim.Save(FuzzDataFolder() / "cut.grb");
        for (const auto& m : trim.Messages()) {
            const float areas[][4] = {{-30, 70, 30, 30},
                                      {-400, 50, -390, 40},
                                      {1e30f, 1e30f, -1e30f, -1e30f},
                                      {179.9f, 0.1f, -179.9f, -0.1f},
                                      {0, 90, 360, -90}};
            for (const auto& a : areas) m->CutMessage(a[0], a[1], a[2], a[3], 1, 2);
            if (size >= 16) {
                float a[4];
                std::memcpy(a, data + size - 16, 16);  // an area of any floats at all
                m->CutMessage(a[0], a[1], a[2], a[3], 0, 3);
            }
        }
    }

    GribFileModel viewer;
    if (viewer.Open(file)) {
        for (const auto& m : viewer.Messages()) {
            GribFileModel::SelectionLine(*m);
            GribFileModel::GridLine(*m);
            GribFileModel::ScaleLine(*m);
            std::string record;
            m->WriteCgfRecord(record, *m);
        }
        BuildCgf(kCgfWind, viewer.WindPairs(), viewer.CurrentPairs());
        BuildCgf(kCgfCurrent, viewer.WindPairs(), viewer.CurrentPairs());
    }
    return 0;
}
