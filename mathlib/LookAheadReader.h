#pragma once
// The reader of a look-ahead ring: a reader of the target ring whose current record is the one
// the oldest mark points at. When the target ring overwrites that record, the marks that point at
// it are removed and the reader moves on to the next mark's record.

#include "RingFileReader.h"

#include <vector>

class LookAheadRingFile;

class LookAheadReader : public RingFileReader {
public:
    LookAheadReader(RingFile& target, LookAheadRingFile& lookAhead);
    ~LookAheadReader() override;

    void RecordDropped(int slot) override;
    /// Takes the oldest mark: current = the slot it points at, or 0 and lost when there is none.
    void Fetch();

private:
    int MarkTarget() const;

    LookAheadRingFile& m_lookAhead;
    RingFileReader* m_marks;  // owned; registered on the look-ahead ring
    std::vector<unsigned char> m_mark;
};
