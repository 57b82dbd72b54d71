// CMotionSound and CMotionSoundList: timed sounds of a scene's motion.
#include "parts/core/motion_sound_list.h"

#include "parts/sprites/sound_manager.h"

namespace partsengine {

// Turns sound key frames into one-shot sounds: Build or Rebuild fills the list, and later Fire
// calls hand the motion clock to its entries, each of which decides whether to play.
CMotionSound::CMotionSound(const CMotionKeyFrame<std::string>& key, int32_t time)
    : m_name(key.m_valueBegin), m_time(time) {
  if (!m_name.empty()) m_sound = new CSound(CSoundManager::kFlatSet, m_name);
}

CMotionSound::~CMotionSound() {
  if (m_sound) m_sound->Release();
}

void CMotionSound::Fire(int32_t time) {
  // When the clock jumps from 90 to 300, entries due at 100 and 250 both play in that call.
  if (m_played || m_time > time) return;
  if (!m_sound || m_sound->Play()) m_played = true;
}

void CMotionSoundList::Build(const CMotionDataList<std::string>& keys) {
  m_sounds.clear();
  for (const auto& key : keys.GetFrames())
    m_sounds.push_back(std::make_unique<CMotionSound>(key, key.m_timing.m_begin));
}

void CMotionSoundList::Rebuild(int32_t time, const CMotionDataList<std::string>& keys) {
  m_sounds.clear();
  // With time 500, a key beginning at 500 is kept and one at 499 is dropped.
  for (const auto& key : keys.GetFrames())
    if (key.m_timing.m_begin >= time)
      m_sounds.push_back(std::make_unique<CMotionSound>(key, key.m_timing.m_begin));
}

void CMotionSoundList::Fire(int32_t time) {
  for (const auto& sound : m_sounds) sound->Fire(time);
}

}  // namespace partsengine
