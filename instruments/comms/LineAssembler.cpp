#include "LineAssembler.h"

#include <algorithm>
#include <cstring>

std::size_t LineAssembler::Room() const { return std::min(kMaxRead, kBufferSize - m_write); }

void LineAssembler::Commit(std::size_t n) {
    m_write += std::min(n, Room());
    m_newData = true;
}

bool LineAssembler::IsLineEnd(char c) const {
    if (m_endsAtCrOrLf) return c == '\r' || c == '\n';
    return c == m_terminator;
}

std::size_t LineAssembler::FindLineEnd(std::size_t from) const {
    while (from < m_write && !IsLineEnd(m_buffer[from])) ++from;
    return from;
}

std::size_t LineAssembler::PassLineEnd(std::size_t pos) {
    m_afterCr = m_endsAtCrOrLf && m_buffer[pos] == '\r';
    return pos + 1;
}

void LineAssembler::DropUnfinished() {
    // Complete lines still waiting stay; only the broken tail goes.
    if (FindLineEnd(m_read) == m_write) Clear();
    else {
        const char* last = m_buffer + m_write;
        while (last > m_buffer + m_read && !IsLineEnd(last[-1])) --last;
        m_write = static_cast<std::size_t>(last - m_buffer);
    }
    m_skipping = false;
}

void LineAssembler::Clear() {
    m_read = m_write = 0;
    m_newData = false;
    m_skipping = false;
    m_afterCr = false;
}

int LineAssembler::NextLine(char* out) {
    while (m_newData) {
        // The LF of a CR LF pair ends nothing more: the CR already ended its line.
        if (m_afterCr && m_read < m_write) {
            if (m_buffer[m_read] == '\n') ++m_read;
            m_afterCr = false;
        }
        if (m_skipping) {
            const std::size_t end = FindLineEnd(m_read);
            if (end == m_write) {
                Clear();
                m_skipping = true;
                return 0;
            }
            m_read = PassLineEnd(end);
            m_skipping = false;
            continue;
        }
        std::size_t copied = 0;
        std::size_t pos = m_read;
        while (pos < m_write && copied < kMaxLine && !IsLineEnd(m_buffer[pos]))
            out[copied++] = m_buffer[pos++];
        if (pos < m_write && IsLineEnd(m_buffer[pos]) && copied < kMaxLine) {
            out[copied] = '\r';
            out[copied + 1] = '\0';
            m_read = PassLineEnd(pos);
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
