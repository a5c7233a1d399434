// Fuzz target: lines from the laser range finder's port through the laser input. The first byte
// chooses the reading form (sentences, the field form, two replies); the rest is split into
// lines as the port delivers them.

#include "FuzzSupport.h"
#include "LaserInput.h"
#include "LaserPlotData.h"

namespace {
struct Sink : LaserListener {
    Sink() : LaserListener(kShared) {}
    void OnShot(const LaserShot& s) override { FormatLaserDistance(s.distance, false, 40.0f); }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static LaserInput* input = [] {
        FuzzDataFolder();
        auto* in = new LaserInput;
        in->Start();
        static Sink sink;
        sink.Attach(*in);
        return in;
    }();
    if (size == 0) return 0;
    LaserForm form;
    form.flags = data[0] & 7;
    form.distanceField = (data[0] >> 3) & 7;
    form.bearingField = (data[0] >> 5) & 7;
    input->SetForm(form);
    FuzzLines(data + 1, size - 1, [](std::string_view line) {
        input->HandleLine(line.substr(0, 256));
        ParseLaserSentence(line, LaserForm{});
    });
    return 0;
}
