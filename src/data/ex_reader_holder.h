// common::CEXReader: a small holder of one define-data reader that answers plain values, so
// engines reading optional settings need no null checks or out-string objects of their own.
#pragma once

#include <cstdint>
#include <string>

#include "data/ex_reader_interface.h"

namespace common {

class CEXReader {
 public:
  CEXReader() = default;
  // Takes a reference of its own on the reader (null holds none).
  explicit CEXReader(IEXReader* reader);
  virtual ~CEXReader();
  CEXReader(const CEXReader&) = delete;
  CEXReader& operator=(const CEXReader&) = delete;

  // Each answers the empty value (0 or "") when no reader is held.
  int32_t GetInt(const char* name) const;
  int32_t GetArrayInt(const char* name, int32_t index) const;
  float GetFloat(const char* name) const;
  float GetArrayFloat(const char* name, int32_t index) const;
  // The element count of an array (0 for anything else).
  int32_t GetArraySize(const char* name) const;
  std::string GetString(const char* name) const;
  std::string GetArrayString(const char* name, int32_t index) const;
  // The name of child `index` of the tree node `name`; "" when there is none.
  std::string GetTreeChildName(const char* name, int32_t index) const;
  // The number of child nodes of the tree node `name`; 0 when there is none.
  int32_t GetTreeNodeCount(const char* name) const;

 private:
  IEXReader* m_reader = nullptr;
};

}  // namespace common
