/*
 * Reads, takes and appends variable-length time-series records by copying the fields' raw bytes in
 * the header's order. Reading stops quietly at the first bad record, so a cut-off record loses
 * only itself and what follows it. Appending builds the whole record in memory first.
 */
#include "TimeSeriesLayout.h"

#include <bit>
#include <fstream>
#include <system_error>

#include "DataFolder.h"

// The raw memory copies of int32 and float fields match the little-endian file layout only on a
// little-endian machine.
static_assert(std::endian::native == std::endian::little, "records are stored as laid out in memory");

namespace {

template <class T>
bool ReadValues(std::istream& in, T* values, std::size_t count) {
    return static_cast<bool>(
        in.read(reinterpret_cast<char*>(values), static_cast<std::streamsize>(count * sizeof(T))));
}

}  // namespace

std::vector<TimeSeriesRecord> ReadTimeSeriesLayout(const std::filesystem::path& file) {
    std::vector<TimeSeriesRecord> records;
    std::ifstream in(file, std::ios::binary);
    TimeSeriesRecord r;
    // r is reused across records, but both vectors are resized to n and fully overwritten before
    // each push, so no values carry over.
    while (ReadValues(in, &r.placement, 1)) {
        int32_t n = 0;
        // A count such as 0 or 101 means the framing is lost, so the loop stops rather than
        // guessing where the next record begins.
        if (!ReadValues(in, &n, 1) || n < 1 || n > kMaxTimeSeries) break;
        r.series.resize(n);
        r.limits.resize(n);
        if (!ReadValues(in, r.series.data(), r.series.size()) ||
            !ReadValues(in, &r.plotSetting, 1) ||
            !ReadValues(in, r.limits.data(), r.limits.size()))
            break;
        records.push_back(r);
    }
    return records;
}

std::vector<TimeSeriesRecord> TakeTimeSeriesLayout(const std::filesystem::path& file) {
    auto records = ReadTimeSeriesLayout(file);
    std::error_code ec;
    // Any removal error goes into ec and is ignored, so the records read are still returned.
    std::filesystem::remove(file, ec);
    return records;
}

bool AppendTimeSeriesRecord(const std::filesystem::path& file, const TimeSeriesRecord& record) {
    const auto n = static_cast<int32_t>(record.series.size());
    if (n < 1 || n > kMaxTimeSeries || record.limits.size() != record.series.size()) return false;
    static_assert(sizeof(TimeSeriesLimits) == 8);
    std::string bytes;
    auto put = [&bytes](const void* p, std::size_t size) {
        bytes.append(static_cast<const char*>(p), size);
    };
    put(&record.placement, sizeof record.placement);
    put(&n, sizeof n);
    put(record.series.data(), n * sizeof(int32_t));
    put(&record.plotSetting, sizeof record.plotSetting);
    put(record.limits.data(), n * sizeof(TimeSeriesLimits));
    // One write of the whole record, so a reader never meets half of it from this call.
    std::ofstream out(file, std::ios::binary | std::ios::app);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    // False when the file could not be opened or the write or flush failed.
    return static_cast<bool>(out);
}

std::filesystem::path TimeSeriesLayoutFile() { return DataFile("timser.wsp"); }
