// The audio device over SDL2: one playback device at 44100 Hz, s16, stereo, whose callback pulls
// from the source.
#include <SDL.h>

#include <mutex>
#include <vector>

#include "platform/host/audio_device.h"
#include "platform/host/termination.h"

namespace host {
namespace {

// One SDL playback device and the source its callback pulls from (null: silence).
struct Playback {
  SDL_AudioDeviceID id = 0;
  AudioSource* source = nullptr;  // changed only while the device is paused
  int periodFrames = 0;           // frames each callback pulls
};

// SDL's close of a device joins its thread, which first sleeps out the period it is in and then
// two more for the hardware to drain (69 ms at 1024 frames), at every exit of the runtime. A
// closed device is paused instead and kept for the next open; its thread ends with the process.
// The records live as long as SDL's devices do.
std::mutex g_parkedLock;
std::vector<Playback*>& Parked() {
  static auto* parked = new std::vector<Playback*>();
  return *parked;
}

void SDLCALL Pull(void* userdata, Uint8* stream, int len) {
  auto* playback = static_cast<Playback*>(userdata);
  playback->source->RenderAudio(len / int(AudioDevice::kChannels * sizeof(int16_t)),
                                reinterpret_cast<int16_t*>(stream));
}

Playback* OpenPlayback() {
  {
    std::lock_guard lock(g_parkedLock);
    if (!Parked().empty()) {
      Playback* playback = Parked().back();
      Parked().pop_back();
      return playback;
    }
  }
  platform::InstallTerminationHandlers();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
  auto* playback = new Playback();
  SDL_AudioSpec want{};
  want.freq = AudioDevice::kRate;
  want.format = AUDIO_S16SYS;
  want.channels = AudioDevice::kChannels;
  want.samples = 1024;
  want.callback = &Pull;
  want.userdata = playback;
  SDL_AudioSpec have{};
  // No changes allowed: SDL converts when the hardware wants another format. A device opens
  // paused.
  playback->id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (playback->id == 0) {
    delete playback;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  playback->periodFrames = have.samples;
  return playback;
}

class SDLAudioDevice : public AudioDevice {
 public:
  ~SDLAudioDevice() override { Close(); }

  bool Open(AudioSource* source) override {
    Close();
    if (!source) return false;
    m_playback = OpenPlayback();
    if (!m_playback) return false;
    m_playback->source = source;
    SDL_PauseAudioDevice(m_playback->id, 0);
    return true;
  }

  void Close() override {
    if (!m_playback) return;
    // Pausing takes the device's lock, so a running callback has returned and no other starts.
    SDL_PauseAudioDevice(m_playback->id, 1);
    m_playback->source = nullptr;
    std::lock_guard lock(g_parkedLock);
    Parked().push_back(m_playback);
    m_playback = nullptr;
  }

  bool IsOpen() const override { return m_playback != nullptr; }
  int PeriodFrames() const override { return m_playback ? m_playback->periodFrames : 0; }

 private:
  Playback* m_playback = nullptr;
};

}  // namespace

std::unique_ptr<AudioDevice> CreateSDLAudioDevice() { return std::make_unique<SDLAudioDevice>(); }

}  // namespace host
