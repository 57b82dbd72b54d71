// Fuzz target of the Ogg Vorbis reader: the input is a file image, opened from memory, read
// whole in odd-sized pieces, then sought to the start, the middle and the end and read again.
#include <cstdint>
#include <vector>

#include "sound/sound_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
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
