// MOT motion files: one skeletal motion, a pose per bone and frame, read into per-bone tracks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine3d/model/sqt.h"

namespace fileimage {
class CFileImageAnalyser;
}

namespace murlengine {

/* The file, all integers signed 32-bit and floats IEEE single, little-endian:
     "MOT" NUL | version (0) | frame count | bone count (0 or less: no bones, a valid file)
   then per bone:
     name NUL-terminated | id | parent id (-1 for a root) | frame count frame records
   and per frame record (44 bytes):
     position x, y, z (times the position scale) | rotation w, x, y, z | 16 bytes not read */
namespace motfile {
inline constexpr char kTag[] = "MOT";
inline constexpr int32_t kVersion = 0;
inline constexpr int64_t kFrameBytes = 44;
inline constexpr int64_t kSkippedFrameBytes = 16;
// The smallest bone record without its frames: an empty name's NUL, the id and the parent id.
inline constexpr int64_t kBoneHeadBytes = 1 + 4 + 4;
inline constexpr float kPositionScale = 0.0254f;
}  // namespace motfile

class CMOTTrack {
 public:
  std::string m_name;
  int32_t m_id = -1;
  int32_t m_parentId = -1;
  std::vector<CSQT> m_frames;  // one a frame
};

/* The reader, alive for one load. Every count is checked against the bytes that remain before
   anything is sized for it, so a file can never make the reader allocate more than it holds. A
   failure leaves what was read so far; the caller drops the whole object. */
class CMOTData {
 public:
  CMOTData() = default;
  virtual ~CMOTData() = default;

  // The header, the frame count and the bones. False for any fault; only a version the reader
  // does not know is reported.
  bool Load(const void* data, size_t size);
  bool ReadHeader(fileimage::CFileImageAnalyser& in);
  bool ReadBones(fileimage::CFileImageAnalyser& in);
  // A copy of the track's name; empty outside the tracks.
  std::string GetTrackName(int32_t index) const;

  float m_positionScale = motfile::kPositionScale;
  int32_t m_version = -1;  // until the header is read
  int32_t m_frameCount = 0;
  std::vector<CMOTTrack> m_tracks;
};

}  // namespace murlengine
