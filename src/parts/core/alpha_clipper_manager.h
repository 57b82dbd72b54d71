// CAlphaClipperManager: per component list, how many parts use a parts number as their alpha
// clipper. An entry, once made, stays (its count may fall to 0) and is saved with the list.
//
// Record: int32 entry count; per entry, ascending by number, int32 parts number and int32 count.
#pragma once

#include <cstdint>
#include <map>

#include "platform/file_image.h"

namespace partsengine {

class CAlphaClipperManager {
 public:
  virtual ~CAlphaClipperManager() = default;

  // Registers the number (at 0) first when needed.
  void Increase(int32_t number);
  // Only a registered number.
  void Decrease(int32_t number);
  bool IsRegistered(int32_t number) const { return m_users.count(number) != 0; }
  // -1 for an unregistered number.
  int32_t GetCount(int32_t number) const;

  bool WriteBinary(fileimage::CFileImageMaker& out) const;
  // Empties the map first; a count of 0 or with the top bit set means none; a repeated number
  // keeps its first entry; false when the image ends inside the record (the entries read so far
  // stay).
  bool ReadBinary(fileimage::CFileImageAnalyser& in);

 private:
  std::map<int32_t, int32_t> m_users;
};

}  // namespace partsengine
