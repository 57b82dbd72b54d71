// CDirectMusicBuffer's streaming thread: start, the 1 ms step with its pause and seek handlers,
// and the half refills with loop wrapping and the pass limit.
#include <algorithm>
#include <cstring>

#include "platform/codepage.h"
#include "platform/debug_output.h"
#include "sound/direct_music_buffer.h"

bool CDirectMusicBuffer::ReadCursor(bool write, uint32_t* cursor) {
  if (!HasDevice()) {
    // The clock's cursor: the ring's second-long span that the elapsed time stands in.
    const uint32_t elapsed = m_output->Now() - m_pausedDuration - m_startTime;
    const uint64_t bytes = uint64_t(elapsed % 1000) * m_bufferSize / 1000;
    *cursor = uint32_t(bytes - bytes % uint32_t(m_blockBytes));
    return true;
  }
  thread::CCriticalLock lock(m_bufferLock);
  return write ? m_output->mixer.GetPosition(m_voice, nullptr, cursor)
               : m_output->mixer.GetPosition(m_voice, cursor, nullptr);
}

bool CDirectMusicBuffer::LockRing(uint32_t offset, uint32_t bytes, sound::LockedRegion* out) {
  if (HasDevice()) return m_output->mixer.Lock(m_voice, offset, bytes, out);
  if (offset >= m_scratch.size() || bytes > m_scratch.size()) return false;
  *out = sound::LockedRegion{};
  out->part1 = m_scratch.data() + offset;
  out->bytes1 = std::min<uint32_t>(bytes, uint32_t(m_scratch.size()) - offset);
  if (out->bytes1 < bytes) {
    out->part2 = m_scratch.data();
    out->bytes2 = bytes - out->bytes1;
  }
  return true;
}

bool CDirectMusicBuffer::BeginPlayback() {
  if (HasDevice()) {
    thread::CCriticalLock lock(m_bufferLock);
    if (!m_output->mixer.SetPosition(m_voice, 0) || !m_output->mixer.Play(m_voice, true))
      return false;
  }
  m_startTime = m_output->Now();
  m_pauseStart = 0;
  m_pausedDuration = 0;
  return true;
}

// Fills length bytes at p from the decoder, wrapping at the loop end; at the pass limit the rest
// is silence and *passEnd is where the final pass ended in p. Answers the bytes written: fewer
// than length after a failed or short read.
uint32_t CDirectMusicBuffer::FillRegion(uint8_t* p, uint32_t length, int64_t loopStart,
                                        int64_t loopEnd, int64_t* passEnd) {
  if (!m_decoder) return 0;
  int64_t pos = m_decoder->Tell();
  if (pos < 0) return 0;
  auto next = [&](int64_t remaining) {
    return uint32_t(std::clamp<int64_t>(loopEnd - pos, 0, remaining));
  };
  uint32_t written = 0;
  uint32_t n = next(length);
  int got = 0;
  if (n > 0 && !m_decoder->Read(p, int(n), &got)) return written;
  while (uint32_t(got) == n) {
    pos += n;
    written += n;
    if (pos >= loopEnd) {
      if (m_passLimit > 0 && ++m_passes >= m_passLimit) {
        *passEnd = written;
        std::memset(p + n, SilenceByte(), length - n);
        return written + (length - n);
      }
      if (!m_decoder->Seek(int(loopStart))) return written;
      pos = loopStart;
    }
    length -= n;
    if (length == 0) return written;
    p += n;
    n = next(length);
    got = 0;
    if (n > 0 && !m_decoder->Read(p, int(n), &got)) return written;
  }
  return written + uint32_t(std::max(got, 0));
}

