// The ADS image of the scene store: its writer and its reader. The image is a sequence of int32
// values, one to a script array element; a text is one value per byte (the byte as a signed
// number) ended by a 0.
#include <algorithm>
#include <cstdint>
#include <iterator>

#include "adv/adv_array.h"
#include "adv/adv_scene.h"

namespace vartisel {

namespace {

constexpr int32_t kHeader[5] = {65, 68, 83, 0, 3};  // "A", "D", "S", 0, version 3

int32_t* PutText(int32_t* out, const std::string& text) {
  for (char c : text) *out++ = int32_t(static_cast<signed char>(c));
  *out++ = 0;
  return out;
}

int32_t* PutList(int32_t* out, const std::vector<int32_t>& list) {
  *out++ = int32_t(list.size());
  return std::copy(list.begin(), list.end(), out);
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
    const int32_t* cut =
        std::find_if(m_position, stop, [](int32_t value) { return (value & 0xFF) == 0; });
    out.resize(size_t(cut - m_position));
    std::transform(m_position, cut, out.begin(), [](int32_t value) { return char(value); });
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

size_t CADVScene::ImageValues() const {
  size_t values = 1 + m_name.size() + 1 + 1;
  for (const CADVMessage& message : m_messages) {
    values += 1;
    for (const CADVMessageElement& element : message.m_elements)
      values += 3 + element.m_text.size() + 1 + 16;
  }
  return values + 5 + 1 + m_firstList.size() + 1 + m_secondList.size();
}

int32_t* CADVScene::WriteImage(int32_t* out) const {
  *out++ = m_id;
  out = PutText(out, m_name);
  *out++ = int32_t(m_messages.size());
  for (const CADVMessage& message : m_messages) {
    *out++ = int32_t(message.m_elements.size());
    for (const CADVMessageElement& element : message.m_elements) {
      out = std::copy(std::begin(element.m_head), std::end(element.m_head), out);
      out = PutText(out, element.m_text);
      out = std::copy(std::begin(element.m_values), std::end(element.m_values), out);
    }
  }
  out = std::copy(std::begin(m_values), std::end(m_values), out);
  return PutList(PutList(out, m_firstList), m_secondList);
}

bool CADVScene::ReadImage(CADSReader& image) {
  int32_t messages = 0;
  if (!image.Read(m_id) || !image.ReadText(m_name) || !image.ReadCount(messages)) return false;
  // Every field is read over: the vectors keep their storage.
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

uint64_t CADVSceneKeeper::ImageValues() const {
  uint64_t values = std::size(kHeader) + 1;
  for (const auto& scene : m_scenes) values += scene->ImageValues();
  return values;
}

void CADVSceneKeeper::WriteImage(int32_t* out) const {
  out = std::copy(std::begin(kHeader), std::end(kHeader), out);
  *out++ = int32_t(m_scenes.size());
  for (const auto& scene : m_scenes) out = scene->WriteImage(out);
}

bool CADVSceneKeeper::ReadImage(const int32_t* values, size_t count) {
  if (count < std::size(kHeader) || !std::equal(std::begin(kHeader), std::end(kHeader), values))
    return false;
  // Every stored scene goes; their objects are read over for the scenes of the image, so that a
  // load into a full store allocates little.
  std::deque<std::unique_ptr<CADVScene>> old;
  old.swap(m_scenes);
  CADSReader image(values + std::size(kHeader), count - std::size(kHeader));
  int32_t scenes = 0;
  if (!image.ReadCount(scenes)) return false;
  for (int32_t i = 0; i < scenes; ++i) {
    std::unique_ptr<CADVScene> scene;
    if (old.empty()) {
      scene = std::make_unique<CADVScene>();
    } else {
      scene = std::move(old.front());
      old.pop_front();
    }
    if (!scene->ReadImage(image)) return false;
    m_scenes.push_back(std::move(scene));
  }
  return true;
}

bool CADVSceneKeeper::Save(IVMArray* array) const {
  if (!IsIntArray(array)) return false;
  const uint64_t values = ImageValues();
  if (values > uint64_t(INT32_MAX)) return false;
  const int count = int(values);
  if (!array->Alloc(&count, 1)) return false;
  int* cells = IntCells(array, count);
  if (!cells) return false;
  WriteImage(reinterpret_cast<int32_t*>(cells));
  return true;
}

// The stores read the array in place: nothing else runs while a load reads it.
bool CADVSceneKeeper::Load(IVMArray* array) {
  if (!IsIntArray(array)) return false;
  const int count = array->GetNumof();
  const int* cells = IntCells(array, count);
  return cells && ReadImage(reinterpret_cast<const int32_t*>(cells), size_t(count));
}

}  // namespace vartisel
