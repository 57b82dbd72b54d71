// CSoundFileList: opening the sources and the lookups across them.
#include "sound/sound_file_list.h"

#include "iface/component_registry.h"
#include "iface/debug.h"
#include "iface/halm0_ini.h"
#include "platform/file_path.h"
#include "platform/text_util.h"
#include "sound/sound_data.h"
#include "sound/wave_format.h"

// Opens the archives named after the code name and, in debug mode, scans one folder to search
// before them and one to search after. Lookups by name then take the first hit in that order, so a
// file in the first folder overrides an archived sound and one in the last fills in for a missing
// sound. Bytes and information are searched separately, so for one name the two can come from
// different sources.
bool CSoundFileList::Open() {
  IMainSystem* system = GetMainSystem();
  auto* ini = Lookup<IHalm0Ini>(system);
  if (!ini) return false;
  const char* codeName = ini->GetCodeName();
  const std::string prefix = PathRemoveExtension(codeName ? codeName : "");
  // A list that already holds an archive set is not opened again.
  if (m_archive.HasArchiveSet()) return false;
  if (!m_archive.Open(prefix) || !m_archive.LoadTimeMaps()) return false;
  auto* debugMode = Lookup<IDebugMode>(system);
  if (debugMode && debugMode->IsDebugMode()) {
    const std::string base = filesystem::GetProcessBaseFolder() + "\\DebugData\\";
    // -1 stays the group of files outside numbered subfolders, since "Sound" itself has no leading
    // number.
    m_first.ScanFolder(base + "01_First\\Sound", -1);
    m_last.ScanFolder(base + "02_Last\\Sound", -1);
  }
  return true;
}

IMemory* CSoundFileList::FindSoundData(const char* name) {
  // Taken before the search and compared after it, so just a refusal during this call is told, and
  // not when a later source still supplied the sound.
  const uint64_t refused = common::RefusedAllocations();
  if (IMemory* data = m_first.Get(name)) return data;
  if (IMemory* data = m_archive.Get(name)) return data;
  if (IMemory* data = m_last.Get(name)) return data;
  if (common::RefusedAllocations() != refused)
    TellSoundFault(name ? name : "", SoundFault::kOutOfMemory);
  return nullptr;
}

const SoundFileInfo* CSoundFileList::FindInfo(const char* name) const {
  if (const SoundFileInfo* info = m_first.GetInfo(name)) return info;
  if (const SoundFileInfo* info = m_archive.GetInfo(name)) return info;
  return m_last.GetInfo(name);
}

int CSoundFileList::GetSoundGroup(const char* name) {
  const SoundFileInfo* info = FindInfo(name);
  return info ? info->group : -1;
}

int CSoundFileList::GetLoopStart(const char* name) {
  const SoundFileInfo* info = FindInfo(name);
  return info ? info->loopStart : -1;
}

int CSoundFileList::GetLoopEnd(const char* name) {
  const SoundFileInfo* info = FindInfo(name);
  return info ? info->loopEnd : -1;
}

bool CSoundFileList::IsSoundExist(const char* name) {
  // The order does not matter here, as the answer is a plain yes or no; for the debug folders a
  // registered name is enough and the file is not read.
  return m_archive.IsExist(name) || m_first.IsExist(name) || m_last.IsExist(name);
}

int CSoundFileList::GetSoundLength(const char* name) {
  IMemory* data = FindSoundData(name);
  if (!data) return 0;
  CWaveFormat format;
  int ms = 0;
  SoundFault fault = SoundFault::kNone;
  ISoundData* sound =
      CreateSoundDataFromMemory(data->GetPtr(), unsigned(data->GetSize()), &format, &fault);
  if (!sound) {
    // A sound too long to be read has no length to give: it is told, not answered as empty.
    TellSoundFault(name ? name : "", fault);
  } else {
    // The size is the file's unsigned 32-bit field: one past 2^31 bytes reads as negative.
    const uint64_t length = format.BytesToMs(uint64_t(uint32_t(sound->DataSize())));
    ms = length > uint64_t(INT32_MAX) ? INT32_MAX : int(length);
    sound->Release();
  }
  data->Release();
  return ms;
}

int CSoundFileList::GetSoundGroupOrDefault(const char* name) {
  const int group = GetSoundGroup(name);
  // A name without an entry and an entry whose group is -1 both end up as 2.
  return group == -1 ? 2 : group;
}

bool CSoundFileList::GetSoundNameByNumber(int n, std::string& out) {
  // All three sources are asked before the loop starts; each pointer belongs to its own source's
  // number map, so one call does not spoil another's result.
  for (const char* name :
       {m_first.GetNameByNumber(n), m_archive.GetNameByNumber(n), m_last.GetNameByNumber(n)}) {
    if (name) {
      out = name;
      return true;
    }
  }
  out.clear();
  return false;
}
