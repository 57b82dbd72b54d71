// CDirectSoundBuffer: decoding a whole sound into a voice, the notification thread that counts
// passes, and the silent mode that times passes by the clock.
#include "sound/direct_sound_buffer.h"

#include <algorithm>
#include <vector>

#include "platform/codepage.h"
#include "platform/debug_output.h"
#include "platform/within_memory.h"
#include "sound/sound_data.h"

namespace {

constexpr uint32_t kStopTimeoutMs = 5000;
// Whole sounds are read in steps of this size into storage that grows as bytes arrive, so a
// data size that the image does not hold fails at the read before anything large is allocated.
constexpr int kDecodeChunk = 1 << 16;

bool FormatPlayable(IWaveFormat& f) {
  const int rate = f.GetSamplesPerSec();
  return (f.GetChannels() == 1 || f.GetChannels() == 2) &&
         (f.GetBitsPerSample() == 8 || f.GetBitsPerSample() == 16) &&
         (rate == 22050 || rate == 44100);
}

bool ReadAll(ISoundData& data, std::vector<uint8_t>& out) {
  const int total = data.DataSize();
  if (total <= 0) return false;
  out.clear();
  while (int(out.size()) < total) {
    const int want = std::min(kDecodeChunk, total - int(out.size()));
    const size_t at = out.size();
    out.resize(at + size_t(want));
    int got = 0;
    if (!data.Read(out.data() + at, want, &got) || got != want) return false;
  }
  return true;
}

}  // namespace

namespace sound {

bool DecodeWholeSound(ISoundData& reader, IWaveFormat& format, std::vector<uint8_t>& pcm) {
  pcm.clear();
  if (!FormatPlayable(format) || !ReadAll(reader, pcm)) return false;
  const size_t frameSize = size_t(format.GetChannels() * format.GetBitsPerSample() / 8);
  pcm.resize(pcm.size() - pcm.size() % frameSize);
  return !pcm.empty();
}

}  // namespace sound

CDirectSoundBuffer::CDirectSoundBuffer(sound::SoundOutputPtr output) : m_output(std::move(output)) {
  if (!m_stopEvent.Create())
    DebugOutput(platform::Sys("CDirectSoundBuffer::\n停止イベントの生成に失敗しました\n"));
  if (!m_notifyEvent.Create())
    DebugOutput(platform::Sys("CDirectSoundBuffer::\n通知イベントの生成に失敗しました\n"));
}

CDirectSoundBuffer::~CDirectSoundBuffer() {
  Stop();
  ReleaseVoice();
}

int CDirectSoundBuffer::Release() {
  int n = --m_refCount;
  if (n == 0) delete this;
  return n;
}

void CDirectSoundBuffer::ReleaseVoice() {
  thread::CCriticalLock lock(m_bufferLock);
  if (m_voice != sound::kNoVoice) m_output->mixer.DestroyVoice(m_voice);
  m_voice = sound::kNoVoice;
}

bool CDirectSoundBuffer::Destroy() {
  ReleaseVoice();
  m_lengthMs = 0;
  m_dataSize = 0;
  m_startTime = 0;
  return true;
}

bool CDirectSoundBuffer::Create(const void* data, unsigned size) {
  Destroy();
  ISoundData* reader = CreateSoundDataFromMemory(data, size, &m_format, &m_fault);
  if (!reader) return false;
  if (!HoldsClaimedData(*reader, data)) {
    reader->Release();
    m_fault = SoundFault::kDataBeyondFile;
    return false;
  }
  // Refused before decoding: a long sound costs nothing until a streaming channel plays it.
  if (reader->DataSize() > kMaxWholeSoundBytes) {
    reader->Release();
    m_fault = SoundFault::kTooLongForWhole;
    return false;
  }
  std::vector<uint8_t> pcm;
  const bool decoded =
      platform::WithinMemory([&] { return sound::DecodeWholeSound(*reader, m_format, pcm); },
                             [&] { m_fault = SoundFault::kOutOfMemory; });
  reader->Release();
  if (!decoded) return false;
  m_dataSize = uint32_t(pcm.size());
  m_lengthMs = m_format.BytesToMs(m_dataSize);
  m_passCount = 1;
  if (!HasDevice()) return true;

  const sound::VoiceFormat format{m_format.GetChannels(), m_format.GetBitsPerSample(),
                                  m_format.GetSamplesPerSec()};
  thread::CCriticalLock lock(m_bufferLock);
  bool outOfMemory = false;
  m_voice = m_output->mixer.CreateVoice(format, m_dataSize, &outOfMemory);
  // A voice that memory cannot hold is this sound's fault, not the device's.
  if (m_voice == sound::kNoVoice && outOfMemory) {
    m_fault = SoundFault::kOutOfMemory;
    return FailCreate();
  }
  if (m_voice == sound::kNoVoice) {
    m_deferredMessage = platform::Sys("サウンドバッファの生成に失敗しました\n");
    m_output->ReportDeviceLost();
    return FailCreate();
  }
  sound::LockedRegion region;
  if (!m_output->mixer.Lock(m_voice, 0, m_dataSize, &region)) {
    m_deferredMessage = platform::Sys("サウンドバッファのロックに失敗しました\n");
    m_output->ReportDeviceLost();
    return FailCreate();
  }
  std::copy(pcm.begin(), pcm.begin() + region.bytes1, region.part1);
  if (region.part2) std::copy(pcm.begin() + region.bytes1, pcm.end(), region.part2);
  m_output->mixer.SetVolume(m_voice, m_volumeMillibels);
  return m_output->mixer.Unlock(m_voice, region) || FailCreate();
}

