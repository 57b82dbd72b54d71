// What the sound sources share: the information of one sound, the map from names to it and the
// number map built from the names' leading numbers.
#pragma once

#include <map>
#include <string>

#include "platform/string_wrapper.h"

struct SoundFileInfo {
  int loopStart = 0;  // sample frames
  int loopEnd = 0;
  int group = -1;  // -1: none
};

class CSoundInfoMap {
 public:
  // Keys are lower-cased names.
  std::map<std::string, SoundFileInfo> m_info;

  // Null when the lower-cased name has no entry.
  const SoundFileInfo* Find(const char* name) const;
  // The name whose leading decimal number is n (the first such in name order); null for none.
  const char* GetNameByNumber(int n);

 private:
  std::map<int, std::string> m_numbers;
};

namespace sound {
// The leading decimal number of a text; false when it does not start with one.
bool LeadingNumber(const std::string& text, int& out);
}  // namespace sound
