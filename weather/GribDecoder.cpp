#include "GribDecoder.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <system_error>

#include "AtomicFile.h"
#include "CgfExport.h"
#include "GribFile.h"
#include "GribPair.h"

namespace {

constexpr int kPressureParameter = 2;     // pressure reduced to mean sea level, Pa
constexpr int kTemperatureParameter = 11; // temperature, K

// The parameters of the four fields the decoder writes.
bool DecodedParameter(int parameter) {
    return IsPairField(parameter, kWindBase) || IsPairField(parameter, kCurrentBase) ||
           parameter == kPressureParameter || parameter == kTemperatureParameter;
}

template <typename T>
void PutBytes(std::string& out, T value) {
    char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    out.append(bytes, sizeof(T));
}

// Millidegrees of longitude into (-180000, 180000], then 1/360000 degree, as the wind export
// writes its bounds.
int32_t Longitude(int millidegrees) {
    int m = millidegrees % 360000;
    if (m > 180000) m -= 360000;
    if (m <= -180000) m += 360000;
    return static_cast<int32_t>(m) * 360;
}

// One scalar record of a message: bounds of its first and last grid points, one float a point
// (-9999 where the bit map has none).
bool AppendScalarRecord(std::string& out, const GribMessage& m) {
    if (!m.IsUnpacked() || m.Rows() <= 0 || m.Columns() <= 0 || m.Rows() > INT16_MAX ||
        m.Columns() > INT16_MAX)
        return false;
    const bool eastToWest = (m.ScanningMode() & 0x80) != 0;
    const bool southToNorth = (m.ScanningMode() & 0x40) != 0;
    const int north = southToNorth ? m.La2() : m.La1();
    const int south = southToNorth ? m.La1() : m.La2();
    if (std::abs(north) > 90000 || std::abs(south) > 90000 || north == south) return false;
    PutBytes<int32_t>(out, static_cast<int32_t>(m.ValidTime()));
    PutBytes<int16_t>(out, static_cast<int16_t>(m.Rows()));
    PutBytes<int16_t>(out, static_cast<int16_t>(m.Columns()));
    PutBytes<int32_t>(out, Longitude(eastToWest ? m.Lo2() : m.Lo1()));
    PutBytes<int32_t>(out, north * 360);
    PutBytes<int32_t>(out, Longitude(eastToWest ? m.Lo1() : m.Lo2()));
    PutBytes<int32_t>(out, south * 360);
    for (int r = 0; r < m.Rows(); ++r)
        for (int c = 0; c < m.Columns(); ++c)
            PutBytes<float>(out, m.Present(r, c) ? m.Value(r, c) : kCgfMissing);
    PutBytes<int32_t>(out, 7777);
    return true;
}

// A grid with nothing to write gives false with why left empty; one that cannot be written, false
// with the system's reason in why.
bool WriteScalar(const std::filesystem::path& file, const GribMessageList& messages, int parameter,
                 uint8_t kind, std::string& why) {
    why.clear();
    std::string records;
    int16_t count = 0;
    for (const auto& m : messages)
        if (m->Parameter() == parameter && count < INT16_MAX && AppendScalarRecord(records, *m)) ++count;
    if (count == 0) return false;
    std::string out;
    out.push_back(2);
    out.push_back(static_cast<char>(kind));
    PutBytes<int16_t>(out, count);
    return WriteFileAtomically(file, out + records, &why);
}

bool WritePairs(const std::filesystem::path& file, int dataType, const GribMessageList& messages,
                std::string& why) {
    why.clear();
    const auto wind = PairFields(messages, kWindBase);
    const auto current = PairFields(messages, kCurrentBase);
    const auto contents = BuildCgf(dataType, wind, current);
    // A file without a record is no grid: the view would refuse it anyway.
    if (!contents || contents->size() <= 4) return false;
    return WriteFileAtomically(file, *contents, &why);
}

}  // namespace

std::filesystem::path CutFileBase(const std::filesystem::path& gribPath) {
    std::filesystem::path base = gribPath;
    return base.replace_extension();
}

std::filesystem::path CutFileName(const std::filesystem::path& base, char kind) {
    return std::filesystem::path(base.string() + "_" + kind + ".cgf");
}

std::string ShortDataText(const std::filesystem::path& path, int message, bool bitmap,
                          std::uint64_t points, std::uint64_t values) {
    const std::string counts =
        bitmap ? "its bit map marks " + std::to_string(points) + " points present"
               : "its grid has " + std::to_string(points) + " points";
    return "message " + std::to_string(message) + " of " + path.filename().string() + ": " +
           counts + " but its data holds " + std::to_string(values) +
           " values; the message is left out";
}

int ProcessGRIB(const std::filesystem::path& path, const void* memoryFile, int option,
                std::vector<std::string>* refused, std::vector<std::string>* unwritten) {
    if (memoryFile != nullptr || option != 2) return -1;
    const std::filesystem::path base = CutFileBase(path);
    for (char kind : {'w', 'c', 'p', 't'}) {
        std::error_code ec;
        std::filesystem::remove(CutFileName(base, kind), ec);
    }
    GribFileWarnings quiet;
    quiet.askDataBlock = false;
    quiet.askGrid = false;
    quiet.refuseShortData = true;
    auto messages = ReadGribFile(path, GribTool::Viewer, &quiet);
    if (!messages || messages->empty()) return -1;
    if (refused != nullptr) {
        // The reader leaves a short message packed; the list is in time order, the lines go in
        // file order.
        std::vector<const GribMessage*> shortOnes;
        for (const auto& m : *messages)
            if (!m->IsUnpacked() && m->ValueCount().Short() && DecodedParameter(m->Parameter()))
                shortOnes.push_back(m.get());
        std::sort(
            shortOnes.begin(), shortOnes.end(),
            [](const GribMessage* a, const GribMessage* b) { return a->Number() < b->Number(); });
        for (const GribMessage* m : shortOnes)
            refused->push_back(ShortDataText(path, m->Number(), m->HasBitmap(),
                                             m->ValueCount().points, m->ValueCount().values));
    }
    // A grid that could not be written is named with its reason, once.
    int written = 0;
    std::string why;  // of the last write
    const auto note = [&](char kind, int bit, bool wrote) {
        if (wrote)
            written |= bit;
        else if (!why.empty() && unwritten != nullptr)
            unwritten->push_back(CannotWriteMessage(CutFileName(base, kind), why));
    };
    note('w', kCutWind, WritePairs(CutFileName(base, 'w'), kCgfWind, *messages, why));
    note('c', kCutCurrent, WritePairs(CutFileName(base, 'c'), kCgfCurrent, *messages, why));
    note('p', kCutPressure,
         WriteScalar(CutFileName(base, 'p'), *messages, kPressureParameter, 2, why));
    note('t', kCutTemperature,
         WriteScalar(CutFileName(base, 't'), *messages, kTemperatureParameter, 11, why));
    return written;
}

bool IsGridFileName(const std::filesystem::path& path) {
    const std::string name = path.filename().string();
    const std::size_t dot = name.rfind('.');
    return dot != std::string::npos && name.compare(dot, 4, ".cgf") == 0;
}

std::string ShortenPath(const std::string& text) {
    if (text.size() < 31) return text;
    std::string tail;
    for (std::size_t i = text.size(); i-- > 0;) {
        if (text[i] != '/') continue;
        if (text.size() - i >= 25) break;
        tail = text.substr(i);
    }
    return text.substr(0, 3) + "..." + tail;
}