// A buffer whose sound could not be stored keeps no voice, so Play fails and it never answers
// playing.
bool CDirectSoundBuffer::FailCreate() {
  ReleaseVoice();
  m_lengthMs = 0;
  m_dataSize = 0;
  return false;
}

bool CDirectSoundBuffer::Play() {
  if (!m_deferredMessage.empty()) {
    DebugOutput(m_deferredMessage.c_str());
    m_deferredMessage.clear();
  }
  if (HasDevice() && m_voice == sound::kNoVoice) {
    DebugOutput(
        platform::Sys("CDirectSoundBuffer::Play()\nサウンドバッファが読み込まれていない"
                      "状態で再生されました\n"));
    return false;
  }
  if (IsThreadRunning()) return true;
  m_stopEvent.Reset();
  m_notifyEvent.Reset();
  if (!StartThread()) {
    DebugOutput(platform::Sys("再生スレッドの作成に失敗しました"));
    return false;
  }
  return true;
}

bool CDirectSoundBuffer::Stop() {
  if (IsThreadRunning()) {
    m_stopEvent.Set();
    if (!m_thread.Wait(kStopTimeoutMs))
      DebugOutput(platform::Sys("CDirectSoundBuffer::Stop()\nタイムアウト\n"));
    m_stopEvent.Reset();
  }
  m_thread.Close();
  return true;
}

bool CDirectSoundBuffer::SetVolume(float volume) {
  const int32_t mB = VolumeToMillibels(volume);
  {
    thread::CCriticalLock lock(m_bufferLock);
    if (m_voice != sound::kNoVoice) m_output->mixer.SetVolume(m_voice, mB);
  }
  m_volume = volume;
  m_volumeMillibels = mB;
  return true;
}

int CDirectSoundBuffer::GetPlayTime() {
  const uint32_t start = m_startTime.load();
  if (!IsThreadRunning() || start == 0) return 0;
  return int(m_output->Now() - start);
}

bool CDirectSoundBuffer::Seek(int ms) {
  if (!HasDevice()) return true;
  thread::CCriticalLock lock(m_bufferLock);
  if (m_voice == sound::kNoVoice || ms < 0) return false;
  const uint64_t bytes = m_format.MsToBytes(ms);
  return bytes <= UINT32_MAX && m_output->mixer.SetPosition(m_voice, uint32_t(bytes));
}

bool CDirectSoundBuffer::StartThread() { return m_thread.Start(&ThreadEntry, this); }

unsigned CDirectSoundBuffer::ThreadEntry(void* self) {
  return unsigned(static_cast<CDirectSoundBuffer*>(self)->RunThread());
}

// Stops the voice, optionally reads its play cursor, and starts the pass from where it stands.
void CDirectSoundBuffer::StartPass(bool readCursor, uint32_t* cursor, bool* ok) {
  *ok = true;
  *cursor = 0;
  sound::CMixer& mixer = m_output->mixer;
  if (HasDevice()) {
    thread::CCriticalLock lock(m_bufferLock);
    if (m_voice == sound::kNoVoice) {
      *ok = false;
      return;
    }
    mixer.Stop(m_voice);
    if (readCursor) mixer.GetPosition(m_voice, cursor, nullptr);
  }
  m_notifyEvent.Reset();
  // The clock reads 0 only at its base; 1 keeps "started" distinct from "not started".
  const uint32_t now = m_output->Now();
  m_startTime = now != 0 ? now : 1;
  if (HasDevice()) {
    thread::CCriticalLock lock(m_bufferLock);
    mixer.TakeStopNotification(m_voice);
    mixer.Play(m_voice, m_passCount == 0);
  }
}

int CDirectSoundBuffer::RunThread() {
  sound::CMixer& mixer = m_output->mixer;
  const int passLimit = m_passCount;
  uint32_t cursor = 0;
  bool ok = false;
  StartPass(passLimit != 0, &cursor, &ok);
  if (!ok) return -1;
  if (passLimit == 0) {
    // The voice loops by itself: nothing to do until the stop.
    ++m_threadSteps;
    m_stopEvent.Wait(thread::kInfinite);
  } else {
    thread::CEvent* events[] = {&m_stopEvent, &m_notifyEvent};
    int passes = 0;
    for (;;) {
      const int which = thread::WaitForEvents(events, 2, m_output->PollMs());
      if (which == 0) break;
      bool notified = which == 1;
      if (!notified && HasDevice()) {
        thread::CCriticalLock lock(m_bufferLock);
        notified = mixer.TakeStopNotification(m_voice);
      }
      if (notified) {
        if (++passes >= passLimit) break;
        if (HasDevice()) {
          thread::CCriticalLock lock(m_bufferLock);
          mixer.Stop(m_voice);
          mixer.SetPosition(m_voice, 0);
          mixer.TakeStopNotification(m_voice);
          mixer.Play(m_voice, false);
        }
        const uint32_t now = m_output->Now();
        m_startTime = now != 0 ? now : 1;
      }
      // The thread times its own pass: asking whether it runs would read the thread object,
      // which Play may still be writing.
      if (!HasDevice() && int(m_output->Now() - m_startTime.load()) >= GetTotalTime())
        m_notifyEvent.Set();
      ++m_threadSteps;
      // A pass that never reports its end stops 100 ms after it should have ended.
      const uint64_t played = m_format.MsToBytes(int64_t(m_output->Now() - m_startTime.load()));
      if (played + cursor >= uint64_t(m_dataSize) + m_format.MsToBytes(100)) break;
    }
  }
  if (HasDevice()) {
    thread::CCriticalLock lock(m_bufferLock);
    mixer.Stop(m_voice);
    mixer.SetPosition(m_voice, 0);
  }
  ++m_threadSteps;
  return 0;
}
