// One-shot zlib compression and decompression objects, made by interface GUID.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "platform/interface.h"
#include "platform/memory.h"

// Deflates a whole byte range into a new IMemory.
class ICompressor : public IInterface {
 public:
  // A new buffer (one reference, owned by the caller) holding exactly the zlib stream; null
  // when the library cannot start or memory runs out.
  virtual IMemory* Compress(const void* input, size_t inputSize) = 0;
  ~ICompressor() override = default;
};

// Inflates one whole zlib stream into a buffer the caller sized.
class IDecompressor : public IInterface {
 public:
  // True when the input is one complete zlib stream whose data fit in the output; false for
  // anything else (not zlib, damaged, checksum mismatch, output too small). Bytes beyond the
  // data are left untouched.
  virtual bool Decompress(void* output, size_t outputSize, const void* input, size_t inputSize) = 0;
  ~IDecompressor() override = default;
};

// The factory's GUIDs; a compressor's GUID fixes its level.
inline constexpr GUID kGuidZlibDecompressor = MakeGUID("{EDC55CD4-613C-43B9-A515-EC5472F5690C}");
inline constexpr GUID kGuidZlibCompressorDefault =  // level -1
    MakeGUID("{F5AAE46B-53A2-40DF-B6DE-BAD5E407EA57}");
inline constexpr GUID kGuidZlibCompressorFast =  // level 1
    MakeGUID("{E581A213-2231-48E6-890D-7C536605BE7C}");
inline constexpr GUID kGuidZlibCompressorBest =  // level 9
    MakeGUID("{06B99829-AC15-40B4-BB0A-A5A49846A261}");
inline constexpr GUID kGuidZlibCompressorStored =  // level 0
    MakeGUID("{4365362D-691A-4819-BEEF-09AF1FF7EEC6}");

namespace pembry {

// Each call runs its own zlib stream, so one object serves any number of calls. The reference
// count is not locked: share an object across threads only while nobody adds or releases.
class CZlibCompressor : public ICompressor {
 public:
  explicit CZlibCompressor(int level) : m_level(level) {}
  int AddRef() override;
  int Release() override;
  IMemory* Compress(const void* input, size_t inputSize) override;
  int GetLevel() const { return m_level; }

 protected:
  ~CZlibCompressor() override = default;

 private:
  int m_count = 1;
  int m_level;
};

class CZlibDecompressor : public IDecompressor {
 public:
  int AddRef() override;
  int Release() override;
  bool Decompress(void* output, size_t outputSize, const void* input, size_t inputSize) override;
  // As Decompress, but true only when the stream's data are exactly outputSize bytes: a stream
  // that ends early would leave part of the output unwritten.
  bool DecompressExact(void* output, size_t outputSize, const void* input, size_t inputSize);

 protected:
  ~CZlibDecompressor() override = default;

 private:
  // One inflate call; the count of bytes produced goes to written when it is given.
  static bool Inflate(void* output, size_t outputSize, const void* input, size_t inputSize,
                      size_t* written);
  int m_count = 1;
};

}  // namespace pembry

// A new object (one reference, owned by the caller) for one of the five GUIDs above; null for
// any other GUID or when memory runs out. Cast the answer to the interface the GUID names.
IInterface* CreateZlibObject(const GUID& guid);
// A new decompressor with one reference, owned by the caller; null when memory runs out.
IDecompressor* CreateZlibDecompressor();

// Bytes from malloc, given back with free.
struct FreeBytes {
  void operator()(uint8_t* bytes) const { std::free(bytes); }
};
using MallocBytes = std::unique_ptr<uint8_t[], FreeBytes>;

enum class InflateResult { kDone, kBadStream, kNoMemory };

/* Inflates one whole zlib stream into exactly `size` bytes: its data, then zeros up to size; a
 * stream whose data pass size is bad. The buffer grows as the stream inflates (by realloc, which
 * moves a large block's pages rather than copying them), so a stream that fails early never
 * takes the memory its size claimed. `out` is set only when the result is kDone. */
InflateResult InflateZeroFilled(const void* input, size_t inputSize, size_t size, MallocBytes& out);
