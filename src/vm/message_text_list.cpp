// The message-text transform and the message list.
#include "vm/message_text_list.h"

namespace halm3vm {

void ScrambleMessageText(uint8_t* bytes, size_t count) {
  for (size_t i = 0; i < count; ++i) bytes[i] ^= uint8_t(0x5D + 0x3B * i);
}

std::string CMessageTextList::GetText(int32_t index) const {
  if (index < 0 || index >= Count()) return std::string();
  const std::vector<uint8_t>& stored = m_texts[size_t(index)];
  std::string text(stored.begin(), stored.end());
  ScrambleMessageText(reinterpret_cast<uint8_t*>(text.data()), text.size());
  return text;
}

}  // namespace halm3vm
