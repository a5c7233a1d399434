#pragma once
// A disk file of fixed-size records used as a circular buffer: appending to a full ring
// overwrites the oldest record. The data log keeps its once-a-second history in one, so that it
// survives a restart; any number of readers walk it and find records by time.
//
// File layout (integers little-endian), slot k at byte k x record size:
//   slot 0      header: int16 record size (at least 10), int16 last slot, int16 head (slot of
//               the oldest record), int16 tail (slot of the newest), int16 flags (bit 0 full,
//               bit 1 empty), zero bytes up to the record size;
//   slots 1..last  records; the first 4 bytes of each are an int32 time in seconds since 1970.
// Data slots wrap from last back to 1. An empty ring's head and tail point at the slot the next
// append fills.
//
// Every change opens the file, writes the header and at most one record, and closes it again.
// A ring and its readers belong to one thread.

#include "ObjList.h"

#include <cstdint>
#include <string>
#include <vector>

class RingFileReader;

class RingFile {
public:
    static constexpr int16_t kFull = 1;
    static constexpr int16_t kEmpty = 2;
    /// The smallest record: the time stamp, a look-ahead mark's slot and a little room.
    static constexpr int kMinRecordSize = 10;

    RingFile() = default;
    /// Deletes the readers still registered.
    virtual ~RingFile();
    RingFile(const RingFile&) = delete;
    RingFile& operator=(const RingFile&) = delete;

    /// Opens or creates the ring file name for records of recordSize bytes (raised to 10) in
    /// slots - 1 data slots. Returns
    ///   0  opened as asked, or created empty;
    ///   1  the file holds records of another size: it is refused and left as it is (the ring
    ///      stays closed; remove the file to start a new one);
    ///   2  the file has another slot count: the ring uses the file's;
    ///   3  the file is marked full but its head does not follow its tail (an unclean ring):
    ///      the ring carries on with the file's header;
    ///  -1  the file cannot be created or read, its header does not describe a ring file of its
    ///      size, or slots is outside 2 to 32767: the ring stays closed and the file untouched.
    int Open(const std::string& name, int recordSize, int slots);
    /// True after Open returned 0, 2 or 3.
    bool IsOpen() const { return m_open; }

    /// Stamps the record's first 4 bytes with the current time (seconds since 1970) and stores
    /// it as the newest; record holds RecordSize() bytes. Returns the slot written, or 0 when
    /// the ring is closed or the file could not be written (the ring is then unchanged).
    virtual int Append(void* record);
    /// Removes the oldest record; returns the new head slot, or 0 when the ring is (now) empty.
    int RemoveOldest();

    const std::string& FileName() const { return m_fileName; }
    /// i + 1, or 1 after the last slot.
    int NextSlot(int i) const { return i >= m_last ? 1 : i + 1; }
    /// i - 1, or the last slot before 1.
    int PrevSlot(int i) const { return i <= 1 ? m_last : i - 1; }

    int RecordSize() const { return m_recordSize; }
    int Last() const { return m_last; }
    int Head() const { return m_head; }
    int Tail() const { return m_tail; }
    int Flags() const { return m_flags; }
    bool IsEmpty() const { return (m_flags & kEmpty) != 0; }
    bool IsFull() const { return (m_flags & kFull) != 0; }

    /// Registers a reader (it takes the next id); the ring tells it of dropped records.
    void AddReader(RingFileReader* reader);
    /// Unregisters a reader by its id.
    void RemoveReader(RingFileReader* reader);

protected:
    /// Tells every reader that the record in slot is about to go.
    void DropRecord(int slot);

private:
    // Writes the header (with these head, tail, flags) and, when record is given, the record
    // into slot; false on any failure.
    bool WriteThrough(int16_t head, int16_t tail, int16_t flags, const void* record, int slot);

    std::string m_fileName;
    bool m_open = false;
    int16_t m_recordSize = kMinRecordSize;
    int16_t m_last = 0;
    int16_t m_head = 0;
    int16_t m_tail = 0;
    int16_t m_flags = 0;
    std::vector<unsigned char> m_header;
    int m_nextReaderId = 1;
    int m_readerCount = 0;
    ObjList m_readers;
};
