// CreateSoundDataFromMemory and CreateOggSoundData: picking and opening a reader for an image.
#include <cstring>
#include <new>
#include <string>
#include <unordered_set>

#include "platform/codepage.h"
#include "platform/debug_output.h"
#include "platform/within_memory.h"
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

bool HoldsClaimedData(ISoundData& reader, const void* image) {
  if (std::memcmp(image, "RIFF", 4) != 0) return true;
  const int size = reader.DataSize();
  if (size == 0) return true;
  // A claim of 2^31 bytes or more reads as negative: no image the readers take holds that much.
  uint8_t last = 0;
  int got = 0;
  return size > 0 && reader.Seek(size - 1) && reader.Read(&last, 1, &got) && got == 1 &&
         reader.Seek(0);
}

namespace {

// Past this many told sounds, a refusal is told every time rather than remembered.
constexpr size_t kToldLimit = 1024;

}  // namespace

void TellSoundFault(const std::string& name, SoundFault fault) {
  const char* text = nullptr;  // UTF-8
  switch (fault) {
    case SoundFault::kTooLongForWhole:
      text =
          "サウンド【%s】は一括で読み込むには長すぎます（%d MB まで）。"
          "ストリーミングのチャンネルで再生してください。";
      break;
    case SoundFault::kTooLongForStream:
      text = "サウンド【%s】は長すぎて再生できません（PCM が 2 GB を超えます）。";
      break;
    case SoundFault::kOutOfMemory:
      text = "サウンド【%s】を読み込むメモリが足りません。";
      break;
    case SoundFault::kDataBeyondFile:
      text =
          "サウンド【%"
          "s】は壊れているため再生できません（ヘッダのデータの長さがファイルを超えています）。";
      break;
    case SoundFault::kNegativeLength:
      text = "サウンド【%s】は壊れているため再生できません（最後のページの位置が負の値です）。";
      break;
    case SoundFault::kNone:
      return;
  }
  // A sound refused for want of memory leaves little for its line, which then is written plain.
  constexpr int kWholeMegabytes = int(kMaxWholeSoundBytes >> 20);
  platform::SayEvenWithoutMemory(text, name, kWholeMegabytes, [&] {
    static std::unordered_set<std::string> s_told;
    const std::string key = name + char('0' + int(fault));
    if (s_told.contains(key)) return;
    if (s_told.size() < kToldLimit) s_told.insert(key);
    DebugPrintLine(platform::Sys(text), name.c_str(), kWholeMegabytes);
  });
}
