// CDirectSound: the one sound device object. It opens the host audio output with the mixer as
// its source and makes whole and streamed sound buffers; without an output it still makes
// buffers, which then play silently by the clock.
#pragma once

#include <memory>

#include "iface/services.h"
#include "platform/host/audio_device.h"
#include "sound/sound_buffer.h"
#include "sound/sound_output.h"

class CDirectSound : public ISoundBufferFactory {
 public:
  // The output the device opens (the SDL device by default).
  explicit CDirectSound(std::unique_ptr<host::AudioDevice> device);
  ~CDirectSound() override;
  CDirectSound(const CDirectSound&) = delete;
  CDirectSound& operator=(const CDirectSound&) = delete;

  int AddRef() override { return ++m_refCount; }
  int Release() override;
  ISoundBufferFactory* AsFactory() { return this; }

  // Closes any output, opens it again and keeps the clock. Always true: no output is silent mode.
  bool Init(void* windowHandle, ITimer* clock);
  // False without a window handle or when the output cannot open (the initialisation box once).
  bool CreateDevice(void* windowHandle);
  ISoundBuffer* CreateBuffer(bool streamed) override;

  bool HasDevice() const { return m_output->hasDevice; }
  // The mixer the output pulls; tests pull it by hand through a recording output.
  sound::CMixer& Mixer() { return m_output->mixer; }

 private:
  void CloseDevice();

  int m_refCount = 1;
  bool m_initErrorShown = false;
  std::unique_ptr<host::AudioDevice> m_device;
  sound::SoundOutputPtr m_output;
};

// Needs the main system with its clock and main window; null when any is missing.
CDirectSound* CreateDirectSoundDevice();
// The same over a given output (tests, or a caller that chose one).
CDirectSound* CreateDirectSoundDevice(std::unique_ptr<host::AudioDevice> device);
