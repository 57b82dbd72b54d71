// The program's message texts and the byte transform they are stored under.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace halm3vm {

// The one transform of stored message texts. Byte i of a text (counted from 0 within that text)
// is XORed with the key byte (0x5D + 0x3B * i) mod 256. Applying it twice gives the original
// bytes, so the program writer scrambles and the loader unscrambles with this same function.
// It keeps message texts from being read straight out of an unpacked program; it is no cipher.
void ScrambleMessageText(uint8_t* bytes, size_t count);

// The message texts exactly as stored (scrambled); each request unscrambles a fresh copy.
class CMessageTextList {
 public:
  void Add(std::vector<uint8_t> storedBytes) { m_texts.push_back(std::move(storedBytes)); }
  void Reserve(size_t count) { m_texts.reserve(count); }
  int32_t Count() const { return int32_t(m_texts.size()); }
  // The unscrambled text; empty when the index is negative or not below the count.
  std::string GetText(int32_t index) const;

 private:
  std::vector<std::vector<uint8_t>> m_texts;
};

}  // namespace halm3vm
