// CDirectMusicBuffer: a streamed sound. The decoder stays open and a thread refills a one-second
// ring (a mixer voice, or a scratch ring timed by the clock in silent mode) half by half, with
// loop points, a pass limit, pause, resume and seek.
//
// Locks, taken in this order when nested: position (data position), loop (pass limit, passes,
// refills), buffer (the voice or scratch ring); the stop lock serialises Stop.
// Data position: the decoded byte that the play cursor stands on = cursor + cursor offset, where
// the offset is the decoder position at which the ring's first half was last filled.
// Refills decode into a staging block first and hold the mixer's lock on the ring only to copy.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "platform/thread.h"
#include "sound/sound_buffer.h"
#include "sound/sound_data.h"
#include "sound/sound_output.h"
#include "sound/wave_format.h"

class CDirectMusicBuffer : public ISoundBuffer {
 public:
  explicit CDirectMusicBuffer(sound::SoundOutputPtr output);
  ~CDirectMusicBuffer() override;
  CDirectMusicBuffer(const CDirectMusicBuffer&) = delete;
  CDirectMusicBuffer& operator=(const CDirectMusicBuffer&) = delete;

  int AddRef() override { return ++m_refCount; }
  int Release() override;

  bool Create(const void* data, unsigned size) override;
  bool Destroy() override;
  bool Play() override;
  bool Stop() override;
  bool IsPlaying() override { return IsThreadRunning() && !m_paused; }
  bool SetVolume(float volume) override;
  float GetVolume() override { return m_volume; }
  int GetPlayTime() override;
  int GetTotalTime() override { return IsThreadRunning() ? int(m_totalTimeMs) : 0; }
  bool SetLoop(int passes) override;
  int GetLoop() override { return m_passLimit; }
  bool SetLoopPoints(int start, unsigned end) override;
  bool Pause() override;
  bool Resume() override;
  bool IsPaused() override { return m_paused; }
  bool Seek(int ms) override;
  bool StartThread() override { return m_thread.Start(&ThreadEntry, this); }
  bool IsThreadRunning() override { return m_thread.IsRunning(); }
  uint32_t VolumeStepMs() override { return m_output->PollMs(); }
  SoundFault LastFault() override { return m_fault; }

  // Steps the streaming thread has completed; tests wait on it to let the thread react.
  uint64_t ThreadSteps() const { return m_threadSteps.load(); }
  int32_t VolumeMillibels() const { return m_volumeMillibels; }

 private:
  static unsigned ThreadEntry(void* self);
  int RunThread();
  bool ThreadStart();
  bool ThreadStep();
  bool HasDevice() const { return m_output->hasDevice; }
  bool BeginPlayback();
  bool ReadCursor(bool write, uint32_t* cursor);
  bool LockRing(uint32_t offset, uint32_t bytes, sound::LockedRegion* out);
  bool FillHalf();
  bool FillRing(uint32_t offset, uint32_t bytes);
  uint32_t FillRegion(uint8_t* p, uint32_t length, int64_t loopStart, int64_t loopEnd,
                      int64_t* passEnd);
  bool HandlePause();
  bool HandleSeek();
  void ReleaseRing();
  uint8_t SilenceByte() { return m_format.GetBitsPerSample() == 8 ? 0x80 : 0; }

  std::atomic<int> m_refCount{1};
  float m_volume = 0.0f;
  int32_t m_volumeMillibels = 0;
  sound::SoundOutputPtr m_output;
  uint32_t m_bufferSize = 1;
  sound::VoiceHandle m_voice = sound::kNoVoice;
  std::vector<uint8_t> m_scratch;  // the ring in silent mode
  std::vector<uint8_t> m_staging;  // half a ring: a refill decodes here, then copies into the ring
  ISoundData* m_decoder = nullptr;
  std::atomic<int> m_passLimit{0};
  int m_passes = 0;
  std::atomic<int> m_loopStart{0};
  std::atomic<uint32_t> m_loopEnd{0};
  int64_t m_loopStartBytes = 0;
  int64_t m_loopEndBytes = 0;
  std::atomic<int64_t> m_dataPosition{0};
  // The position a Seek asked for, kept apart from m_dataPosition, which the thread rewrites from
  // the play cursor until it handles the seek (under m_positionLock).
  int64_t m_seekTarget = 0;
  uint32_t m_startTime = 0;
  uint32_t m_pauseStart = 0;
  uint32_t m_pausedDuration = 0;
  CWaveFormat m_format;
  SoundFault m_fault = SoundFault::kNone;
  int m_blockBytes = 0;
  int m_nextHalf = 0;
  int64_t m_cursorOffset = 0;
  int64_t m_pendingOffset = 0;
  bool m_pendingSet = false;
  // Set at the pass limit: the last written half plays out before the thread ends.
  bool m_draining = false;
  // Ring offset just past the last byte of the final pass, once a refill has written it; -1 until
  // then. The thread ends when the cursor reaches it, once the cursor has come into its half.
  int64_t m_endOffset = -1;
  bool m_endHalfEntered = false;  // the cursor has come into the end's half
  // The thread's stop event ended it (as opposed to its own end).
  bool m_stopRequested = false;
  std::atomic<bool> m_paused{false};
  // The thread ended at its pass limit or the end of the data: the next Play starts over.
  std::atomic<bool> m_endedByItself{false};
  uint64_t m_totalTimeMs = 0;
  thread::CThread m_thread;
  thread::CEvent m_stopEvent;
  thread::CEvent m_pauseEvent;
  thread::CEvent m_seekEvent;
  thread::CCriticalSection m_bufferLock;
  thread::CCriticalSection m_positionLock;
  thread::CCriticalSection m_loopLock;
  thread::CCriticalSection m_stopLock;
  std::atomic<uint64_t> m_threadSteps{0};
};
