// The ADL image of the message log: its writer and its reader, and how it sits in a script int
// array (four bytes to an element, the first byte the least significant).
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "adv/adv_array.h"
#include "adv/adv_log.h"

namespace vartisel {

namespace {

// The array's int cells hold the image's bytes in order only on a little-endian host; the image
// is written and read in place there.
static_assert(std::endian::native == std::endian::little);

constexpr std::string_view kTag = "ADL";
constexpr int32_t kVersion = 1;

// A count of items of at least one byte each: negative or more than the bytes left is refused
// before anything is sized by it.
bool ReadCount(fileimage::CFileImageAnalyser& image, int32_t& count) {
  int32_t value = 0;
  if (!image.ReadInt(value) || value < 0 || uint64_t(value) > image.GetRemaining()) return false;
  count = value;
  return true;
}

bool ReadTexts(fileimage::CFileImageAnalyser& image, std::vector<std::string>& texts) {
  int32_t count = 0;
  if (!ReadCount(image, count)) return false;
  texts.clear();
  texts.resize(size_t(count));
  for (std::string& text : texts)
    if (!image.ReadString(text)) return false;
  return true;
}

uint8_t* PutInt(uint8_t* out, int32_t value) {
  for (int k = 0; k < 4; ++k) *out++ = uint8_t(uint32_t(value) >> (8 * k));
  return out;
}

// Texts come from C strings or from the reader, so none holds a NUL before its end.
uint8_t* PutTexts(uint8_t* out, const std::vector<std::string>& texts) {
  out = PutInt(out, int32_t(texts.size()));
  for (const std::string& text : texts) {
    std::memcpy(out, text.data(), text.size());
    out += text.size();
    *out++ = 0;
  }
  return out;
}

size_t TextsSize(const std::vector<std::string>& texts) {
  size_t size = 4;
  for (const std::string& text : texts) size += text.size() + 1;
  return size;
}

}  // namespace

size_t CADVLog::ImageSize() const { return TextsSize(m_lines) + TextsSize(m_sideTexts); }

uint8_t* CADVLog::WriteImage(uint8_t* out) const {
  return PutTexts(PutTexts(out, m_lines), m_sideTexts);
}

bool CADVLog::ReadImage(fileimage::CFileImageAnalyser& image) {
  return ReadTexts(image, m_lines) && ReadTexts(image, m_sideTexts);
}

uint64_t CADVLogList::ImageSize() const {
  uint64_t size = kTag.size() + 1 + 4 + 4 + 1 + 4;
  for (const CADVLog& entry : m_entries) size += entry.ImageSize();
  return (size + 3) / 4 * 4;
}

void CADVLogList::WriteImage(uint8_t* out) const {
  uint8_t* const start = out;
  std::memcpy(out, kTag.data(), kTag.size() + 1);
  out = PutInt(out + kTag.size() + 1, kVersion);
  out = PutInt(out, int32_t(m_entries.size()));
  for (const CADVLog& entry : m_entries) out = entry.WriteImage(out);
  *out++ = m_enabled ? 1 : 0;
  out = PutInt(out, m_currentId);
  std::memset(out, 0, size_t(ImageSize()) - size_t(out - start));
}

bool CADVLogList::ReadImage(const uint8_t* data, size_t size) {
  fileimage::CFileImageAnalyser image(data, size);
  std::string tag;
  int32_t version = 0;
  int32_t count = 0;
  if (!image.ReadString(tag) || tag != kTag || !image.ReadInt(version) || version != kVersion ||
      !ReadCount(image, count))
    return false;
  Clear();
  if (count > 0) {
    m_entries.clear();
    for (int32_t i = 0; i < count; ++i) {
      m_entries.emplace_back();
      if (!m_entries.back().ReadImage(image)) return false;
    }
  }
  bool enabled = false;
  if (!image.ReadBool(enabled)) return false;
  m_enabled = enabled;
  // The padding after the id is not looked at.
  return image.ReadInt(m_currentId);
}

bool CADVLogList::Save(IVMArray* array) const {
  if (!IsIntArray(array)) return false;
  const uint64_t size = ImageSize();
  if (size / 4 > uint64_t(INT32_MAX)) return false;
  const int count = int(size / 4);
  if (!array->Alloc(&count, 1)) return false;
  int* cells = IntCells(array, count);
  if (!cells) return false;
  WriteImage(reinterpret_cast<uint8_t*>(cells));
  return true;
}

bool CADVLogList::Load(IVMArray* array) {
  if (!IsIntArray(array)) return false;
  const int count = array->GetNumof();
  const int* cells = IntCells(array, count);
  if (!cells) return false;
  return ReadImage(reinterpret_cast<const uint8_t*>(cells), uint64_t(count) * 4);
}

}  // namespace vartisel
