#include "LineAssembler.h"

#include <algorithm>
#include <cstring>

std::size_t LineAssembler::Room() const { return std::min(kMaxRead, kBufferSize - m_write); }

void LineAssembler::Commit(std::size_t n) {
    m_write += std::min(n, Room());
    m_newData = true;
}

void LineAssembler::DropUnfinished() {
    // Complete lines still waiting stay; only the broken tail goes.
    const void* term = std::memchr(m_buffer + m_read, m_terminator, m_write - m_read);
    if (!term) Clear();
    else {
        const char* last = m_buffer + m_write;
        while (last > m_buffer + m_read && last[-1] != m_terminator) --last;
        m_write = static_cast<std::size_t>(last - m_buffer);
    }
    m_skipping = false;
}

void LineAssembler::Clear() {
    m_read = m_write = 0;
    m_newData = false;
    m_skipping = false;
}

int LineAssembler::NextLine(char* out) {
    while (m_newData) {
        if (m_skipping) {
            const void* term = std::memchr(m_buffer + m_read, m_terminator, m_write - m_read);
            if (!term) {
                Clear();
                m_skipping = true;
                return 0;
            }
            m_read = static_cast<std::size_t>(static_cast<const char*>(term) - m_buffer) + 1;
            m_skipping = false;
            continue;
        }
        std::size_t copied = 0;
        std::size_t pos = m_read;
        while (pos < m_write && copied < kMaxLine && m_buffer[pos] != m_terminator)
            out[copied++] = m_buffer[pos++];
        if (pos < m_write && m_buffer[pos] == m_terminator && copied < kMaxLine) {
            out[copied] = '\r';
            out[copied + 1] = '\0';
            m_read = pos + 1;
            return static_cast<int>(copied + 1);
        }
        if (copied == kMaxLine) {
            // Too long for a line: drop it up to its own terminator, keep what follows.
            m_read = pos;
            m_skipping = true;
            continue;
        }
        // The end of what arrived: keep the unfinished line at the front for the next read.
        const std::size_t len = m_write - m_read;
        std::memmove(m_buffer, m_buffer + m_read, len);
        m_read = 0;
        m_write = len;
        m_newData = false;
    }
    return 0;
}
