// CDirectMusicBuffer: creation, the caller-side slots and the streaming thread.
#include "sound/direct_music_buffer.h"

#include <algorithm>
#include <cstring>

#include "platform/codepage.h"
#include "platform/debug_output.h"

namespace {

// How long Stop waits for the streaming thread before it logs a timeout and carries on.
constexpr uint32_t kStopTimeoutMs = 5000;

bool FormatPlayable(IWaveFormat& f) {
  const int rate = f.GetSamplesPerSec();
  return (f.GetChannels() == 1 || f.GetChannels() == 2) &&
         (f.GetBitsPerSample() == 8 || f.GetBitsPerSample() == 16) &&
         (rate == 22050 || rate == 44100);
}

// ceil(bytes / frame size) × 1000 / rate, in 64 bits: 32 bits overflow after about 48 s.
uint64_t BytesToMsCeil(const CWaveFormat& f, uint64_t bytes) {
  const uint64_t frame = uint32_t(f.GetFrameSize());
  // Only the frame count is rounded up; the milliseconds are cut. At 22050 Hz with 4-byte frames,
  // 88201 bytes are 22051 frames, which gives 1000 ms.
  return (bytes + frame - 1) / frame * 1000 / uint64_t(uint32_t(f.GetRateOrDefault()));
}

}  // namespace

CDirectMusicBuffer::CDirectMusicBuffer(sound::SoundOutputPtr output) : m_output(std::move(output)) {
  if (!m_stopEvent.Create())
    DebugOutput(platform::Sys("CDirectMusicBuffer::\n停止イベントの生成に失敗しました\n"));
  if (!m_pauseEvent.Create())
    DebugOutput(platform::Sys("CDirectMusicBuffer::\nポーズイベントの生成に失敗しました\n"));
  if (!m_seekEvent.Create())
    DebugOutput(platform::Sys("CDirectMusicBuffer::\nシークイベントの生成に失敗しました\n"));
}

CDirectMusicBuffer::~CDirectMusicBuffer() {
  Destroy();
  m_thread.Close();
}

int CDirectMusicBuffer::Release() {
  int n = --m_refCount;
  // The count starts at 1 for the creator. The result is kept in a local because no member may be
  // read after the delete.
  if (n == 0) delete this;
  return n;
}

void CDirectMusicBuffer::ReleaseRing() {
  thread::CCriticalLock lock(m_bufferLock);
  if (m_voice != sound::kNoVoice) m_output->mixer.DestroyVoice(m_voice);
  m_voice = sound::kNoVoice;
  m_scratch.clear();
  m_scratch.shrink_to_fit();
  m_staging.clear();
  m_staging.shrink_to_fit();
}

bool CDirectMusicBuffer::Destroy() {
  // Comes first because the streaming thread uses the decoder and the ring that are released
  // below.
  Stop();
  m_dataPosition = 0;
  m_totalTimeMs = 0;
  if (m_decoder) m_decoder->Release();
  m_decoder = nullptr;
  ReleaseRing();
  m_endedByItself = false;
  SetLoop(0);
  return true;
}

bool CDirectMusicBuffer::Create(const void* data, unsigned size) {
  Destroy();
  m_decoder = CreateSoundDataFromMemory(data, size, &m_format, &m_fault);
  if (!m_decoder) return false;
  const int dataSize = m_decoder->DataSize();
  // A WAV whose data size claims more than the image holds is refused here, before the ring is
  // made, rather than at a refill in the middle of playback.
  if (!HoldsClaimedData(*m_decoder, data)) {
    m_fault = SoundFault::kDataBeyondFile;
    return false;
  }
  // An empty sound is made: its loop points are then empty, which Play reports.
  if (!FormatPlayable(m_format) || dataSize < 0) return false;
  m_blockBytes = m_format.GetBitsPerSample() * m_format.GetChannels() / 8;
  m_totalTimeMs = BytesToMsCeil(m_format, uint32_t(dataSize));
  // One second of sound: 16-bit stereo at 44100 Hz has 4-byte frames, so the ring is 176400 bytes
  // and the staging block 88200.
  m_bufferSize = uint32_t(m_blockBytes) * uint32_t(m_format.GetSamplesPerSec());
  m_staging.assign((m_bufferSize + 1) / 2, 0);
  {
    thread::CCriticalLock lock(m_bufferLock);
    if (HasDevice()) {
      const sound::VoiceFormat format{m_format.GetChannels(), m_format.GetBitsPerSample(),
                                      m_format.GetSamplesPerSec()};
      m_voice = m_output->mixer.CreateVoice(format, m_bufferSize);
      if (m_voice == sound::kNoVoice) {
        m_output->ReportDeviceLost();
        return false;
      }
      // A new voice is given the stored volume, so a level set earlier carries over to the next
      // sound.
      m_output->mixer.SetVolume(m_voice, m_volumeMillibels);
    } else {
      // Silent mode keeps a ring of its own so that loops, passes and seeks run as with a device.
      m_scratch.assign(m_bufferSize, SilenceByte());
    }
  }
  // Loop points count frames, not bytes: 400000 bytes of 4-byte frames end at 100000. The default
  // loop is the whole sound.
  SetLoopPoints(0, unsigned(dataSize / m_blockBytes));
  return true;
}

