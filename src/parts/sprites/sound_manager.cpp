// The parts engine's sound manager and its sounds: it configures the sound engine's channel sets 2
// (FLAT sounds and the scenes' timed sounds) and 3 (part state sounds) and plays on them, reached
// through the main system by GUID.
#include "parts/sprites/sound_manager.h"

#include <utility>

#include "iface/component_registry.h"
#include "iface/sound_channel_sets.h"

namespace partsengine {

namespace {

constexpr int32_t kMinimumIntervalMs = 50;

ISoundChannelSets* ChannelSets() { return Lookup<ISoundChannelSets>(GetMainSystem()).get(); }

}  // namespace

/* ===== CSound ===== */

CSound::CSound(int32_t set, std::string name) : m_set(set), m_name(std::move(name)) {}

CSound::CSound(int32_t set, const void* data, int32_t size)
    : m_set(set), m_data(data), m_size(size) {}

int CSound::Release() {
  if (--m_refCount > 0) return m_refCount;
  delete this;
  return 0;
}

bool CSound::Play() {
  ISoundChannelSets* sets = ChannelSets();
  if (!sets) return false;
  if (m_data) return sets->PlayMemory(m_set, m_data, m_size, 0);
  return sets->PlayByName(m_set, m_name.c_str());
}

/* ===== CSoundManager ===== */

CSoundManager::CSoundManager() = default;

// The sound engine may already be gone at teardown; then its channels went with it.
CSoundManager::~CSoundManager() { StopAll(); }

void CSoundManager::StopAll() {
  if (ISoundChannelSets* sets = ChannelSets()) {
    sets->ReleaseChannels(kFlatSet);
    sets->ReleaseChannels(kPartsSet);
  }
}

void CSoundManager::SetupChannelSets() {
  ISoundChannelSets* sets = ChannelSets();
  if (!sets) return;
  sets->SetOptions(kFlatSet, kMinimumIntervalMs, true);
  sets->SetOptions(kPartsSet, kMinimumIntervalMs, true);
}

bool CSoundManager::Play(int32_t set, const std::string& name) {
  if (name.empty()) return false;
  ISoundChannelSets* sets = ChannelSets();
  return sets && sets->PlayByName(set, name.c_str());
}

CSound* CSoundManager::CreateSound(const std::string& name) { return new CSound(kPartsSet, name); }

CSound* CSoundManager::CreateMemorySound(const void* data, int32_t size) {
  return new CSound(kFlatSet, data, size);
}

}  // namespace partsengine
