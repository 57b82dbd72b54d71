// CFlatEngine: the parts engine's finder, reader and cache of FLAT animations by name.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "parts/core/parts_services.h"

class IZPKFile;

namespace partsengine {

class CFlatData;

/* Finds FLAT files by name, reads each once and shares it: the cache holds one reference to every
 * loaded FLAT and gives it up at the first Load after every other holder released theirs. A name
 * becomes its key without extension, ASCII lower-cased. Places, first parsable file wins (the
 * sound-effect file, ".wav" before ".ogg", is searched apart and may come from another place):
 *   1  development: <game>\DebugData\01_First\Flat\<key>.flat
 *   2  archive set 3 ("<code name without extension>Flat.zpk"): entry <key>, sound <key>／効果音
 *   3  development: <game>\DebugData\02_Last\Flat\<key>.flat
 * A key that is not a plain relative name never reaches the loose places. A file refused for
 * passing a bound of the read budget is told once on the debug output, with its place and the
 * bound. */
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
  // The FLAT read from a file image; null when it does not parse. The place names the file.
  CFlatData* Parse(const void* bytes, int64_t size, const std::string& place);
  CFlatData* ParseLoose(const std::string& path);
  // True when no sound-effect file exists or the found one is stored; false for an empty one.
  bool ReadSoundEffect(const std::string& key, CFlatData& data);
  bool HasLoosePlaces(const std::string& key) const;
  IZPKFile* GetArchive() const;

  CArchiveBinding m_binding;
  bool m_archiveLoaded = false;
  std::string m_archiveName;
  std::map<std::string, CFlatData*> m_cache;  // one reference each
  std::set<std::string> m_toldRefusals;       // places whose budget refusal was told
};

}  // namespace partsengine
