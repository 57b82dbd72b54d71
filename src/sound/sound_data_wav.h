// CSoundDataWav: PCM data of a RIFF WAVE file or image.
//
// A file is "RIFF", a 32-bit size, "WAVE", then chunks, each a 4-byte id, a 32-bit little-endian
// size and its bytes; the next chunk starts right after the bytes (no pad byte is skipped).
//   "fmt "  size exactly 16: u16 format tag, u16 channels, u32 samples per second,
//           u32 bytes per second, u16 block align, u16 bits per sample.
//   "data"  the PCM bytes; parsing stops here (a data chunk before "fmt " leaves the format 0).
// The format tag is stored as read. Positions are 64-bit and every chunk must lie within the
// image or file, so a wrapping size cannot move the parser backwards.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/file.h"
#include "sound/sound_data.h"

class CSoundDataWav : public ISoundData {
 public:
  CSoundDataWav() = default;
  ~CSoundDataWav() override { Close(); }

  int AddRef() override { return ++m_refCount; }
  int Release() override;

  bool OpenFile(const char* path, int offset, int size) override;
  bool OpenMemory(const void* data, int size) override;
  bool Close() override;
  bool Read(void* buffer, int bytes, int* read) override;
  bool Seek(int position) override;
  bool IsOpen() override { return m_file.IsOpen() || !m_image.empty(); }
  bool GetFormat(IWaveFormat* out) override;
  int Tell() override;
  int DataSize() override { return int(m_dataSize); }
  // Why the last open from memory failed, when a known reason refused it.
  SoundFault Fault() const { return m_fault; }

 private:
  bool ParseFile();
  bool ParseImage();
  bool ReadFormat(const uint8_t* chunk);

  int m_refCount = 1;
  SoundFault m_fault = SoundFault::kNone;
  filesystem::CFile m_file;
  int64_t m_totalSize = 0;
  int64_t m_offset = -1;
  uint32_t m_dataSize = 0;
  int64_t m_dataStart = -1;
  CWaveFormat m_format;
  int64_t m_readPosition = 0;
  std::vector<uint8_t> m_image;
};