// Decodes bytes for the ring at offset into the staging block, then copies what was decoded into
// the ring; a short read leaves the rest of the ring as it was. Under the loop lock.
bool CDirectMusicBuffer::FillRing(uint32_t offset, uint32_t bytes) {
  if (bytes > m_staging.size()) return false;
  int64_t passEnd = -1;
  const uint32_t made =
      FillRegion(m_staging.data(), bytes, m_loopStartBytes, m_loopEndBytes, &passEnd);
  // The first end written stands: fills behind it hold only silence. The callers' ranges end at
  // a half's end at most, so the end offset stays within the ring.
  if (passEnd >= 0 && m_endOffset < 0) {
    m_endOffset = int64_t(offset) + passEnd;
    m_endHalfEntered = false;
  }
  thread::CCriticalLock lock(m_bufferLock);
  sound::LockedRegion region;
  if (!LockRing(offset, bytes, &region)) return false;
  const uint32_t first = std::min(made, region.bytes1);
  std::memcpy(region.part1, m_staging.data(), first);
  if (region.part2 && made > first)
    std::memcpy(region.part2, m_staging.data() + first, made - first);
  return !HasDevice() || m_output->mixer.Unlock(m_voice, region);
}

bool CDirectMusicBuffer::FillHalf() {
  const uint32_t offset = m_nextHalf == 0 ? 0 : m_bufferSize / 2;
  return FillRing(offset, (m_bufferSize + uint32_t(m_nextHalf)) / 2);
}

bool CDirectMusicBuffer::HandlePause() {
  thread::CCriticalLock lock(m_bufferLock);
  if (HasDevice() && m_voice == sound::kNoVoice) return false;
  const uint32_t now = m_output->Now();
  if (m_paused) {
    if (HasDevice()) m_output->mixer.Stop(m_voice);
    m_pauseStart = now;
  } else {
    if (HasDevice()) m_output->mixer.Play(m_voice, true);
    m_startTime += m_pausedDuration;
    m_pausedDuration = 0;
  }
  return true;
}

bool CDirectMusicBuffer::HandleSeek() {
  thread::CCriticalLock positionLock(m_positionLock);
  if (!m_decoder) return false;
  const int64_t position = m_seekTarget;
  m_dataPosition = position;
  if (position >= m_loopEndBytes) return true;
  if (!m_decoder->Seek(int(position))) return false;
  uint32_t w = 0;
  if (!ReadCursor(true, &w)) return true;
  const uint32_t half = m_bufferSize / 2;
  uint32_t spanEnd;
  if (w < half) {
    m_nextHalf = 1;
    spanEnd = half;
  } else {
    m_nextHalf = 0;
    spanEnd = m_bufferSize;
  }
  m_pendingSet = false;
  m_cursorOffset = position - int64_t(w);
  // What lies ahead of the cursor is rewritten: an end found before no longer stands there.
  m_endOffset = -1;
  thread::CCriticalLock loopLock(m_loopLock);
  (void)FillRing(w, spanEnd - w);
  return true;
}

bool CDirectMusicBuffer::ThreadStart() {
  if (!m_decoder) return false;
  if (HasDevice() && m_voice == sound::kNoVoice) return false;
  // Playback starts at the decoder's position (0, or where a Seek before Play put it).
  m_cursorOffset = m_decoder->Tell();
  m_pendingOffset = 0;
  m_pendingSet = false;
  m_draining = false;
  m_endOffset = -1;
  m_stopRequested = false;
  {
    thread::CCriticalLock lock(m_loopLock);
    m_passes = 0;
  }
  m_loopStartBytes = int64_t(m_loopStart) * m_blockBytes;
  m_loopEndBytes = int64_t(m_loopEnd) * m_blockBytes;
  if (m_loopEndBytes <= m_loopStartBytes) {
    DebugPrint(platform::Sys("ループ位置エラー %d ～ %d\n"), int(m_loopStartBytes),
               int(m_loopEndBytes));
    return false;
  }
  if (m_cursorOffset == -1) return false;
  m_nextHalf = 0;
  {
    thread::CCriticalLock lock(m_loopLock);
    if (!FillHalf()) return false;
  }
  if (!BeginPlayback()) return false;
  m_nextHalf = 1;
  {
    thread::CCriticalLock lock(m_loopLock);
    if (!FillHalf()) return false;
  }
  m_nextHalf = 0;
  return true;
}

