// CFlatProxyData: a FLAT sprite's own replacement lists, by which a script shows a CG in place of
// a FLAT picture and plays another sound in place of a FLAT sound; and the sprite's playback
// speed factor. Names are normalised (NormaliseFlatName) before every use.
#pragma once

#include <cstdint>
#include <map>
#include <string>

class ISurface;

namespace partsengine {

class CSound;
class IPartsSpriteEngine;

class CFlatProxyData {
 public:
  struct CGPair {
    std::string m_cgName;
    ISurface* m_surface = nullptr;  // one reference; null when the CG did not load
  };
  struct SoundPair {
    std::string m_soundName;
    CSound* m_sound = nullptr;  // one reference
  };

  // The surface answered in the record for names without a replacement.
  explicit CFlatProxyData(IPartsSpriteEngine* engine, ISurface* emptySurface = nullptr);
  virtual ~CFlatProxyData();
  CFlatProxyData(const CFlatProxyData&) = delete;
  CFlatProxyData& operator=(const CFlatProxyData&) = delete;

  // The CG's surface from the CG manager; a CG that does not load is still stored, without one.
  void SetCGPair(const std::string& flatName, const std::string& cgName);
  bool HasCGPair(const std::string& name) const;
  const CGPair& FindCGPair(const std::string& name) const;
  ISurface* FindCGSurface(const std::string& name) const;
  // The outputs stay without a replacement surface.
  void GetCGSize(const std::string& name, int32_t& width, int32_t& height) const;
  void RemoveCGPair(const std::string& name);
  void ClearCGPairs();

  // A new sound on the FLAT channel set for the sound name.
  void SetSoundPair(const std::string& flatName, const std::string& soundName);
  std::string GetSoundPairName(const std::string& name) const;
  CSound* FindSoundPair(const std::string& name) const;
  void RemoveSoundPair(const std::string& name);
  void ClearSoundPairs();

  // Keyed by normalised FLAT name, in ascending order.
  const std::map<std::string, CGPair>& GetCGPairs() const { return m_cgPairs; }
  const std::map<std::string, SoundPair>& GetSoundPairs() const { return m_soundPairs; }

  float m_frameRate = 1.0f;

 private:
  IPartsSpriteEngine* m_engine;
  CGPair m_empty;
  std::map<std::string, CGPair> m_cgPairs;
  std::map<std::string, SoundPair> m_soundPairs;
};

}  // namespace partsengine
