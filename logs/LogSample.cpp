/*
 * Holds one data-log record as raw little-endian bytes and reads or writes its header fields and
 * float slots in place; series indexes map to slots through the vector given at construction.
 */
#include "LogSample.h"

#include <bit>
#include <cstring>

#include "RingBytes.h"
#include "VariableTable.h"

LogSample::LogSample(std::vector<int> slotOfSeries)
    : m_slots(std::move(slotOfSeries)),
      m_bytes(static_cast<std::size_t>(kHeaderBytes) + 4 * m_slots.size(), 0) {}

int32_t LogSample::Time() const { return LoadInt32Le(m_bytes.data()); }

position LogSample::GetPosition(int which) const {
    // which 0 reads bytes 4 to 11; any other value reads the GPS pair at 12 to 19.
    const unsigned char* p = m_bytes.data() + (which == 0 ? 4 : 12);
    return position(LoadInt32Le(p), LoadInt32Le(p + 4));
}

float LogSample::SlotValue(int slot) const {
    if (slot < 0 || slot >= SeriesCount()) return kNoValue;
    // Floats are stored as their bit patterns in a little-endian int32, so the byte order does not
    // depend on the host.
    return std::bit_cast<float>(static_cast<uint32_t>(
        LoadInt32Le(m_bytes.data() + kHeaderBytes + 4 * static_cast<std::size_t>(slot))));
}

float LogSample::GetValue(int i) const {
    if (i < 0 || i >= SeriesCount()) return kNoValue;
    // A series whose slot is -1 gets -999 through SlotValue's bounds check.
    return SlotValue(m_slots[static_cast<std::size_t>(i)]);
}

void LogSample::SetPosition(int which, int32_t lat, int32_t lon) {
    unsigned char* p = m_bytes.data() + (which == 0 ? 4 : 12);
    StoreInt32Le(p, lat);
    StoreInt32Le(p + 4, lon);
}

void LogSample::SetSlotValue(int slot, float value) {
    // A write to a slot outside 0 to n-1 is dropped.
    if (slot < 0 || slot >= SeriesCount()) return;
    StoreInt32Le(m_bytes.data() + kHeaderBytes + 4 * static_cast<std::size_t>(slot),
                 static_cast<int32_t>(std::bit_cast<uint32_t>(value)));
}
