// The engine objects the parts factory holds: the sound manager (channel sets 2 and 3), the FLAT
// engine and the construction-surface maker.
#pragma once

namespace partsengine {

class CSoundManager {
 public:
  CSoundManager();
  // Releases the channels of sets 2 and 3.
  ~CSoundManager();
  // Minimum interval 50 ms, several channels allowed, for sets 2 and 3.
  void SetupChannelSets();
};

class CFlatEngine {
 public:
  CFlatEngine();
  ~CFlatEngine();
  // Binds the archive factory, the development flag and the game folder.
  bool Init();
  void Release();
};

class CConstructionSurfaceMaker {
 public:
  CConstructionSurfaceMaker();
  ~CConstructionSurfaceMaker();
};

}  // namespace partsengine
