// The audio device over SDL2: one playback device at 44100 Hz, s16, stereo, whose callback pulls
// from the source.
#include <SDL.h>

#include "platform/host/audio_device.h"

namespace host {
namespace {

class SDLAudioDevice : public AudioDevice {
 public:
  ~SDLAudioDevice() override { Close(); }

  bool Open(AudioSource* source) override {
    Close();
    if (!source) return false;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want{};
    want.freq = kRate;
    want.format = AUDIO_S16SYS;
    want.channels = kChannels;
    want.samples = 1024;
    want.callback = &SDLAudioDevice::Callback;
    want.userdata = this;
    m_source = source;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts when the hardware wants another format.
    m_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (m_device == 0) {
      m_source = nullptr;
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return false;
    }
    m_periodFrames = have.samples;
    SDL_PauseAudioDevice(m_device, 0);
    return true;
  }

  void Close() override {
    if (m_device == 0) return;
    // SDL_CloseAudioDevice waits for a running callback to return.
    SDL_CloseAudioDevice(m_device);
    m_device = 0;
    m_source = nullptr;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  bool IsOpen() const override { return m_device != 0; }
  int PeriodFrames() const override { return m_device != 0 ? m_periodFrames : 0; }

 private:
  static void SDLCALL Callback(void* userdata, Uint8* stream, int len) {
    auto* self = static_cast<SDLAudioDevice*>(userdata);
    self->m_source->RenderAudio(len / int(kChannels * sizeof(int16_t)),
                                reinterpret_cast<int16_t*>(stream));
  }

  SDL_AudioDeviceID m_device = 0;
  AudioSource* m_source = nullptr;
  int m_periodFrames = 0;
};

}  // namespace

std::unique_ptr<AudioDevice> CreateSDLAudioDevice() { return std::make_unique<SDLAudioDevice>(); }

}  // namespace host
