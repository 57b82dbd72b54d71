// libFuzzer target of the PNG reader; the harness is shared with the replay test of kept cases.
// Every chunk carries a CRC that libpng checks before it looks at the chunk, so a plain
// mutation almost never gets past the chunk checks: the custom mutator recomputes the CRC of
// every whole chunk after mutating, and the inputs reach the decoder.
#include <zlib.h>

#include <cstddef>
#include <cstdint>

#include "harness/harness.h"

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

namespace {

constexpr size_t kSignatureSize = 8;

uint32_t ReadBigEndian(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

void WriteBigEndian(uint8_t* p, uint32_t value) {
  p[0] = uint8_t(value >> 24);
  p[1] = uint8_t(value >> 16);
  p[2] = uint8_t(value >> 8);
  p[3] = uint8_t(value);
}

// Each chunk: length (4 bytes), type (4), data (length), CRC of type and data (4). Stops at the
// first chunk that does not fit.
void FixChunkCrcs(uint8_t* data, size_t size) {
  size_t at = kSignatureSize;
  while (at <= size && size - at >= 12) {
    const uint64_t length = ReadBigEndian(data + at);
    if (length > size - at - 12) break;
    const uint8_t* typed = data + at + 4;
    const uLong crc = crc32(crc32(0, nullptr, 0), typed, uInt(length + 4));
    WriteBigEndian(data + at + 8 + length, uint32_t(crc));
    at += 12 + size_t(length);
  }
}

}  // namespace

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize,
                                          unsigned int) {
  size = LLVMFuzzerMutate(data, size, maxSize);
  if (size > kSignatureSize) FixChunkCrcs(data, size);
  return size;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return omrfuzz::RunPng(data, size);
}
