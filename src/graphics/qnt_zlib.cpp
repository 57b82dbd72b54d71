// zlib calls of the QNT decoder and encoder.
#include "graphics/qnt_zlib.h"

#include <zlib.h>

#include <limits>

namespace qnt {

namespace {
// Inflates and deflates whole buffers in single zlib calls, with sizes checked before they reach
// zlib. A caller can ask CanInflateTo before allocating for InflatePlanes, and DeflateBound for
// the room to give DeflatePlanes. zlib counts bytes in uInt, so this limit keeps the 64-bit sizes
// from being cut when they are narrowed.
constexpr int64_t kMaxZlibSize = std::numeric_limits<uInt>::max();
constexpr int64_t kMaxInflateRatio = 1032;
}  // namespace

bool CanInflateTo(int64_t inSize, int64_t outSize) {
  // For 1048576 output bytes, 1016 input bytes are refused (at most 1048512) and 1017 pass.
  // Checking inSize first keeps the product within 64 bits.
  return inSize >= 0 && outSize >= 0 && inSize <= kMaxZlibSize &&
         outSize <= kMaxInflateRatio * inSize;
}

// Without a stream zlib gives a conservative bound, which also covers the settings used in
// DeflatePlanes.
int64_t DeflateBound(int64_t inSize) { return int64_t(deflateBound(nullptr, uLong(inSize))); }

bool InflatePlanes(const uint8_t* in, int64_t inSize, uint8_t* out, int64_t outSize) {
  if (inSize < 0 || outSize < 0 || inSize > kMaxZlibSize || outSize > kMaxZlibSize) return false;
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) return false;
  stream.next_in = const_cast<Bytef*>(in);
  stream.avail_in = uInt(inSize);
  stream.next_out = out;
  stream.avail_out = uInt(outSize);
  const int result = inflate(&stream, Z_FINISH);
  const bool full = stream.avail_out == 0;
  // Runs whatever inflate answered, so the stream's state is freed on failure too.
  const bool ended = inflateEnd(&stream) == Z_OK;
  return result == Z_STREAM_END && full && ended;
}

int64_t DeflatePlanes(const uint8_t* in, int64_t inSize, uint8_t* out, int64_t room) {
  if (inSize < 0 || room < 0 || inSize > kMaxZlibSize || room > kMaxZlibSize) return -1;
  z_stream stream{};
  if (deflateInit2(&stream, 9, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return -1;
  stream.next_in = const_cast<Bytef*>(in);
  stream.avail_in = uInt(inSize);
  stream.next_out = out;
  stream.avail_out = uInt(room);
  // Z_OK after Z_FINISH means the room ran out before the stream ended: the output is cut short.
  const int result = deflate(&stream, Z_FINISH);
  const int64_t size = int64_t(stream.total_out);
  const bool ended = deflateEnd(&stream) == Z_OK;
  return result == Z_STREAM_END && ended ? size : -1;
}

}  // namespace qnt
