// The FLAT harness: a whole file read into FLAT data with the picture decoder of the picture
// harnesses; what reads is then asked everything the players ask of it. The first byte picks
// the form: bit 0 clear, the rest is the file; set, the harness packs the body of each "MTLC"
// chunk (files from version 4 hold it packed), so the fuzzer reaches the timelines behind the
// stream. Bit 1 set: a u32 repeat count comes before the file, and the layers of each "MTLC" body
// are repeated that many times before any packing, so that a few bytes stand for a timeline of
// many layers.
#include <algorithm>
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

// At most this many repeats, and repeated layers of at most kMaxRepeatedBytes in one body: eight
// times the reader's layer budget, in a body that still packs in a moment.
constexpr uint32_t kMaxRepeats = uint32_t(1) << 17;
constexpr size_t kMaxRepeatedBytes = size_t(16) << 20;

// The file with each whole "MTLC" body replaced by what body() makes of it; what does not form a
// chunk is copied as it is.
template <typename Body>
std::vector<uint8_t> MapTimeLines(const uint8_t* data, size_t size, Body body) {
  std::vector<uint8_t> out;
  size_t at = 0;
  while (size - at >= 8) {
    const uint32_t length = ReadU32(data + at + 4);
    if (length > size - at - 8) break;
    const uint8_t* start = data + at + 8;
    if (std::memcmp(data + at, "MTLC", 4) == 0) {
      const std::vector<uint8_t> made = body(start, length);
      out.insert(out.end(), data + at, data + at + 4);
      PutU32(out, uint32_t(made.size()));
      out.insert(out.end(), made.begin(), made.end());
    } else {
      out.insert(out.end(), data + at, start + length);
    }
    at += 8 + size_t(length);
  }
  out.insert(out.end(), data + at, data + size);
  return out;
}

// Each body as {its size, its zlib stream}.
std::vector<uint8_t> PackTimeLines(const uint8_t* data, size_t size) {
  return MapTimeLines(data, size, [](const uint8_t* body, uint32_t length) {
    std::vector<uint8_t> out;
    PutU32(out, length);
    const std::vector<uint8_t> packed = omrtest::ZlibPack({body, length});
    out.insert(out.end(), packed.begin(), packed.end());
    return out;
  });
}

// Each body's bytes after its layer count repeated, and the count multiplied (up to INT32_MAX);
// a body without a positive count stays as it is.
std::vector<uint8_t> RepeatLayers(const uint8_t* data, size_t size, uint32_t repeats) {
  return MapTimeLines(data, size, [repeats](const uint8_t* body, uint32_t length) {
    const int32_t count = length >= 4 ? int32_t(ReadU32(body)) : 0;
    if (count <= 0) return std::vector<uint8_t>(body, body + length);
    const size_t layers = length - 4;
    const size_t times = std::min<size_t>(repeats, kMaxRepeatedBytes / std::max<size_t>(layers, 1));
    std::vector<uint8_t> out;
    out.reserve(4 + layers * times);
    PutU32(out, uint32_t(std::min<int64_t>(int64_t(count) * int64_t(times), INT32_MAX)));
    for (size_t i = 0; i < times; ++i) out.insert(out.end(), body + 4, body + length);
    return out;
  });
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

std::vector<uint8_t> FlatInput(bool packedByHarness, const std::vector<uint8_t>& file,
                               uint32_t layerRepeats) {
  std::vector<uint8_t> input{uint8_t((packedByHarness ? 1 : 0) | (layerRepeats > 0 ? 2 : 0))};
  if (layerRepeats > 0) PutU32(input, layerRepeats);
  input.insert(input.end(), file.begin(), file.end());
  return input;
}

std::vector<uint8_t> FlatFileOf(const std::vector<uint8_t>& input) {
  if (input.empty()) return {};
  const uint8_t form = input[0];
  const uint8_t* file = input.data() + 1;
  size_t size = input.size() - 1;
  std::vector<uint8_t> repeated;
  if (form & 2) {
    if (size < 4) return {};
    const uint32_t repeats = std::min(ReadU32(file), kMaxRepeats);
    repeated = RepeatLayers(file + 4, size - 4, repeats);
    file = repeated.data(), size = repeated.size();
  }
  return (form & 1) ? PackTimeLines(file, size) : std::vector<uint8_t>(file, file + size);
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
