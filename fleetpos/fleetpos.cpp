// The library's exported functions and its one stored line.

#include "fleetpos.h"

#include <cstring>

#include "ReportFields.h"
#include "Tokenizers.h"

static_assert(sizeof(SYSTEMTIME) == 16, "eight 16-bit fields");

namespace {

constexpr std::size_t kLineSize = 128;  // 127 characters and the terminator
constexpr int kMaxFields = 20;
constexpr std::size_t kTableSize = kMaxFields + 1;  // the fields and the closing null

enum Field {
    kPlacing = 0,
    kBoatId = 1,
    kLatitude = 2,
    kLongitude = 3,
    kTime = 4,
    kDate = 5,
    kWindDirection = 6,
    kWindSpeed = 7,
    kDistanceToFinish = 8,
    kFurther = 9,
    kDeadReckoned = 10,
};

char s_line[kLineSize];
char* s_fields[kTableSize];
int s_fieldCount = 0;

// Field i of the stored line, empty text when the line has fewer fields.
const char* FieldText(int i) {
    if (i < 0 || i >= s_fieldCount || s_fields[i] == nullptr) return "";
    return s_fields[i];
}

}  // namespace

extern "C" int FP_storestring(const char* line) {
    std::memset(s_line, 0, sizeof s_line);
    std::memcpy(s_line, line, strnlen(line, kLineSize - 1));

    // Reports written on Windows end in CR LF; the CR belongs to the line end, not to the last
    // field.
    const std::size_t end = std::strcspn(s_line, "\n");
    if (end > 0 && s_line[end - 1] == '\r') s_line[end - 1] = '\0';

    s_fieldCount = SplitFields(s_line, s_fields, ";", kMaxFields, kTableSize);
    return s_fieldCount;
}

extern "C" const char* FP_getboatID(void) { return FieldText(kBoatId); }

extern "C" void FP_getdata(int16_t* placing, int32_t* latitude, int32_t* longitude,
                           int16_t* deadReckoned, SYSTEMTIME* time, float* windDirectionDeg,
                           float* windSpeedKn, float* distanceToFinishNm, float* further) {
    const std::int32_t place = ReadReportInteger(FieldText(kPlacing));
    *placing = static_cast<int16_t>(place > INT16_MAX   ? INT16_MAX
                                    : place < INT16_MIN ? INT16_MIN
                                                        : place);
    *latitude = ParseReportAngle(FieldText(kLatitude));
    *longitude = ParseReportAngle(FieldText(kLongitude));
    *deadReckoned = std::strcmp(FieldText(kDeadReckoned), "DR") == 0 ? 1 : 0;
    ParseReportTime(FieldText(kTime), FieldText(kDate), time);
    *windDirectionDeg = ReadReportFloat(FieldText(kWindDirection));
    *windSpeedKn = ReadReportFloat(FieldText(kWindSpeed));
    *distanceToFinishNm = ReadReportFloat(FieldText(kDistanceToFinish));
    *further = ReadReportFloat(FieldText(kFurther));
}
