// The sound information map and its number map.
#include "sound/sound_file_source.h"

#include <charconv>

#include "platform/text_util.h"

namespace sound {

// Finds sounds by lower-cased name, or by the number the name starts with, such as 12 for
// "012_door"; a number too large for int counts as none.
bool LeadingNumber(const std::string& text, int& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr != text.data();
}

}  // namespace sound

const SoundFileInfo* CSoundInfoMap::Find(const char* name) const {
  auto it = m_info.find(PathToLower(name ? name : ""));
  return it == m_info.end() ? nullptr : &it->second;
}

const char* CSoundInfoMap::GetNameByNumber(int n) {
  // While names share a number the sizes differ, so each call rebuilds the map and ends the life
  // of pointers returned before.
  if (m_numbers.size() != m_info.size()) {
    m_numbers.clear();
    for (const auto& [name, info] : m_info) {
      int k = -1;
      if (!sound::LeadingNumber(name, k)) k = -1;
      // emplace keeps the first name for a number, so "01_b" beats "1_a"; names without a number
      // share -1.
      m_numbers.emplace(k, name);
    }
  }
  auto it = m_numbers.find(n);
  return it == m_numbers.end() ? nullptr : it->second.c_str();
}
