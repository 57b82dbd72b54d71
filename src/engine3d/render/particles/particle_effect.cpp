// A particle effect's count and sound.
#include "engine3d/render/particles/particle_effect.h"

#include <utility>

namespace murlengine {

CParticleEffect::CParticleEffect(std::string name, std::string filePath)
    : m_name(std::move(name)), m_filePath(std::move(filePath)) {}

CParticleEffect::~CParticleEffect() { SetSoundData(nullptr); }

int CParticleEffect::AddRef() { return m_counter.IncrementRef(); }

int CParticleEffect::Release() {
  const int count = m_counter.DecrementRef();
  if (count <= 0) delete this;
  return count <= 0 ? 0 : count;
}

bool CParticleEffect::LoadText(const void*, size_t, CResourceManager*) { return false; }

void CParticleEffect::GetFrameRange(int& start, int& end) { start = end = 0; }

bool CParticleEffect::GetLoopFrames(int& start, int& end) {
  start = end = -1;
  return false;
}

void CParticleEffect::SetSoundData(IMemory* sound) {
  if (sound) sound->AddRef();
  if (m_sound) m_sound->Release();
  m_sound = sound;
}

}  // namespace murlengine
