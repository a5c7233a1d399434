#pragma once
// A row-major float matrix: element (r, c) sits at r x columns + c. Copying copies the shape and
// the data.

#include <cstddef>
#include <vector>

class FloatMatrix {
public:
    FloatMatrix() = default;
    FloatMatrix(int rows, int columns)
        : m_rows(rows > 0 ? rows : 0), m_columns(columns > 0 ? columns : 0),
          m_data(static_cast<std::size_t>(m_rows) * static_cast<std::size_t>(m_columns), 0.0f) {}

    int Rows() const { return m_rows; }
    int Columns() const { return m_columns; }
    float& At(int r, int c) { return m_data[Index(r, c)]; }
    float At(int r, int c) const { return m_data[Index(r, c)]; }
    float* Data() { return m_data.data(); }
    const float* Data() const { return m_data.data(); }

private:
    std::size_t Index(int r, int c) const {
        return static_cast<std::size_t>(r) * static_cast<std::size_t>(m_columns) +
               static_cast<std::size_t>(c);
    }

    int m_rows = 0;
    int m_columns = 0;
    std::vector<float> m_data;
};
