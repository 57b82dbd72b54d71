// The sound tests' rig: a fake clock, a main system that answers the clock and a window, and a
// sound device whose output the test pulls by hand, in step with the clock.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "iface/component_registry.h"
#include "iface/main_system.h"
#include "iface/main_window.h"
#include "iface/services.h"
#include "platform/clock.h"
#include "sound/direct_music_buffer.h"
#include "sound/direct_sound.h"
#include "sound/direct_sound_buffer.h"
#include "support/fake_clock.h"
#include "support/recording_audio_device.h"
#include "support/sound_writer.h"

namespace omrtest {

// 16-bit stereo PCM whose frame i holds i % 30000 + 1 on the left and its negation on the right,
// so that a recorded frame tells which source frame it was (IndexOf); extraBytes (0x7F each)
// follow the last frame inside the data.
inline std::vector<uint8_t> IndexWav(int frames, int rate = 44100, int channels = 2,
                                     int extraBytes = 0) {
  std::vector<int16_t> pcm;
  for (int i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c)
      pcm.push_back(int16_t(c % 2 == 0 ? i % 30000 + 1 : -(i % 30000 + 1)));
  std::vector<uint8_t> bytes = PcmBytes(pcm);
  bytes.insert(bytes.end(), size_t(extraBytes), 0x7F);
  return MakeWav(WavSpec().Format(channels, rate, 16).Pcm(bytes));
}

// The source frames (mod 30000) the recorded frames hold, -1 for silence.
inline std::vector<int> IndexOf(const std::vector<int16_t>& samples) {
  std::vector<int> out;
  for (size_t i = 0; i + 1 < samples.size(); i += 2)
    out.push_back(samples[i] == 0 ? -1 : samples[i] - 1);
  return out;
}

// Answers the clock (the installed fake clock) and a main window with a non-null handle.
class SoundMainSystem : public IMainSystem, public ITimer, public IMainWindow3 {
 public:
  void* GetInterface(const GUID& guid) override {
    if (guid == kGuidTimer && m_hasTimer) return static_cast<ITimer*>(this);
    if (guid == kGuidMainWindow3 && m_hasWindow) return static_cast<IMainWindow3*>(this);
    return nullptr;
  }
  uint32_t GetTime() override { return GetMonotonicTime(); }
  void* GetHandle() override { return m_handle; }
  bool RestoreWindow() override { return true; }
  bool IsWindowActive() override { return true; }
  void Present() override {}
  int32_t GetInitialViewWidth() override { return 640; }
  int32_t GetInitialViewHeight() override { return 480; }
  int32_t GetViewWidth() override { return 640; }
  int32_t GetViewHeight() override { return 480; }
  void SetFreeResize(bool) override {}
  bool GetFreeResize() override { return false; }

  bool m_hasTimer = true;
  bool m_hasWindow = true;
  void* m_handle = this;
};

// Registers the main system for its lifetime.
class SoundRig {
 public:
  explicit SoundRig(bool deviceOpens = true, int periodFrames = 0) : m_clock(1000) {
    CreateGUIDRegistry();
    mainsystem::GetGUIDRegistry()->RegisterInterface(kGuidMainSystem,
                                                     static_cast<IMainSystem*>(&m_system));
    auto device = std::make_unique<RecordingAudioDevice>(deviceOpens, periodFrames);
    m_device = device.get();
    m_sound = CreateDirectSoundDevice(std::move(device));
  }
  ~SoundRig() {
    if (m_sound) m_sound->Release();
    mainsystem::DestroyGUIDRegistry();
  }

  CDirectSound& Sound() { return *m_sound; }
  RecordingAudioDevice& Device() { return *m_device; }
  FakeClock& Clock() { return m_clock; }

  CDirectSoundBuffer* Whole() {
    return static_cast<CDirectSoundBuffer*>(m_sound->CreateBuffer(false));
  }
  CDirectMusicBuffer* Streamed() {
    return static_cast<CDirectMusicBuffer*>(m_sound->CreateBuffer(true));
  }

  // Renders ms of output, then moves the clock by as much (the output has then been heard).
  void Pull(int ms) {
    m_device->Pull(ms * 441 / 10);
    m_clock.Advance(uint64_t(ms));
  }

  // Play, then waits until the thread has started and run a step.
  template <class Buffer>
  static bool Start(Buffer* buffer) {
    if (!buffer->Play()) return false;
    WaitSteps(buffer, 1);
    return true;
  }

  // Pulls ms in steps of stepMs, letting the buffer's thread run two steps after each.
  template <class Buffer>
  void Play(Buffer* buffer, int ms, int stepMs = 10) {
    for (int done = 0; done < ms; done += stepMs) {
      Pull(stepMs);
      WaitSteps(buffer, 2);
    }
  }

  // Lets clock-driven silent buffers run: moves the clock without pulling.
  template <class Buffer>
  void Elapse(Buffer* buffer, int ms, int stepMs = 10) {
    for (int done = 0; done < ms; done += stepMs) {
      m_clock.Advance(uint64_t(stepMs));
      WaitSteps(buffer, 2);
    }
  }

  // Waits until the buffer's thread has finished n more steps or has ended.
  template <class Buffer>
  static void WaitSteps(Buffer* buffer, uint64_t n) {
    const uint64_t target = buffer->ThreadSteps() + n;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (buffer->ThreadSteps() < target && buffer->IsThreadRunning() &&
           std::chrono::steady_clock::now() < limit)
      std::this_thread::sleep_for(std::chrono::microseconds(100));
  }

  // Frame i's left sample of what was pulled.
  int16_t Left(size_t frame) const { return m_device->Samples()[frame * 2]; }

 private:
  FakeClock m_clock;
  SoundMainSystem m_system;
  RecordingAudioDevice* m_device = nullptr;
  CDirectSound* m_sound = nullptr;
};

}  // namespace omrtest
