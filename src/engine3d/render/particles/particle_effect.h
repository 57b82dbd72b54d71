// A particle effect: its emitters read from a ".3de" text and the sound that plays with it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/matrix.h"
#include "platform/memory.h"
#include "platform/thread.h"

namespace murlengine {

class CResourceManager;

// An emitter as the scene's editor pick reads it: whether its handles are shown for editing and
// its position keys (frame, point), in frame order.
struct CEmitterPositionKey {
  int32_t frame = 0;
  math::Vector3 position;
};

struct CEmitter {
  uint8_t m_editDisplay = 0;  // the handles of a marked emitter can be picked
  std::vector<CEmitterPositionKey> m_positionKeys;
};

// Counted under its own lock, never cached: every load reads the file again. Made only through
// the creation table; every operation the core calls is virtual.
class CParticleEffect {
 public:
  // The name the effect was asked for and the loose file it is saved to.
  CParticleEffect(std::string name, std::string filePath);
  CParticleEffect(const CParticleEffect&) = delete;
  CParticleEffect& operator=(const CParticleEffect&) = delete;

  virtual int AddRef();
  // Deletes the effect at 0.
  virtual int Release();
  // Reads the effect text. The text reader is not part of the runtime yet: every load answers
  // false, so no effect shows half read.
  virtual bool LoadText(const void* text, size_t size, CResourceManager* resources);
  // Drops the sound held and keeps the given one (null for none) with a reference of its own.
  virtual void SetSoundData(IMemory* sound);
  virtual IMemory* GetSoundData() { return m_sound; }
  // Smallest start and largest end frame over the emitters; 0 and 0 with none.
  virtual void GetFrameRange(int& start, int& end);
  // The loop frames; -1 and -1 and false when either is unset.
  virtual bool GetLoopFrames(int& start, int& end);
  // The emitters in order; an effect not read holds none.
  virtual size_t GetEmitterCount() { return 0; }
  virtual const CEmitter* GetEmitter(size_t) { return nullptr; }

  const std::string& GetName() const { return m_name; }
  const std::string& GetFilePath() const { return m_filePath; }

 protected:
  virtual ~CParticleEffect();

 private:
  thread::CRefCounter m_counter;
  std::string m_name;
  std::string m_filePath;
  IMemory* m_sound = nullptr;
};

}  // namespace murlengine
