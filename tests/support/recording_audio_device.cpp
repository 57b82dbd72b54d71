// RecordingAudioDevice: a hand-pulled audio output that records what it pulled.
#include "support/recording_audio_device.h"

namespace omrtest {

// Holds a borrowed source between Open and Close, and lets Pull render from it into a scratch
// chunk that is appended to the recording. The recording outlives Close and is emptied by
// ClearRecording. One mutex guards all of this and stays held during RenderAudio, so a source must
// not call back into the device while rendering.
bool RecordingAudioDevice::Open(host::AudioSource* source) {
  std::lock_guard<std::mutex> guard(m_lock);
  if (!m_opens || !source) return false;
  m_source = source;
  return true;
}

void RecordingAudioDevice::Close() {
  std::lock_guard<std::mutex> guard(m_lock);
  m_source = nullptr;
}

bool RecordingAudioDevice::IsOpen() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_source != nullptr;
}

bool RecordingAudioDevice::Pull(int frames) {
  std::lock_guard<std::mutex> guard(m_lock);
  if (!m_source || frames <= 0) return false;
  // Zeroed first, so samples the source leaves unwritten are recorded as silence.
  m_chunk.assign(size_t(frames) * kChannels, 0);
  m_source->RenderAudio(frames, m_chunk.data());
  m_samples.insert(m_samples.end(), m_chunk.begin(), m_chunk.end());
  return true;
}

std::vector<int16_t> RecordingAudioDevice::Samples() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_samples;
}

size_t RecordingAudioDevice::FrameCount() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_samples.size() / kChannels;
}

void RecordingAudioDevice::ClearRecording() {
  std::lock_guard<std::mutex> guard(m_lock);
  m_samples.clear();
}

}  // namespace omrtest
