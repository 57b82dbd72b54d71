// The SDL2 audio device.
#include <SDL.h>

#include <cstdlib>

#include "platform/debug_output.h"
#include "platform/headless.h"
#include "platform/host/audio_device.h"

namespace platform {

namespace {

bool StartAudio() {
  static bool s_started = false;
  if (s_started) return true;
  // Left unset, SDL tries the sound system and fails where there is none.
  if (IsHeadless() && !std::getenv("SDL_AUDIODRIVER")) SDL_SetHint("SDL_AUDIODRIVER", "dummy");
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    DebugPrintLine("SDL audio: %s", SDL_GetError());
    return false;
  }
  s_started = true;
  return true;
}

class SDLAudioDevice : public AudioDevice {
 public:
  ~SDLAudioDevice() override { Close(); }

  bool Open(AudioThreadPull pull, void* user) override {
    Close();
    if (!pull || !StartAudio()) return false;
    m_pull = pull;
    m_user = user;
    SDL_AudioSpec want{};
    want.freq = kAudioSampleRate;
    want.format = AUDIO_S16SYS;
    want.channels = kAudioChannels;
    want.samples = 1024;
    want.callback = &SDLAudioDevice::AudioThreadCallback;
    want.userdata = this;
    // No changes allowed: SDL converts whatever the device wants from this one format.
    m_device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (m_device == 0) {
      DebugPrintLine("SDL audio device: %s", SDL_GetError());
      return false;
    }
    SDL_PauseAudioDevice(m_device, 0);
    return true;
  }
  void Close() override {
    if (m_device == 0) return;
    SDL_CloseAudioDevice(m_device);  // waits for a running callback
    m_device = 0;
  }
  bool IsOpen() const override { return m_device != 0; }

 private:
  static void AudioThreadCallback(void* self, Uint8* stream, int length) {
    auto* device = static_cast<SDLAudioDevice*>(self);
    uint32_t frames = uint32_t(length) / (sizeof(int16_t) * kAudioChannels);
    device->m_pull(device->m_user, reinterpret_cast<int16_t*>(stream), frames);
  }

  SDL_AudioDeviceID m_device = 0;
  AudioThreadPull m_pull = nullptr;
  void* m_user = nullptr;
};

}  // namespace

std::unique_ptr<AudioDevice> CreateSDLAudioDevice() { return std::make_unique<SDLAudioDevice>(); }

}  // namespace platform
