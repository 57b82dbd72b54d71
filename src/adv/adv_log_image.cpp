// The ADL image of the message log: its writer and its reader, and how it sits in a script int
// array (four bytes to an element, the first byte the least significant).
#include <cstdint>
#include <string_view>

#include "adv/adv_array.h"
#include "adv/adv_log.h"

namespace vartisel {

namespace {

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

void WriteTexts(fileimage::CFileImageMaker& image, const std::vector<std::string>& texts) {
  image.WriteInt(int32_t(texts.size()));
  // A text holding a NUL cannot pass through the image; the reader stops at the first one.
  for (const std::string& text : texts) image.WriteString(text);
}

}  // namespace

void CADVLog::WriteImage(fileimage::CFileImageMaker& image) const {
  WriteTexts(image, m_lines);
  WriteTexts(image, m_sideTexts);
}

bool CADVLog::ReadImage(fileimage::CFileImageAnalyser& image) {
  return ReadTexts(image, m_lines) && ReadTexts(image, m_sideTexts);
}

std::vector<uint8_t> CADVLogList::WriteImage() const {
  fileimage::CFileImageMaker image;
  image.WriteString(kTag);
  image.WriteInt(kVersion);
  image.WriteInt(int32_t(m_entries.size()));
  for (const CADVLog& entry : m_entries) entry.WriteImage(image);
  image.WriteBool(m_enabled);
  image.WriteInt(m_currentId);
  static constexpr uint8_t kPadding[3] = {};
  image.WriteBytes(kPadding, int64_t((4 - image.GetImage().size() % 4) % 4));
  return image.GetImage();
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
  const std::vector<uint8_t> image = WriteImage();
  if (image.size() / 4 > size_t(INT32_MAX)) return false;
  const int count = int(image.size() / 4);
  if (!array->Alloc(&count, 1)) return false;
  int* cells = IntCells(array, count);
  if (!cells) return false;
  for (size_t i = 0; i < size_t(count); ++i) {
    const uint8_t* b = &image[i * 4];
    cells[i] =
        int(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
  }
  return true;
}

bool CADVLogList::Load(IVMArray* array) {
  if (!IsIntArray(array)) return false;
  const int count = array->GetNumof();
  const int* cells = IntCells(array, count);
  if (!cells) return false;
  std::vector<uint8_t> image(uint64_t(count) * 4);
  for (size_t i = 0; i < size_t(count); ++i) {
    const uint32_t value = uint32_t(cells[i]);
    for (size_t k = 0; k < 4; ++k) image[i * 4 + k] = uint8_t(value >> (8 * k));
  }
  return ReadImage(image.data(), image.size());
}

}  // namespace vartisel
