// The ADS image of the scene store: its writer and its reader. The image is a sequence of int32
// values, one to a script array element; a text is one value per byte (the byte as a signed
// number) ended by a 0.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "adv/adv_array.h"
#include "adv/adv_scene.h"

namespace vartisel {

namespace {

constexpr int32_t kHeader[5] = {65, 68, 83, 0, 3};  // "A", "D", "S", 0, version 3

void WriteText(std::vector<int32_t>& image, const std::string& text) {
  for (char c : text) image.push_back(int32_t(static_cast<signed char>(c)));
  image.push_back(0);
}

void WriteList(std::vector<int32_t>& image, const std::vector<int32_t>& list) {
  image.push_back(int32_t(list.size()));
  image.insert(image.end(), list.begin(), list.end());
}

}  // namespace

// A bounded reader over the values of an ADS image; a read past the end fails.
class CADSReader {
 public:
  CADSReader(const int32_t* values, size_t count) : m_position(values), m_end(values + count) {}

  bool Read(int32_t& out) {
    if (m_position == m_end) return false;
    out = *m_position++;
    return true;
  }
  // A count of items of at least one value each: negative or more than the values left is
  // refused before anything is sized by it.
  bool ReadCount(int32_t& out) {
    int32_t value = 0;
    if (m_position == m_end || (value = *m_position) < 0 || size_t(value) > Remaining() - 1)
      return false;
    ++m_position;
    out = value;
    return true;
  }
  // Values up to a 0: the low 8 bits of each are a byte; the text is cut at its first NUL (a
  // value such as 256 adds a NUL without ending the field).
  bool ReadText(std::string& out) {
    const int32_t* stop = std::find(m_position, m_end, 0);
    if (stop == m_end) return false;
    out.clear();
    const int32_t* p = m_position;
    while (p != stop && (*p & 0xFF) != 0) out.push_back(char(uint8_t(*p++)));
    m_position = stop + 1;
    return true;
  }
  bool ReadValues(int32_t* out, size_t count) {
    if (count > Remaining()) return false;
    std::copy(m_position, m_position + count, out);
    m_position += count;
    return true;
  }
  // A list: its length, then its values; the old contents are replaced.
  bool ReadList(std::vector<int32_t>& list) {
    int32_t count = 0;
    if (!ReadCount(count)) return false;
    list.assign(m_position, m_position + count);
    m_position += count;
    return true;
  }
  size_t Remaining() const { return size_t(m_end - m_position); }

 private:
  const int32_t* m_position;
  const int32_t* m_end;
};

void CADVScene::WriteImage(std::vector<int32_t>& image) const {
  image.push_back(m_id);
  WriteText(image, m_name);
  image.push_back(int32_t(m_messages.size()));
  for (const CADVMessage& message : m_messages) {
    image.push_back(int32_t(message.m_elements.size()));
    for (const CADVMessageElement& element : message.m_elements) {
      image.insert(image.end(), std::begin(element.m_head), std::end(element.m_head));
      WriteText(image, element.m_text);
      image.insert(image.end(), std::begin(element.m_values), std::end(element.m_values));
    }
  }
  image.insert(image.end(), std::begin(m_values), std::end(m_values));
  WriteList(image, m_firstList);
  WriteList(image, m_secondList);
}

bool CADVScene::ReadImage(CADSReader& image) {
  int32_t messages = 0;
  if (!image.Read(m_id) || !image.ReadText(m_name) || !image.ReadCount(messages)) return false;
  m_messages.clear();
  m_messages.resize(size_t(messages));
  for (CADVMessage& message : m_messages) {
    int32_t elements = 0;
    if (!image.ReadCount(elements)) return false;
    message.m_elements.resize(size_t(elements));
    for (CADVMessageElement& element : message.m_elements) {
      if (!image.ReadValues(element.m_head, 3) || !image.ReadText(element.m_text) ||
          !image.ReadValues(element.m_values, 16))
        return false;
    }
  }
  return image.ReadValues(m_values, 5) && image.ReadList(m_firstList) &&
         image.ReadList(m_secondList);
}

std::vector<int32_t> CADVSceneKeeper::WriteImage() const {
  std::vector<int32_t> image(std::begin(kHeader), std::end(kHeader));
  image.push_back(int32_t(m_scenes.size()));
  for (const auto& scene : m_scenes) scene->WriteImage(image);
  return image;
}

bool CADVSceneKeeper::ReadImage(const int32_t* values, size_t count) {
  if (count < std::size(kHeader) || !std::equal(std::begin(kHeader), std::end(kHeader), values))
    return false;
  Clear();
  CADSReader image(values + std::size(kHeader), count - std::size(kHeader));
  int32_t scenes = 0;
  if (!image.ReadCount(scenes)) return false;
  for (int32_t i = 0; i < scenes; ++i) {
    auto scene = std::make_unique<CADVScene>();
    if (!scene->ReadImage(image)) return false;
    m_scenes.push_back(std::move(scene));
  }
  return true;
}

bool CADVSceneKeeper::Save(IVMArray* array) const {
  if (!IsIntArray(array)) return false;
  const std::vector<int32_t> image = WriteImage();
  if (image.size() > size_t(INT32_MAX)) return false;
  const int count = int(image.size());
  if (!array->Alloc(&count, 1)) return false;
  if (int* cells = IntCells(array, count)) {
    std::memcpy(cells, image.data(), image.size() * sizeof(int32_t));
    return true;
  }
  for (int i = 0; i < count; ++i)
    if (!array->SetInt(i, image[size_t(i)])) return false;
  return true;
}

bool CADVSceneKeeper::Load(IVMArray* array) {
  if (!IsIntArray(array)) return false;
  const int count = array->GetNumof();
  const int* cells = IntCells(array, count);
  if (!cells) return false;
  // Copied out first: the store reads from its own copy.
  const std::vector<int32_t> image(cells, cells + count);
  return ReadImage(image.data(), image.size());
}

}  // namespace vartisel
