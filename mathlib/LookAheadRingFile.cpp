/*
 * Appends marks stamped with the target ring's tail slot, and refetches the single reader after
 * each append. That reader is created on the first successful Open and clears itself through
 * ForgetReader when it is destroyed.
 */
#include "LookAheadRingFile.h"

#include "LookAheadReader.h"
#include "RingBytes.h"

LookAheadRingFile::~LookAheadRingFile() { delete m_reader; }

int LookAheadRingFile::Open(RingFile& target, const std::string& name, int recordSize,
                            int slots) {
    const int result = RingFile::Open(name, recordSize, slots);
    m_target = &target;
    if (IsOpen() && m_reader == nullptr) m_reader = new LookAheadReader(target, *this);
    return result;
}

void LookAheadRingFile::ForgetReader(const LookAheadReader* reader) {
    if (m_reader == reader) m_reader = nullptr;
}

int LookAheadRingFile::Append(void* mark) {
    if (!IsOpen() || m_target == nullptr || m_target->IsEmpty()) return 0;
    StoreInt32Le(static_cast<unsigned char*>(mark) + 4, m_target->Tail());
    const int slot = RingFile::Append(mark);
    // Refetching sets the reader's current record from the oldest mark. When the ring held no
    // marks before, that is this one.
    if (slot != 0 && m_reader != nullptr) m_reader->Fetch();
    return slot;
}
