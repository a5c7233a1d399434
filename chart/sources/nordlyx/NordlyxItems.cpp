/*
 * Walks and decodes the item lists of a chart data block, checking every read against the block.
 * ItemCursor moves from item to item by each item's length word. FieldsStart and ReadSymbol then
 * locate and decode a symbol item's words and its optional byte tail. PointDecoder expands
 * delta-coded point lists through Keep, which thins close points and caps the output; its m_cut
 * flag persists across calls on one decoder.
 */
#include "NordlyxItems.h"

#include <cstdlib>

namespace nordlyx {

int ItemCursor::Next(Item& item) {
    if (m_pos >= m_count) return -1;  // a list must end with kind 0 inside the block
    const uint16_t flags = m_words[m_pos];
    if ((flags & 0x7F) == 0) return 0;
    if (m_pos + 2 > m_count) return -1;
    const uint16_t length = m_words[m_pos + 1];
    // The length counts w0 and w1, so it must be at least 2; at m_pos 10 with length 5 and count
    // 14 the item would end at 15, which is reported as damage.
    if (length < 2 || m_pos + length > m_count) return -1;  // a length of 0 would never move on
    item.at = m_pos;
    item.flags = flags;
    item.length = length;
    m_pos += length;
    return 1;
}

bool ItemCursor::Skip(int64_t n) {
    // Comparing n with the words left, not adding it to m_pos, keeps a huge n from wrapping.
    if (n < 0 || uint64_t(n) > m_count - m_pos) return false;
    m_pos += size_t(n);
    return true;
}

size_t FieldsStart(const uint16_t* block, const Item& item) {
    if (item.length < 3) return 0;
    // At item.at 100 with w2's low six bits equal to 2, the fields start at word 105.
    const size_t start = item.at + 3 + (block[item.at + 2] & 0x3F);
    return start < item.at + item.length ? start : 0;
}

bool ReadSymbol(const uint16_t* block, const Item& item, SymbolFields& out) {
    const size_t start = FieldsStart(block, item);
    const size_t end = item.at + item.length;
    if (start == 0 || start + 3 > end) return false;
    out = SymbolFields{};
    out.f = block[start];
    out.x = block[start + 1];
    out.y = block[start + 2];
    size_t w = start + 3;
    if (out.f & 0x01) ++w;
    if (out.f & 0x02) ++w;
    if (out.f & 0x80) ++w;
    ++w;  // one word more, always
    if (w > end) return false;
    // The bytes that follow, counted from the item's first byte.
    size_t b = (w - item.at) * 2;
    const size_t endByte = size_t(item.length) * 2;
    size_t count = 0;
    auto take = [&](uint8_t& v) {
        if (b >= endByte) return false;
        v = ItemByte(block, item.at, b++);
        ++count;
        return true;
    };
    uint8_t v = 0;
    if ((out.f & 0x04) && !take(v)) return false;
    if (out.f & 0x20) {
        if (!take(v)) return false;
        out.colour = v & 0x0F;
    }
    if (out.f & 0x08) {
        if (!take(v)) return false;
        out.mark = v & 0x3F;
    }
    if (out.f & 0x10) {
        if (!take(v)) return false;
        out.flare = (v >> 4) & 0x07;
    }
    // Byte offsets start even, so a pad after an even count puts the count byte at an odd offset
    // and the text at an even one; after a single colour byte no pad is read.
    if (out.f & 0x40) {
        if (count % 2 == 0 && !take(v)) return false;  // pad byte
        uint8_t n = 0;
        if (!take(n)) return false;
        out.textByte = b;
        out.textBytes = size_t(n) * 2;
        if (out.textByte + out.textBytes > endByte) return false;
    }
    return true;
}

void PointDecoder::Keep(const ChartPoint& p, std::vector<ChartPoint>& out, bool force) {
    if (!out.empty()) {
        const ChartPoint& last = out.back();
        const int32_t dx = std::abs(p.x - last.x), dy = std::abs(p.y - last.y);
        // With thinX 3 and last kept point (10, 10), point (13, 11) is dropped unforced but kept
        // when forced, since it differs.
        const bool far = force ? (dx != 0 || dy != 0) : (dx > m_thinX || dy > m_thinY);
        if (!far) return;
    }
    // The cap counts everything already in out, including points from earlier calls.
    if (out.size() >= m_max) {
        m_cut = true;
        return;
    }
    out.push_back(p);
}

namespace {
// One step of a point list at words[i]; the number of words it takes (0: does not fit).
size_t Step(const uint16_t* words, size_t i, size_t count, ChartPoint& p) {
    const uint16_t w = words[i];
    if (w != 0) {
        // The uint16_t cast wraps the sum into chart units: x 1 with a step of -2 gives 65535.
        p.x = uint16_t(p.x + int8_t(w & 0xFF));
        p.y = uint16_t(p.y + int8_t(w >> 8));
        return 1;
    }
    if (i + 3 > count) return 0;
    p.x = words[i + 1];
    p.y = words[i + 2];
    return 3;
}
}  // namespace

void PointDecoder::List(const uint16_t* words, size_t count, bool addLast,
                        std::vector<ChartPoint>& out) {
    if (count < 2) return;
    ChartPoint p{words[0], words[1]};
    Keep(p, out, false);
    size_t i = 2;
    bool lastKept = true;
    // A single trailing word is ignored even when it is a relative step; an absolute step cut off
    // by the end stops the list silently.
    while (count - i >= 2) {
        const size_t n = Step(words, i, count, p);
        if (n == 0) break;
        i += n;
        const size_t before = out.size();
        Keep(p, out, false);
        lastKept = out.size() != before;
    }
    if (addLast && !lastKept) Keep(p, out, true);
}

bool PointDecoder::Run(const uint16_t* words, size_t count, size_t runWords, bool addLast,
                       std::vector<ChartPoint>& out) {
    if (runWords < 2 || runWords > count) return false;
    ChartPoint p{words[0], words[1]};
    Keep(p, out, false);
    size_t i = 2;
    bool lastKept = true;
    while (i < runWords) {
        // Steps are bounded by runWords, so one crossing the run's end fails the whole run; points
        // already added stay in out.
        const size_t n = Step(words, i, runWords, p);
        if (n == 0) return false;
        i += n;
        const size_t before = out.size();
        Keep(p, out, false);
        lastKept = out.size() != before;
    }
    if (addLast && !lastKept) Keep(p, out, true);
    return true;
}

}  // namespace nordlyx
