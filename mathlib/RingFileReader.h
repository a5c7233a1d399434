#pragma once
// A reader of a ring file with its own unbuffered handle on the file. Each read fills a caller's
// buffer of the ring's record size and returns the slot read, or 0 when nothing was read.
//
// The ring tells its readers when a record is overwritten or removed; a reader whose record went
// is "lost" until its next successful read.

#include "BaseObject.h"

#include <cstdint>
#include <cstdio>
#include <string>

class RingFile;

class RingFileReader : public BaseObject {
public:
    /// Registers with the ring and opens the ring's file. Create readers with new: a ring
    /// deletes the readers still registered when it goes.
    explicit RingFileReader(RingFile& ring);
    /// Closes the handle and unregisters.
    ~RingFileReader() override;
    RingFileReader(const RingFileReader&) = delete;
    RingFileReader& operator=(const RingFileReader&) = delete;

    /// The ring tells the reader that the record in slot is going.
    virtual void RecordDropped(int slot);

    /// The newest slot; 0 when the ring is empty.
    int Newest() const;
    int ReadOldest(void* buffer);
    int ReadNewest(void* buffer);
    /// The record after the one read last (the oldest after a lost record or before any read);
    /// 0 at the newest.
    int ReadNext(void* buffer);
    /// The record before the one read last; 0 at the oldest, after a lost record, or before any
    /// read.
    int ReadPrevious(void* buffer);
    /// The record in slot (1 to the ring's last slot).
    int ReadAt(int slot, void* buffer);
    /// The first record at or after time t (seconds since 1970); 0 when every record is older.
    int SeekTime(int32_t t, void* buffer);
    /// Writes buffer over the record read last; 1, or 0 when that record was lost or nothing was
    /// read. ReadNext then continues after it.
    int RewriteCurrent(const void* buffer);

    int Id() const { return m_id; }
    void SetId(int id) { m_id = id; }
    /// The slot read last (0: none).
    int Current() const { return m_current; }
    bool IsLost() const { return m_lost; }

protected:
    RingFile& Ring() const { return m_ring; }
    void SetCurrent(int slot, bool lost) {
        m_current = slot;
        m_lost = lost;
    }

private:
    void OpenHandle();
    // Reads slot into buffer (seeking only when the handle is not already there); false on a
    // short read.
    bool ReadSlot(int slot, void* buffer);
    // Reads slot, makes it current; the slot or 0.
    int ReadAndTake(int slot, void* buffer);
    static int32_t TimeOf(const void* record);

    RingFile& m_ring;
    std::string m_fileName;
    int m_id = 0;
    std::FILE* m_file = nullptr;
    long m_position = -1;  // byte offset of the handle, -1 unknown
    int m_current = 0;
    bool m_lost = false;
};