bool CDirectMusicBuffer::Play() {
  if (HasDevice() && m_voice == sound::kNoVoice) return false;
  Stop();
  // Stop rewinds only a thread that was still running, so one that ended by itself is rewound
  // here. With neither case the decoder stays put, which keeps a position chosen by Seek before
  // Play.
  if (m_endedByItself.exchange(false) && m_decoder) m_decoder->Seek(0);
  m_stopEvent.Reset();
  m_pauseEvent.Reset();
  // Signals left from an earlier run are cleared before the thread starts, or it would act on them
  // at once.
  m_seekEvent.Reset();
  m_paused = false;
  return StartThread();
}

bool CDirectMusicBuffer::Stop() {
  thread::CCriticalLock stopLock(m_stopLock);
  if (IsThreadRunning()) {
    m_stopEvent.Set();
    if (!m_thread.Wait(kStopTimeoutMs))
      DebugOutput(platform::Sys("CDirectMusicBuffer::Stop()\nタイムアウト"));
    m_paused = false;
    m_seekEvent.Reset();
    m_pauseEvent.Reset();
    m_stopEvent.Reset();
    m_thread.Close();
    if (m_decoder) m_decoder->Seek(0);
    m_endedByItself = false;
  } else {
    // The thread has ended or never ran, so only its handle is closed; the decoder position and
    // m_endedByItself are left for Play.
    m_thread.Close();
  }
  return true;
}

bool CDirectMusicBuffer::SetVolume(float volume) {
  if (HasDevice() && m_voice == sound::kNoVoice) return false;
  const int32_t mB = VolumeToMillibels(volume);
  m_volume = volume;
  // Both forms are stored before the device check, so silent mode still reports the volume it was
  // given.
  m_volumeMillibels = mB;
  if (!HasDevice()) return true;
  thread::CCriticalLock lock(m_bufferLock);
  return m_output->mixer.SetVolume(m_voice, mB);
}

int CDirectMusicBuffer::GetPlayTime() {
  if (!IsThreadRunning()) return 0;
  const int64_t position = m_dataPosition.load();
  return position <= 0 ? 0 : int(BytesToMsCeil(m_format, uint64_t(position)));
}

bool CDirectMusicBuffer::SetLoop(int passes) {
  thread::CCriticalLock lock(m_loopLock);
  m_passLimit = passes;
  return true;
}

bool CDirectMusicBuffer::SetLoopPoints(int start, unsigned end) {
  m_loopStart = start;
  m_loopEnd = end;
  return true;
}

bool CDirectMusicBuffer::Pause() {
  if (m_paused || !IsThreadRunning()) return false;
  m_paused = true;
  // Pause and Resume signal the same event, so m_paused is what tells them apart and must be set
  // first.
  m_pauseEvent.Set();
  return true;
}

bool CDirectMusicBuffer::Resume() {
  if (!m_paused || !IsThreadRunning()) return false;
  m_paused = false;
  m_pauseEvent.Set();
  return true;
}

bool CDirectMusicBuffer::Seek(int ms) {
  if (ms < 0) return false;
  // Cut to a whole frame so that the decoder never lands inside one: 1500 ms at 22050 Hz is frame
  // 33075, or byte 132300 with 4-byte frames.
  const uint64_t frame = uint64_t(ms) * uint64_t(uint32_t(m_format.GetRateOrDefault())) / 1000;
  const uint64_t bytes = frame * uint64_t(uint32_t(m_format.GetFrameSize()));
  // The loop end is exclusive, so seeking exactly to it fails, and an empty sound refuses every
  // seek.
  if (bytes >= uint64_t(m_loopEnd.load()) * uint64_t(uint32_t(m_blockBytes))) return false;
  thread::CCriticalLock lock(m_positionLock);
  m_dataPosition = int64_t(bytes);
  m_seekTarget = int64_t(bytes);
  if (!IsThreadRunning()) {
    // Before Play the decoder itself moves, so that Play starts where the seek asked.
    if (!m_decoder || !m_decoder->Seek(int(bytes))) return false;
    m_endedByItself = false;
    return true;
  }
  // Signalled last, when the target is already stored for the thread to pick up.
  m_seekEvent.Set();
  return true;
}

unsigned CDirectMusicBuffer::ThreadEntry(void* self) {
  // StartThread passes this as the argument, which brings the static entry back to the object.
  return unsigned(static_cast<CDirectMusicBuffer*>(self)->RunThread());
}
