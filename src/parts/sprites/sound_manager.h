// CSoundManager: the parts engine's sounds on channel sets 2 and 3 of the sound engine, and the
// sound objects (ISound, CSound) it makes for part states, scenes and FLAT layers.
#pragma once

#include <cstdint>
#include <string>

#include "platform/interface.h"

namespace partsengine {

// A playable sound on one of the sound engine's channel sets.
class ISound : public IInterface {
 public:
  // True when the sound engine started it.
  virtual bool Play() = 0;
};

// A sound played by name, or from bytes the owner keeps alive (FLAT data); the sound engine copies
// the bytes when it opens them, so only the pointer is held here.
class CSound : public ISound {
 public:
  CSound(int32_t set, std::string name);
  CSound(int32_t set, const void* data, int32_t size);
  int AddRef() override { return ++m_refCount; }
  int Release() override;
  // Without the sound engine's channel sets (no sound engine, no device), false.
  bool Play() override;

  int32_t GetSet() const { return m_set; }
  const std::string& GetName() const { return m_name; }

 private:
  ~CSound() override = default;

  int m_refCount = 1;
  int32_t m_set;
  std::string m_name;
  const void* m_data = nullptr;
  int32_t m_size = 0;
};

class CSoundManager {
 public:
  // FLAT sounds and the scenes' timed sounds; the sounds of part states.
  static constexpr int32_t kFlatSet = 2;
  static constexpr int32_t kPartsSet = 3;

  CSoundManager();
  // Releases the channels of sets 2 and 3.
  ~CSoundManager();
  // Stops every parts sound: the channels of set 2, then of set 3, are released.
  void StopAll();
  // Minimum interval 50 ms, several channels allowed, for sets 2 and 3.
  void SetupChannelSets();
  // Plays the named sound on the set; false for an empty name, without a started sound engine,
  // or when the engine does not start it.
  bool Play(int32_t set, const std::string& name);
  // New sounds with reference count 1: by name on the part-state set; from memory on the FLAT set.
  CSound* CreateSound(const std::string& name);
  CSound* CreateMemorySound(const void* data, int32_t size);
};

}  // namespace partsengine
