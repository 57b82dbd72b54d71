// Motion playback state.
#include "engine3d/model/motion_state.h"

namespace murlengine {

void CMotionState::Advance(int32_t elapsedMs, float framesPerSecond) {
  if (m_mode == 0) return;
  m_frame += float(elapsedMs) * framesPerSecond * 0.001f;
  if (m_mode == 2) {
    if (m_loopStart == m_loopEnd) {
      m_frame = m_loopStart;
    } else {
      // A loop end below the loop start moves the frame up each time: the bound ends it.
      for (int i = 0; i < kMaxWraps && !(m_frame < m_loopEnd); ++i)
        m_frame = m_frame - m_loopEnd + m_loopStart;
    }
  }
  if (m_frame < m_start)
    m_frame = m_start;
  else if (m_frame > m_end)
    m_frame = m_end;
  if (m_mode == 1 && !(m_frame < m_end)) m_mode = 0;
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
  // The frame goes through as bytes so that any payload, a NaN's too, comes back unchanged.
  return in.ReadInt(m_mode) && in.ReadBytes(&m_frame, sizeof m_frame) && in.ReadFloat(m_start) &&
         in.ReadFloat(m_end) && in.ReadFloat(m_loopStart) && in.ReadFloat(m_loopEnd);
}

}  // namespace murlengine
