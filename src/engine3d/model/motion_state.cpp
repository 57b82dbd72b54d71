// Motion playback state.
#include "engine3d/model/motion_state.h"

namespace murlengine {

void CMotionState::Advance(float framesPerSecond, int32_t elapsedMs) {
  if (m_mode == 0) return;
  m_frame += float(elapsedMs) * framesPerSecond * 0.001f;
  if (m_mode == 2) {
    if (m_loopStart == m_loopEnd) {
      m_frame = m_loopStart;
    } else {
      const float length = m_loopEnd - m_loopStart;
      for (int i = 0; i < kMaxWraps && m_frame >= m_loopEnd; ++i) m_frame -= length;
    }
  }
  if (m_frame < m_start) m_frame = m_start;
  if (m_frame > m_end) m_frame = m_end;
  if (m_mode == 1 && m_frame >= m_end) m_mode = 0;
}

void CMotionState::Save(fileimage::CFileImageMaker& out) const {
  out.WriteInt(m_mode);
  out.WriteFloat(m_frame);
  out.WriteFloat(m_start);
  out.WriteFloat(m_end);
  out.WriteFloat(m_loopStart);
  out.WriteFloat(m_loopEnd);
}

bool CMotionState::Load(fileimage::CFileImageAnalyser& in) {
  CMotionState read;
  if (!in.ReadInt(read.m_mode) || !in.ReadFloat(read.m_frame) || !in.ReadFloat(read.m_start) ||
      !in.ReadFloat(read.m_end) || !in.ReadFloat(read.m_loopStart) || !in.ReadFloat(read.m_loopEnd))
    return false;
  *this = read;
  return true;
}

}  // namespace murlengine
