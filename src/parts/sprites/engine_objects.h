// The engine objects the parts factory holds: the sound manager (channel sets 2 and 3), the FLAT
// engine and the construction-surface maker.
#pragma once

#include <cstdint>
#include <string>

#include "parts/core/parts_services.h"

namespace partsengine {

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
