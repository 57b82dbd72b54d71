// ISoundPlayer and CSoundPlayer: one sound buffer with playback calls passed through and volume
// fades along eight curves, each fade on a thread of its own.
#pragma once

#include "iface/services.h"
#include "platform/interface.h"
#include "platform/thread.h"
#include "sound/sound_buffer.h"

class ISoundPlayer : public IInterface {
 public:
  virtual bool Create(const void* data, int size) = 0;
  virtual bool Destroy() = 0;
  virtual bool Play() = 0;
  virtual bool Stop() = 0;
  virtual bool IsPlaying() = 0;
  virtual float GetVolume() = 0;
  virtual int GetPlayTime() = 0;
  virtual int GetTotalTime() = 0;
  virtual bool SetLoop(int passes) = 0;
  virtual int GetLoop() = 0;
  virtual bool SetLoopPoints(int start, int end) = 0;
  virtual bool Pause() = 0;
  virtual bool Resume() = 0;
  virtual bool IsPaused() = 0;
  virtual bool Seek(int ms) = 0;
  // ms <= 0 sets the volume at once; type 0..7 picks the curve (others become 0).
  virtual bool Fade(int ms, float volume, bool stopAfter, int type) = 0;
  virtual bool IsFading() = 0;
  virtual bool StopFade() = 0;
  virtual bool StartFadeThread() = 0;
  // Why the last Create failed, when a known reason refused the sound (kNone otherwise).
  virtual SoundFault LastFault() { return SoundFault::kNone; }
};

namespace sound {
// The fade curve of a type 0..7 at progress p: 0 for p <= 0, 1 for p >= 1.
float FadeCurve(int type, float p);
}  // namespace sound

class CSoundPlayer : public ISoundPlayer {
 public:
  // Takes over one reference of the buffer; the clock is not owned.
  CSoundPlayer(ISoundBuffer* buffer, ITimer* clock);
  CSoundPlayer(const CSoundPlayer&) = delete;
  CSoundPlayer& operator=(const CSoundPlayer&) = delete;

  int AddRef() override;
  int Release() override;
  bool Create(const void* data, int size) override;
  bool Destroy() override;
  bool Play() override { return m_buffer->Play(); }
  SoundFault LastFault() override { return m_buffer->LastFault(); }
  bool Stop() override { return m_buffer->Stop(); }
  bool IsPlaying() override { return m_buffer->IsPlaying(); }
  float GetVolume() override { return m_buffer->GetVolume(); }
  int GetPlayTime() override { return m_buffer->GetPlayTime(); }
  int GetTotalTime() override { return m_buffer->GetTotalTime(); }
  bool SetLoop(int passes) override { return m_buffer->SetLoop(passes); }
  int GetLoop() override { return m_buffer->GetLoop(); }
  bool SetLoopPoints(int start, int end) override {
    return m_buffer->SetLoopPoints(start, unsigned(end));
  }
  bool Pause() override { return m_buffer->Pause(); }
  bool Resume() override { return m_buffer->Resume(); }
  bool IsPaused() override { return m_buffer->IsPaused(); }
  bool Seek(int ms) override { return m_buffer->Seek(ms); }
  bool Fade(int ms, float volume, bool stopAfter, int type) override;
  bool IsFading() override;
  bool StopFade() override;
  bool StartFadeThread() override;
  // The buffer it plays; tests wait on a streamed buffer's thread through it.
  ISoundBuffer* Buffer() const { return m_buffer; }

 protected:
  ~CSoundPlayer() override;

 private:
  static unsigned FadeThread(void* self);
  void RunFade();

  std::atomic<int> m_refCount{1};
  ITimer* m_clock;
  ISoundBuffer* m_buffer;
  bool m_stopAfter = false;
  int m_fadeTime = 0;
  float m_fadeTarget = 0.0f;
  int m_fadeType = 0;
  thread::CThread m_thread;
  thread::CEvent m_stopEvent;
};
