// Stand-ins for the system library tests: script arrays of ints and strings, a main system that
// answers only what a test gives it and is registered as the process's main system, and a call
// helper that fills the argument slots as the VM does.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "iface/component_registry.h"
#include "iface/library_slots.h"
#include "iface/library_table.h"

namespace omrtest {

// A one-level script array; ints or strings.
class FakeArray : public IVMArray {
 public:
  FakeArray() = default;
  explicit FakeArray(std::vector<std::string> texts) {
    for (std::string& text : texts)
      m_strings.push_back(std::make_unique<common::CStringWrapper>(text));
    m_stringsUsed = true;
  }
  static FakeArray Ints(std::vector<int> values) {
    FakeArray array;
    array.m_ints = std::move(values);
    return array;
  }
  int GetElementType() override { return m_stringsUsed ? 12 : 10; }
  const char* GetStructName() override { return nullptr; }
  int GetNumof() override { return int(m_stringsUsed ? m_strings.size() : m_ints.size()); }
  int GetRank() override { return 1; }
  int* GetIntPointer(int i) override {
    return !m_stringsUsed && i >= 0 && i < GetNumof() ? &m_ints[size_t(i)] : nullptr;
  }
  float* GetFloatPointer(int) override { return nullptr; }
  IString* GetString(int i) override {
    return m_stringsUsed && i >= 0 && i < GetNumof() ? m_strings[size_t(i)].get() : nullptr;
  }
  IVMStruct* GetStruct(int) override { return nullptr; }
  IVMArray* GetSubArray(int) override { return nullptr; }
  bool SetInt(int, int) override { return false; }
  bool SetFloat(int, float) override { return false; }
  bool SetString(int, const char*) override { return false; }
  bool Alloc(const int* sizes, int count) override {
    ++m_allocCount;
    if (count != 1 || sizes[0] < 0) return false;
    if (m_stringsUsed) {
      m_strings.clear();
      for (int i = 0; i < sizes[0]; ++i)
        m_strings.push_back(std::make_unique<common::CStringWrapper>());
    } else {
      m_ints.assign(size_t(sizes[0]), 0);
    }
    return true;
  }
  bool Realloc(const int*, int) override { return false; }
  bool Free() override { return false; }

  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (const auto& s : m_strings) out.push_back(s->Text());
    return out;
  }
  std::vector<int>& IntValues() { return m_ints; }
  int m_allocCount = 0;

 private:
  std::vector<int> m_ints;
  std::vector<std::unique_ptr<common::CStringWrapper>> m_strings;
  bool m_stringsUsed = false;
};

// Answers the GUIDs put into m_answers; registers itself as the main system for its lifetime.
class FakeSystem : public IMainSystem {
 public:
  FakeSystem() {
    CreateGUIDRegistry();
    mainsystem::GetGUIDRegistry()->RegisterInterface(kGuidMainSystem,
                                                     static_cast<IMainSystem*>(this));
  }
  ~FakeSystem() override { mainsystem::DestroyGUIDRegistry(); }
  void* GetInterface(const GUID& guid) override {
    for (auto& [id, answer] : m_answers)
      if (id == guid) return answer();
    return nullptr;
  }
  void Answer(const GUID& guid, void* pointer) {
    m_answers.emplace_back(guid, [pointer] { return pointer; });
  }
  // For answers that add a reference.
  void AnswerWith(const GUID& guid, std::function<void*()> answer) {
    m_answers.emplace_back(guid, std::move(answer));
  }

 private:
  std::vector<std::pair<GUID, std::function<void*()>>> m_answers;
};

// One call: the entry's answer and the result slot.
struct LibCall {
  bool ran = false;
  intptr_t result = -77;
  int32_t Int() const { return hll::Int(&result, 0); }
};
inline LibCall CallLib(const hll::LibraryTable& library, int32_t function,
                       std::vector<intptr_t> slots = {}) {
  slots.resize(26, 0);
  LibCall call;
  call.ran = library.Call(function, slots.data(), &call.result);
  return call;
}

}  // namespace omrtest
