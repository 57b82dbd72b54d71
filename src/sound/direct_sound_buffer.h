// CDirectSoundBuffer: a whole sound decoded into one mixer voice, played once, n times or
// endlessly, watched by a notification thread that restarts it between passes.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/thread.h"
#include "sound/sound_buffer.h"
#include "sound/sound_output.h"
#include "sound/wave_format.h"

class ISoundData;

namespace sound {

// Decodes a whole sound for a voice: false, without reading, for a format no voice plays (other
// than 1-2 channels, 8/16 bits, 22050/44100 Hz); false for a failed or short read. A trailing
// partial frame is dropped; a sound without one whole frame is false.
bool DecodeWholeSound(ISoundData& reader, IWaveFormat& format, std::vector<uint8_t>& pcm);

}  // namespace sound

class CDirectSoundBuffer : public ISoundBuffer {
 public:
  explicit CDirectSoundBuffer(sound::SoundOutputPtr output);
  ~CDirectSoundBuffer() override;
  CDirectSoundBuffer(const CDirectSoundBuffer&) = delete;
  CDirectSoundBuffer& operator=(const CDirectSoundBuffer&) = delete;

  int AddRef() override { return ++m_refCount; }
  int Release() override;

  bool Create(const void* data, unsigned size) override;
  bool Destroy() override;
  bool Play() override;
  bool Stop() override;
  bool IsPlaying() override { return IsThreadRunning(); }
  bool SetVolume(float volume) override;
  float GetVolume() override { return m_volume; }
  int GetPlayTime() override;
  int GetTotalTime() override { return int(m_lengthMs); }
  bool SetLoop(int passes) override {
    m_passCount = passes;
    return true;
  }
  int GetLoop() override { return m_passCount; }
  bool SetLoopPoints(int, unsigned) override { return false; }
  bool Pause() override { return false; }
  bool Resume() override { return false; }
  bool IsPaused() override { return false; }
  bool Seek(int ms) override;
  bool StartThread() override;
  bool IsThreadRunning() override { return m_thread.IsRunning(); }
  uint32_t VolumeStepMs() override { return m_output->PollMs(); }

  // Steps the notification thread has completed; tests wait on it to let the thread react.
  uint64_t ThreadSteps() const { return m_threadSteps.load(); }
  int32_t VolumeMillibels() const { return m_volumeMillibels; }

 private:
  static unsigned ThreadEntry(void* self);
  int RunThread();
  bool HasDevice() const { return m_output->hasDevice; }
  void ReleaseVoice();
  bool FailCreate();
  SoundFault LastFault() override { return m_fault; }
  void StartPass(bool readCursor, uint32_t* cursor, bool* ok);

  std::atomic<int> m_refCount{1};
  float m_volume = 0.0f;
  int32_t m_volumeMillibels = 0;
  sound::SoundOutputPtr m_output;
  sound::VoiceHandle m_voice = sound::kNoVoice;
  std::atomic<int> m_passCount{1};
  std::atomic<uint32_t> m_startTime{0};  // 0 = not started
  uint64_t m_lengthMs = 0;
  uint32_t m_dataSize = 0;
  thread::CThread m_thread;
  thread::CEvent m_stopEvent;
  thread::CEvent m_notifyEvent;
  thread::CCriticalSection m_bufferLock;
  std::string m_deferredMessage;
  SoundFault m_fault = SoundFault::kNone;
  CWaveFormat m_format;
  std::atomic<uint64_t> m_threadSteps{0};
};
