// The audio device service: one output stream of 44100 Hz signed 16-bit stereo that pulls its
// samples from the mixer through a callback.
#pragma once

#include <cstdint>
#include <memory>

namespace platform {

inline constexpr int kAudioSampleRate = 44100;
inline constexpr int kAudioChannels = 2;

// Runs on the audio thread: fills frameCount frames (interleaved left, right) without
// allocating, reading files or waiting on a long lock.
using AudioThreadPull = void (*)(void* user, int16_t* frames, uint32_t frameCount);

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  // Opens the stream and starts pulling; false (with a debug line) when the host cannot. An open
  // stream is closed first.
  virtual bool Open(AudioThreadPull pull, void* user) = 0;
  // Stops pulling; when it returns, the callback no longer runs.
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;
};

std::unique_ptr<AudioDevice> CreateSDLAudioDevice();
std::unique_ptr<AudioDevice> CreateNullAudioDevice();

}  // namespace platform
