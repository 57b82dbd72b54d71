// The function list of a loaded program as native code sees it: names by function number and
// numbers by name.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/interface.h"
#include "platform/name_hash.h"

// Handed out by the VM by this GUID; lives as long as the loaded program. Not reference counted.
inline constexpr GUID kGuidVMFuncList = MakeGUID("{AE3FF233-3402-4D32-9FD3-6B13A5D46EE5}");

class IVMFuncList {
 public:
  virtual int GetNumof() = 0;
  // Null when the index is out of range.
  virtual const char* GetName(int index) = 0;
  // The function number, -1 when no function has the name; of two functions with one name the
  // later one is found.
  virtual int Find(const char* name) = 0;
  virtual ~IVMFuncList() = default;
};

namespace halm3vm {

class CFunction;

class CVMFuncList : public IVMFuncList {
 public:
  void Build(const std::vector<CFunction>& functions);
  void Clear();

  int GetNumof() override { return int(m_names.size()); }
  const char* GetName(int index) override;
  int Find(const char* name) override;

 private:
  std::vector<std::string> m_names;
  platform::NameMap<int> m_numbers;
};

}  // namespace halm3vm
