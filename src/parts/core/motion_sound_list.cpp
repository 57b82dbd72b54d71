// CMotionSoundList: timed sounds of a scene's motion.
#include "parts/core/motion_sound_list.h"

#include "parts/sprites/engine_objects.h"

namespace partsengine {

void CMotionSoundList::Build(const CMotionDataList<std::string>& keys) {
  m_sounds.clear();
  for (const auto& key : keys.GetFrames())
    m_sounds.push_back(Sound{key.m_valueBegin, key.m_timing.m_begin, false});
}

void CMotionSoundList::Rebuild(int32_t time, const CMotionDataList<std::string>& keys) {
  m_sounds.clear();
  for (const auto& key : keys.GetFrames())
    if (key.m_timing.m_begin >= time)
      m_sounds.push_back(Sound{key.m_valueBegin, key.m_timing.m_begin, false});
}

void CMotionSoundList::Fire(int32_t time, CSoundManager* sounds) {
  for (Sound& sound : m_sounds) {
    if (sound.m_played || sound.m_time > time) continue;
    if (sound.m_name.empty() || !sounds || sounds->Play(CSoundManager::kFlatSet, sound.m_name))
      sound.m_played = true;
  }
}

}  // namespace partsengine
