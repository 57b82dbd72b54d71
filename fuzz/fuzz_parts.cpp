// Fuzz target of the parts readers: the first byte picks the reader (parts model, int, float or
// text key-frame list, GUI message list) and the image version; the rest is the record. A record
// that reads must write back to bytes that read again to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "parts/core/gui_message_list.h"
#include "parts/core/gui_model.h"
#include "parts/core/motion_data_list.h"

namespace {

using fileimage::CFileImageAnalyser;
using fileimage::CFileImageMaker;

template <typename T>
void RoundTrip(const uint8_t* data, size_t size, int32_t version) {
  T first;
  CFileImageAnalyser in(data, size);
  bool ok;
  if constexpr (std::is_same_v<T, partsengine::CGUIModel> ||
                std::is_same_v<T, partsengine::CGUIMessageList>)
    ok = first.ReadBinary(version, in);
  else
    ok = first.ReadBinary(in);
  if (!ok) return;
  CFileImageMaker once;
  first.WriteBinary(once);
  T second;
  CFileImageAnalyser again(once.GetImage().data(), once.GetImage().size());
  bool ok2;
  if constexpr (std::is_same_v<T, partsengine::CGUIModel> ||
                std::is_same_v<T, partsengine::CGUIMessageList>)
    ok2 = second.ReadBinary(6, again);
  else
    ok2 = second.ReadBinary(again);
  if (!ok2) abort();
  CFileImageMaker twice;
  second.WriteBinary(twice);
  if (twice.GetImage() != once.GetImage()) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  int32_t version = data[0] >> 3;
  const uint8_t* body = data + 1;
  size_t rest = size - 1;
  switch (data[0] & 7) {
    case 0:
      RoundTrip<partsengine::CGUIModel>(body, rest, version);
      break;
    case 1:
      RoundTrip<partsengine::CMotionDataList<int32_t>>(body, rest, version);
      break;
    case 2:
      RoundTrip<partsengine::CMotionDataList<float>>(body, rest, version);
      break;
    case 3:
      RoundTrip<partsengine::CMotionDataList<std::string>>(body, rest, version);
      break;
    default:
      RoundTrip<partsengine::CGUIMessageList>(body, rest, version);
      break;
  }
  return 0;
}
