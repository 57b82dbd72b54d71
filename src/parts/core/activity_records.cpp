// Records of activity images.
#include "parts/core/activity_records.h"

#include "parts/sprites/sprite_dump.h"

namespace partsengine {

// Reads counted lists and optional strings in sequence from an image, passing any failed read up
// as false, and quotes names for the text dump.
bool ReadCount(fileimage::CFileImageAnalyser& in, uint32_t& count) {
  if (!in.ReadUInt(count)) return false;
  if (count & 0x80000000u) count = 0;
  return true;
}

bool ReadStringList(fileimage::CFileImageAnalyser& in, std::vector<std::string>& out) {
  out.clear();
  uint32_t count = 0;
  if (!ReadCount(in, count)) return false;
  for (uint32_t i = 0; i < count; ++i) {
    std::string text;
    // On failure, out keeps the strings already read.
    if (!in.ReadString(text)) return false;
    out.push_back(std::move(text));
  }
  return true;
}

bool ReadOptionalString(fileimage::CFileImageAnalyser& in, std::string& out) {
  out.clear();
  char present = 0;
  if (!in.ReadChar(present)) return false;
  // A flag of 0 or 2, say, succeeds and reads nothing further.
  return present != 1 || in.ReadString(out);
}

std::string QuoteName(const std::string& name) { return "\"" + EscapeDumpString(name) + "\""; }

}  // namespace partsengine
