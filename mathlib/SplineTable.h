#pragma once
// A table of spline rows keyed by true wind speed (knots), read from a polar or adjustment table
// file. A lookup interpolates along the row curves by angle and linearly between the two rows
// that bracket the wind speed.
//
// Table file format (text, lines of at most 499 characters, tokens split at blanks and tabs):
//   - lines of fewer than 2 tokens before the header are skipped;
//   - the header is the first line of 2 or more tokens; its count must be even and gives the
//     number of pairs (count / 2, at most 24); its tokens are column titles;
//   - rows follow up to a line that begins with '=' or the end of the file, empty lines skipped:
//     wind speed, then that many (value, angle in degrees) pairs, every token a number;
//   - after an '=' line further blocks (a header and rows) may follow; they must be valid too,
//     but only the first block is loaded.
// A file is refused as a whole ("ERROR: bad file format") when any block breaks these rules, when
// its rows' wind speeds do not ascend, when the first block has no row, or when a block has fewer
// pairs than the table kind needs (a polar needs 3).
//
// Each table has its own lock: a reload (from the user-interface thread or the import thread)
// swaps the rows under it, and every lookup takes it.

#include "SplineRow.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

class SplineTable {
public:
    /// The most pairs a row may hold.
    static constexpr int kMaxPairs = 24;
    /// The longest line a table file may hold (characters, without the line end).
    static constexpr int kMaxLineLength = 499;

    SplineTable() = default;
    virtual ~SplineTable() = default;
    SplineTable(const SplineTable&) = delete;
    SplineTable& operator=(const SplineTable&) = delete;

    /// A name longer than 2 characters becomes the table's file name (also when the file then
    /// proves bad); then Reload. Returns 1 when the table was (re)loaded, 0 otherwise.
    int Load(const std::string& name);
    /// Loads the table's file again. A missing file shows "cannot find <name>", a bad one
    /// "ERROR: bad file format"; either way the table keeps its rows and 0 is returned.
    int Reload();
    /// Checks the whole file, with the same messages as Reload.
    bool Validate() const;

    /// The value at angle (degrees) and wind speed (knots); 0 when the table has no rows. Wind
    /// speeds outside the keys give the end rows' values.
    float ValueAt(float angle, float windSpeed) const;
    /// side 1: the optimum beat angle and value, any other side the optimum run, interpolated by
    /// wind speed; 90 and 0 when the table has no rows.
    void OptimumAt(int side, float windSpeed, float* angle, float* value) const;
    /// The wind speed of the first row (knots), below which ValueAt holds that row; 0 when the
    /// table has no rows.
    float LowestWindSpeed() const;

    std::string GetFileName() const;

    /// The rows as loaded (file order). The table's own rows may be swapped by a reload on
    /// another thread: read them only from a table of one's own.
    int Count() const { return static_cast<int>(m_rows.size()); }
    int Pairs() const { return m_pairs; }
    float Key(int i) const { return m_keys[static_cast<std::size_t>(i)]; }
    const SplineRow& Row(int i) const { return *m_rows[static_cast<std::size_t>(i)]; }

    /// Empties the table and forgets its file name (tests start from a clean table).
    void Clear();

    /// A row of this table's kind from the tokens of one checked file row (wind speed first).
    virtual std::unique_ptr<SplineRow> ParseRow(int tokenCount, char** tokens) const = 0;

protected:
    /// The fewest pairs a row of this kind may have.
    virtual int MinimumPairs() const { return 1; }
    /// The whole (value, angle) pairs of a file row's tokens after the wind speed, in order.
    static std::vector<float> PairValues(int tokenCount, char** tokens);

private:
    struct Bracket {
        int lower;
        int upper;
        float fraction;
    };
    // The rows around windSpeed; caller holds m_lock and the table has rows.
    Bracket Find(float windSpeed) const;

    mutable std::mutex m_lock;
    int m_pairs = 0;
    std::vector<float> m_keys;
    std::vector<std::unique_ptr<SplineRow>> m_rows;
    std::string m_fileName;
};
