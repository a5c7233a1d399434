// Fuzz target: an NMEA output definition file ("h1000out.xml" and the like) read, its sentences
// made from values of every kind (no value, huge, negative), its rows listed, sources replaced,
// moved and advanced, then written back and read again.

#include <cmath>
#include <limits>

#include "FuzzSupport.h"
#include "NmeaOutput.h"

namespace {

void Sentences(NmeaOutput& output, float value) {
    output.Rewind();
    for (int k = 0; k < 200 && output.NextSentence([value](int) { return value; }); ++k) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto file = FuzzFile("h1000out.xml", data, size);
    NmeaOutput output;
    if (output.Load(file) != 1) return 0;
    for (float v : {12.345f, -999.0f, -7.5f, 1e30f, std::numeric_limits<float>::quiet_NaN()})
        Sentences(output, v);
    int channel = 0, variable = 0;
    for (int k = 0; k < 500 && output.NextRow(channel, variable); ++k) {
    }
    const int count = static_cast<int>(output.Outputs().size());
    for (int n = 0; n <= count + 1; ++n) {
        output.OutputName(n);
        output.OutputNameLength(n);
    }
    output.ReplaceSource(-1, 5, 1);
    output.ReplaceSource(5, 7, 1);
    output.MoveSource(7, 1, count);
    output.AdvanceSources();
    Sentences(output, 3.0f);
    output.Save();
    NmeaOutput again;
    again.Load(file);
    return 0;
}
