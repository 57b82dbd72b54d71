// CSoundFileDebug: loose sound files of a debug folder, found by file name without extension,
// each with a group from its folder's leading number and loop points probed from the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>

#include "platform/memory.h"
#include "sound/sound_file_source.h"

namespace sound {
// Reads n bytes at the offset; false when they are not all there.
using ReadAt = std::function<bool(uint64_t offset, void* out, size_t n)>;
// The loop points of a RIFF WAVE image read through the reader: the first sample loop of a
// "smpl" chunk, else the frames of the "data" chunk; (0, 0) when neither gives any.
std::pair<int, int> ProbeWavLoopPoints(const ReadAt& read, uint64_t size);
}  // namespace sound

class CSoundFileDebug {
 public:
  CSoundFileDebug() = default;
  virtual ~CSoundFileDebug() = default;
  CSoundFileDebug(const CSoundFileDebug&) = delete;
  CSoundFileDebug& operator=(const CSoundFileDebug&) = delete;

  // Registers every file below the folder; the folder's leading number replaces the group.
  void ScanFolder(const std::string& folder, int group);
  void AddFile(const std::string& path, int group);
  // (loop start, loop end) in sample frames; (0, 0) when the file tells nothing.
  static std::pair<int, int> ProbeLoopPoints(const std::string& path);

  // One reference for the caller; null when the name is unknown or unreadable.
  IMemory* Get(const char* name);
  const SoundFileInfo* GetInfo(const char* name) const { return m_info.Find(name); }
  bool IsExist(const char* name) const;
  const char* GetNameByNumber(int n) { return m_info.GetNameByNumber(n); }

 private:
  std::map<std::string, std::string> m_files;
  CSoundInfoMap m_info;
};
