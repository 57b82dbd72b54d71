// The engine objects the parts factory holds: the sound manager (channel sets 2 and 3) with the
// sounds it makes, the FLAT engine and the construction-surface maker.
#pragma once

#include <cstdint>
#include <string>

#include "parts/core/parts_services.h"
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
  // Minimum interval 50 ms, several channels allowed, for sets 2 and 3.
  void SetupChannelSets();
  // Plays the named sound on the set; false for an empty name, without a started sound engine,
  // or when the engine does not start it.
  bool Play(int32_t set, const std::string& name);
  // New sounds with reference count 1: by name on the part-state set; from memory on the FLAT set.
  CSound* CreateSound(const std::string& name);
  CSound* CreateMemorySound(const void* data, int32_t size);
};

// Holds what FLAT files are found through; the files themselves come with their reader.
class CFlatEngine {
 public:
  CFlatEngine();
  // Released first.
  ~CFlatEngine();
  CFlatEngine(const CFlatEngine&) = delete;
  CFlatEngine& operator=(const CFlatEngine&) = delete;

  // Binds the archive factory, the development flag and the game folder; false, with nothing
  // bound, when a service is missing.
  bool Init();
  // Gives the archive factory back.
  void Release();

  bool IsBound() const { return m_binding.IsBound(); }
  bool IsDevelopment() const { return m_binding.IsDevelopment(); }
  const std::string& GetGameFolder() const { return m_binding.GetGameFolder(); }

 private:
  CArchiveBinding m_binding;
};

class CConstructionSurfaceMaker {
 public:
  CConstructionSurfaceMaker();
  ~CConstructionSurfaceMaker();
};

}  // namespace partsengine
