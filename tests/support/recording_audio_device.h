// An audio device for tests: nothing pulls by itself; Pull renders frames from the source on the
// test's thread and keeps every sample it pulled.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/host/audio_device.h"

namespace omrtest {

class RecordingAudioDevice : public host::AudioDevice {
 public:
  // periodFrames: what the device answers as its period while open (0: pulled by hand).
  explicit RecordingAudioDevice(bool opens = true, int periodFrames = 0)
      : m_opens(opens), m_periodFrames(periodFrames) {}

  bool Open(host::AudioSource* source) override;
  void Close() override;
  bool IsOpen() const override;
  int PeriodFrames() const override { return IsOpen() ? m_periodFrames : 0; }

  // Renders frames stereo frames and appends them to the recording; false when not open.
  bool Pull(int frames);
  // Interleaved left/right samples pulled so far.
  std::vector<int16_t> Samples() const;
  size_t FrameCount() const;
  void ClearRecording();

 private:
  bool m_opens;
  int m_periodFrames;
  mutable std::mutex m_lock;
  host::AudioSource* m_source = nullptr;
  std::vector<int16_t> m_samples;
  std::vector<int16_t> m_chunk;
};

}  // namespace omrtest
