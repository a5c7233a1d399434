/*
 * Keeps a circular buffer of fixed-size records in a disk file whose slot 0 is the header. Open
 * creates or checks the file and loads head, tail and flags into memory. Append and RemoveOldest
 * first compute the new head, tail and flags, then write them through WriteThrough. Only after the
 * write succeeds do they tell the registered readers, through DropRecord, of the record that goes,
 * and update the fields in memory. A failed write therefore leaves the ring as it was. Readers
 * register with AddReader and are deleted by the destructor.
 */
#include "RingFile.h"

#include "AtomicFile.h"
#include "Clock.h"
#include "RingBytes.h"
#include "RingFileReader.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace {

// Header fields at their byte offsets.
constexpr int kSizeAt = 0;
// Each header field is an int16, two bytes apart, so the flags at bytes 8 and 9 end exactly at the
// 10-byte minimum record.
constexpr int kLastAt = 2;
constexpr int kHeadAt = 4;
constexpr int kTailAt = 6;
constexpr int kFlagsAt = 8;

}  // namespace

RingFile::~RingFile() { m_readers.DeleteAll(); }

int RingFile::Open(const std::string& name, int recordSize, int slots) {
    // The ring is marked closed and its name and reader bookkeeping are reset before any check, so
    // every early return leaves it closed.
    m_open = false;
    m_fileName = name;
    m_nextReaderId = 1;
    m_readerCount = 0;
    // The sizes must fit the header's int16 fields. slots counts slot 0 as well, so slots 2 gives
    // one data slot.
    if (slots < 2 || slots > INT16_MAX || recordSize > INT16_MAX) return -1;
    // A short record is raised so the header fits in slot 0: recordSize 4 becomes 10.
    const int size = std::max(recordSize, kMinRecordSize);
    m_recordSize = static_cast<int16_t>(size);
    m_last = static_cast<int16_t>(slots - 1);
    m_header.assign(static_cast<std::size_t>(size), 0);

    std::error_code ec;
    if (!std::filesystem::exists(name, ec)) {
        // An error while checking whether the file exists counts as a failure, not as a missing
        // file to create.
        if (ec) return -1;
        // The new file is written whole and zero-filled in one step, for example 20-byte records
        // in 100 slots give 2000 bytes.
        const auto bytes = static_cast<std::size_t>(size) * static_cast<std::size_t>(slots);
        std::string contents(bytes, '\0');
        StoreInt16Le(&contents[kSizeAt], m_recordSize);
        StoreInt16Le(&contents[kLastAt], m_last);
        // An empty ring starts with head and tail at slot 1, the slot the first Append fills.
        StoreInt16Le(&contents[kHeadAt], 1);
        StoreInt16Le(&contents[kTailAt], 1);
        StoreInt16Le(&contents[kFlagsAt], kEmpty);
        if (!WriteFileAtomically(name, contents)) return -1;
        std::copy(contents.begin(), contents.begin() + size, m_header.begin());
        m_head = m_tail = 1;
        m_flags = kEmpty;
        m_open = true;
        return 0;
    }

    std::FILE* f = std::fopen(name.c_str(), "r+b");
    if (f == nullptr) return -1;
    unsigned char fields[kMinRecordSize] = {};
    const bool readFields = std::fread(fields, 1, sizeof fields, f) == sizeof fields;
    const int16_t fileSize = LoadInt16Le(fields + kSizeAt);
    const int16_t fileLast = LoadInt16Le(fields + kLastAt);
    const int16_t head = LoadInt16Le(fields + kHeadAt);
    const int16_t tail = LoadInt16Le(fields + kTailAt);
    const int16_t flags = LoadInt16Le(fields + kFlagsAt);
    if (!readFields) {
        std::fclose(f);
        return -1;
    }
    // Records of another size are never read or written with this ring's size.
    if (fileSize != m_recordSize) {
        std::fclose(f);
        return 1;
    }
    const auto bytes = std::filesystem::file_size(name, ec);
    // The header must describe a usable ring. Head and tail must lie in 1..last, the full and
    // empty flags must not both be set, and the file must hold last + 1 slots. For example, last
    // 99 with 20-byte records needs at least 2000 bytes.
    const bool sound = !ec && fileLast >= 1 && head >= 1 && head <= fileLast && tail >= 1 &&
                       tail <= fileLast && (flags & (kFull | kEmpty)) != (kFull | kEmpty) &&
                       bytes >= static_cast<std::uintmax_t>(fileLast + 1) *
                                    static_cast<std::uintmax_t>(fileSize);
    std::vector<unsigned char> header(static_cast<std::size_t>(fileSize), 0);
    // The whole first record is read, not just the ten field bytes, so any bytes after the fields
    // are kept and written back by WriteThrough.
    const bool readHeader = sound && std::fseek(f, 0, SEEK_SET) == 0 &&
                            std::fread(header.data(), 1, header.size(), f) == header.size();
    std::fclose(f);
    if (!readHeader) return -1;

    m_header = std::move(header);
    m_last = fileLast;
    m_head = head;
    m_tail = tail;
    m_flags = flags;
    m_open = true;
    // A different slot count is not refused: the ring is already open with the file's own last
    // slot.
    if (fileLast != slots - 1) return 2;
    // In a full ring the head must follow the tail. For example, with last 5, tail 5 needs head 1.
    if (IsFull() && NextSlot(m_tail) != m_head) return 3;
    return 0;
}

