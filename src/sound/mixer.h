// The software mixer behind the sound buffers: voices holding PCM in a byte ring, mixed into the
// host device's 44100 Hz s16 stereo stream.
//
// Threads. The callers (main thread, buffer threads, fade threads) make, lock, play, stop and
// retire voices; RenderAudio runs on the device's thread. RenderAudio never allocates, frees,
// logs or blocks: each voice's shared state is atomic, and a voice's memory is freed only after
// the caller has seen that no render that could still read it is running.
//
// Ring bytes. Between Lock and Unlock the caller owns the voice's ring: Lock waits for a block
// being mixed from it to finish, and the mixer leaves a voice whose ring is locked out of the
// blocks it mixes meanwhile (it tries once per block, never per sample). Callers keep the time
// between Lock and Unlock short: they prepare the bytes first and only copy them in.
//
// Positions. A voice's position is a 32.32 fixed-point frame index into its ring, stepped by
// rate / 44100 per output frame. The play cursor is where the last mixed block started plus the
// time since it was mixed; the write cursor is the end of what is already mixed.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "platform/host/audio_device.h"

namespace sound {

// Index + 1 in the low 16 bits (0 = no voice), the slot's generation in the high 16 bits.
using VoiceHandle = uint32_t;
inline constexpr VoiceHandle kNoVoice = 0;

struct VoiceFormat {
  int channels = 2;  // 1 or 2
  int bits = 16;     // 8 (unsigned) or 16 (signed)
  int rate = 44100;  // resampled to the device's rate
};

// Status bits, as the buffers ask for them.
inline constexpr uint32_t kVoicePlaying = 1;
inline constexpr uint32_t kVoiceLooping = 4;

// Volumes in hundredths of a decibel.
inline constexpr int32_t kVolumeMin = -10000;
inline constexpr int32_t kVolumeMax = 0;
// 10^(mB / 2000); kVolumeMin and below are silent.
float GainFromMillibels(int32_t mB);

struct LockedRegion {
  uint8_t* part1 = nullptr;
  uint32_t bytes1 = 0;
  uint8_t* part2 = nullptr;  // set when the range wraps past the end of the ring
  uint32_t bytes2 = 0;
};

class CMixer : public host::AudioSource {
 public:
  static constexpr int kMaxVoices = 256;
  static constexpr int kBlockFrames = 256;

  CMixer();
  ~CMixer() override;
  CMixer(const CMixer&) = delete;
  CMixer& operator=(const CMixer&) = delete;

  // Caller side. A new, stopped voice at position 0 whose ring of bytes (a whole number of
  // frames, at least one) is zeroed; kNoVoice for a bad format or size, when every slot is used or
  // (with outOfMemory set, when given) when the ring cannot be allocated.
  VoiceHandle CreateVoice(const VoiceFormat& format, uint32_t bytes, bool* outOfMemory = nullptr);
  // Stops the voice and frees its ring once no render can read it; the handle becomes stale.
  void DestroyVoice(VoiceHandle voice);
  // The ring bytes [offset, offset + bytes), in two parts when the range wraps; bytes 0 = all.
  // Until Unlock the mixer does not read the ring.
  bool Lock(VoiceHandle voice, uint32_t offset, uint32_t bytes, LockedRegion* out);
  bool Unlock(VoiceHandle voice, const LockedRegion& region);
  // Plays from the current position, once (stopping at the end of the ring) or looping.
  bool Play(VoiceHandle voice, bool looping);
  // Stops where it stands; the position is kept.
  bool Stop(VoiceHandle voice);
  // Byte offset in the ring, rounded down to a frame; false past the end.
  bool SetPosition(VoiceHandle voice, uint32_t bytes);
  bool GetPosition(VoiceHandle voice, uint32_t* play, uint32_t* write);
  bool GetStatus(VoiceHandle voice, uint32_t* status);
  bool SetVolume(VoiceHandle voice, int32_t mB);
  // True once after the voice went from playing to stopped (its end or Stop); clears the flag.
  bool TakeStopNotification(VoiceHandle voice);
  int ActiveVoices() const;

  // Device side: mixes fixed blocks of all playing voices, ramping each gain across a block,
  // and clips the sum to s16.
  void RenderAudio(int frames, int16_t* out) override;

 private:
  struct Voice;
  Voice* Find(VoiceHandle voice);
  void MixVoice(Voice& v, int frames, float* acc);

  std::array<std::unique_ptr<Voice>, kMaxVoices> m_voices;
  // Serialises the callers' slot allocation and retirement; RenderAudio never takes it.
  std::mutex m_slotLock;
  // Odd while a render runs; DestroyVoice waits for it to move on before freeing memory.
  std::atomic<uint64_t> m_renderEpoch{0};
  // One more than the highest slot ever made active; written under m_slotLock.
  std::atomic<int> m_voiceLimit{0};
  // The clock reading (ms) when the last render started.
  std::atomic<uint32_t> m_renderTime{0};
  std::array<float, kBlockFrames * 2> m_accumulator{};
};

}  // namespace sound
