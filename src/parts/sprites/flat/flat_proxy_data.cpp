// The replacement lists of a FLAT sprite.
#include "parts/sprites/flat/flat_proxy_data.h"

#include "iface/surface.h"
#include "parts/sprites/flat/flat_data.h"
#include "parts/sprites/sound_manager.h"
#include "parts/sprites/sprite_engine_port.h"

namespace partsengine {

namespace {

// Gives back the pair's one reference and nulls the pointer, so dropping the same pair twice
// releases once. The name is left alone.
void Drop(CFlatProxyData::CGPair& pair) {
  if (pair.m_surface) pair.m_surface->Release();
  pair.m_surface = nullptr;
}

void Drop(CFlatProxyData::SoundPair& pair) {
  if (pair.m_sound) pair.m_sound->Release();
  pair.m_sound = nullptr;
}

template <typename Map>
void Erase(Map& map, const std::string& name) {
  auto at = map.find(NormaliseFlatName(name));
  if (at == map.end()) return;
  // The pair has no destructor that releases, so the reference must be given back before the entry
  // goes; erasing alone would leak it.
  Drop(at->second);
  map.erase(at);
}

template <typename Map>
void EraseAll(Map& map) {
  for (auto& [name, pair] : map) Drop(pair);
  map.clear();
}

}  // namespace

CFlatProxyData::CFlatProxyData(IPartsSpriteEngine* engine, ISurface* emptySurface)
    : m_engine(engine) {
  // No reference is taken here and none is released in the destructor, so the caller keeps this
  // surface alive while lookups can return it.
  m_empty.m_surface = emptySurface;
}

CFlatProxyData::~CFlatProxyData() {
  ClearCGPairs();
  ClearSoundPairs();
}

void CFlatProxyData::SetCGPair(const std::string& flatName, const std::string& cgName) {
  CGPair pair{cgName, m_engine ? m_engine->LoadCGSurface(cgName) : nullptr};
  // A new name gets an empty slot whose null pointer makes Drop do nothing; an existing one gives
  // up its old surface. The plain copy then hands the loaded reference to the slot, since the
  // local pair releases nothing.
  CGPair& slot = m_cgPairs[NormaliseFlatName(flatName)];
  Drop(slot);
  slot = pair;
}

bool CFlatProxyData::HasCGPair(const std::string& name) const {
  return m_cgPairs.count(NormaliseFlatName(name)) != 0;
}

const CFlatProxyData::CGPair& CFlatProxyData::FindCGPair(const std::string& name) const {
  auto at = m_cgPairs.find(NormaliseFlatName(name));
  // A missing name yields the empty surface here, but null from FindCGSurface.
  return at != m_cgPairs.end() ? at->second : m_empty;
}

ISurface* CFlatProxyData::FindCGSurface(const std::string& name) const {
  auto at = m_cgPairs.find(NormaliseFlatName(name));
  return at != m_cgPairs.end() ? at->second.m_surface : nullptr;
}

void CFlatProxyData::GetCGSize(const std::string& name, int32_t& width, int32_t& height) const {
  ISurface* surface = FindCGSurface(name);
  // Also taken when the pair exists but its CG did not load, so callers set both outputs
  // beforehand.
  if (!surface) return;
  width = surface->GetWidth();
  height = surface->GetHeight();
}

void CFlatProxyData::RemoveCGPair(const std::string& name) { Erase(m_cgPairs, name); }

void CFlatProxyData::ClearCGPairs() { EraseAll(m_cgPairs); }

void CFlatProxyData::SetSoundPair(const std::string& flatName, const std::string& soundName) {
  SoundPair pair{soundName, new CSound(CSoundManager::kFlatSet, soundName)};
  SoundPair& slot = m_soundPairs[NormaliseFlatName(flatName)];
  Drop(slot);
  slot = pair;
}

std::string CFlatProxyData::GetSoundPairName(const std::string& name) const {
  auto at = m_soundPairs.find(NormaliseFlatName(name));
  return at != m_soundPairs.end() ? at->second.m_soundName : std::string();
}

CSound* CFlatProxyData::FindSoundPair(const std::string& name) const {
  auto at = m_soundPairs.find(NormaliseFlatName(name));
  // The pointer is lent without AddRef: replacing, removing or clearing the pair releases the
  // map's reference to it.
  return at != m_soundPairs.end() ? at->second.m_sound : nullptr;
}

void CFlatProxyData::RemoveSoundPair(const std::string& name) { Erase(m_soundPairs, name); }

void CFlatProxyData::ClearSoundPairs() { EraseAll(m_soundPairs); }

}  // namespace partsengine
