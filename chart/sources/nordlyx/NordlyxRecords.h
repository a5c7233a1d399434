#pragma once
// Layouts of the Nordlyx chart files, the publisher's catalogue "nx.cat" and the folio "nx.fol".
// Every file is little-endian. Coordinates are int32 in 1e-7 degree (north and east positive);
// inside a chart, positions are uint16 chart units from the chart's origin.
//
// Chart file: records, each opening with a 4-byte head {kind, attribute, uint16 length in
// words (head included)}: the header (kind 16), an optional grid record (kind 112), the layer
// records (kind 20), then the data block from the first record of another kind to the end.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace nordlyx {

constexpr uint8_t kKindHeader = 16;
constexpr uint8_t kKindGrid = 112;
constexpr uint8_t kKindLayer = 20;

constexpr int kHeaderMaxWords = 152;              ///< 304 bytes
constexpr int kHeaderBytes = kHeaderMaxWords * 2;
constexpr int kGridBytes = 68;                    ///< head and 64 bytes
constexpr int kLayerFixedBytes = 24;              ///< after the 4-byte head
constexpr int kLayerNameMaxWords = 40;
constexpr int kMaxLayers = 80;
constexpr int kTitleMaxWords = 40;
constexpr uint16_t kHeaderCheckValue = 0x4E58;    ///< sum of the header's nine check words

constexpr int kLayerDrawable = 96;
constexpr int kLayerText = 100;
constexpr int kNoticeLayerCode = 18;

// Byte offsets in the header record.
namespace hdr {
constexpr int kLength = 2, kZero = 44, kKind = 45, kName = 46, kName2 = 54, kFlag87 = 87;
constexpr int kCheck = 88, kTextKey = 92, kWest = 106, kSouth = 110, kEast = 114, kNorth = 118;
constexpr int kScale = 122, kAspect = 130, kCrossing = 132, kThresholds = 170;
constexpr int kOriginLon = 186, kOriginLat = 190, kWidth = 194, kHeight = 198, kRange = 202;
constexpr int kTitleWords = 223, kTitle = 224;
}  // namespace hdr

// Byte offsets in the grid record.
namespace grid {
constexpr int kLimit = 4, kFlags = 46, kMeridian = 48, kMeridianDeg = 52, kMeridianMin = 54;
constexpr int kParallel = 58, kParallelDeg = 62, kParallelMin = 64;
}  // namespace grid

// Byte offsets in a layer record.
namespace layer {
constexpr int kCode = 4, kType = 6, kFixed = 7, kColour = 12, kOffset = 22, kNameWords = 27;
constexpr int kName = 28;
}  // namespace layer

constexpr int kCatalogueHeaderBytes = 120;
constexpr int kCatalogueFixedBytes = 64;
constexpr int kCatalogueMaxVariable = 80;

/// One record of "nx.fol", 40 bytes.
struct FolioRecord {
    char name[8];       ///< chart name, not terminated
    char name2[8];      ///< second name field, carried
    int32_t west, south, east, north;  ///< 1e-7 degree
    int32_t scale;      ///< smaller is more detailed
    uint8_t crossing;   ///< 1: the chart crosses 180 degrees
    uint8_t present;    ///< bit 0: the chart file is in the folder
    uint8_t kind;       ///< high nibble of the chart kind (0x10)
    uint8_t zero;
};
static_assert(sizeof(FolioRecord) == 40, "folio records are 40 bytes on disk");
constexpr size_t kFolioMaxBytes = 65535;

inline uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
inline int16_t LeS16(const uint8_t* p) { return int16_t(Le16(p)); }
inline int32_t LeS32(const uint8_t* p) {
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
                   uint32_t(p[3]) << 24);
}
inline void PutLe16(uint8_t* p, uint16_t v) { p[0] = uint8_t(v); p[1] = uint8_t(v >> 8); }
inline void PutLe32(uint8_t* p, int32_t v) {
    const uint32_t u = uint32_t(v);
    p[0] = uint8_t(u); p[1] = uint8_t(u >> 8); p[2] = uint8_t(u >> 16); p[3] = uint8_t(u >> 24);
}

/// Engine error codes. Codes 9000-9999 are the engine's; below come from the display set-up.
/// The engine never ends the program: it records the code and the call fails.
namespace err {
constexpr int kSlotTwice = 9000, kViewHeightZero = 9100;
constexpr int kZoomRectZero = 9101, kZoomFullZero = 9105, kWindowZero = 9107;
constexpr int kPointBuffer = 9200;
constexpr int kHeaderByte44 = 9600, kHeaderKind = 9601, kScaleZero = 9602;
constexpr int kLayerOffset = 9603, kFolioLoad = 9604, kItemBounds = 9605, kZoomOpen = 9606;
constexpr int kGridLimit = 9607, kHeaderByte87 = 9608, kNoticeKind = 9609, kNoticeSkipped = 9610;
constexpr int kTextByte255 = 9617;
constexpr int kShortHead = 9700, kShortHeader = 9701, kShortData = 9702, kNoData = 9703;
constexpr int kFolioWrite = 9709, kFolioTooBig = 9710, kFolioRead = 9711, kFolioRewrite = 9712;
constexpr int kShortGridHead = 9713, kShortGrid = 9714, kCatalogueVariable = 9716;
constexpr int kCatalogueSeek = 9720, kScanWrite = 9721;
constexpr int kLayerName = 9801, kSymbolText = 9803, kTooManyLayers = 9807;
constexpr int kLayerSearch = 9806, kHeaderLength = 9808, kTitleLength = 9809;
constexpr int kHeaderCheck = 9940;
constexpr int kSlotRange = 9500;
}  // namespace err

}  // namespace nordlyx
