// ISoundBuffer and ISoundBufferFactory: the sound buffers the sound engine plays through, and
// the object that makes them. Times are milliseconds.
#pragma once

#include <cstdint>

#include "platform/interface.h"
#include "sound/sound_data.h"

// A pass count of 0 plays endlessly; n >= 1 plays n passes.
class ISoundBuffer : public IInterface {
 public:
  // A WAV or Ogg Vorbis file image; a streamed buffer reads it while it lives.
  virtual bool Create(const void* data, unsigned size) = 0;
  virtual bool Destroy() = 0;
  virtual bool Play() = 0;
  virtual bool Stop() = 0;
  virtual bool IsPlaying() = 0;
  // 0..1; stored and applied in hundredths of a decibel.
  virtual bool SetVolume(float volume) = 0;
  virtual float GetVolume() = 0;
  virtual int GetPlayTime() = 0;
  virtual int GetTotalTime() = 0;
  virtual bool SetLoop(int passes) = 0;
  virtual int GetLoop() = 0;
  // In sample frames (streamed buffers only).
  virtual bool SetLoopPoints(int start, unsigned end) = 0;
  virtual bool Pause() = 0;
  virtual bool Resume() = 0;
  virtual bool IsPaused() = 0;
  virtual bool Seek(int ms) = 0;
  virtual bool StartThread() = 0;
  virtual bool IsThreadRunning() = 0;
  // How often a volume change can be heard: the device takes the volume once a period, so a fade
  // that steps more often only wakes for nothing.
  virtual uint32_t VolumeStepMs() { return 1; }
  // Why the last Create failed, when a known reason refused the sound (kNone otherwise).
  virtual SoundFault LastFault() { return SoundFault::kNone; }
};

class ISoundBufferFactory : public IInterface {
 public:
  // A streamed buffer when streamed, else a whole one; count 1.
  virtual ISoundBuffer* CreateBuffer(bool streamed) = 0;
};

// The volume in hundredths of a decibel: 0 and below -10000, 1 and above 0, else
// trunc(2000 × log10(volume) − 0.5).
int VolumeToMillibels(float volume);
