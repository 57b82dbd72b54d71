// The input form of the library-call harnesses (parts_calls, murl_calls): a run of calls, each
// read by the types its table entry declares. The form is described in library_calls.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "iface/library_table.h"
#include "iface/vm_access.h"
#include "platform/string_wrapper.h"
#include "support/parts/int_array.h"

namespace omrfuzz {

class CallReader {
 public:
  CallReader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
  bool AtEnd() const { return m_at >= m_size; }
  // A missing byte reads as 0.
  uint8_t Byte() { return m_at < m_size ? m_data[m_at++] : 0; }
  uint32_t Word();
  // Two bytes, little-endian, modulo the count.
  int32_t Number(int32_t count);

 private:
  const uint8_t* m_data;
  size_t m_size;
  size_t m_at = 0;
};

// A script array of one dimension over a vector, at most kMaxElements long; the element
// accessors of other types answer nothing.
template <typename Value>
class VectorArray : public IVMArray {
 public:
  int GetElementType() override { return 0; }
  const char* GetStructName() override { return nullptr; }
  int GetNumof() override { return int(m_values.size()); }
  int GetRank() override { return m_values.empty() ? -1 : 1; }
  int* GetIntPointer(int) override { return nullptr; }
  float* GetFloatPointer(int) override { return nullptr; }
  IString* GetString(int) override { return nullptr; }
  IVMStruct* GetStruct(int) override { return nullptr; }
  IVMArray* GetSubArray(int) override { return nullptr; }
  bool SetInt(int, int) override { return false; }
  bool SetFloat(int, float) override { return false; }
  bool SetString(int, const char*) override { return false; }
  bool Alloc(const int* sizes, int count) override {
    if (count != 1 || sizes[0] < 0 || sizes[0] > kMaxElements) return false;
    m_values.assign(size_t(sizes[0]), Value());
    return true;
  }
  bool Realloc(const int* sizes, int count) override {
    if (count != 1 || sizes[0] < 0 || sizes[0] > kMaxElements) return false;
    m_values.resize(size_t(sizes[0]));
    return true;
  }
  bool Free() override {
    m_values.clear();
    return true;
  }

  static constexpr int kMaxElements = 1 << 20;
  std::vector<Value> m_values;

 protected:
  Value* At(int index) {
    return index >= 0 && size_t(index) < m_values.size() ? &m_values[size_t(index)] : nullptr;
  }
};

class FloatArray : public VectorArray<float> {
 public:
  float* GetFloatPointer(int index) override { return At(index); }
  bool SetFloat(int index, float value) override {
    float* cell = At(index);
    if (cell) *cell = value;
    return cell != nullptr;
  }
};

class StringArray : public VectorArray<common::CStringWrapper> {
 public:
  IString* GetString(int index) override { return At(index); }
  bool SetString(int index, const char* text) override {
    common::CStringWrapper* cell = At(index);
    if (cell) cell->Set(text);
    return cell != nullptr;
  }
};

// The values every call may point at; they live through the whole run.
struct CallCells {
  static constexpr size_t kMaxStrings = 32;
  common::CStringWrapper strings[kMaxStrings];
  int32_t ints[hll::Parameters::kMax] = {};
  float floats[hll::Parameters::kMax] = {};
  omrtest::IntArray intArray;
  FloatArray floatArray;
  StringArray stringArray;
};

// Fills one argument slot for each parameter the entry declares.
void ReadArguments(CallReader& in, const hll::Function& entry, CallCells& cells, intptr_t* slots);
// Sets the contents of the three arrays (the form is in library_calls.cpp).
void ReadArrays(CallReader& in, CallCells& cells);

inline constexpr size_t kMaxArrayElements = 64;

// Builds inputs of the form for seeds.
class CallsInput {
 public:
  CallsInput& Call(int32_t number);
  CallsInput& Int(int32_t value);
  CallsInput& Float(float value);
  CallsInput& Text(const std::string& text);
  // The arrays' contents, as ReadArrays reads them (at most kMaxArrayElements each).
  CallsInput& Arrays(const std::vector<int32_t>& ints, const std::vector<float>& floats,
                     const std::vector<std::string>& texts);
  const std::vector<uint8_t>& Bytes() const { return m_bytes; }

 private:
  void Word(uint32_t value);
  std::vector<uint8_t> m_bytes;
};

}  // namespace omrfuzz
