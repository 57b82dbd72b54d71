// CSoundDataOgg: Ogg Vorbis decoded to 16-bit little-endian PCM by vorbisfile, over an
// in-memory copy of the file (COggFileStream).
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "sound/sound_data.h"

// The whole compressed file, vorbisfile's state over it and the decoded bytes not yet delivered.
// Decoding runs ahead only as far as a read needs, in steps of at most 4096 bytes.
class COggFileStream {
 public:
  COggFileStream();
  ~COggFileStream();
  COggFileStream(const COggFileStream&) = delete;
  COggFileStream& operator=(const COggFileStream&) = delete;

  // Takes the image and opens vorbisfile over it. Fails for a stream vorbisfile refuses, one
  // whose PCM length is unknown, negative or beyond INT_MAX bytes (positions are ints), or one
  // whose first decode fails.
  bool Open(std::vector<uint8_t> image);
  // Why the last Open refused a stream for its length: PCM past INT_MAX bytes, or a negative
  // position on its last page; kNone for other refusals.
  SoundFault LengthFault() const { return m_lengthFault; }
  void Close();
  bool IsOpen() const { return m_opened; }
  bool Read(void* buffer, int bytes, int* read);
  bool Seek(int position);
  int Tell() const { return int(m_position); }
  int DataSize() const { return int(m_totalBytes); }
  void GetFormat(IWaveFormat* out) const;

  // vorbisfile's callbacks over the image.
  size_t SourceRead(void* ptr, size_t size, size_t count);
  int SourceSeek(int64_t offset, int whence);
  long SourceTell() const { return long(m_cursor); }

 private:
  struct Vorbis;

  // Decodes one step onto the queue: the bytes added, 0 at the end, negative on a failure.
  long DecodeStep();

  std::vector<uint8_t> m_image;
  size_t m_cursor = 0;
  std::unique_ptr<Vorbis> m_vorbis;
  bool m_opened = false;
  SoundFault m_lengthFault = SoundFault::kNone;
  int m_channels = 0;
  int m_rate = 0;
  int64_t m_totalSamples = 0;
  int64_t m_totalBytes = 0;
  int64_t m_position = 0;
  // Decoded bytes in decoding order; the front block may be partly delivered.
  std::deque<std::vector<uint8_t>> m_blocks;
  size_t m_frontUsed = 0;
  size_t m_decodedBytes = 0;
};

class CSoundDataOgg : public ISoundData {
 public:
  int AddRef() override { return ++m_refCount; }
  int Release() override;

  bool OpenFile(const char* path, int offset, int size) override;
  bool OpenMemory(const void* data, int size) override;
  bool Close() override;
  bool Read(void* buffer, int bytes, int* read) override {
    return m_stream.Read(buffer, bytes, read);
  }
  bool Seek(int position) override { return m_stream.Seek(position); }
  bool IsOpen() override { return m_stream.IsOpen(); }
  bool GetFormat(IWaveFormat* out) override;
  int Tell() override { return m_stream.Tell(); }
  int DataSize() override { return m_stream.DataSize(); }
  // Why the last open failed, when a known reason refused it.
  SoundFault Fault() const { return m_fault; }

 private:
  int m_refCount = 1;
  COggFileStream m_stream;
  SoundFault m_fault = SoundFault::kNone;
};
