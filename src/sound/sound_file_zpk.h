// CSoundFileZPK: sounds from the archive set 5 ("<code name>Sound.zpk" and "<code name>Voice.zpk"),
// with group and loop points from the "SoundInfo" tables of the "timemap_" entries.
#pragma once

#include <string>

#include "data/ex_reader_interface.h"
#include "data/zpk_interface.h"
#include "sound/sound_file_source.h"

class CSoundFileZPK {
 public:
  static constexpr int kArchiveSet = 5;

  CSoundFileZPK() = default;
  virtual ~CSoundFileZPK();
  CSoundFileZPK(const CSoundFileZPK&) = delete;
  CSoundFileZPK& operator=(const CSoundFileZPK&) = delete;

  // Loads the archives that exist; a failing one shows its box and answers false.
  bool Open(const std::string& prefix);
  // False when timemap entries exist but none holds "SoundInfo", or one cannot be read.
  bool LoadTimeMaps();
  bool ReadSoundInfo(IEXReader* reader);
  bool HasArchiveSet() const { return m_set != nullptr; }

  const SoundFileInfo* GetInfo(const char* name) const { return m_info.Find(name); }
  const char* GetNameByNumber(int n) { return m_info.GetNameByNumber(n); }
  // One reference for the caller; null when the set lacks the name.
  IMemory* Get(const char* name);
  bool IsExist(const char* name);

 private:
  IZPKFile* m_set = nullptr;
  CSoundInfoMap m_info;
};
