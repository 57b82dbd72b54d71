// A particle effect: its emitters and loop frames read from a ".3de" text, and the sound that
// plays with it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "engine3d/render/particles/emitter.h"
#include "platform/memory.h"
#include "platform/thread.h"

namespace fileimage {
class CFileImageMaker;
}

namespace murlengine {

class CResourceManager;
class CTokenFile;

/* Counted under its own lock (which guards the count only), never cached: every load reads the
   file again. Made only through the creation table; every operation the core calls is virtual.
   The revision rises with every successful load and insertion (and with the script library's
   edits); a view built from the effect compares it to notice a change. */
class CParticleEffect {
 public:
  // The name the effect was asked for (texture frames are looked for under it) and the loose
  // file it is saved to.
  CParticleEffect(std::string name, std::string filePath);
  CParticleEffect(const CParticleEffect&) = delete;
  CParticleEffect& operator=(const CParticleEffect&) = delete;

  virtual int AddRef();
  // Deletes the effect at 0.
  virtual int Release();

  /* Replaces the contents with the parsed text (the bytes stay the caller's and need no NUL).
     A fault stops the load with its messages and answers false; what was read before it stays,
     and the resource manager discards such an effect. */
  virtual bool LoadText(const void* text, size_t size, CResourceManager* resources);
  /* Writes the effect as ".3de" text (GBK words, CRLF line ends, one fixed layout) in one
     atomic step; the effect does not change. False, with nothing written, when a setting or a
     key mode has no word, a float is not finite, or a line would pass 16 KB; otherwise the
     write's result. */
  virtual bool SaveText(const std::string& path);
  // The lines of the loop frames that are set.
  void WriteLoopFrames(fileimage::CFileImageMaker& maker) const;
  // One object block; false for what SaveText refuses (the maker then holds a partial block).
  static bool WriteObject(fileimage::CFileImageMaker& maker, const CEmitter& emitter);
  // Drops the sound and every emitter; loop frames -1. Revision, name and path stay.
  virtual void Clear();
  // Drops the sound held and keeps the given one (null for none) with a reference of its own.
  virtual void SetSoundData(IMemory* sound);
  virtual IMemory* GetSoundData() { return m_sound; }
  // Smallest first and largest last frame over the emitters; 0 and 0 with none.
  virtual void GetFrameRange(int& start, int& end);
  // The loop frames; -1 and -1 and false when either is unset.
  virtual bool GetLoopFrames(int& start, int& end);
  // -1 unsets a loop frame.
  void SetLoopStartFrame(int32_t frame) { m_loopStartFrame = frame; }
  void SetLoopEndFrame(int32_t frame) { m_loopEndFrame = frame; }

  virtual size_t GetEmitterCount() { return m_emitters.size(); }
  // Null outside 0 to count - 1.
  virtual CEmitter* GetEmitter(int32_t index);
  // The first emitter whose name equals the given one byte for byte; -1 when none.
  virtual int32_t FindEmitter(const std::string& name);
  // A default emitter named "Object<nnn>" after the new count, before the one at the index (at
  // the end for the count); false and nothing changed outside 0 to count.
  virtual bool InsertEmitter(int32_t index);
  // The caller checks the index; later emitters move down by assignment.
  virtual void EraseEmitter(int32_t index);

  int32_t GetRevision() const { return m_revision; }
  void RaiseRevision(int32_t by = 1) { m_revision += by; }
  const std::string& GetName() const { return m_name; }
  const std::string& GetFilePath() const { return m_filePath; }
  void SetFilePath(const std::string& path) { m_filePath = path; }

 protected:
  virtual ~CParticleEffect();

 private:
  // Reads one object after its keyword and appends it; false on any fault (the caller adds the
  // object message).
  bool ReadObject(CTokenFile& tokens, CResourceManager* resources);

  thread::CRefCounter m_counter;
  int32_t m_revision = 0;
  // A deque: a long list grows without moving (and for a moment holding twice) the emitters.
  std::deque<CEmitter> m_emitters;
  int32_t m_loopStartFrame = -1;
  int32_t m_loopEndFrame = -1;
  IMemory* m_sound = nullptr;
  std::string m_name;
  std::string m_filePath;
};

}  // namespace murlengine