bool RingFile::WriteThrough(int16_t head, int16_t tail, int16_t flags, const void* record,
                            int slot) {
    // The header is built in a copy and m_header is replaced only on success, so a failed write
    // leaves the stored header unchanged.
    std::vector<unsigned char> header = m_header;
    StoreInt16Le(&header[kSizeAt], m_recordSize);
    StoreInt16Le(&header[kLastAt], m_last);
    StoreInt16Le(&header[kHeadAt], head);
    StoreInt16Le(&header[kTailAt], tail);
    StoreInt16Le(&header[kFlagsAt], flags);
    std::FILE* f = std::fopen(m_fileName.c_str(), "r+b");
    if (f == nullptr) return false;
    const auto size = static_cast<std::size_t>(m_recordSize);
    bool ok = std::fwrite(header.data(), 1, size, f) == size;
    if (ok && record != nullptr) {
        ok = std::fseek(f, static_cast<long>(slot) * m_recordSize, SEEK_SET) == 0 &&
             std::fwrite(record, 1, size, f) == size;
    }
    // A failing fclose counts as a failed write, because buffered bytes are written out there.
    if (std::fclose(f) != 0) ok = false;
    if (ok) m_header = std::move(header);
    return ok;
}

void RingFile::DropRecord(int slot) {
    ObjList cursor(m_readers);
    while (BaseObject* item = cursor.Next())
        static_cast<RingFileReader*>(item)->RecordDropped(slot);
}

int RingFile::Append(void* record) {
    if (!m_open) return 0;
    // The time stamp goes into the caller's record before it is written, so the caller's buffer
    // also ends up carrying it.
    StoreInt32Le(record, static_cast<int32_t>(WallSeconds()));
    const bool wasFull = IsFull();
    // In an empty ring the tail already names the slot to fill; otherwise the record goes into the
    // next slot. For example, with last 3, head 1, tail 3 and the ring full, newTail is 1 and the
    // head moves to 2.
    const auto newTail = static_cast<int16_t>(IsEmpty() ? m_tail : NextSlot(m_tail));
    auto newHead = m_head;
    auto newFlags = static_cast<int16_t>(m_flags & ~kEmpty);
    // When the ring is full the oldest record is overwritten, so the head moves on. Otherwise the
    // ring becomes full once the slot after the new tail is the head.
    if (wasFull)
        newHead = static_cast<int16_t>(NextSlot(m_head));
    else if (NextSlot(newTail) == m_head)
        newFlags = static_cast<int16_t>(newFlags | kFull);
    if (!WriteThrough(newHead, newTail, newFlags, record, newTail)) return 0;
    // Readers hear of the drop only after the file write succeeded. The slot they are told of is
    // the old head, which is the slot just overwritten.
    if (wasFull) DropRecord(m_head);
    m_head = newHead;
    m_tail = newTail;
    m_flags = newFlags;
    return m_tail;
}

int RingFile::RemoveOldest() {
    if (!m_open || IsEmpty()) return 0;
    auto newHead = m_head;
    auto newFlags = static_cast<int16_t>(m_flags & ~kFull);
    // When the last record is removed, the head stays put and the empty flag is set. The next
    // Append then refills that same slot.
    if (m_head == m_tail)
        newFlags = static_cast<int16_t>(newFlags | kEmpty);
    else
        newHead = static_cast<int16_t>(NextSlot(m_head));
    if (!WriteThrough(newHead, m_tail, newFlags, nullptr, 0)) return 0;
    DropRecord(m_head);
    m_head = newHead;
    m_flags = newFlags;
    return IsEmpty() ? 0 : m_head;
}

void RingFile::AddReader(RingFileReader* reader) {
    // Ids start at 1 on each Open and only count up, so no two registered readers share one.
    reader->SetId(m_nextReaderId++);
    m_readers.Push(reader);
    ++m_readerCount;
}

void RingFile::RemoveReader(RingFileReader* reader) {
    const int id = reader->Id();
    const BaseObject* removed =
        m_readers.RemoveIf(&id, [](const void* key, BaseObject* item) {
            return static_cast<RingFileReader*>(item)->Id() == *static_cast<const int*>(key);
        });
    if (removed != nullptr) --m_readerCount;
}
