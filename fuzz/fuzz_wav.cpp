// Fuzz target of the WAV reader: the input is a file image, opened from memory and from a file,
// then read whole in odd-sized pieces with seeks to the start, the middle and the last byte; the
// loop-point probe of loose sound files walks the same image from memory and from the file.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/path_resolver.h"
#include "sound/sound_data.h"
#include "sound/sound_data_wav.h"
#include "sound/sound_file_debug.h"

namespace {

// A private scratch folder, removed at exit (held by a pointer that is never freed, so that it
// outlives the exit handler that removes it).
const std::string& Folder() {
  static const std::string* folder = [] {
    std::filesystem::path p =
        std::filesystem::temp_directory_path() / ("omr-fuzz-wav-" + std::to_string(getpid()));
    std::filesystem::create_directories(p);
    auto* text = new std::string(p.string());
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(Folder(), ec);
    });
    return text;
  }();
  return *folder;
}

void Exercise(ISoundData& reader) {
  std::vector<uint8_t> buffer(3001);
  int got = 0;
  // Every successful read delivers at least one byte, so this ends within the data size.
  while (reader.Read(buffer.data(), int(buffer.size()), &got) && got > 0) {
  }
  // The size field is 32 bits unsigned: DataSize may read as negative.
  const int64_t size = reader.DataSize();
  for (int64_t at : {int64_t(0), size / 2, size - 1, size}) {
    if (at >= INT32_MIN && at <= INT32_MAX && reader.Seek(int(at)))
      reader.Read(buffer.data(), 17, &got);
  }
  CWaveFormat format;
  reader.GetFormat(&format);
  (void)format.GetFrameSize();
  (void)format.BytesToMs(uint64_t(size));
  reader.Tell();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CWaveFormat format;
  if (ISoundData* reader = CreateSoundDataFromMemory(data, unsigned(size), &format)) {
    Exercise(*reader);
    reader->Release();
  }
  auto read = [&](uint64_t offset, void* out, size_t n) {
    if (offset > size || n > size - offset) return false;
    std::memcpy(out, data + offset, n);
    return true;
  };
  (void)sound::ProbeWavLoopPoints(read, size);
  const std::string path = Folder() + "/a.wav";
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    const bool ok = std::fwrite(data, 1, size, f) == size;
    if (std::fclose(f) == 0 && ok) {
      CSoundDataWav reader;
      if (reader.OpenFile(path.c_str(), 0, -1)) Exercise(reader);
      (void)CSoundFileDebug::ProbeLoopPoints(platform::HostToGamePath(path));
    }
  }
  return 0;
}
