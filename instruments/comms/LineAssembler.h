#pragma once
// Cuts the byte stream of a port into lines at a terminator character. With a carriage return
// or a line feed as terminator, CR, LF and CR LF each end a line once (sources differ in what
// they send, and a pair split between two reads still counts once); any other terminator is
// the only line end. A binary-safe stream (the two-boat telemetry, whose frames may hold a line
// feed byte) ends its lines at the terminator alone.
//
// Bytes are read into a 2,048-byte buffer, at most 1,000 at a time; complete lines are handed out
// one a call, with the terminator replaced by a carriage return and a zero byte. A line holds at
// most 99 bytes before its terminator. A longer line is dropped up to and including its own
// terminator; the lines behind it in the stream are kept. Because a read takes at most 1,000
// bytes and at most 99 unfinished bytes wait at the front, the buffer never overflows.

#include <cstddef>

class LineAssembler {
public:
    static constexpr std::size_t kBufferSize = 2048;
    static constexpr std::size_t kMaxRead = 1000;
    static constexpr std::size_t kMaxLine = 100; ///< bytes copied before a line counts as too long

    explicit LineAssembler(char terminator, bool terminatorOnly = false)
        : m_terminator(terminator),
          m_endsAtCrOrLf(!terminatorOnly && (terminator == '\r' || terminator == '\n')) {}

    /// Where the next read may put its bytes, and how many (at most kMaxRead).
    char* WritePosition() { return m_buffer + m_write; }
    std::size_t Room() const;
    /// Accepts n bytes that a read put at WritePosition().
    void Commit(std::size_t n);

    /// Copies the next complete line into out (at least kMaxLine + 2 bytes) as its bytes, a
    /// carriage return and a zero byte; returns the bytes copied plus one (the CR), or 0 when no
    /// complete line waits.
    int NextLine(char* out);
    /// True while bytes arrived that were not yet scanned for lines.
    bool HasNewData() const { return m_newData; }
    /// Forgets an unfinished line (the stream broke off in the middle of it).
    void DropUnfinished();
    /// Forgets everything buffered.
    void Clear();
    char Terminator() const { return m_terminator; }

private:
    bool IsLineEnd(char c) const;
    /// The first line end at or after from among the bytes received, or m_write.
    std::size_t FindLineEnd(std::size_t from) const;
    /// Steps over the line end at pos, remembering a CR whose LF may follow.
    std::size_t PassLineEnd(std::size_t pos);

    char m_buffer[kBufferSize] = {};
    std::size_t m_write = 0; ///< end of the bytes received
    std::size_t m_read = 0;  ///< start of the bytes not yet returned
    bool m_newData = false;
    bool m_skipping = false; ///< inside a line that was too long: drop up to its terminator
    bool m_afterCr = false;  ///< the last line ended at a CR: a LF next belongs to it
    char m_terminator;
    bool m_endsAtCrOrLf;
};
