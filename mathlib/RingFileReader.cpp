/*
 * Reads the records of a RingFile through the reader's own file handle. It remembers the slot read
 * last (m_current) and whether the ring has dropped that slot since (m_lost). Every successful
 * read goes through ReadAndTake, which makes the slot current and clears the lost mark. Moves
 * between slots use the head, tail and slot arithmetic the ring keeps in memory. m_position caches
 * the handle's byte offset so that reading slots in order needs no fseek.
 */
#include "RingFileReader.h"

#include "RingBytes.h"
#include "RingFile.h"
#include "UiServices.h"

#include <cstdint>

// The reader registers before opening, so it takes an id and hears of drops even when the file
// cannot be opened.
RingFileReader::RingFileReader(RingFile& ring) : m_ring(ring), m_fileName(ring.FileName()) {
    ring.AddReader(this);
    OpenHandle();
}

RingFileReader::~RingFileReader() {
    if (m_file != nullptr) std::fclose(m_file);
    m_ring.RemoveReader(this);
}

void RingFileReader::OpenHandle() {
    m_position = -1;
    // With no name or a closed ring, m_file stays null and every read returns 0.
    if (m_fileName.empty() || !m_ring.IsOpen()) return;
    m_file = std::fopen(m_fileName.c_str(), "r+b");
    if (m_file == nullptr) return;
    // Unbuffered, so that every read sees what the ring has just written.
    if (std::setvbuf(m_file, nullptr, _IONBF, 0) != 0) Ui().MessageBox("ERROR: in setvbuf fscntrl");
    m_position = 0;
}

int32_t RingFileReader::TimeOf(const void* record) { return LoadInt32Le(record); }

void RingFileReader::RecordDropped(int slot) {
    // Only a drop of the current slot matters. The mark stays until a successful read clears it.
    if (slot == m_current) m_lost = true;
}

bool RingFileReader::ReadSlot(int slot, void* buffer) {
    if (m_file == nullptr) return false;
    const long size = m_ring.RecordSize();
    const long offset = static_cast<long>(slot) * size;
    // For example, with 20-byte records, reading slot 3 leaves the handle at byte 80, which is
    // where slot 4 starts, so slot 4 is read without a seek.
    if (m_position != offset && std::fseek(m_file, offset, SEEK_SET) != 0) {
        // An unknown position (-1) never equals an offset, so the next read always seeks.
        m_position = -1;
        return false;
    }
    if (std::fread(buffer, 1, static_cast<std::size_t>(size), m_file) !=
        static_cast<std::size_t>(size)) {
        m_position = -1;
        return false;
    }
    m_position = offset + size;
    return true;
}

int RingFileReader::ReadAndTake(int slot, void* buffer) {
    if (!ReadSlot(slot, buffer)) return 0;
    m_current = slot;
    m_lost = false;
    return slot;
}

int RingFileReader::Newest() const { return m_ring.IsEmpty() ? 0 : m_ring.Tail(); }

int RingFileReader::ReadOldest(void* buffer) {
    if (!m_ring.IsOpen() || m_ring.IsEmpty()) return 0;
    return ReadAndTake(m_ring.Head(), buffer);
}

int RingFileReader::ReadNewest(void* buffer) {
    if (!m_ring.IsOpen() || m_ring.IsEmpty()) return 0;
    return ReadAndTake(m_ring.Tail(), buffer);
}

int RingFileReader::ReadNext(void* buffer) {
    if (!m_ring.IsOpen() || m_ring.IsEmpty()) return 0;
    // After a lost record, or before any read, reading starts again at the oldest record.
    if (m_lost || m_current == 0) return ReadAndTake(m_ring.Head(), buffer);
    if (m_current == m_ring.Tail()) return 0;
    return ReadAndTake(m_ring.NextSlot(m_current), buffer);
}

int RingFileReader::ReadPrevious(void* buffer) {
    if (!m_ring.IsOpen() || m_ring.IsEmpty()) return 0;
    // After a loss there is no known place to step back from, so the reader returns 0 instead of
    // guessing.
    if (m_lost || m_current == 0 || m_current == m_ring.Head()) return 0;
    return ReadAndTake(m_ring.PrevSlot(m_current), buffer);
}

