// A script int array of one dimension for the parts state functions.
#pragma once

#include <vector>

#include "iface/vm_access.h"

namespace omrtest {

// Keeps a one-dimensional script array of ints in a vector and answers the array interface from
// it. Int access goes through one bounds check, so an index outside the array gives null or false;
// the float, string, struct and sub-array accessors refuse. Alloc, Realloc and Free change the
// vector itself, so a pointer from GetIntPointer must not be kept across them.
class IntArray : public IVMArray {
 public:
  IntArray() = default;
  explicit IntArray(std::vector<int> values) : m_values(std::move(values)) {}

  int GetElementType() override { return 0; }
  const char* GetStructName() override { return nullptr; }
  int GetNumof() override { return static_cast<int>(m_values.size()); }
  int GetRank() override { return m_values.empty() ? -1 : 1; }
  int* GetIntPointer(int index) override { return InRange(index) ? &m_values[index] : nullptr; }
  float* GetFloatPointer(int) override { return nullptr; }
  IString* GetString(int) override { return nullptr; }
  IVMStruct* GetStruct(int) override { return nullptr; }
  IVMArray* GetSubArray(int) override { return nullptr; }
  bool SetInt(int index, int value) override {
    if (!InRange(index)) return false;
    m_values[index] = value;
    return true;
  }
  bool SetFloat(int, float) override { return false; }
  bool SetString(int, const char*) override { return false; }
  bool Alloc(const int* sizes, int count) override {
    if (count != 1 || sizes[0] < 0) return false;
    m_values.assign(static_cast<size_t>(sizes[0]), 0);
    return true;
  }
  // Keeps the elements that still fit and zeroes the new ones: {1, 2} resized to 3 becomes {1, 2,
  // 0}, where Alloc gives three zeros.
  bool Realloc(const int* sizes, int count) override {
    if (count != 1 || sizes[0] < 0) return false;
    m_values.resize(static_cast<size_t>(sizes[0]));
    return true;
  }
  bool Free() override {
    m_values.clear();
    return true;
  }

  std::vector<int> m_values;

 private:
  bool InRange(int index) const { return index >= 0 && index < static_cast<int>(m_values.size()); }
};

}  // namespace omrtest
