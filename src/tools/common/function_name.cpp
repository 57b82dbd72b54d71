// Display names of compiled function names.
#include "tools/common/function_name.h"

namespace dptools {

namespace {

bool IsLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

// Cuts at the cap without splitting a two-byte character.
void CapAtCharacter(std::string& text) {
  if (text.size() <= kMaxFunctionNameBytes) return;
  size_t end = 0;
  while (end < text.size()) {
    const size_t next = end + (IsLeadByte(static_cast<unsigned char>(text[end])) ? 2 : 1);
    if (next > kMaxFunctionNameBytes) break;
    end = next;
  }
  text.resize(end);
}

}  // namespace

std::string FormatFunctionName(std::string_view name) {
  std::string out;
  for (size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (IsLeadByte(c)) {
      out += name.substr(i, 2);  // a last lead byte stays alone
      ++i;
      continue;
    }
    if (c != '@') {
      out += char(c);
      continue;
    }
    const char next = i + 1 < name.size() ? name[i + 1] : '\0';
    const char* special = next == '0' ? "::" : next == '1' ? "::~" : next == '2' ? "::!" : nullptr;
    if (!special) {
      out += "::";
      continue;
    }
    const std::string className = out;
    out += special;
    out += className;
    break;
  }
  CapAtCharacter(out);
  return out;
}

}  // namespace dptools
