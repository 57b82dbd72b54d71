// The movie player: time base, decoder thread, picture queue and the copy into a surface.
#include "movie/ivex_player.h"

#include <algorithm>
#include <climits>

#include "iface/component_registry.h"
#include "iface/main_system.h"
#include "platform/codepage.h"
#include "platform/debug_output.h"
#include "platform/message_box.h"
#include "sound/nemb_sound_engine.h"

namespace movie {

namespace {

// The sound object of the running sound engine, or null.
CTeskSound* SoundOf(CNembSoundEngine* engine) { return engine ? engine->Sound() : nullptr; }
CTeskSound* Sound() { return SoundOf(Lookup<CNembSoundEngine>().get()); }

}  // namespace

CIvexPlayer::CIvexPlayer() { m_wake.Create(); }

int CIvexPlayer::SlotBudget(int width, int height, size_t budget) {
  // Y at full size and Cb, Cr at a quarter each, two bytes a sample.
  const uint64_t bytes = uint64_t(PaddedSize(width)) * uint64_t(PaddedSize(height)) * 3;
  if (bytes == 0) return kSlotCount;
  return int(std::clamp<uint64_t>(budget / bytes, 2, kSlotCount));
}

CIvexPlayer::~CIvexPlayer() { Close(); }

bool CIvexPlayer::Open(const char* path, int soundChannel, int soundGroup) {
  Close();
  m_clock = nullptr;
  m_sizeBoxShown = false;
  if (!path || !m_decoder.Open(path)) return false;
  m_slotBudget = SlotBudget(GetWidth(), GetHeight(), m_slotBytes);
  const std::vector<uint8_t>& track = m_decoder.SoundTrack();
  if (!track.empty()) {
    CTeskSound* sound = Sound();
    if (!sound || track.size() > size_t(INT_MAX) ||
        !sound->LoadMemoryIntoLowLevel(soundChannel, track.data(), int(track.size()), soundGroup))
      return false;
    CSoundChannel* channel = sound->LowLevel().Find(soundChannel);
    if (!channel) return false;
    channel->Player()->SetLoop(1);
    m_soundChannel = soundChannel;
    return true;
  }
  IMainSystem* system = GetMainSystem();
  if (!system) return false;
  m_clock = Lookup<ITimer>(system);
  return true;
}

bool CIvexPlayer::Play() {
  if (!HasSound()) {
    if (!m_clock) return false;
    m_startTime = m_clock->GetTime();
  } else {
    auto engine = Lookup<CNembSoundEngine>();
    CTeskSound* sound = SoundOf(engine.get());
    if (!sound || !sound->LowLevel().Play(m_soundChannel, engine->Changer())) return false;
  }
  m_wake.Set();
  // A decoder thread that still runs keeps running: starting another would wait for it, and it
  // only ends at the end of the file, which it may never reach while nobody draws.
  if (m_thread.IsRunning()) return true;
  m_stop.store(false);
  return m_thread.Start(&CIvexPlayer::DecoderThread, this);
}

int CIvexPlayer::GetTime() {
  if (!HasSound()) return m_clock ? int(int32_t(m_clock->GetTime() - m_startTime)) : 0;
  CTeskSound* sound = Sound();
  return sound ? sound->LowLevel().GetPlayTime(m_soundChannel) : 0;
}

bool CIvexPlayer::Seek(int ms) {
  if (!HasSound()) {
    if (!m_clock) return false;
    m_startTime = m_clock->GetTime() - uint32_t(ms);
  } else {
    CTeskSound* sound = Sound();
    if (!sound || !sound->LowLevel().Seek(m_soundChannel, ms)) return false;
  }
  Update();
  return true;
}

bool CIvexPlayer::IsEnd() {
  if (!HasSound()) {
    const int t = GetTime();
    return t >= 0 && int64_t(t) >= int64_t(m_decoder.Header().m_duration);
  }
  CTeskSound* sound = Sound();
  return !sound || !sound->LowLevel().IsPlaying(m_soundChannel);
}

void CIvexPlayer::Close() {
  if (HasSound()) {
    if (CTeskSound* sound = Sound()) sound->LowLevel().Release(m_soundChannel);
    m_soundChannel = -1;
  }
  // The thread may be reading the file: it is stopped and joined before the file closes.
  m_stop.store(true);
  m_thread.Close();
  m_decoder.Close();
  m_wake.Reset();
  thread::CCriticalLock lock(m_lock);
  m_queue.clear();
  // A large movie's pictures are not held while a smaller one plays.
  for (CDecodedPicture& slot : m_slots) slot.Free();
}

/* ===== the decoder thread ===== */

unsigned CIvexPlayer::DecoderThread(void* self) {
  return static_cast<CIvexPlayer*>(self)->DecodeAhead();
}

// Ends with 0 at the end of the file (unless a jump is pending) or when asked to stop, and with
// -1 when a chunk cannot be read or decoded.
unsigned CIvexPlayer::DecodeAhead() {
  for (;;) {
    if (m_stop.load() || !m_decoder.IsOpen()) return 0;
    if (m_decoder.AtEnd() && !m_decoder.HasPendingSeek()) return 0;
    if (!m_wake.Wait(1)) continue;
    size_t queued = 0;
    {
      thread::CCriticalLock lock(m_lock);
      queued = m_queue.size();
    }
    for (size_t n = queued; n < size_t(m_slotBudget); ++n) {
      if (m_stop.load()) return 0;
      if (m_decoder.AtEnd() && !m_decoder.HasPendingSeek()) break;
      CDecodedPicture* slot = PrepareSlot();
      if (!slot) break;
      uint32_t time = 0;
      if (!m_decoder.ReadNextPicture(*slot, time)) return unsigned(-1);
      thread::CCriticalLock lock(m_lock);
      // A time already queued keeps its picture; this one still serves as the reference.
      m_queue.emplace(int(int32_t(time)), slot);
    }
  }
}

bool CIvexPlayer::IsQueuedLocked(const CDecodedPicture* slot) const {
  for (const auto& entry : m_queue)
    if (entry.second == slot) return true;
  return false;
}

CDecodedPicture* CIvexPlayer::PrepareSlot() {
  CDecodedPicture* chosen = nullptr;
  {
    thread::CCriticalLock lock(m_lock);
    for (int i = 0; i < m_slotBudget; ++i) {
      CDecodedPicture& slot = m_slots[size_t(i)];
      if (!slot.IsReference() && !IsQueuedLocked(&slot)) {
        chosen = &slot;
        break;
      }
    }
  }
  // Only this thread chooses slots, and a free slot is neither queued nor the reference: the
  // main thread does not look at it while it is sized and written.
  if (chosen) chosen->Prepare(GetWidth(), GetHeight());
  return chosen;
}

/* ===== the main thread's side ===== */

void CIvexPlayer::Update() {
  const int t = GetTime();
  {
    thread::CCriticalLock lock(m_lock);
    bool covered = false;
    if (!m_queue.empty() && t >= m_queue.begin()->first) {
      DropOldPicturesLocked(t);
      covered = t <= m_queue.rbegin()->first;
    }
    if (!covered) m_decoder.SetPendingSeek(m_decoder.Header().Lookup(t));
  }
  m_wake.Set();
}

/* Keeps the latest picture due at t and everything after it, so that the first queued picture is
   the one to show. The reference picture needs no care here: its slot is not reused while it is
   the reference, queued or not. */
void CIvexPlayer::DropOldPicturesLocked(int t) {
  auto due = m_queue.upper_bound(t);
  if (due == m_queue.begin()) return;
  --due;
  m_queue.erase(m_queue.begin(), due);
}

bool CIvexPlayer::DrawFrame(ISurface* surface) {
  if (!surface) return false;
  if (surface->GetWidth() < GetWidth() || surface->GetHeight() < GetHeight()) {
    // A box on every frame would stop the game: one box per opened movie, then debug lines.
    const char* text = platform::Sys("サーフェスの尺寸が足りません");
    if (!m_sizeBoxShown) {
      m_sizeBoxShown = true;
      return ErrorBox("%s", text);
    }
    DebugPrint("%s\n", text);
    return false;
  }
  Update();
  const CDecodedPicture* due = nullptr;
  {
    thread::CCriticalLock lock(m_lock);
    if (!m_queue.empty() && GetTime() >= m_queue.begin()->first) due = m_queue.begin()->second;
  }
  if (due) CopyToSurface(*due, surface);
  return true;
}

void CIvexPlayer::CopyToSurface(const CDecodedPicture& picture, ISurface* surface) {
  const int width = GetWidth(), height = GetHeight();
  const int lumaPitch = picture.Width(), chromaPitch = picture.Width() / 2;
  uint8_t* base = surface->GetPixelAddress(0, 0);
  const int32_t pitch = surface->GetPitch();
  for (int y = 0; y < height; ++y) {
    const int16_t* luma = picture.Y() + size_t(y) * size_t(lumaPitch);
    const int16_t* cb = picture.Cb() + size_t(y / 2) * size_t(chromaPitch);
    const int16_t* cr = picture.Cr() + size_t(y / 2) * size_t(chromaPitch);
    uint8_t* out = base + int64_t(y) * pitch;
    for (int x = 0; x < width; ++x, out += 4) {
      out[0] = uint8_t(std::clamp<int>(luma[x], 16, 235));
      out[1] = uint8_t(std::clamp<int>(cb[x / 2], 16, 240));
      out[2] = uint8_t(std::clamp<int>(cr[x / 2], 16, 240));
      out[3] = 255;
    }
  }
}

std::vector<int> CIvexPlayer::QueuedTimes() {
  thread::CCriticalLock lock(m_lock);
  std::vector<int> times;
  for (const auto& entry : m_queue) times.push_back(entry.first);
  return times;
}

}  // namespace movie
