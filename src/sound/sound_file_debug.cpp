// CSoundFileDebug: folder scan, registration and the loop-point probe.
#include "sound/sound_file_debug.h"

#include <cstring>
#include <vector>

#include "platform/codepage.h"
#include "platform/debug_output.h"
#include "platform/file.h"
#include "platform/file_util.h"
#include "platform/find_file.h"
#include "platform/text_util.h"
#include "sound/sound_data.h"
#include "sound/wave_format.h"

namespace sound {

namespace {
// Registers the loose sound files below a folder under their lower-cased names without extension,
// and works out loop points for each. ScanFolder walks the tree and hands the files to AddFile,
// which fills the path map and the information map under the same key. ProbeLoopPoints looks at
// the first bytes: Ogg data is opened through its decoder, and the rest goes to the RIFF chunk
// walk through a seek-and-read callback. Get loads the file from the stored path when asked, so a
// scan keeps paths and not sound bytes.
uint32_t U32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }
uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
int ToInt(uint64_t v) { return v > uint64_t(INT32_MAX) ? INT32_MAX : int(v); }
}  // namespace

std::pair<int, int> ProbeWavLoopPoints(const ReadAt& read, uint64_t size) {
  uint8_t header[12];
  if (!read(0, header, 12) || std::memcmp(header, "RIFF", 4) != 0 || U32(header + 4) == 0 ||
      std::memcmp(header + 8, "WAVE", 4) != 0)
    return {0, 0};
  std::pair<int, int> points{0, 0};
  unsigned channels = 0;
  unsigned bits = 0;
  // Each pass moves on by at least 9 bytes, as an empty chunk ends the walk, so the loop cannot
  // stand still.
  for (uint64_t pos = 12; pos + 8 <= size;) {
    uint8_t chunk[8];
    if (!read(pos, chunk, 8)) break;
    const uint32_t chunkSize = U32(chunk + 4);
    if (chunkSize == 0) break;
    const uint64_t data = pos + 8;
    if (std::memcmp(chunk, "smpl", 4) == 0) {
      // The first sample loop's start and end; a chunk too short to hold them is skipped.
      uint8_t loop[8];
      // 44 is the 36-byte sampler header plus the loop's 4-byte id and 4-byte type; the two values
      // read there end at 52.
      if (chunkSize >= 52 && read(data + 44, loop, 8))
        return {ToInt(U32(loop)), ToInt(U32(loop + 4))};
    } else if (std::memcmp(chunk, "fmt ", 4) == 0) {
      uint8_t fmt[16];
      if (chunkSize >= 16 && read(data, fmt, 16)) {
        channels = U16(fmt + 2);
        bits = U16(fmt + 14);
      }
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      // Without a usable format (none yet, fewer than 8 bits or no channels) nothing is known.
      const unsigned divisor = (bits / 8) * channels;
      points = divisor == 0 ? std::pair{0, 0} : std::pair{0, ToInt(chunkSize / divisor)};
    }
    pos = data + chunkSize;
  }
  return points;
}

}  // namespace sound

std::pair<int, int> CSoundFileDebug::ProbeLoopPoints(const std::string& path) {
  filesystem::CFile file;
  if (!file.OpenRead(path)) return {0, 0};
  char magic[3];
  if (file.Read(magic, 3) && std::memcmp(magic, "Ogg", 3) == 0) {
    file.Close();
    ISoundData* ogg = CreateOggSoundData(kGuidDecodeOgg);
    if (!ogg) return {0, 0};
    std::pair<int, int> points{0, 0};
    CWaveFormat format;
    if (ogg->OpenFile(path.c_str(), 0, -1) && ogg->GetFormat(&format) && format.GetFrameSize() > 0)
      points = {0, ogg->DataSize() / format.GetFrameSize()};
    ogg->Release();
    return points;
  }
  const uint64_t size = uint64_t(file.GetSize());
  // Seeks before each read, so the 3 bytes already taken from the file do not matter.
  auto read = [&file](uint64_t offset, void* out, size_t n) {
    return offset <= uint64_t(INT64_MAX) && file.Seek(int64_t(offset)) &&
           file.Read(out, int64_t(n));
  };
  return sound::ProbeWavLoopPoints(read, size);
}

void CSoundFileDebug::ScanFolder(const std::string& folder, int group) {
  int number = 0;
  // Only the last path part counts: "01_First\Sound" keeps the group passed in, while a subfolder
  // "03_Bgm" gives 3 to what lies below it until a deeper number replaces it.
  if (sound::LeadingNumber(PathGetFileName(PathRemoveSeparator(folder)), number)) group = number;
  std::vector<std::string> names;
  filesystem::ListFiles(folder, names);
  for (const std::string& name : names) AddFile(PathToLower(folder + "\\" + name), group);
  filesystem::ListFolders(folder, names);
  for (const std::string& name : names) ScanFolder(PathToLower(folder + "\\" + name), group);
}

void CSoundFileDebug::AddFile(const std::string& path, int group) {
  const std::string key = PathToLower(PathRemoveExtension(PathGetFileName(path)));
  // The first file registered keeps the key, so "a.wav" and "a.ogg" collide. A folder's files are
  // added before its subfolders are scanned, so the outer file wins.
  if (m_files.count(key)) {
    DebugPrint(platform::Sys("デバッグサウンドフォルダ内で重複が発生しています【%s】\n"),
               key.c_str());
    return;
  }
  m_files[key] = PathToLower(path);
  const auto [start, end] = ProbeLoopPoints(path);
  m_info.m_info[key] = SoundFileInfo{start, end, group};
}

IMemory* CSoundFileDebug::Get(const char* name) {
  // The extension is cut from the stored keys but not from the name asked for: "bgm.wav" does not
  // find a file registered as "bgm".
  auto it = m_files.find(PathToLower(name ? name : ""));
  return it == m_files.end() ? nullptr : filesystem::LoadFileToMemory(it->second);
}

bool CSoundFileDebug::IsExist(const char* name) const {
  return m_files.count(PathToLower(name ? name : "")) != 0;
}
