// CMixer: voice slots, the callers' operations on them and the device-side block mixer.
#include "sound/mixer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

#include "platform/clock.h"

namespace sound {

/* ===== voice state =====
 * Everything a caller changes lives in one 64-bit word, so the render thread can commit what it
 * mixed with one compare-exchange that fails whenever a caller changed anything meanwhile:
 *   bits 0-1   kVoicePlaying (1), looping (2)
 *   bits 2-15  a version, bumped by every caller change
 *   bits 16-63 the position: frame index × 65536 + fraction (48 bits)
 */
namespace {

constexpr uint64_t kPlayingBit = 1;
constexpr uint64_t kLoopingBit = 2;
constexpr uint64_t kFlagMask = 3;
constexpr uint64_t kVersionMask = 0xFFFC;
constexpr int kPosShift = 16;
constexpr uint64_t kPosLimit = uint64_t(1) << 48;

uint64_t PosOf(uint64_t state) { return state >> kPosShift; }
uint64_t Pack(uint64_t pos, uint64_t version, uint64_t flags) {
  return (pos << kPosShift) | (version & kVersionMask) | (flags & kFlagMask);
}
uint64_t NextVersion(uint64_t state) { return (state + 4) & kVersionMask; }

}  // namespace

float GainFromMillibels(int32_t mB) {
  if (mB <= kVolumeMin) return 0.0f;
  if (mB >= kVolumeMax) return 1.0f;
  return float(std::pow(10.0, double(mB) / 2000.0));
}

struct CMixer::Voice {
  std::atomic<uint32_t> generation{1};
  std::atomic<bool> active{false};
  // Fixed while active.
  std::unique_ptr<uint8_t[]> storage;
  uint32_t bytes = 0;
  uint32_t frames = 0;
  uint32_t frameSize = 0;
  int channels = 0;
  int bits = 0;
  uint64_t step = 0;  // source frames per output frame × 65536
  // Shared.
  std::atomic<uint64_t> state{0};
  std::atomic<float> targetGain{1.0f};
  std::atomic<bool> stopNotify{false};
  // The ring hand-over: a caller sets writing between Lock and Unlock, the render sets reading
  // while it mixes a block from the ring. Each sets its own flag before it reads the other's (both
  // sequentially consistent), so at most one side goes on.
  std::atomic<bool> writing{false};
  std::atomic<bool> reading{false};
  // What the last render mixed, guarded by a sequence counter (odd while being written).
  std::atomic<uint32_t> mixSeq{0};
  std::atomic<uint64_t> mixState{0};  // the state committed after the render
  std::atomic<uint64_t> mixStartPos{0};
  std::atomic<uint32_t> mixSkip{0};    // output frames of the render before this voice's span
  std::atomic<uint32_t> mixFrames{0};  // output frames mixed in the span
  std::atomic<uint32_t> mixTime{0};
  // Render thread only.
  float gain = 1.0f;
  bool wasPlaying = false;
  uint64_t spanStartPos = 0;
  uint32_t spanSkip = 0;
  uint32_t spanFrames = 0;
  bool spanOpen = false;
};

CMixer::CMixer() {
  for (auto& v : m_voices) v = std::make_unique<Voice>();
}

CMixer::~CMixer() = default;

CMixer::Voice* CMixer::Find(VoiceHandle voice) {
  const uint32_t index = (voice & 0xFFFF);
  if (index == 0 || index > kMaxVoices) return nullptr;
  Voice* v = m_voices[index - 1].get();
  if (!v->active.load() || (v->generation.load() & 0xFFFF) != (voice >> 16)) return nullptr;
  return v;
}

VoiceHandle CMixer::CreateVoice(const VoiceFormat& format, uint32_t bytes, bool* outOfMemory) {
  if (outOfMemory) *outOfMemory = false;
  if ((format.channels != 1 && format.channels != 2) || (format.bits != 8 && format.bits != 16) ||
      format.rate <= 0 || format.rate > 384000)
    return kNoVoice;
  const uint32_t frameSize = uint32_t(format.channels * format.bits / 8);
  const uint32_t frames = bytes / frameSize;
  if (frames == 0 || uint64_t(frames) >= (kPosLimit >> 16) / 2) return kNoVoice;
  std::lock_guard<std::mutex> guard(m_slotLock);
  for (int i = 0; i < kMaxVoices; ++i) {
    Voice& v = *m_voices[i];
    if (v.active.load()) continue;
    v.storage.reset(new (std::nothrow) uint8_t[size_t(frames) * frameSize]);
    if (!v.storage) {
      if (outOfMemory) *outOfMemory = true;
      return kNoVoice;
    }
    // Silence: 0x80 for unsigned 8-bit, 0 for signed 16-bit.
    std::memset(v.storage.get(), format.bits == 8 ? 0x80 : 0, size_t(frames) * frameSize);
    v.bytes = frames * frameSize;
    v.frames = frames;
    v.frameSize = frameSize;
    v.channels = format.channels;
    v.bits = format.bits;
    v.step = (uint64_t(uint32_t(format.rate)) << 16) / host::AudioDevice::kRate;
    v.state.store(Pack(0, NextVersion(v.state.load()), 0));
    v.targetGain.store(1.0f);
    v.stopNotify.store(false);
    v.writing.store(false);
    v.mixFrames.store(0);
    v.mixState.store(~uint64_t(0));
    v.active.store(true);
    if (m_voiceLimit.load() < i + 1) m_voiceLimit.store(i + 1);
    return VoiceHandle(uint32_t(i + 1) | ((v.generation.load() & 0xFFFF) << 16));
  }
  return kNoVoice;
}

void CMixer::DestroyVoice(VoiceHandle voice) {
  std::lock_guard<std::mutex> guard(m_slotLock);
  Voice* v = Find(voice);
  if (!v) return;
  v->active.store(false);
  v->generation.fetch_add(1);
  // A render that began before the voice went inactive may still read its ring: wait for it.
  const uint64_t epoch = m_renderEpoch.load();
  if (epoch & 1) {
    while (m_renderEpoch.load() == epoch)
      std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  v->storage.reset();
  v->wasPlaying = false;
}

bool CMixer::Lock(VoiceHandle voice, uint32_t offset, uint32_t bytes, LockedRegion* out) {
  Voice* v = Find(voice);
  if (!v || !out || offset >= v->bytes || bytes > v->bytes) return false;
  if (bytes == 0) bytes = v->bytes;
  v->writing.store(true);
  // A block being mixed from the ring is short: wait it out.
  while (v->reading.load()) std::this_thread::yield();
  *out = LockedRegion{};
  out->part1 = v->storage.get() + offset;
  out->bytes1 = std::min(bytes, v->bytes - offset);
  if (out->bytes1 < bytes) {
    out->part2 = v->storage.get();
    out->bytes2 = bytes - out->bytes1;
  }
  return true;
}

bool CMixer::Unlock(VoiceHandle voice, const LockedRegion&) {
  Voice* v = Find(voice);
  if (!v) return false;
  v->writing.store(false);
  return true;
}

bool CMixer::Play(VoiceHandle voice, bool looping) {
  Voice* v = Find(voice);
  if (!v) return false;
  uint64_t s = v->state.load();
  uint64_t next;
  do {
    uint64_t pos = PosOf(s);
    // Looping from the end of the ring means from its start.
    if (looping && pos >= uint64_t(v->frames) << 16) pos = 0;
    next = Pack(pos, NextVersion(s), kPlayingBit | (looping ? kLoopingBit : 0));
  } while (!v->state.compare_exchange_weak(s, next));
  return true;
}

bool CMixer::Stop(VoiceHandle voice) {
  Voice* v = Find(voice);
  if (!v) return false;
  uint64_t s = v->state.load();
  while (!v->state.compare_exchange_weak(s, Pack(PosOf(s), NextVersion(s), 0))) {
  }
  if (s & kPlayingBit) v->stopNotify.store(true);
  return true;
}

bool CMixer::SetPosition(VoiceHandle voice, uint32_t bytes) {
  Voice* v = Find(voice);
  if (!v || bytes >= v->bytes) return false;
  const uint64_t pos = uint64_t(bytes / v->frameSize) << 16;
  uint64_t s = v->state.load();
  while (!v->state.compare_exchange_weak(s, Pack(pos, NextVersion(s), s & kFlagMask))) {
  }
  return true;
}

bool CMixer::GetPosition(VoiceHandle voice, uint32_t* play, uint32_t* write) {
  Voice* v = Find(voice);
  if (!v) return false;
  const uint64_t s = v->state.load();
  const uint64_t end = uint64_t(v->frames) << 16;
  uint64_t playPos = PosOf(s);
  // The last render's span counts only while nobody changed the voice since.
  for (int attempt = 0; attempt < 8; ++attempt) {
    const uint32_t seq = v->mixSeq.load();
    if (seq & 1) continue;
    const uint64_t mixState = v->mixState.load();
    const uint64_t start = v->mixStartPos.load();
    const uint32_t skip = v->mixSkip.load();
    const uint32_t frames = v->mixFrames.load();
    const uint32_t time = v->mixTime.load();
    if (v->mixSeq.load() != seq) continue;
    if (mixState != s) break;
    const uint64_t elapsed = uint64_t(uint32_t(GetMonotonicTime() - time));
    const uint64_t heardTotal = elapsed * host::AudioDevice::kRate / 1000;
    const uint64_t heard = heardTotal <= skip ? 0 : std::min<uint64_t>(heardTotal - skip, frames);
    uint64_t pos = start + heard * v->step;
    if (s & kLoopingBit)
      pos %= end;
    else
      pos = std::min(pos, end);
    playPos = pos;
    break;
  }
  auto toBytes = [&](uint64_t pos) {
    uint64_t frame = std::min<uint64_t>(pos >> 16, v->frames);
    if (frame == v->frames && (s & kLoopingBit)) frame = 0;
    return uint32_t(frame * v->frameSize);
  };
  if (play) *play = toBytes(playPos);
  if (write) *write = toBytes(PosOf(s));
  return true;
}

bool CMixer::GetStatus(VoiceHandle voice, uint32_t* status) {
  Voice* v = Find(voice);
  if (!v || !status) return false;
  const uint64_t s = v->state.load();
  *status = 0;
  if (s & kPlayingBit) *status |= kVoicePlaying;
  if (s & kLoopingBit) *status |= kVoiceLooping;
  return true;
}

bool CMixer::SetVolume(VoiceHandle voice, int32_t mB) {
  Voice* v = Find(voice);
  if (!v || mB < kVolumeMin || mB > kVolumeMax) return false;
  v->targetGain.store(GainFromMillibels(mB));
  return true;
}

bool CMixer::TakeStopNotification(VoiceHandle voice) {
  Voice* v = Find(voice);
  return v && v->stopNotify.exchange(false);
}

int CMixer::ActiveVoices() const {
  int n = 0;
  for (const auto& v : m_voices) n += v->active.load() ? 1 : 0;
  return n;
}

/* ===== device side ===== */

namespace {

inline void FetchFrame(const uint8_t* p, int channels, int bits, float* l, float* r) {
  if (bits == 8) {
    *l = float((int(p[0]) - 128) * 256);
    *r = channels == 2 ? float((int(p[1]) - 128) * 256) : *l;
  } else {
    *l = float(int16_t(uint16_t(p[0] | (p[1] << 8))));
    *r = channels == 2 ? float(int16_t(uint16_t(p[2] | (p[3] << 8)))) : *l;
  }
}

// Claims the ring for one block unless a caller has it locked. Callers only copy prepared bytes
// while they hold it, so a short spin usually sees the lock go; past that the block goes on
// without the voice, which then stands still for the block.
template <class V>
bool BeginRead(V& v) {
  constexpr int kSpins = 2048;
  for (int attempt = 0; attempt < 2; ++attempt) {
    v.reading.store(true);
    if (!v.writing.load()) return true;
    v.reading.store(false, std::memory_order_release);
    for (int i = 0; i < kSpins && v.writing.load(std::memory_order_relaxed); ++i) {
    }
  }
  return false;
}

}  // namespace

// Mixes up to frames output frames of one voice into acc; commits its new position unless a
// caller changed the voice meanwhile. Answers through the voice's span fields.
void CMixer::MixVoice(Voice& v, int frames, float* acc) {
  uint64_t s0 = v.state.load();
  if (!(s0 & kPlayingBit)) {
    v.wasPlaying = false;
    v.spanOpen = false;
    return;
  }
  if (!BeginRead(v)) {
    v.spanOpen = false;
    return;
  }
  const float target = v.targetGain.load(std::memory_order_relaxed);
  // A voice that starts plays at its gain at once; changes while playing are ramped.
  const float g0 = v.wasPlaying ? v.gain : target;
  const bool looping = (s0 & kLoopingBit) != 0;
  const uint64_t end = uint64_t(v.frames) << 16;
  const uint8_t* data = v.storage.get();
  uint64_t pos = PosOf(s0);
  const uint64_t startPos = pos;
  bool ended = false;
  const float invFrames = 1.0f / float(frames);
  int i = 0;
  for (; i < frames; ++i) {
    if (pos >= end) {
      if (!looping) {
        ended = true;
        pos = end;
        break;
      }
      pos %= end;
    }
    const uint32_t frame = uint32_t(pos >> 16);
    float l0, r0;
    FetchFrame(data + size_t(frame) * v.frameSize, v.channels, v.bits, &l0, &r0);
    const float g = g0 + (target - g0) * float(i + 1) * invFrames;
    if ((pos & 0xFFFF) != 0) {
      // Between two source frames: linear interpolation towards the next one.
      uint32_t next = frame + 1;
      if (next >= v.frames) next = looping ? 0 : frame;
      float l1, r1;
      FetchFrame(data + size_t(next) * v.frameSize, v.channels, v.bits, &l1, &r1);
      const float t = float(pos & 0xFFFF) * (1.0f / 65536.0f);
      l0 += (l1 - l0) * t;
      r0 += (r1 - r0) * t;
    }
    acc[2 * i] += l0 * g;
    acc[2 * i + 1] += r0 * g;
    pos += v.step;
  }
  // Release is enough here: a caller that then sees false also sees every read above done.
  v.reading.store(false, std::memory_order_release);
  if (!ended && pos >= end) {
    if (looping)
      pos %= end;
    else
      ended = true, pos = end;
  }
  v.gain = target;
  v.wasPlaying = !ended;
  const uint64_t s1 = Pack(pos, s0, ended ? 0 : (s0 & kFlagMask));
  if (!v.state.compare_exchange_strong(s0, s1)) {
    // A caller moved, stopped or restarted the voice: its state wins.
    v.spanOpen = false;
    return;
  }
  if (ended) v.stopNotify.store(true);
  if (!v.spanOpen) {
    v.spanOpen = true;
    v.spanStartPos = startPos;
    v.spanFrames = 0;
  }
  v.spanFrames += uint32_t(i);
  // Published after every block so that the cursors follow even a long render.
  v.mixSeq.fetch_add(1);
  v.mixState.store(s1);
  v.mixStartPos.store(v.spanStartPos);
  v.mixSkip.store(v.spanSkip);
  v.mixFrames.store(v.spanFrames);
  v.mixTime.store(m_renderTime.load(std::memory_order_relaxed));
  v.mixSeq.fetch_add(1);
}

void CMixer::RenderAudio(int frames, int16_t* out) {
  m_renderEpoch.fetch_add(1);  // odd: a render runs
  m_renderTime.store(GetMonotonicTime(), std::memory_order_relaxed);
  // Slots above the highest ever used stay empty: the loops stop there.
  const int limit = m_voiceLimit.load();
  for (int k = 0; k < limit; ++k) m_voices[size_t(k)]->spanOpen = false;
  int done = 0;
  while (done < frames) {
    const int n = std::min(kBlockFrames, frames - done);
    std::fill(m_accumulator.begin(), m_accumulator.begin() + 2 * n, 0.0f);
    for (int k = 0; k < limit; ++k) {
      Voice& v = *m_voices[size_t(k)];
      if (!v.active.load()) continue;
      if (!v.spanOpen) v.spanSkip = uint32_t(done);
      MixVoice(v, n, m_accumulator.data());
    }
    for (int i = 0; i < 2 * n; ++i) {
      const float x = std::nearbyint(m_accumulator[size_t(i)]);
      out[2 * done + i] = int16_t(std::clamp(x, -32768.0f, 32767.0f));
    }
    done += n;
  }
  m_renderEpoch.fetch_add(1);
}

}  // namespace sound
