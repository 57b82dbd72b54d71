// CDCFDecoder: the chunk reader, the inflation of the block flags and the composition over the
// base picture.
#include "graphics/dcf_decoder.h"

#include <cstring>
#include <new>

#include "data/dcf_scramble.h"
#include "graphics/cg_cache.h"
#include "platform/compression.h"
#include "platform/file_image.h"

namespace cgmanager {

namespace {

using fileimage::CFileImageAnalyser;

// zlib cannot expand data by more than about 1032 to 1: a longer unpacked length cannot come
// from the stream, so it is refused before anything is allocated.
constexpr uint64_t kMaxInflateRatio = 1032;

// One chunk: the tag must match and the body (size at least 1) must lie inside the data.
bool ReadChunk(CFileImageAnalyser& in, const char* tag, const uint8_t*& body, size_t& bodySize) {
  char found[4];
  int32_t size = 0;
  // The tests run left to right, so the size is read only after the tag has matched. A failure can
  // leave the reader part-way through the chunk; the caller has to give up then, not try another
  // tag.
  if (!in.ReadBytes(found, 4) || std::memcmp(found, tag, 4) != 0 || !in.ReadInt(size) || size < 1 ||
      uint64_t(size) > in.GetRemaining())
    return false;
  // Points into the caller's data; nothing is copied.
  body = in.GetPosition();
  bodySize = size_t(size);
  return in.Skip(size);
}

// Reads through its own reader over the body, so no field can run on into the next chunk. On
// failure parts may be partly filled.
bool ReadHeader(const uint8_t* body, size_t size, DCFParts& parts) {
  CFileImageAnalyser in(body, size);
  int32_t nameLength = 0;
  if (!in.ReadInt(parts.version) || parts.version != 1 || !in.ReadInt(parts.width) ||
      !in.ReadInt(parts.height) || !in.ReadInt(parts.bitsPerPixel) || !in.ReadInt(nameLength) ||
      nameLength < 1 || uint64_t(nameLength) > in.GetRemaining())
    return false;
  const uint8_t* name = in.GetPosition();
  parts.baseName.resize(size_t(nameLength));
  for (size_t i = 0; i < size_t(nameLength); ++i)
    parts.baseName[i] = char(dcffile::UnscrambleNameByte(name[i]));
  return true;
}

// Inflates the body into a temporary buffer, then copies out the flags that follow the count.
bool ReadFlags(const uint8_t* body, size_t size, std::vector<uint8_t>& flags) {
  CFileImageAnalyser in(body, size);
  uint32_t unpacked = 0;
  if (!in.ReadUInt(unpacked) || unpacked == 0 || (unpacked & 0x80000000u) != 0) return false;
  const size_t packed = in.GetRemaining();
  // With 10 packed bytes, for example, at most 10320 unpacked bytes are accepted; with none left,
  // any length is refused.
  if (uint64_t(unpacked) > kMaxInflateRatio * packed) return false;
  IDecompressor* zlib = CreateZlibDecompressor();
  if (!zlib) return false;
  std::vector<uint8_t> data;
  bool ok = true;
  try {
    data.resize(unpacked);
  } catch (const std::bad_alloc&) {
    // Caught here so that the decompressor is still released below; the failed flag also skips the
    // decompression.
    ok = false;
  }
  ok = ok && zlib->Decompress(data.data(), data.size(), in.GetPosition(), packed);
  zlib->Release();
  if (!ok) return false;
  CFileImageAnalyser flagImage(data.data(), data.size());
  int32_t count = 0;
  // Bytes after the counted flags are tolerated: 104 unpacked bytes can hold a count of up to 100.
  if (!flagImage.ReadInt(count) || count < 1 || uint64_t(count) > flagImage.GetRemaining())
    return false;
  flags.assign(flagImage.GetPosition(), flagImage.GetPosition() + count);
  return true;
}

}  // namespace

// The order of the calls is the order of the chunks, since the reader only moves forward.
// parts.picture borrows from data, which must therefore outlive its use.
bool CDCFDecoder::ReadParts(const uint8_t* data, size_t size, DCFParts& parts) {
  CFileImageAnalyser in(data, size);
  const uint8_t* body = nullptr;
  size_t bodySize = 0;
  if (!ReadChunk(in, "dcf ", body, bodySize) || !ReadHeader(body, bodySize, parts)) return false;
  if (!ReadChunk(in, "dfdl", body, bodySize) || !ReadFlags(body, bodySize, parts.flags))
    return false;
  if (!ReadChunk(in, "dcgd", body, bodySize)) return false;
  parts.picture = body;
  parts.pictureSize = bodySize;
  return true;
}

bool CDCFDecoder::Compose(ISurface* picture, ISurface* base, const std::vector<uint8_t>& flags) {
  const int32_t width = picture->GetWidth();
  const int32_t height = picture->GetHeight();
  // The lower bound matters beside the remainder test: a width of 0 or -16 also leaves remainder
  // 0.
  if (width < kBlock || height < kBlock || width % kBlock != 0 || height % kBlock != 0 ||
      base->GetWidth() != width || base->GetHeight() != height ||
      picture->HasPixel() != base->HasPixel() || picture->HasAlpha() != base->HasAlpha() ||
      picture->GetBitsPerPixel() != 32 || base->GetBitsPerPixel() != 32)
    return false;
  const int32_t columns = width / kBlock;
  const int32_t rows = height / kBlock;
  // A 640 × 480 picture has 40 columns and 30 rows, so exactly 1200 flags are required. This keeps
  // the index in the loop in range.
  if (flags.size() != size_t(columns) * size_t(rows)) return false;
  for (int32_t by = 0; by < rows; ++by) {
    for (int32_t bx = 0; bx < columns; ++bx) {
      // A zero flag keeps the picture's own block. With 40 columns, flag 42 is column 2 of row 1:
      // x 32 to 47, y 16 to 31.
      if (flags[size_t(by) * size_t(columns) + size_t(bx)] == 0) continue;
      // Copied line by line, 64 bytes each, because the two surfaces may have different pitches.
      for (int32_t y = by * kBlock; y < (by + 1) * kBlock; ++y)
        std::memcpy(picture->GetPixelAddress(bx * kBlock, y), base->GetPixelAddress(bx * kBlock, y),
                    size_t(kBlock) * 4);
    }
  }
  return true;
}

ISurface* CDCFDecoder::Decode(const uint8_t* data, size_t size, IDecodeCG* decoder,
                              const BaseLoader& loadBase) {
  DCFParts parts;
  // The image decoder takes an int32_t length, so a larger picture chunk is refused before the
  // narrowing cast.
  if (!decoder || !ReadParts(data, size, parts) || parts.pictureSize > size_t(INT32_MAX))
    return nullptr;
  ISurface* picture = decoder->Decode(parts.picture, int32_t(parts.pictureSize));
  if (!picture) return nullptr;
  // An empty loader counts as a missing base, and without a base the whole decode fails.
  ISurface* base = loadBase ? loadBase(parts.baseName, CCGCache::SizeOf(picture)) : nullptr;
  const bool composed = base && Compose(picture, base, parts.flags);
  // The blocks have been copied by now, so the base's reference is dropped whether or not
  // composing worked.
  if (base) base->Release();
  if (composed) return picture;
  picture->Release();
  return nullptr;
}

}  // namespace cgmanager
