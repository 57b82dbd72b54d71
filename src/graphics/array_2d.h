// graph::CArray2D: a two-dimensional table in one block, reached through a table of row
// pointers.
#pragma once

#include <cstddef>
#include <vector>

namespace graph {

template <class T>
class CArray2D {
 public:
  CArray2D(size_t rows, size_t columns) : m_block(rows * columns), m_rows(rows) {
    for (size_t r = 0; r < rows; ++r) m_rows[r] = m_block.data() + r * columns;
  }
  CArray2D(const CArray2D&) = delete;
  CArray2D& operator=(const CArray2D&) = delete;

  T* operator[](size_t row) { return m_rows[row]; }
  const T* operator[](size_t row) const { return m_rows[row]; }

 private:
  std::vector<T> m_block;
  std::vector<T*> m_rows;
};

}  // namespace graph
