// CSoundPlayer: playback through one buffer and the fade thread.
#include "sound/sound_player.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/codepage.h"
#include "platform/debug_output.h"

namespace sound {

// Plays one sound buffer and moves its volume along a curve on a separate thread. Fade stores the
// target, duration and curve and starts the thread; RunFade turns elapsed time into progress from
// 0 to 1, and FadeCurve maps that to the share of the volume change applied so far. The thread
// uses those fields and the buffer while it runs, so a running fade is stopped before they are
// replaced.
float FadeCurve(int type, float p) {
  if (p <= 0.0f) return 0.0f;
  if (p >= 1.0f) return 1.0f;
  const float q = 1.0f - p;
  switch (type) {
    case 1:
      // A logarithm scaled by 1/7: half way gives 0.693 / 7 = 0.099, so most of the change comes
      // late.
      return -std::log(q) * 0.14285715f;
    case 2:
      return 1.0f - q * q;
    case 3:
      // Half way this is 1 - (10 - 1) / 99 = 0.909, so most of the change comes early.
      return 1.0f - (std::pow(100.0f, q) - 1.0f) * 0.01010101f;
    case 4:
      return 1.0f - std::sin(q * 3.1415927f * 0.5f);
    case 5:
      return 1.0f - (std::sin((p + 0.5f) * 3.1415927f) + 1.0f) * 0.5f;
    case 6:
      return 1.0f - std::sqrt(q);
    case 7:
      // The three pieces nearly meet: at 0.05 this one gives 0.044 and the next starts at 0.045;
      // at 0.12 the last two give 0.367 and 0.354.
      if (p < 0.05f) return p * p * p * p * 7000.0f;
      if (p <= 0.12f) return (p - 0.05f) * 4.6f + 0.045f;
      return 1.0f - std::exp((p - 0.065f) * -5.25f * 1.0695187f) * q;
    default:
      return p;
  }
}

}  // namespace sound

CSoundPlayer::CSoundPlayer(ISoundBuffer* buffer, ITimer* clock) : m_clock(clock), m_buffer(buffer) {
  if (!m_stopEvent.Create())
    DebugOutput(platform::Sys("CSoundPlayer::\nフェードイベントの生成に失敗しました\n"));
}

CSoundPlayer::~CSoundPlayer() {
  // The fade thread uses the buffer, so it has to end before the buffer is released.
  StopFade();
  m_buffer->Stop();
  m_buffer->Destroy();
  m_buffer->Release();
  m_stopEvent.Close();
  m_thread.Close();
}

int CSoundPlayer::AddRef() { return ++m_refCount; }

int CSoundPlayer::Release() {
  int n = --m_refCount;
  if (n == 0) delete this;
  return n;
}

bool CSoundPlayer::Create(const void* data, int size) {
  StopFade();
  m_buffer->Stop();
  m_buffer->Destroy();
  if (!data || size <= 0) return false;
  return m_buffer->Create(data, unsigned(size));
}

bool CSoundPlayer::Destroy() {
  StopFade();
  m_buffer->Stop();
  return m_buffer->Destroy();
}

// A zero wait just asks whether the thread has ended.
bool CSoundPlayer::IsFading() { return m_thread.IsHeld() && !m_thread.Wait(0); }

bool CSoundPlayer::StopFade() {
  if (IsFading() && m_stopEvent.IsCreated()) {
    m_stopEvent.Set();
    m_thread.Wait(5000);
    m_stopEvent.Reset();
  }
  if (m_thread.IsHeld()) m_thread.Close();
  return true;
}

bool CSoundPlayer::StartFadeThread() {
  if (m_thread.IsHeld()) m_thread.Close();
  return m_thread.Start(&CSoundPlayer::FadeThread, this);
}

bool CSoundPlayer::Fade(int ms, float volume, bool stopAfter, int type) {
  if (IsFading()) StopFade();
  m_fadeTime = ms;
  m_fadeTarget = volume >= 1.0f ? 1.0f : (volume > 0.0f ? volume : 0.0f);
  m_stopAfter = stopAfter;
  if (type < 0) {
    type = 0;
  } else if (type > 7) {
    DebugPrint(platform::Sys("不正なフェードタイプ(%d)です"), type);
    type = 0;
  }
  m_fadeType = type;
  if (ms > 0) {
    // An event still set would end the new fade at its first wait.
    m_stopEvent.Reset();
    return StartFadeThread();
  }
  // Without a duration no thread is started: the volume and the optional stop take effect within
  // this call.
  m_buffer->SetVolume(m_fadeTarget);
  if (m_stopAfter) m_buffer->Stop();
  return true;
}

unsigned CSoundPlayer::FadeThread(void* self) {
  static_cast<CSoundPlayer*>(self)->RunFade();
  return 0;
}

void CSoundPlayer::RunFade() {
  const float start = m_buffer->GetVolume();
  const float delta = m_fadeTarget - start;
  const uint32_t t0 = m_clock->GetTime();
  for (;;) {
    // Unsigned subtraction stays right when the clock wraps: from 0xFFFFFFF0 to 0x10 is 32 ms.
    const uint32_t elapsed = m_clock->GetTime() - t0;
    if (elapsed >= uint32_t(m_fadeTime)) {
      m_buffer->SetVolume(m_fadeTarget);
      break;
    }
    const float p = float(elapsed) / float(m_fadeTime);
    // Fading from 0.8 to 0.2 makes delta -0.6, so a share of 0.5 sets 0.5.
    m_buffer->SetVolume(start + sound::FadeCurve(m_fadeType, p) * delta);
    // One step per volume the device can take, and none past the fade's end, which stays on time.
    const uint32_t wait = std::min(m_buffer->VolumeStepMs(), uint32_t(m_fadeTime) - elapsed);
    if (m_stopEvent.IsCreated()) {
      // The wait doubles as the pause between steps and ends early when StopFade sets the event.
      if (m_stopEvent.Wait(wait)) break;
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(wait));
    }
  }
  // Reached after an interrupted fade too, so StopFade also ends playback when stopAfter was asked
  // for.
  if (m_stopAfter) m_buffer->Stop();
}
