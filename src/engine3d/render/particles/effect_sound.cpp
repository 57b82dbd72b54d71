// The effect view's sound: started on its channel set whenever the frame did not move forward.
#include "engine3d/core/resource_manager.h"
#include "engine3d/render/particles/particle_effect_view.h"
#include "iface/sound_channel_sets.h"
#include "platform/memory.h"

namespace murlengine {

int32_t CParticleEffectView::SoundStartMs(float frame) {
  const float ms = frame * 1000.0f * 0.033333335f;
  // A NaN, negative or huge frame would overflow the conversion.
  if (!(ms > 0.0f)) return 0;
  if (ms >= 2147483647.0f) return 2147483647;
  return int32_t(ms);
}

void CParticleEffectView::PlaySound(float frame, int32_t mode) {
  if (!m_sound || mode == 0) return;
  const float previous = m_lastSoundFrame;
  m_lastSoundFrame = frame;
  if (frame > previous) return;
  ISoundChannelSets* sets = m_resources ? m_resources->GetSoundChannelSets() : nullptr;
  if (!sets) return;
  sets->SetOptions(kSoundSet, 200, true);
  sets->PlayMemory(kSoundSet, m_sound->GetPtr(), m_sound->GetSize(), SoundStartMs(frame));
}

}  // namespace murlengine
