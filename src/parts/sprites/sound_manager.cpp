// The parts engine's sound manager: it configures the sound engine's channel sets 2 (FLAT sounds
// and the scenes' timed sounds) and 3 (part state sounds) and plays on them, reached through the
// main system by GUID.
#include "iface/component_registry.h"
#include "iface/sound_channel_sets.h"
#include "parts/sprites/engine_objects.h"

namespace partsengine {

namespace {

constexpr int32_t kMinimumIntervalMs = 50;

ISoundChannelSets* ChannelSets() {
  IMainSystem* mainSystem = GetMainSystem();
  return mainSystem
             ? static_cast<ISoundChannelSets*>(mainSystem->GetInterface(kGuidSoundChannelSets))
             : nullptr;
}

}  // namespace

CSoundManager::CSoundManager() = default;

// The sound engine may already be gone at teardown; then its channels went with it.
CSoundManager::~CSoundManager() {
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

}  // namespace partsengine
