/*
 * Converts font records to and from fixed-size little-endian byte blocks and reads or writes whole
 * files of them. Encoding puts five 32-bit metrics from offset 4, then eight single bytes and the
 * face name, with the colour at offset 64. Decoding reads the same places and rejects a block
 * whose face name has no zero byte or whose weight or height is out of range. Reading keeps one
 * optional per block, so a rejected block keeps its position; writing hands all blocks to one
 * atomic write.
 */
#include "ViewFontFile.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

#include "AtomicFile.h"
#include "TextUtil.h"

namespace {

void PutU32(std::uint8_t* p, std::uint32_t v) {
    // The least significant byte comes first: 0x11223344 is stored as 44 33 22 11.
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

std::uint32_t GetU32(const std::uint8_t* p) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(p[i]) << (8 * i);
    return v;
}

}  // namespace

std::string LogFontRecord::FaceName() const {
    const auto end = std::find(faceName.begin(), faceName.end(), '\0');
    return std::string(faceName.begin(), end);
}

void LogFontRecord::SetFaceName(const std::string& name) {
    // Zero-filling first means that any bytes CopyField does not write are zero, not left over
    // from an earlier name.
    faceName.fill('\0');
    CopyField(faceName.data(), faceName.size(), name);
}

std::array<std::uint8_t, kFontRecordBytes> EncodeFontRecord(const FontFileRecord& record) {
    // The array is value-initialised, so bytes 0 to 3 are written as zero.
    std::array<std::uint8_t, kFontRecordBytes> out{};
    const LogFontRecord& f = record.logFont;
    std::uint8_t* p = out.data() + 4;
    for (std::int32_t v : {f.height, f.width, f.escapement, f.orientation, f.weight}) {
        PutU32(p, static_cast<std::uint32_t>(v));
        p += 4;
    }
    for (std::uint8_t b : {f.italic, f.underline, f.strikeOut, f.charSet, f.outPrecision,
                           f.clipPrecision, f.quality, f.pitchAndFamily})
        *p++ = b;
    std::memcpy(p, f.faceName.data(), f.faceName.size());
    // Only the low 24 bits of the colour are kept; the top byte is written as zero.
    PutU32(out.data() + 64, record.colour & 0x00FFFFFFu);
    return out;
}

std::optional<FontFileRecord> DecodeFontRecord(const std::uint8_t* bytes) {
    FontFileRecord r;
    LogFontRecord& f = r.logFont;
    const std::uint8_t* p = bytes + 4;
    for (std::int32_t* v : {&f.height, &f.width, &f.escapement, &f.orientation, &f.weight}) {
        *v = static_cast<std::int32_t>(GetU32(p));
        p += 4;
    }
    for (std::uint8_t* b : {&f.italic, &f.underline, &f.strikeOut, &f.charSet, &f.outPrecision,
                            &f.clipPrecision, &f.quality, &f.pitchAndFamily})
        *b = *p++;
    std::memcpy(f.faceName.data(), p, f.faceName.size());
    r.colour = GetU32(bytes + 64) & 0x00FFFFFFu;

    // A face name that fills the whole array with no zero byte is refused, so every accepted
    // record has a terminated name.
    if (std::find(f.faceName.begin(), f.faceName.end(), '\0') == f.faceName.end()) return {};
    if (f.weight < 0 || f.weight > 1000) return {};
    // Both signs are accepted up to kMaxFontHeightPx; for example, -12 and 12 both pass.
    if (f.height < -kMaxFontHeightPx || f.height > kMaxFontHeightPx) return {};
    return r;
}

FontFileContents ReadFontFile(const std::filesystem::path& file, int count) {
    FontFileContents contents;
    std::ifstream in(file, std::ios::binary);
    // A file that cannot be opened leaves opened false and no records; a file that opens may still
    // give fewer than count entries.
    if (!in) return contents;
    contents.opened = true;
    std::array<std::uint8_t, kFontRecordBytes> buf{};
    for (int i = 0; i < count; ++i) {
        in.read(reinterpret_cast<char*>(buf.data()), static_cast<std::streamsize>(buf.size()));
        // A short final block ends the reading without adding an entry for it.
        if (in.gcount() != static_cast<std::streamsize>(buf.size())) break;
        contents.records.push_back(DecodeFontRecord(buf.data()));
    }
    return contents;
}

bool WriteFontFile(const std::filesystem::path& file, const std::vector<FontFileRecord>& records,
                   std::string* why) {
    std::string bytes;
    bytes.reserve(records.size() * kFontRecordBytes);
    for (const FontFileRecord& r : records) {
        const auto b = EncodeFontRecord(r);
        bytes.append(reinterpret_cast<const char*>(b.data()), b.size());
    }
    // Any failure reason from the atomic write is passed back through why.
    return WriteFileAtomically(file, bytes, why);
}
