// The host audio output: a device that pulls 44100 Hz, signed 16-bit, stereo frames from one
// source on its own thread, with an SDL version and a null version.
#pragma once

#include <cstdint>
#include <memory>

namespace host {

// What a device pulls from. RenderAudio runs on the device's thread (or the test's): it must not
// allocate, free, read files, log or wait on a lock a caller may hold.
class AudioSource {
 public:
  virtual ~AudioSource() = default;
  // Writes frames interleaved stereo frames (2 × frames samples) to out.
  virtual void RenderAudio(int frames, int16_t* out) = 0;
};

class AudioDevice {
 public:
  static constexpr int kRate = 44100;
  static constexpr int kChannels = 2;

  virtual ~AudioDevice() = default;
  // Starts pulling from source (which must outlive the opening); false when no output exists.
  virtual bool Open(AudioSource* source) = 0;
  // Stops pulling; once it returns the source is not called again.
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;
  // Frames the device pulls at a time while open; 0 where the caller pulls by hand.
  virtual int PeriodFrames() const { return 0; }
};

// The default output through SDL's audio subsystem (headless runs use SDL_AUDIODRIVER=dummy).
std::unique_ptr<AudioDevice> CreateSDLAudioDevice();
// A device that never opens: its users run without sound.
std::unique_ptr<AudioDevice> CreateNullAudioDevice();

}  // namespace host
