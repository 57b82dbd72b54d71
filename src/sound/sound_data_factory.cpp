// CreateSoundDataFromMemory and CreateOggSoundData: picking and opening a reader for an image.
#include <cstring>
#include <new>

#include "sound/sound_data.h"
#include "sound/sound_data_ogg.h"
#include "sound/sound_data_wav.h"

ISoundData* CreateOggSoundData(const GUID& guid) {
  if (!(guid == kGuidDecodeOgg)) return nullptr;
  return new CSoundDataOgg;
}

ISoundData* CreateSoundDataFromMemory(const void* data, unsigned size, IWaveFormat* format,
                                      SoundFault* fault) {
  if (fault) *fault = SoundFault::kNone;
  if (!format || !data || size <= 11) return nullptr;
  const auto* bytes = static_cast<const char*>(data);
  CSoundDataOgg* ogg = nullptr;
  CSoundDataWav* wav = nullptr;
  ISoundData* reader = nullptr;
  if (std::memcmp(bytes, "Ogg", 3) == 0) {
    reader = ogg = new (std::nothrow) CSoundDataOgg;
  } else if (std::memcmp(bytes, "RIFF", 4) == 0 && std::memcmp(bytes + 8, "WAVE", 4) == 0) {
    reader = wav = new (std::nothrow) CSoundDataWav;
  }
  if (!reader) return nullptr;
  // Sizes are ints inside the readers.
  if (size > unsigned(INT32_MAX) || !reader->OpenMemory(data, int(size)) ||
      !reader->GetFormat(format)) {
    if (fault) *fault = ogg ? ogg->Fault() : wav ? wav->Fault() : SoundFault::kNone;
    reader->Release();
    return nullptr;
  }
  return reader;
}
