// The IVEX movie file and CIvexHeader, its header block with the seek map.
//
// File (integers little-endian, 32-bit unless noted; each chunk follows the previous directly):
//   0      4   "IVEX"
//   4      4   header size n
//   8      n   header block (below)
//   8 + n      optional "TMNL", u32 size, size bytes (a thumbnail; skipped)
//              "SOND", u32 size, size bytes: a whole WAV or Ogg Vorbis file; 0 = no sound track
//              picture chunks to the end: "IPIC" (intra) or "PPIC" (predicted), u32 size, data
//
// Header block (bytes past the seek map are ignored):
//   0      4   version, must be 3
//   4      2   width (u16)
//   6      2   height (u16)
//   8     64   intra quantiser matrix, row x 8 + column
//   72    64   non-intra quantiser matrix
//   136    4   duration (ms)
//   140    4   seek-map entry count c
//   144  8 c   entries {u32 time (ms), u32 file offset of a picture chunk}
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>

namespace movie {

inline constexpr char kIvexSignature[4] = {'I', 'V', 'E', 'X'};
inline constexpr char kThumbnailTag[4] = {'T', 'M', 'N', 'L'};
inline constexpr char kSoundTag[4] = {'S', 'O', 'N', 'D'};
// Picture tags: the first byte picks intra or predicted, the rest is "PIC".
inline constexpr char kIntraPictureKind = 'I';
inline constexpr char kPredictedPictureKind = 'P';
inline constexpr char kPictureTagRest[3] = {'P', 'I', 'C'};

inline constexpr int kIvexVersion = 3;
inline constexpr size_t kHeaderFixedSize = 144;  // up to the seek-map entries
inline constexpr size_t kSeekEntrySize = 8;

class CIvexHeader {
 public:
  // Parses a header block. False when it is shorter than its fields and seek map; the version is
  // not checked here.
  bool Parse(const uint8_t* block, size_t size);

  // The offset of the entry with the smallest time >= timeMs; 0 when none.
  uint32_t Lookup(int64_t timeMs) const;

  int m_version = 0;
  int m_width = 0;
  int m_height = 0;
  uint8_t m_intraMatrix[64] = {};
  uint8_t m_nonIntraMatrix[64] = {};
  uint32_t m_duration = 0;
  // A time given twice keeps its first entry.
  std::map<uint32_t, uint32_t> m_seekMap;
};

}  // namespace movie
