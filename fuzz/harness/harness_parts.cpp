// The parts harness: the first byte picks the reader (parts model, int, float or text key-frame
// list, GUI message list, plain part image or EX definition) and the image version; the rest is
// the record. A record that reads must write back to bytes that read again to the same bytes.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <type_traits>
#include <vector>

#include "data/ex_reader.h"
#include "harness/harness.h"
#include "parts/core/gui_message_list.h"
#include "parts/core/gui_model.h"
#include "parts/core/ll_parts.h"
#include "parts/core/motion_data_list.h"
#include "parts/sprites/cg_sprite.h"
#include "parts/sprites/rectangle_detection_sprite.h"

namespace omrfuzz {

namespace {

using fileimage::CFileImageAnalyser;
using fileimage::CFileImageMaker;

// The version the writers write.
constexpr int32_t kCurrentVersion = 6;

// A record that changed on its way through a write and a read has lost or corrupted data.
[[noreturn]] void RoundTripFailed() {
  std::fprintf(stderr, "parts: the written record does not read back unchanged\n");
  std::abort();
}

// The kinds the engine makes, without a sprite engine: CG sprites keep their records.
partsengine::CLLPartsFactory& PlainPartFactory() {
  static partsengine::CLLPartsFactory* s_factory = [] {
    auto* factory = new partsengine::CLLPartsFactory;
    factory->RegisterSpriteMaker([](int32_t type, partsengine::CLLPartsFactory*) {
      if (type == partsengine::CLLParts::kHitAreaSprite)
        return static_cast<partsengine::CSprite*>(new partsengine::CRectangleDetectionSprite);
      return type == partsengine::CLLParts::kCGSprite
                 ? static_cast<partsengine::CSprite*>(new partsengine::CCGSprite(nullptr))
                 : nullptr;
    });
    return factory;
  }();
  return *s_factory;
}

// A plain part as its view holds it.
struct PlainPart {
  partsengine::CLLParts m_parts{&PlainPartFactory()};
  bool ReadBinary(int32_t version, CFileImageAnalyser& in) {
    return m_parts.ReadBinary(version, in);
  }
  void WriteBinary(CFileImageMaker& out) const {
    if (!m_parts.WriteBinary(out)) RoundTripFailed();
  }
};

// An EX definition read into a plain part, which then writes and dumps what it read.
void ReadPlainPartEX(const uint8_t* data, size_t size) {
  IEXReader* reader = exfile::CreateEXReaderFromMemory(data, size);
  if (!reader) return;
  partsengine::CLLParts parts(&PlainPartFactory());
  if (parts.ReadEX(reader, "P")) {
    CFileImageMaker out;
    std::string text;
    if (!parts.WriteBinary(out) || !parts.WriteText("", text)) RoundTripFailed();
  }
  reader->Release();
}

template <typename T>
bool Read(T& record, int32_t version, CFileImageAnalyser& in) {
  if constexpr (std::is_same_v<T, partsengine::CGUIModel> ||
                std::is_same_v<T, partsengine::CGUIMessageList> || std::is_same_v<T, PlainPart>)
    return record.ReadBinary(version, in);
  else
    return record.ReadBinary(in);
}

template <typename T>
void RoundTrip(const uint8_t* data, size_t size, int32_t version) {
  T first;
  CFileImageAnalyser in(data, size);
  if (!Read(first, version, in)) return;
  CFileImageMaker once;
  first.WriteBinary(once);
  T second;
  CFileImageAnalyser again(once.GetImage().data(), once.GetImage().size());
  if (!Read(second, kCurrentVersion, again)) RoundTripFailed();
  CFileImageMaker twice;
  second.WriteBinary(twice);
  if (twice.GetImage() != once.GetImage()) RoundTripFailed();
}

}  // namespace

std::vector<uint8_t> PartsInput(PartsReader reader, uint8_t version,
                                const std::vector<uint8_t>& record) {
  std::vector<uint8_t> input(record.size() + 1);
  input[0] = uint8_t(version << 3 | uint8_t(reader));
  std::copy(record.begin(), record.end(), input.begin() + 1);
  return input;
}

int RunParts(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const int32_t version = data[0] >> 3;
  const uint8_t* body = data + 1;
  const size_t rest = size - 1;
  switch (PartsReader(data[0] & 7)) {
    case PartsReader::kModel:
      RoundTrip<partsengine::CGUIModel>(body, rest, version);
      break;
    case PartsReader::kIntFrames:
      RoundTrip<partsengine::CMotionDataList<int32_t>>(body, rest, version);
      break;
    case PartsReader::kFloatFrames:
      RoundTrip<partsengine::CMotionDataList<float>>(body, rest, version);
      break;
    case PartsReader::kTextFrames:
      RoundTrip<partsengine::CMotionDataList<std::string>>(body, rest, version);
      break;
    case PartsReader::kPlainPart:
      RoundTrip<PlainPart>(body, rest, version);
      break;
    case PartsReader::kPlainPartEX:
      ReadPlainPartEX(body, rest);
      break;
    default:
      RoundTrip<partsengine::CGUIMessageList>(body, rest, version);
      break;
  }
  return 0;
}

}  // namespace omrfuzz
