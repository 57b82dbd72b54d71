// One-shot zlib deflate into a new IMemory and inflate into a caller-sized buffer.
#include "platform/compression.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

namespace pembry {

/* ===== CZlibCompressor ===== */

int CZlibCompressor::AddRef() { return ++m_count; }

int CZlibCompressor::Release() {
  if (--m_count > 0) return m_count;
  delete this;
  return 0;
}

IMemory* CZlibCompressor::Compress(const void* input, size_t inputSize) {
  if (!input && inputSize != 0) return nullptr;
  // The buffer of 2n + 1,024 bytes holds the stream of any input at any level, so one deflate
  // call always finishes; it must fit the buffer's int size.
  const uint64_t capacity = uint64_t(inputSize) * 2 + 1024;
  if (inputSize > UINT_MAX || capacity > uint64_t(INT_MAX)) return nullptr;

  z_stream stream{};
  if (deflateInit2(&stream, m_level, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return nullptr;
  IMemory* memory = new (std::nothrow) common::CIMemory();
  if (!memory || !memory->Alloc(int(capacity))) {
    if (memory) memory->Release();
    deflateEnd(&stream);
    return nullptr;
  }
  stream.next_in = static_cast<Bytef*>(const_cast<void*>(input));
  stream.avail_in = uInt(inputSize);
  stream.next_out = static_cast<Bytef*>(memory->GetPtr());
  stream.avail_out = uInt(capacity);
  int result = deflate(&stream, Z_FINISH);
  if (result != Z_STREAM_END || !memory->Realloc(int(stream.total_out))) {
    memory->Release();
    deflateEnd(&stream);
    return nullptr;
  }
  if (deflateEnd(&stream) != Z_OK) {
    memory->Release();
    return nullptr;
  }
  return memory;
}

/* ===== CZlibDecompressor ===== */

int CZlibDecompressor::AddRef() { return ++m_count; }

int CZlibDecompressor::Release() {
  if (--m_count > 0) return m_count;
  delete this;
  return 0;
}

bool CZlibDecompressor::Decompress(void* output, size_t outputSize, const void* input,
                                   size_t inputSize) {
  return Inflate(output, outputSize, input, inputSize, nullptr);
}

bool CZlibDecompressor::DecompressExact(void* output, size_t outputSize, const void* input,
                                        size_t inputSize) {
  size_t written = 0;
  return Inflate(output, outputSize, input, inputSize, &written) && written == outputSize;
}

bool CZlibDecompressor::Inflate(void* output, size_t outputSize, const void* input,
                                size_t inputSize, size_t* written) {
  if ((!output && outputSize != 0) || (!input && inputSize != 0)) return false;
  if (outputSize > UINT_MAX || inputSize > UINT_MAX) return false;
  // zlib refuses a null output even when no room is asked for; an empty stream still needs one.
  Bytef spare = 0;
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) return false;
  stream.next_in = static_cast<Bytef*>(const_cast<void*>(input));
  stream.avail_in = uInt(inputSize);
  stream.next_out = output ? static_cast<Bytef*>(output) : &spare;
  stream.avail_out = uInt(outputSize);
  int result = inflate(&stream, Z_FINISH);
  if (written) *written = size_t(stream.total_out);
  int ended = inflateEnd(&stream);
  return result == Z_STREAM_END && ended == Z_OK;
}

}  // namespace pembry

/* ===== Factory ===== */

IInterface* CreateZlibObject(const GUID& guid) {
  if (guid == kGuidZlibDecompressor) return CreateZlibDecompressor();
  struct Level {
    const GUID& guid;
    int level;
  };
  static const Level kLevels[] = {
      {kGuidZlibCompressorDefault, Z_DEFAULT_COMPRESSION},
      {kGuidZlibCompressorFast, Z_BEST_SPEED},
      {kGuidZlibCompressorBest, Z_BEST_COMPRESSION},
      {kGuidZlibCompressorStored, Z_NO_COMPRESSION},
  };
  for (const Level& entry : kLevels)
    if (guid == entry.guid) return new (std::nothrow) pembry::CZlibCompressor(entry.level);
  return nullptr;
}

IDecompressor* CreateZlibDecompressor() { return new (std::nothrow) pembry::CZlibDecompressor(); }

/* ===== Inflating into a growing buffer ===== */

namespace {

// The first block of a growing buffer; each growth doubles it, up to the size asked for.
constexpr size_t kFirstInflateBlock = size_t(64) << 10;

// Whether the stream, its output full, ends without a further byte of data.
bool EndsHere(z_stream& stream) {
  Bytef spare = 0;
  stream.next_out = &spare;
  stream.avail_out = 1;
  return inflate(&stream, Z_FINISH) == Z_STREAM_END && stream.avail_out == 1;
}

InflateResult InflateStream(z_stream& stream, size_t size, MallocBytes& buffer) {
  size_t capacity = 0;
  for (;;) {
    const size_t written = size_t(stream.total_out);
    if (written == capacity) {
      if (capacity == size)
        return EndsHere(stream) ? InflateResult::kDone : InflateResult::kBadStream;
      const size_t grown = std::min(size, std::max(capacity * 2, kFirstInflateBlock));
      void* moved = std::realloc(buffer.get(), grown);
      if (!moved) return InflateResult::kNoMemory;
      (void)buffer.release();
      buffer.reset(static_cast<uint8_t*>(moved));
      capacity = grown;
    }
    stream.next_out = buffer.get() + written;
    stream.avail_out = uInt(std::min<size_t>(capacity - written, UINT_MAX));
    const int result = inflate(&stream, Z_NO_FLUSH);
    if (result == Z_STREAM_END) return InflateResult::kDone;
    // Damaged data, or no progress with room to write: the input ended inside the stream.
    if (result != Z_OK)
      return result == Z_MEM_ERROR ? InflateResult::kNoMemory : InflateResult::kBadStream;
  }
}

}  // namespace

InflateResult InflateZeroFilled(const void* input, size_t inputSize, size_t size,
                                MallocBytes& out) {
  if ((!input && inputSize != 0) || inputSize > UINT_MAX) return InflateResult::kBadStream;
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) return InflateResult::kNoMemory;
  stream.next_in = static_cast<Bytef*>(const_cast<void*>(input));
  stream.avail_in = uInt(inputSize);
  MallocBytes buffer;
  InflateResult result = InflateStream(stream, size, buffer);
  const size_t written = size_t(stream.total_out);
  inflateEnd(&stream);
  if (result != InflateResult::kDone) return result;
  if (written < size || !buffer) {  // the zero tail; realloc(null, n) allocates
    void* whole = std::realloc(buffer.get(), std::max<size_t>(size, 1));
    if (!whole) return InflateResult::kNoMemory;
    (void)buffer.release();
    buffer.reset(static_cast<uint8_t*>(whole));
    std::memset(buffer.get() + written, 0, size - written);
  }
  out = std::move(buffer);
  return InflateResult::kDone;
}
