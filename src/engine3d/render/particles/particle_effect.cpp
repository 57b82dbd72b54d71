// A particle effect's count, sound and emitter list; the text reader is in effect_reader.cpp.
#include "engine3d/render/particles/particle_effect.h"

#include <climits>
#include <cstdio>
#include <utility>

namespace murlengine {

// Holds the emitters, the loop frames and one reference to a sound, and hands out emitters by
// checked index or by name. Release leads to the destructor at a count of 0, and the destructor
// goes through Clear, so the sound reference is given back there. Inserting raises the revision by
// which a view notices that it is out of date.
CParticleEffect::CParticleEffect(std::string name, std::string filePath)
    : m_name(std::move(name)), m_filePath(std::move(filePath)) {}

CParticleEffect::~CParticleEffect() { Clear(); }

int CParticleEffect::AddRef() { return m_counter.IncrementRef(); }

int CParticleEffect::Release() {
  const int count = m_counter.DecrementRef();
  if (count <= 0) delete this;
  return count <= 0 ? 0 : count;
}

void CParticleEffect::Clear() {
  SetSoundData(nullptr);
  m_emitters.clear();
  m_loopStartFrame = m_loopEndFrame = -1;
}

void CParticleEffect::SetSoundData(IMemory* sound) {
  // The new reference is taken before the old one is given up, so setting the sound already held
  // cannot drop its last reference in between.
  if (sound) sound->AddRef();
  if (m_sound) m_sound->Release();
  m_sound = sound;
}

void CParticleEffect::GetFrameRange(int& start, int& end) {
  int32_t first = INT32_MAX, last = INT32_MIN;
  for (const CEmitter& emitter : m_emitters) {
    int32_t a = 0, b = 0;
    emitter.GetFrameRange(a, b);
    if (a < first) first = a;
    if (b > last) last = b;
  }
  // An extreme no emitter moved (none, or one at the very limit) reads as 0.
  start = first == INT32_MAX ? 0 : first;
  end = last == INT32_MIN ? 0 : last;
}

bool CParticleEffect::GetLoopFrames(int& start, int& end) {
  if (m_loopStartFrame == -1 || m_loopEndFrame == -1) {
    start = end = -1;
    return false;
  }
  start = m_loopStartFrame;
  end = m_loopEndFrame;
  return true;
}

CEmitter* CParticleEffect::GetEmitter(int32_t index) {
  if (index < 0 || size_t(index) >= m_emitters.size()) return nullptr;
  return &m_emitters[size_t(index)];
}

int32_t CParticleEffect::FindEmitter(const std::string& name) {
  for (size_t i = 0; i < m_emitters.size(); ++i)
    if (m_emitters[i].m_name == name) return int32_t(i);
  return -1;
}

bool CParticleEffect::InsertEmitter(int32_t index) {
  if (index < 0 || size_t(index) > m_emitters.size()) return false;
  CEmitter emitter;
  char name[32];
  // The number is the new count, not the index: an insertion at 0 into a list of two makes
  // Object003. After an erase a number can come up again, and FindEmitter then answers the first
  // match.
  std::snprintf(name, sizeof name, "Object%03zu", m_emitters.size() + 1);
  emitter.m_name = name;
  m_emitters.insert(m_emitters.begin() + index, std::move(emitter));
  ++m_revision;
  return true;
}

void CParticleEffect::EraseEmitter(int32_t index) {
  if (index < 0 || size_t(index) >= m_emitters.size()) return;
  for (size_t i = size_t(index); i + 1 < m_emitters.size(); ++i)
    m_emitters[i].Assign(m_emitters[i + 1]);
  m_emitters.pop_back();
}

}  // namespace murlengine