// One step; false ends the thread.
bool CDirectMusicBuffer::ThreadStep() {
  thread::CEvent* events[] = {&m_stopEvent, &m_pauseEvent, &m_seekEvent};
  const int which = thread::WaitForEvents(events, 3, m_output->PollMs());
  if (which == 0) {
    m_stopRequested = true;
    return false;
  }
  if (which == 1 && !HandlePause()) return true;
  if (which == 2 && !HandleSeek()) return true;
  if (m_paused) {
    m_pausedDuration = m_output->Now() - m_pauseStart;
    return true;
  }
  uint32_t cursor = 0;
  if (!ReadCursor(false, &cursor)) return true;
  const uint32_t half = m_bufferSize / 2;
  if (cursor < half && m_pendingSet) {
    m_cursorOffset = m_pendingOffset;
    m_pendingSet = false;
  }
  const bool inFirst = cursor < half;
  // The stream ends at the end of its final pass: the silence behind it in the ring is neither
  // timed as a new pass nor waited for. With the end's offset known, that is when the cursor
  // reaches it in its half (or leaves the half, for an end at the half's end); else when the
  // cursor leaves the last written half for the one filled with silence.
  bool ended = m_draining && (m_nextHalf == 0) == inFirst;
  if (m_endOffset >= 0) {
    const bool endInFirst = m_endOffset - 1 < int64_t(half);
    if (inFirst == endInFirst) {
      m_endHalfEntered = true;
      ended = ended || int64_t(cursor) >= m_endOffset;
    } else {
      ended = ended || m_endHalfEntered;
    }
  }
  if (ended) {
    thread::CCriticalLock lock(m_positionLock);
    m_dataPosition = m_loopEndBytes;
    return false;
  }
  if (int64_t(cursor) + m_cursorOffset >= 0) {
    thread::CCriticalLock lock(m_positionLock);
    int64_t position = int64_t(cursor) + m_cursorOffset;
    if (position > m_loopEndBytes) position = position - m_loopEndBytes + m_loopStartBytes;
    m_dataPosition = position;
  }
  if (m_draining) return true;
  if ((m_nextHalf == 0 && !inFirst) || (m_nextHalf == 1 && inFirst)) {
    const int64_t p = m_decoder->Tell();
    if (p == -1) return false;
    thread::CCriticalLock lock(m_loopLock);
    if (m_passLimit > 0 && m_passes >= m_passLimit) {
      // Silence in the free half, in case the mixer reads into it before the thread ends.
      thread::CCriticalLock bufferLock(m_bufferLock);
      sound::LockedRegion region;
      const uint32_t offset = m_nextHalf == 0 ? 0 : half;
      if (LockRing(offset, (m_bufferSize + uint32_t(m_nextHalf)) / 2, &region)) {
        std::memset(region.part1, SilenceByte(), region.bytes1);
        if (HasDevice()) m_output->mixer.Unlock(m_voice, region);
      }
      m_draining = true;
      return true;
    }
    if (!FillHalf()) return true;
    if (m_nextHalf == 1) {
      m_nextHalf = 0;
    } else {
      m_pendingOffset = p;
      m_pendingSet = true;
      m_nextHalf = 1;
    }
  }
  return true;
}

int CDirectMusicBuffer::RunThread() {
  if (!ThreadStart()) return -1;
  for (;;) {
    const bool go = ThreadStep();
    ++m_threadSteps;
    if (!go) break;
  }
  // A stop event ends the thread at the caller's request; anything else ended by itself.
  const bool endedByItself = !m_stopRequested;
  if (HasDevice()) {
    thread::CCriticalLock lock(m_bufferLock);
    m_output->mixer.Stop(m_voice);
  }
  m_endedByItself = endedByItself;
  ++m_threadSteps;
  return 0;
}
