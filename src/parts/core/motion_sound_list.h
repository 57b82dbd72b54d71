// CMotionSound and CMotionSoundList: the scene's timed sounds of the running motion, made from
// its sound key frames; each plays once on the FLAT set when the motion clock reaches its time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "parts/core/motion_data_list.h"

namespace partsengine {

class CSound;

class CMotionSound {
 public:
  // Named after the key frame's begin value, due at the time, not played; a sound object on the
  // FLAT set for a name that is not empty.
  CMotionSound(const CMotionKeyFrame<std::string>& key, int32_t time);
  // Releases the sound object.
  virtual ~CMotionSound();
  CMotionSound(const CMotionSound&) = delete;
  CMotionSound& operator=(const CMotionSound&) = delete;

  // Plays when due and not played yet. Played once it started, or when there is nothing to play;
  // a failed play is tried again at the next call.
  void Fire(int32_t time);

  const std::string& GetName() const { return m_name; }
  int32_t GetTime() const { return m_time; }
  bool IsPlayed() const { return m_played; }

 private:
  std::string m_name;
  int32_t m_time = 0;
  CSound* m_sound = nullptr;  // one reference
  bool m_played = false;
};

class CMotionSoundList {
 public:
  virtual ~CMotionSoundList() = default;

  // One unplayed sound per key frame, at its begin time, in list order.
  void Build(const CMotionDataList<std::string>& keys);
  // The same for key frames at or after the time only: a running motion that is loaded does not
  // replay the sounds already past.
  void Rebuild(int32_t time, const CMotionDataList<std::string>& keys);
  // Every sound in list order (CMotionSound::Fire).
  void Fire(int32_t time);
  void Clear() { m_sounds.clear(); }
  const std::vector<std::unique_ptr<CMotionSound>>& GetSounds() const { return m_sounds; }

 private:
  std::vector<std::unique_ptr<CMotionSound>> m_sounds;
};

}  // namespace partsengine
