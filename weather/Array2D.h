#pragma once
// A rectangular block of cells stored row by row: cell (row, column) is at column + row x
// columns. The grids keep 8-byte vec cells (speed or value first, direction second); the
// contour preparation uses float values and window points.
#include <cstddef>
#include <cstdint>
#include <vector>

template <typename T>
class Array2D {
public:
    Array2D() = default;
    /// rows x columns default-constructed cells; a negative count gives an empty array.
    Array2D(int rows, int columns)
        : m_rows(rows > 0 ? rows : 0), m_columns(columns > 0 ? columns : 0),
          m_cells(static_cast<std::size_t>(m_rows) * static_cast<std::size_t>(m_columns)) {}

    int Rows() const { return m_rows; }
    int Columns() const { return m_columns; }
    bool Contains(int row, int column) const {
        return row >= 0 && row < m_rows && column >= 0 && column < m_columns;
    }
    T& Item(int row, int column) { return m_cells[Index(row, column)]; }
    const T& Item(int row, int column) const { return m_cells[Index(row, column)]; }
    std::vector<T>& Cells() { return m_cells; }
    const std::vector<T>& Cells() const { return m_cells; }

private:
    std::size_t Index(int row, int column) const {
        return static_cast<std::size_t>(column) +
               static_cast<std::size_t>(row) * static_cast<std::size_t>(m_columns);
    }
    int m_rows = 0;
    int m_columns = 0;
    std::vector<T> m_cells;
};

/// A window point of the contour preparation: two int32 pixels.
struct ContourPoint {
    int32_t x = 0;
    int32_t y = 0;
};
