// CMotionSoundList: the scene's timed sounds of the running motion, made from its sound key
// frames; each plays once when the motion clock reaches its time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "parts/core/motion_data_list.h"

namespace partsengine {

class CSoundManager;

class CMotionSoundList {
 public:
  // One unplayed sound per key frame, at its begin time, in list order.
  void Build(const CMotionDataList<std::string>& keys);
  // The same for key frames at or after the time only: a running motion that is loaded does not
  // replay the sounds already past.
  void Rebuild(int32_t time, const CMotionDataList<std::string>& keys);
  // Plays every unplayed sound whose time has come on the FLAT set. A sound that has nothing to
  // play (no name, no sound manager) counts as played; a failed play is tried again next call.
  void Fire(int32_t time, CSoundManager* sounds);
  void Clear() { m_sounds.clear(); }

 private:
  struct Sound {
    std::string m_name;
    int32_t m_time = 0;
    bool m_played = false;
  };

  std::vector<Sound> m_sounds;
};

}  // namespace partsengine
