// CWaveFormat: reference counting and the byte/millisecond conversions.
#include "sound/wave_format.h"

int CWaveFormat::Release() {
  // The count is kept in a local because the member is gone after the delete. Only an object made
  // with new may reach 0 here.
  int n = --m_refCount;
  if (n == 0) delete this;
  return n;
}

// Clear and the copy constructor come through here too, so a new value field must be added to this
// list or both would miss it.
CWaveFormat& CWaveFormat::operator=(const CWaveFormat& other) {
  // The count belongs to the object, not to the values.
  m_formatTag = other.m_formatTag;
  m_channels = other.m_channels;
  m_samplesPerSec = other.m_samplesPerSec;
  m_avgBytesPerSec = other.m_avgBytesPerSec;
  m_blockAlign = other.m_blockAlign;
  m_bitsPerSample = other.m_bitsPerSample;
  return *this;
}

int CWaveFormat::GetFrameSize() const {
  if (m_blockAlign != 0) return m_blockAlign;
  int64_t bits = int64_t(m_bitsPerSample) * m_channels;
  // 16 bits on 2 channels give 4 bytes. The fallback of 4 keeps an empty format from giving 0, by
  // which BytesToMs would divide.
  return bits >= 8 ? int(bits / 8) : 4;
}

uint64_t CWaveFormat::MsToBytes(int64_t ms) const {
  // Cutting to whole frames before the multiplication keeps the offset on a frame boundary: 1 ms
  // at 44100 is 44 frames, so 176 bytes with 4-byte frames.
  uint64_t frames = uint64_t(ms) * uint64_t(uint32_t(GetRateOrDefault())) / 1000;
  return frames * uint64_t(uint32_t(GetFrameSize()));
}

uint64_t CWaveFormat::BytesToMs(uint64_t bytes) const {
  if (m_avgBytesPerSec != 0) return bytes * 1000 / uint64_t(uint32_t(m_avgBytesPerSec));
  uint64_t frameSize = uint32_t(GetFrameSize());
  // Rounds a partial frame up: 177 bytes of 4-byte frames count as 45 frames, which is 1 ms at
  // 44100, while 176 bytes are 44 frames and give 0.
  uint64_t frames = (bytes + frameSize - 1) / frameSize;
  return frames * 1000 / uint64_t(uint32_t(GetRateOrDefault()));
}