int RingFileReader::ReadAt(int slot, void* buffer) {
    if (!m_ring.IsOpen() || m_ring.IsEmpty()) return 0;
    if (slot <= 0 || slot > m_ring.Last()) return 0;
    return ReadAndTake(slot, buffer);
}

int RingFileReader::SeekTime(int32_t t, void* buffer) {
    if (!m_ring.IsOpen() || m_ring.IsEmpty()) return 0;
    if (ReadAndTake(m_ring.Head(), buffer) == 0) return 0;
    int64_t timeLo = TimeOf(buffer);
    // If even the oldest record is not older than t, the head is the answer.
    if (timeLo >= t) return m_ring.Head();
    if (ReadAndTake(m_ring.Tail(), buffer) == 0) return 0;
    int64_t timeHi = TimeOf(buffer);
    if (timeHi < t) return 0;
    if (timeHi == t) return m_ring.Tail();

    // Records run in time order from head to tail. Keep time(lo) < t < time(hi) and close in,
    // alternating halving and interpolating steps. The arithmetic is 64-bit: times may lie
    // anywhere in the 32-bit range.
    const int last = m_ring.Last();
    // distance counts forward steps with wrap-around, and advance takes them. For example, with
    // last 10, from 8 to 3 is 3 - 8 + 10 = 5 steps, and advance(8, 5) = (7 + 5) % 10 + 1 = 3.
    auto distance = [last](int from, int to) { return to >= from ? to - from : to - from + last; };
    auto advance = [last](int from, int steps) { return (from - 1 + steps) % last + 1; };
    int lo = m_ring.Head();
    int hi = m_ring.Tail();
    bool halve = true;
    // The loop keeps time(lo) < t < time(hi). When lo and hi are adjacent, hi is the first record
    // at or after t.
    while (distance(lo, hi) > 1) {
        const int d = distance(lo, hi);
        int64_t step = d / 2;
        if (!halve) {
            // Interpolation assumes evenly spaced times. For example, d 10, timeLo 100, timeHi 200
            // and t 130 give step 3. The clamp to 1..d-1 keeps mid strictly between lo and hi, so
            // the range always shrinks.
            step = static_cast<int64_t>(d) * (static_cast<int64_t>(t) - timeLo) / (timeHi - timeLo);
            step = step < 1 ? 1 : step > d - 1 ? d - 1 : step;
        }
        // Halving at least every other step bounds the number of reads even when the times are far
        // from evenly spaced.
        halve = !halve;
        const int mid = advance(lo, static_cast<int>(step));
        if (ReadAndTake(mid, buffer) == 0) return 0;
        const int64_t timeMid = TimeOf(buffer);
        if (timeMid == t) return mid;
        if (timeMid < t) {
            lo = mid;
            timeLo = timeMid;
        } else {
            hi = mid;
            timeHi = timeMid;
        }
    }
    // hi is read again so that the buffer and the current slot both hold the record returned.
    return ReadAndTake(hi, buffer);
}

int RingFileReader::RewriteCurrent(const void* buffer) {
    if (m_lost || m_current == 0 || m_file == nullptr) return 0;
    const long size = m_ring.RecordSize();
    const long offset = static_cast<long>(m_current) * size;
    const bool ok = std::fseek(m_file, offset, SEEK_SET) == 0 &&
                    std::fwrite(buffer, 1, static_cast<std::size_t>(size), m_file) ==
                        static_cast<std::size_t>(size);
    // Closing the handle pushes the written bytes to the file. The handle is then reopened and
    // placed just after the rewritten record; the result reports the write alone, even if
    // reopening fails.
    std::fclose(m_file);
    m_file = nullptr;
    OpenHandle();
    if (m_file != nullptr && std::fseek(m_file, offset + size, SEEK_SET) == 0)
        m_position = offset + size;
    else
        m_position = -1;
    return ok ? 1 : 0;
}
