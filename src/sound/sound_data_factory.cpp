// CreateSoundDataFromMemory and CreateOggSoundData: picking and opening a reader for an image.
#include <cstring>

#include "sound/sound_data.h"
#include "sound/sound_data_ogg.h"
#include "sound/sound_data_wav.h"

ISoundData* CreateOggSoundData(const GUID& guid) {
  if (!(guid == kGuidDecodeOgg)) return nullptr;
  return new CSoundDataOgg;
}

ISoundData* CreateSoundDataFromMemory(const void* data, unsigned size, IWaveFormat* format) {
  if (!format || !data || size <= 11) return nullptr;
  const auto* bytes = static_cast<const char*>(data);
  ISoundData* reader = nullptr;
  if (std::memcmp(bytes, "Ogg", 3) == 0) {
    reader = CreateOggSoundData(kGuidDecodeOgg);
  } else if (std::memcmp(bytes, "RIFF", 4) == 0 && std::memcmp(bytes + 8, "WAVE", 4) == 0) {
    reader = new CSoundDataWav;
  }
  if (!reader) return nullptr;
  // Sizes are ints inside the readers.
  if (size > unsigned(INT32_MAX) || !reader->OpenMemory(data, int(size)) ||
      !reader->GetFormat(format)) {
    reader->Release();
    return nullptr;
  }
  return reader;
}
