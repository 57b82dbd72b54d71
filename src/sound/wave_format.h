// A PCM format as six integers, with the conversions between milliseconds and bytes that the
// sound buffers use.
#pragma once

#include <cstdint>

#include "platform/interface.h"

class IWaveFormat : public IInterface {
 public:
  virtual int GetFormatTag() = 0;
  virtual int GetChannels() = 0;
  virtual int GetSamplesPerSec() = 0;
  virtual int GetAvgBytesPerSec() = 0;
  virtual int GetBlockAlign() = 0;
  virtual int GetBitsPerSample() = 0;
  virtual void SetFormatTag(int value) = 0;
  virtual void SetChannels(int value) = 0;
  virtual void SetSamplesPerSec(int value) = 0;
  virtual void SetAvgBytesPerSec(int value) = 0;
  virtual void SetBlockAlign(int value) = 0;
  virtual void SetBitsPerSample(int value) = 0;
};

// Reference count 1 and every value 0 at construction. Also used embedded in other objects, whose
// owner then ignores the count.
class CWaveFormat : public IWaveFormat {
 public:
  int AddRef() override { return ++m_refCount; }
  int Release() override;

  int GetFormatTag() override { return m_formatTag; }
  int GetChannels() override { return m_channels; }
  int GetSamplesPerSec() override { return m_samplesPerSec; }
  int GetAvgBytesPerSec() override { return m_avgBytesPerSec; }
  int GetBlockAlign() override { return m_blockAlign; }
  int GetBitsPerSample() override { return m_bitsPerSample; }
  void SetFormatTag(int value) override { m_formatTag = value; }
  void SetChannels(int value) override { m_channels = value; }
  void SetSamplesPerSec(int value) override { m_samplesPerSec = value; }
  void SetAvgBytesPerSec(int value) override { m_avgBytesPerSec = value; }
  void SetBlockAlign(int value) override { m_blockAlign = value; }
  void SetBitsPerSample(int value) override { m_bitsPerSample = value; }

  // The block align when set; else bits × channels / 8 when that is at least 8 bits, else 4.
  int GetFrameSize() const;
  // The rate, 44100 when none is set.
  int GetRateOrDefault() const { return m_samplesPerSec != 0 ? m_samplesPerSec : 44100; }
  // ms × rate / 1000 frames, in bytes; 64-bit so that long sounds do not wrap.
  uint64_t MsToBytes(int64_t ms) const;
  // Through the bytes per second when set, else through whole frames (rounded up) and the rate.
  uint64_t BytesToMs(uint64_t bytes) const;
  void Clear() { *this = CWaveFormat(); }
  CWaveFormat& operator=(const CWaveFormat& other);
  CWaveFormat() = default;
  CWaveFormat(const CWaveFormat& other) { *this = other; }

 private:
  int m_refCount = 1;
  int m_formatTag = 0;
  int m_channels = 0;
  int m_samplesPerSec = 0;
  int m_avgBytesPerSec = 0;
  int m_blockAlign = 0;
  int m_bitsPerSample = 0;
};
