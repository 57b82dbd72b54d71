// CDCFDecoder: DCF difference pictures, a picture of their own whose flagged 16 × 16 blocks are
// taken from a base CG loaded by name.
//
// File layout (integers 32-bit little-endian; three chunks in this order, anything after the
// third is ignored). Each chunk is a 4-byte tag, an int32 body size (at least 1) and the body:
//   "dcf "  version (1), width, height, bits per pixel (read, unused), name length n (at least
//           1), then the n bytes of the base CG's name, scrambled (data/dcf_scramble.h);
//   "dfdl"  unpacked length L (uint32, top bit clear, not 0), then size - 4 bytes of one zlib
//           stream inflating to L bytes: an int32 flag count (at least 1) and that many flag
//           bytes, one per 16 × 16 block in row order; non-zero takes the block from the base;
//   "dcgd"  a whole picture file in any format the image decoder reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "iface/decode_cg.h"
#include "iface/surface.h"

namespace cgmanager {

// The parts of a DCF file; the picture points into the file's bytes.
struct DCFParts {
  int32_t version = 0;
  int32_t width = 0;
  int32_t height = 0;
  int32_t bitsPerPixel = 0;
  std::string baseName;        // unscrambled
  std::vector<uint8_t> flags;  // one byte a block
  const uint8_t* picture = nullptr;
  size_t pictureSize = 0;
};

// Loads a CG by name with a reference for the caller; null when there is none. heldBytes is what
// the DCF picture waiting for this base holds meanwhile.
using BaseLoader = std::function<ISurface*(const std::string& name, uint64_t heldBytes)>;

class CDCFDecoder {
 public:
  // Block side in pixels.
  static constexpr int32_t kBlock = 16;

  // Reads the three chunks; false for any check that fails (see the layout above).
  static bool ReadParts(const uint8_t* data, size_t size, DCFParts& parts);

  // The composed picture with one reference for the caller, or null. The base is asked for
  // only once the picture itself decodes.
  static ISurface* Decode(const uint8_t* data, size_t size, IDecodeCG* decoder,
                          const BaseLoader& loadBase);

  // Copies the flagged blocks of the base into the picture; false when the sizes, flags or
  // flag count do not fit together (nothing is copied then).
  static bool Compose(ISurface* picture, ISurface* base, const std::vector<uint8_t>& flags);
};

}  // namespace cgmanager
