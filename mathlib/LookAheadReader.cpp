/*
 * Keeps a reader of the target ring on the record named by the look-ahead ring's oldest mark. It
 * reads those marks through a second, owned reader.
 */
#include "LookAheadReader.h"

#include "LookAheadRingFile.h"
#include "RingBytes.h"

LookAheadReader::LookAheadReader(RingFile& target, LookAheadRingFile& lookAhead)
    : RingFileReader(target), m_lookAhead(lookAhead), m_marks(new RingFileReader(lookAhead)),
      m_mark(static_cast<std::size_t>(lookAhead.RecordSize()), 0) {
    Fetch();
}

LookAheadReader::~LookAheadReader() {
    delete m_marks;
    m_lookAhead.ForgetReader(this);
}

int LookAheadReader::MarkTarget() const { return LoadInt32Le(m_mark.data() + 4); }

void LookAheadReader::Fetch() {
    if (m_marks->ReadOldest(m_mark.data()) != 0)
        SetCurrent(MarkTarget(), false);
    else
        SetCurrent(0, true);
}

void LookAheadReader::RecordDropped(int slot) {
    if (slot != Current() || IsLost()) return;
    SetCurrent(slot, true);
    // Several marks may name the dropped slot. Each one is removed until a mark names another slot
    // or none remain.
    while (MarkTarget() == slot) {
        m_lookAhead.RemoveOldest();
        if (m_marks->ReadOldest(m_mark.data()) == 0) {
            SetCurrent(0, true);
            return;
        }
    }
    SetCurrent(MarkTarget(), false);
}
