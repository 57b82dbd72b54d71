// The sound harnesses. WAV: the input is a file image, opened from memory and from a file, then
// read whole in odd-sized reads with seeks to the start, the middle and the last byte. Ogg
// Vorbis: opened from memory, read whole, then sought to the start, the middle and the end and
// read again.
#include <climits>
#include <cstring>
#include <vector>

#include "harness/harness.h"
#include "harness/scratch.h"
#include "platform/path_resolver.h"
#include "sound/sound_data.h"
#include "sound/sound_data_wav.h"
#include "sound/sound_file_debug.h"

namespace omrfuzz {

namespace {

constexpr char kWavName[] = "a.wav";

void ExerciseWav(ISoundData& reader) {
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

int RunWav(const uint8_t* data, size_t size) {
  CWaveFormat format;
  if (ISoundData* reader = CreateSoundDataFromMemory(data, unsigned(size), &format)) {
    ExerciseWav(*reader);
    reader->Release();
  }
  // The loop-point probe of loose sound files walks the same image, from memory and from a file.
  auto read = [&](uint64_t offset, void* out, size_t n) {
    if (offset > size || n > size - offset) return false;
    std::memcpy(out, data + offset, n);
    return true;
  };
  (void)sound::ProbeWavLoopPoints(read, size);
  if (WriteScratchFile(kWavName, data, size)) {
    CSoundDataWav reader;
    if (reader.OpenFile(ScratchPath(kWavName).c_str(), 0, -1)) ExerciseWav(reader);
    (void)CSoundFileDebug::ProbeLoopPoints(platform::HostToGamePath(ScratchPath(kWavName)));
  }
  return 0;
}

int RunOgg(const uint8_t* data, size_t size) {
  ISoundData* reader = CreateOggSoundData(kGuidDecodeOgg);
  if (!reader->OpenMemory(data, int(size))) {
    reader->Release();
    return 0;
  }
  std::vector<uint8_t> buffer(5000);
  int got = 0;
  // A stream may claim more PCM than it decodes: stop at the first empty read.
  while (reader->Read(buffer.data(), int(buffer.size()), &got) && got > 0) {
  }
  const int total = reader->DataSize();  // never negative: longer streams do not open
  for (int at : {0, total / 2, total - 4, total}) {
    if (reader->Seek(at)) reader->Read(buffer.data(), 4096, &got);
  }
  CWaveFormat format;
  reader->GetFormat(&format);
  reader->Release();
  return 0;
}

}  // namespace omrfuzz
