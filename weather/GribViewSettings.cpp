#include "GribViewSettings.h"

#include <cstring>
#include <fstream>
#include <iterator>

#include "AtomicFile.h"
#include "DataFolder.h"

std::string FormatGribViewSettings(const GribViewSettings& s) {
    std::string out(sizeof s, '\0');
    std::memcpy(out.data(), &s, sizeof s);  // the build targets little-endian machines
    return out;
}

GribViewSettings ParseGribViewSettings(std::string_view bytes) {
    GribViewSettings s;
    std::memcpy(&s, bytes.data(), std::min(bytes.size(), sizeof s));
    return s;
}

GribViewSettings LoadGribViewSettings() {
    const auto path = GribViewSettingsPath();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        // Written at once, so that the user finds the file to look at; the defaults hold also
        // when it cannot be written.
        SaveGribViewSettings(GribViewSettings{});
        return GribViewSettings{};
    }
    char bytes[sizeof(GribViewSettings)];
    in.read(bytes, sizeof bytes);
    return ParseGribViewSettings(std::string_view(bytes, static_cast<std::size_t>(in.gcount())));
}

std::filesystem::path GribViewSettingsPath() { return DataFile("GribView.d"); }

bool SaveGribViewSettings(const GribViewSettings& s, std::string* why) {
    return WriteFileAtomically(GribViewSettingsPath(), FormatGribViewSettings(s), why);
}
