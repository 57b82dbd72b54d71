// The FLAT harness: a whole file read into FLAT data with the picture decoder of the picture
// harnesses; what reads is then asked everything the players ask of it. The first byte picks
// the form: even, the rest is the file; odd, the harness packs the body of each "MTLC" chunk
// (files from version 4 hold it packed), so the fuzzer reaches the timelines behind the stream.
#include <cstring>
#include <string>
#include <vector>

#include "harness/cg_decoder.h"
#include "harness/harness.h"
#include "parts/sprites/flat/flat_data.h"
#include "support/parts/fake_parts.h"
#include "support/zpk_writer.h"

namespace omrfuzz {

namespace {

uint32_t ReadU32(const uint8_t* p) {
  uint32_t value = 0;
  std::memcpy(&value, p, 4);
  return value;
}

void PutU32(std::vector<uint8_t>& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(value >> (8 * i)));
}

// The file with each whole "MTLC" body replaced by {its size, its zlib stream}; what does not
// form a chunk is copied as it is.
std::vector<uint8_t> PackTimeLines(const uint8_t* data, size_t size) {
  std::vector<uint8_t> out;
  size_t at = 0;
  while (size - at >= 8) {
    const uint32_t length = ReadU32(data + at + 4);
    if (length > size - at - 8) break;
    const uint8_t* body = data + at + 8;
    if (std::memcmp(data + at, "MTLC", 4) == 0) {
      const std::vector<uint8_t> packed = omrtest::ZlibPack({body, length});
      out.insert(out.end(), data + at, data + at + 4);
      PutU32(out, uint32_t(packed.size() + 4));
      PutU32(out, length);
      out.insert(out.end(), packed.begin(), packed.end());
    } else {
      out.insert(out.end(), data + at, body + length);
    }
    at += 8 + size_t(length);
  }
  out.insert(out.end(), data + at, data + size);
  return out;
}

void AskEverything(partsengine::CFlatData& flat) {
  flat.GetInfoText();
  std::vector<std::string> names;
  flat.GetCGNames(names);
  int32_t width = 0, height = 0;
  for (const auto& name : names) {
    flat.GetImageSize(name, width, height);
    flat.IsMipmapped(flat.FindImage(name));
  }
  flat.GetSoundNames(names);
  flat.FindLabelFrame("label");
  if (auto* root = flat.GetRootTimeLine()) {
    root->CountZ(flat);
    for (const auto& layer : root->m_layers) {
      flat.GetImageSize(layer->m_libraryName, width, height);
      flat.FindTimeLine(layer->m_libraryName);
      layer->GetGraphicKey(0);
    }
  }
}

}  // namespace

std::vector<uint8_t> FlatInput(bool packedByHarness, const std::vector<uint8_t>& file) {
  std::vector<uint8_t> input{uint8_t(packedByHarness ? 1 : 0)};
  input.insert(input.end(), file.begin(), file.end());
  return input;
}

std::vector<uint8_t> FlatFileOf(const std::vector<uint8_t>& input) {
  if (input.empty()) return {};
  return (input[0] & 1) ? PackTimeLines(input.data() + 1, input.size() - 1)
                        : std::vector<uint8_t>(input.begin() + 1, input.end());
}

int RunFlat(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  std::vector<uint8_t> file = FlatFileOf(std::vector<uint8_t>(data, data + size));
  omrtest::FakePartsHost host;
  host.m_decoder = CGDecoder();
  auto* flat = new partsengine::CFlatData();
  if (flat->Read(file.data(), int64_t(file.size()))) AskEverything(*flat);
  flat->Release();
  return 0;
}

}  // namespace omrfuzz
