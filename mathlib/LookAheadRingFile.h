#pragma once
// A ring of marks that point into another ring file (the data log's journal): each mark's
// second 4 bytes hold the slot of the target ring's newest record when the mark was appended.
// Its reader follows the oldest mark and drops marks whose target record has been overwritten.
//
// Destroy a look-ahead ring before its target ring.

#include "RingFile.h"

class LookAheadReader;

class LookAheadRingFile : public RingFile {
public:
    LookAheadRingFile() = default;
    ~LookAheadRingFile() override;

    /// Opens the ring as RingFile::Open does and, when it opened, sets up its reader on target.
    int Open(RingFile& target, const std::string& name, int recordSize, int slots);
    /// Stamps the mark with the time and the target ring's newest slot and appends it; 0 (and
    /// nothing appended) when the target ring is empty.
    int Append(void* mark) override;

    /// The reader that follows the oldest mark; null before a successful Open.
    LookAheadReader* Reader() const { return m_reader; }
    /// The reader tells its ring when it goes.
    void ForgetReader(const LookAheadReader* reader);

private:
    using RingFile::Open;
    RingFile* m_target = nullptr;
    LookAheadReader* m_reader = nullptr;
};
