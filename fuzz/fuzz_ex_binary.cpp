// libFuzzer target for the binary EX reader. The first byte chooses the form: even, the rest is a
// whole image; odd, the rest is an entry area (count = first byte / 2) that is packed and put
// behind a valid header, so that mutations reach the entries behind the zlib block.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "data/ex_binary_analyser.h"
#include "data/ex_define_data.h"
#include "data/ex_scramble.h"
#include "platform/compression.h"
#include "platform/file_image.h"

namespace {

std::vector<uint8_t> WrapEntries(const uint8_t* area, size_t size, int32_t count) {
  fileimage::CFileImageMaker out;
  out.WriteStringBytes("HEAD");
  out.WriteInt(12);
  out.WriteStringBytes("EXTF");
  out.WriteInt(1);
  out.WriteInt(count);
  out.WriteStringBytes("DATA");
  auto* compressor = static_cast<ICompressor*>(CreateZlibObject(kGuidZlibCompressorFast));
  IMemory* packed = compressor ? compressor->Compress(area, size) : nullptr;
  std::vector<uint8_t> bytes;
  if (packed) {
    const uint8_t* p = static_cast<const uint8_t*>(packed->GetPtr());
    bytes.assign(p, p + packed->GetSize());
    packed->Release();
  }
  if (compressor) compressor->Release();
  for (uint8_t& b : bytes) b = exfile::ScrambleByte(b);
  out.WriteInt(static_cast<int32_t>(bytes.size()));
  out.WriteInt(static_cast<int32_t>(size));
  out.WriteBytes(bytes.data(), static_cast<int64_t>(bytes.size()));
  return out.GetImage();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::vector<uint8_t> image = (data[0] & 1) ? WrapEntries(data + 1, size - 1, data[0] >> 1)
                                             : std::vector<uint8_t>(data + 1, data + size);
  exfile::CDebugOutputWrapper errors;
  exfile::CDefineDataFactory set;
  exfile::CEXBinaryAnalyser analyser(errors);
  analyser.Analyze(image.data(), image.size(), set);
  return 0;
}
