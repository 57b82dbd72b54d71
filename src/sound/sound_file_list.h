// CSoundFileList: the three sound sources searched in order: the first debug folder, the
// archive set, the last debug folder.
#pragma once

#include <string>

#include "platform/memory.h"
#include "sound/sound_file_debug.h"
#include "sound/sound_file_zpk.h"

class CSoundFileList {
 public:
  CSoundFileList() = default;
  virtual ~CSoundFileList() = default;
  CSoundFileList(const CSoundFileList&) = delete;
  CSoundFileList& operator=(const CSoundFileList&) = delete;

  // Opens the archives and, in debug mode, scans the debug folders; false on any failure.
  bool Open();

  // One reference for the caller; null when no source has the name or its bytes could not be
  // read. A read refused for want of memory is told (TellSoundFault) before null is answered.
  IMemory* FindSoundData(const char* name);
  // -1 when no source has information for the name.
  int GetSoundGroup(const char* name);
  int GetLoopStart(const char* name);
  int GetLoopEnd(const char* name);
  bool IsSoundExist(const char* name);
  // Milliseconds of PCM; 0 when the data is missing or does not open.
  int GetSoundLength(const char* name);
  int GetSoundGroupOrDefault(const char* name);
  // Empty text and false when no source has the number.
  bool GetSoundNameByNumber(int n, std::string& out);

  CSoundFileZPK& Archive() { return m_archive; }
  CSoundFileDebug& First() { return m_first; }
  CSoundFileDebug& Last() { return m_last; }

 private:
  const SoundFileInfo* FindInfo(const char* name) const;

  CSoundFileZPK m_archive;
  CSoundFileDebug m_last;
  CSoundFileDebug m_first;
};
