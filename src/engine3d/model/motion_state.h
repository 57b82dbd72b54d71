// The playback state of one motion: mode, frame and the frame bounds, with its 24-byte image.
#pragma once

#include <cstdint>

#include "platform/file_image.h"

namespace murlengine {

/* Image, little-endian, 24 bytes:
     int32 mode (0 stopped, 1 play once, 2 loop), float32 frame, start, end, loop start, loop end
   (the floats as their raw bits). Other modes advance and clamp like 1 but never stop. */
class CMotionState {
 public:
  // A loop wraps back at most this many times in one advance, so that a huge step or a loop of
  // almost no length cannot hold the frame.
  static constexpr int kMaxWraps = 65536;

  CMotionState() = default;
  virtual ~CMotionState() = default;
  CMotionState(const CMotionState&) = default;
  CMotionState& operator=(const CMotionState&) = default;

  // Moves the frame on by elapsed ms at the rate given; nothing while stopped.
  void Advance(int32_t elapsedMs, float framesPerSecond);
  void Clear() { *this = CMotionState(); }
  void Save(fileimage::CFileImageMaker& out) const;
  // False at the first field the image cuts off; the fields before it are taken.
  bool Load(fileimage::CFileImageAnalyser& in);

  int32_t m_mode = 0;
  float m_frame = 0, m_start = 0, m_end = 0, m_loopStart = 0, m_loopEnd = 0;
};

}  // namespace murlengine
