// CDirectSound, CreateDirectSoundDevice and the volume conversion the buffers share.
#include "sound/direct_sound.h"

#include <algorithm>
#include <cmath>

#include "iface/component_registry.h"
#include "iface/main_system.h"
#include "iface/main_window.h"
#include "platform/codepage.h"
#include "platform/message_box.h"
#include "sound/direct_music_buffer.h"
#include "sound/direct_sound_buffer.h"

namespace sound {

// The exchange sets the flag and reads its old value in one step, so only the first report on an
// output shows the box, whichever buffer makes it.
void CSoundOutput::ReportDeviceLost() {
  if (deviceLostShown.exchange(true)) return;
  ErrorBox("%s", platform::Sys("DirectSoundのデバイスが消失しました\n"
                               "サウンドカードが正しく動作していない可能性があります\n"));
}

// One device period in whole milliseconds, held to 1 to 25. A period of kRate / 100 frames gives
// 10, one of kRate / 10 frames is cut from 100 to 25, and an unknown period gives 1.
uint32_t PollIntervalMs(int periodFrames) {
  if (periodFrames <= 0) return 1;
  const int64_t periodMs = int64_t(periodFrames) * 1000 / host::AudioDevice::kRate;
  return uint32_t(std::clamp<int64_t>(periodMs, 1, 25));
}

}  // namespace sound

int VolumeToMillibels(float volume) {
  // Written as a negated comparison so that NaN also ends up at the minimum and never reaches the
  // logarithm.
  if (!(volume > 0.0f)) return sound::kVolumeMin;
  if (volume >= 1.0f) return sound::kVolumeMax;
  // Subtracting 0.5 before truncating rounds these negative values to the nearest integer: 0.5
  // gives -602.06, then -602.56, then -602.
  return int(std::trunc(2000.0 * std::log10(double(volume)) - 0.5));
}

CDirectSound::CDirectSound(std::unique_ptr<host::AudioDevice> device)
    : m_device(std::move(device)), m_output(std::make_shared<sound::CSoundOutput>()) {}

// m_output is destroyed before m_device, so the device has to be closed here, while the mixer it
// was opened with still exists.
CDirectSound::~CDirectSound() { CloseDevice(); }

int CDirectSound::Release() {
  int n = --m_refCount;
  if (n == 0) delete this;
  return n;
}

// Buffers share m_output, so clearing hasDevice moves existing ones to the clock as well.
void CDirectSound::CloseDevice() {
  if (m_device) m_device->Close();
  m_output->hasDevice = false;
  m_output->pollMs = 1;
}

// Closing first means that each failure below leaves the output in silent mode with a 1 ms poll.
bool CDirectSound::CreateDevice(void* windowHandle) {
  CloseDevice();
  if (!windowHandle) return false;
  if (!m_device || !m_device->Open(&m_output->mixer)) {
    if (!m_initErrorShown) {
      m_initErrorShown = true;
      ErrorBox("%s", platform::Sys("DirectSoundの初期化に失敗しました\n"
                                   "DirectXがインストールされていないか、\n"
                                   "サウンドカードが正しく動作していない可能性があります\n"));
    }
    return false;
  }
  m_output->pollMs = sound::PollIntervalMs(m_device->PeriodFrames());
  m_output->hasDevice = true;
  return true;
}

bool CDirectSound::Init(void* windowHandle, ITimer* clock) {
  // Buffers made before keep the output they were made with; the clock is fixed from here on.
  m_output->clock = clock;
  (void)CreateDevice(windowHandle);
  return true;
}

ISoundBuffer* CDirectSound::CreateBuffer(bool streamed) {
  if (streamed) return new CDirectMusicBuffer(m_output);
  return new CDirectSoundBuffer(m_output);
}

// The caller owns the one reference the new object starts with. On a null return the device passed
// in is destroyed.
CDirectSound* CreateDirectSoundDevice(std::unique_ptr<host::AudioDevice> device) {
  IMainSystem* system = GetMainSystem();
  if (!system) return nullptr;
  auto* clock = Lookup<ITimer>(system);
  IWindow* window = Lookup<IMainWindow3>(system);
  if (!clock || !window) return nullptr;
  auto* sound = new CDirectSound(std::move(device));
  sound->Init(window->GetHandle(), clock);
  return sound;
}

CDirectSound* CreateDirectSoundDevice() {
  return CreateDirectSoundDevice(host::CreateSDLAudioDevice());
}
