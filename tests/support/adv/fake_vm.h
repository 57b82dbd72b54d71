// Script arrays and structs as the VM hands them to native code, for the ADV store tests: one
// dimension, type codes as the VM answers them, and counters of what the code under test did.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "iface/vm_access.h"
#include "platform/string_wrapper.h"

namespace omrtest {

class FakeVMStruct;
using StructMaker = std::function<std::unique_ptr<FakeVMStruct>()>;

// Elements of one type: 10 int, 11 float, 12 string or 13 struct (made by the maker). Until it is
// allocated the array answers its own array code (the element code + 4) and rank -1.
class FakeVMArray : public IVMArray {
 public:
  explicit FakeVMArray(int elementType, StructMaker maker = {})
      : m_elementType(elementType), m_maker(std::move(maker)) {}
  static std::unique_ptr<FakeVMArray> Ints(std::vector<int> values) {
    auto array = std::make_unique<FakeVMArray>(10);
    array->m_ints = std::move(values);
    array->m_allocated = true;
    return array;
  }

  int GetElementType() override { return m_allocated ? m_elementType : m_elementType + 4; }
  const char* GetStructName() override { return nullptr; }
  int GetNumof() override { return int(m_elementType == 13 ? m_structs.size() : m_ints.size()); }
  int GetRank() override { return m_forcedRank ? m_forcedRank : m_allocated ? 1 : -1; }
  int* GetIntPointer(int i) override { return m_elementType == 10 && In(i) ? &m_ints[i] : nullptr; }
  float* GetFloatPointer(int) override { return nullptr; }
  IString* GetString(int) override { return nullptr; }
  IVMStruct* GetStruct(int i) override;
  IVMArray* GetSubArray(int) override { return nullptr; }
  bool SetInt(int i, int value) override {
    if (m_elementType != 10 || !In(i)) return false;
    m_ints[size_t(i)] = value;
    return true;
  }
  bool SetFloat(int, float) override { return false; }
  bool SetString(int, const char*) override { return false; }
  bool Alloc(const int* sizes, int count) override;
  bool Realloc(const int*, int) override { return false; }
  bool Free() override {
    ++m_freeCount;
    m_ints.clear();
    m_structs.clear();
    m_allocated = false;
    return m_freeResult;
  }

  std::vector<int> m_ints;  // the cells of int, float and string arrays alike
  std::vector<std::unique_ptr<FakeVMStruct>> m_structs;
  bool m_allocated = false;
  bool m_freeResult = true;
  int m_forcedRank = 0;  // answered instead of the rank when not 0
  int m_allocCount = 0;
  int m_freeCount = 0;

 private:
  bool In(int i) const { return i >= 0 && size_t(i) < m_ints.size(); }
  int m_elementType;
  StructMaker m_maker;
};

// Members of the given type codes: ints (10) hold a value, strings (12) a text, array codes
// (14-17) an array made empty.
class FakeVMStruct : public IVMStruct {
 public:
  struct Member {
    int type = 10;
    int value = 0;
    common::CStringWrapper text;
    std::unique_ptr<FakeVMArray> array;
  };
  // makers[i] makes the struct elements of member i when it is an array of structs.
  explicit FakeVMStruct(const std::vector<int>& types, std::vector<StructMaker> makers = {}) {
    makers.resize(types.size());
    for (size_t i = 0; i < types.size(); ++i) {
      Member& m = m_members.emplace_back();
      m.type = types[i];
      if (m.type >= 14 && m.type <= 17)
        m.array = std::make_unique<FakeVMArray>(m.type - 4, std::move(makers[i]));
    }
  }

  const char* GetName() override { return nullptr; }
  int GetNumof() override { return int(m_members.size()); }
  int GetType(int i) override { return In(i) ? m_members[size_t(i)].type : -1; }
  int* GetIntPointer(int i) override { return Is(i, 10) ? &m_members[size_t(i)].value : nullptr; }
  float* GetFloatPointer(int) override { return nullptr; }
  IString* GetString(int i) override { return Is(i, 12) ? &m_members[size_t(i)].text : nullptr; }
  IVMStruct* GetStruct(int) override { return nullptr; }
  IVMArray* GetArray(int i) override { return In(i) ? m_members[size_t(i)].array.get() : nullptr; }
  bool SetInt(int i, int value) override {
    if (!Is(i, 10)) return false;
    ++m_writes;
    m_members[size_t(i)].value = value;
    return true;
  }
  bool SetFloat(int, float) override { return false; }
  bool SetString(int i, const char* text) override {
    if (!Is(i, 12)) return false;
    ++m_writes;
    m_members[size_t(i)].text.Set(text);
    return true;
  }

  Member& At(size_t i) { return m_members.at(i); }
  FakeVMArray& ArrayAt(size_t i) { return *m_members.at(i).array; }
  int m_writes = 0;

 private:
  bool In(int i) const { return i >= 0 && size_t(i) < m_members.size(); }
  bool Is(int i, int type) const { return In(i) && m_members[size_t(i)].type == type; }
  std::vector<Member> m_members;
};

inline IVMStruct* FakeVMArray::GetStruct(int i) {
  return m_elementType == 13 && i >= 0 && size_t(i) < m_structs.size() ? m_structs[size_t(i)].get()
                                                                       : nullptr;
}

inline bool FakeVMArray::Alloc(const int* sizes, int count) {
  ++m_allocCount;
  if (count != 1 || sizes[0] < 0) return false;
  m_allocated = true;
  if (m_elementType == 13) {
    m_structs.clear();
    for (int i = 0; i < sizes[0]; ++i) m_structs.push_back(m_maker ? m_maker() : nullptr);
  } else {
    m_ints.assign(size_t(sizes[0]), 0);
  }
  return true;
}

/* ===== the ADV scene structs ===== */

// Element: 0-2 int, 3 string, 4-19 int.
inline std::unique_ptr<FakeVMStruct> MakeElementStruct() {
  std::vector<int> types(20, 10);
  types[3] = 12;
  return std::make_unique<FakeVMStruct>(types);
}
// Message: 0 array of element structs.
inline std::unique_ptr<FakeVMStruct> MakeMessageStruct() {
  return std::make_unique<FakeVMStruct>(std::vector<int>{17},
                                        std::vector<StructMaker>{MakeElementStruct});
}
// Scene: 0 int, 1 string, 2 array of message structs, 3-7 int, 8 and 9 int arrays; types may
// replace single members (a float array, say) to make a struct the store refuses.
inline std::unique_ptr<FakeVMStruct> MakeSceneStruct(std::vector<int> types = {}) {
  if (types.empty()) types = {10, 12, 17, 10, 10, 10, 10, 10, 14, 14};
  return std::make_unique<FakeVMStruct>(types, std::vector<StructMaker>{{}, {}, MakeMessageStruct});
}

}  // namespace omrtest
