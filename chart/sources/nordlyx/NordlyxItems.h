#pragma once
// Reading the item lists of a chart's data block. Every read is checked against the block: an
// item is at least its flags and length words and ends inside the block, skips stay inside it,
// point lists and texts end inside their item. A damaged list is reported, never followed.
//
// Item layout (16-bit words): w0 flags (bits 0-6 kind, 0 ends a list; bit 8 skip the item;
// bits 12-15 style flags), w1 length of the item in words, w2 header word whose bits 0-5 count
// further header words; the kind's own fields follow them.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace nordlyx {

struct Item {
    size_t at = 0;          ///< word index of w0 in the block
    uint16_t flags = 0;
    uint16_t length = 0;    ///< words
    int Kind() const { return flags & 0x7F; }
    bool Skipped() const { return (flags & 0x100) != 0; }
};

/// Steps through one item list.
class ItemCursor {
public:
    ItemCursor(const uint16_t* words, size_t count, size_t start)
        : m_words(words), m_count(count), m_pos(start) {}
    /// 1 with the next item, 0 at the end of the list (kind 0), -1 when the list is damaged.
    int Next(Item& item);
    /// Passes over n words after the last item; false when that leaves the block.
    bool Skip(int64_t n);

private:
    const uint16_t* m_words;
    size_t m_count;
    size_t m_pos;
};

/// Word index of the kind's own fields: after w0, w1, w2 and w2's further header words.
/// 0 when they would not start inside the item.
size_t FieldsStart(const uint16_t* block, const Item& item);

/// Fields of a symbol item (kind 64). Byte offsets count from the item's first byte.
struct SymbolFields {
    uint16_t f = 0;
    uint16_t x = 0, y = 0;
    int colour = -1;            ///< brush slot from the colour byte, -1 when none
    int mark = -1;              ///< mark index, -1 when none
    int flare = -1;             ///< flare index, -1 when none
    size_t textByte = 0;        ///< first text byte (even: the text is whole words)
    size_t textBytes = 0;       ///< 2n, 0 when the symbol has no text
    int Symbol() const { return f >> 8; }
};
/// Reads a symbol item's fields; false when they do not fit inside the item.
bool ReadSymbol(const uint16_t* block, const Item& item, SymbolFields& out);
/// Byte b of the item starting at word index at (little-endian words).
inline uint8_t ItemByte(const uint16_t* block, size_t at, size_t b) {
    const uint16_t w = block[at + b / 2];
    return uint8_t((b & 1) ? (w >> 8) : (w & 0xFF));
}

struct ChartPoint {
    int32_t x = 0, y = 0;   ///< chart units
};

/// Decodes a point list. Points are a first x, y; then one word per step: non-zero, a relative
/// step (low byte signed x change, high byte signed y change); zero, an absolute x and y.
class PointDecoder {
public:
    /// thinX, thinY: a point is kept only when it moves more than this from the last kept one
    /// (0 keeps every distinct point). maxKept: points beyond it are dropped.
    PointDecoder(int32_t thinX, int32_t thinY, size_t maxKept)
        : m_thinX(thinX), m_thinY(thinY), m_max(maxKept) {}
    /// A plain list from words[0..count): ends when fewer than two words remain.
    /// addLast: the list's last point is added when it differs from the last kept one.
    void List(const uint16_t* words, size_t count, bool addLast, std::vector<ChartPoint>& out);
    /// A run of runWords words (2 for the first point, 1 a relative step, 3 an absolute one)
    /// within words[0..count); false when the run does not fit.
    bool Run(const uint16_t* words, size_t count, size_t runWords, bool addLast,
             std::vector<ChartPoint>& out);
    /// True when points were dropped for want of room since construction.
    bool Cut() const { return m_cut; }

private:
    void Keep(const ChartPoint& p, std::vector<ChartPoint>& out, bool force);
    int32_t m_thinX, m_thinY;
    size_t m_max;
    bool m_cut = false;
};

}  // namespace nordlyx
