// libFuzzer target for the program-file loader. The first byte chooses the form: even, the rest
// is a whole file image; odd, the rest is a chunk body that is packed behind a valid "KV2"
// header, so that mutations reach the chunk readers behind the zlib stream.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/compression.h"
#include "platform/file_image.h"
#include "platform/message_box.h"
#include "vm/zub_file.h"

namespace {

// Boxes are answered at once and not printed: a bad file shows one per input.
class SilentBoxes : public platform::MessageBoxService {
 public:
  int Show(const platform::MessageBoxRequest&) override { return platform::IDOK; }
};

std::vector<uint8_t> WrapBody(const uint8_t* body, size_t size) {
  fileimage::CFileImageMaker out;
  out.WriteString("KV2");  // the signature and the unread fourth byte
  out.WriteInt(0);
  out.WriteInt(static_cast<int32_t>(size));
  auto* compressor = static_cast<ICompressor*>(CreateZlibObject(kGuidZlibCompressorFast));
  IMemory* packed = compressor ? compressor->Compress(body, size) : nullptr;
  std::vector<uint8_t> bytes;
  if (packed) {
    const uint8_t* p = static_cast<const uint8_t*>(packed->GetPtr());
    bytes.assign(p, p + packed->GetSize());
    packed->Release();
  }
  if (compressor) compressor->Release();
  out.WriteInt(static_cast<int32_t>(bytes.size()));
  out.WriteBytes(bytes.data(), static_cast<int64_t>(bytes.size()));
  return out.GetImage();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static SilentBoxes s_boxes;
  static bool s_installed = (platform::SetMessageBoxService(&s_boxes), true);
  (void)s_installed;
  if (size == 0) return 0;
  std::vector<uint8_t> image =
      (data[0] & 1) ? WrapBody(data + 1, size - 1) : std::vector<uint8_t>(data + 1, data + size);
  halm3vm::CZubFile program;
  program.LoadImage(image.data(), image.size(), "fuzz.zub");
  return 0;
}
