// The engine objects the parts factory holds: the sound manager (channel sets 2 and 3) with the
// sounds it makes, the FLAT engine and the construction-surface maker.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "parts/core/parts_services.h"
#include "platform/interface.h"

class IZPKFile;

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

class CFlatData;

/* Finds FLAT files by name, reads each once and shares it: the cache holds one reference to every
 * loaded FLAT and gives it up at the first Load after every other holder released theirs. A name
 * becomes its key without extension, ASCII lower-cased. Places, first parsable file wins (the
 * sound-effect file, ".wav" before ".ogg", is searched apart and may come from another place):
 *   1  development: <game>\DebugData\01_First\Flat\<key>.flat
 *   2  archive set 3 ("<code name without extension>Flat.zpk"): entry <key>, sound <key>／効果音
 *   3  development: <game>\DebugData\02_Last\Flat\<key>.flat
 * A key that is not a plain relative name never reaches the loose places. */
class CFlatEngine {
 public:
  static constexpr int32_t kArchiveSet = 3;
  // Loose FLAT files above this size are passed over.
  static constexpr int64_t kMaxLooseFileSize = int64_t(256) << 20;

  CFlatEngine();
  // Released first.
  ~CFlatEngine();
  CFlatEngine(const CFlatEngine&) = delete;
  CFlatEngine& operator=(const CFlatEngine&) = delete;

  // Binds the archive factory, the development flag and the game folder, and loads the FLAT
  // archive as set 3 when the file exists; false, with nothing bound, when a service is missing.
  bool Init();
  // Gives the archive factory and every cached FLAT back.
  void Release();

  // The FLAT with one new reference for the caller; null when no place yields a parsable file
  // or its sound-effect file is empty.
  CFlatData* Load(const std::string& name);
  bool ExistsFlat(const std::string& name);

  static std::string MakeKey(std::string_view name);
  // The loose path of a key without extension.
  std::string GetFirstFolderPath(const std::string& key) const;
  std::string GetLastFolderPath(const std::string& key) const;
  size_t GetCachedCount() const { return m_cache.size(); }

  bool IsBound() const { return m_binding.IsBound(); }
  bool IsDevelopment() const { return m_binding.IsDevelopment(); }
  const std::string& GetGameFolder() const { return m_binding.GetGameFolder(); }

 private:
  void PurgeCache();
  CFlatData* FindCached(const std::string& key);
  CFlatData* ReadFlat(const std::string& key);
  // True when no sound-effect file exists or the found one is stored; false for an empty one.
  bool ReadSoundEffect(const std::string& key, CFlatData& data);
  bool HasLoosePlaces(const std::string& key) const;
  IZPKFile* GetArchive() const;

  CArchiveBinding m_binding;
  bool m_archiveLoaded = false;
  std::map<std::string, CFlatData*> m_cache;  // one reference each
};

class CConstructionSurfaceMaker {
 public:
  CConstructionSurfaceMaker();
  ~CConstructionSurfaceMaker();
};

}  // namespace partsengine
