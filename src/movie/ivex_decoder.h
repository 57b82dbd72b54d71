// CIvexDecoder: the file side of a movie: the open file, its header, the sound track bytes and
// the picture decoder, with the pending jump the player asks for.
#pragma once

#include <atomic>
#include <cstdint>
#include <string_view>
#include <vector>

#include "movie/decoded_picture.h"
#include "movie/ivex_header.h"
#include "movie/picture_decoder.h"
#include "platform/file.h"

namespace movie {

class CIvexDecoder {
 public:
  // Closes, then opens the file, checks it up to the first picture chunk and keeps the sound
  // track; false (with a debug line for a wrong version or size) on any failure.
  bool Open(std::string_view path);
  void Close() { m_file.Close(); }
  bool IsOpen() const { return m_file.IsOpen(); }
  // The read position has reached the end of the file.
  bool AtEnd() const { return m_file.GetPosition() >= m_file.GetSize(); }

  const CIvexHeader& Header() const { return m_header; }
  // Empty: the movie has no sound track.
  const std::vector<uint8_t>& SoundTrack() const { return m_sound; }
  CPictureDecoder& Pictures() { return m_pictures; }

  // Set by the main thread; the decoder thread takes it at its next picture (0 = none).
  void SetPendingSeek(uint32_t offset) { m_pendingSeek.store(offset); }
  bool HasPendingSeek() const { return m_pendingSeek.load() != 0; }

  // Decoder thread: reads the next picture (after a pending jump, predicted pictures are
  // skipped up to the next intra picture) and decodes it into the slot; false when a chunk has
  // another tag, a read is short or the decode fails.
  bool ReadNextPicture(CDecodedPicture& slot, uint32_t& timeMs);

 private:
  bool ReadHeader();
  bool ReadSoundTrack();

  filesystem::CFile m_file;
  CIvexHeader m_header;
  std::vector<uint8_t> m_sound;
  CPictureDecoder m_pictures;
  std::vector<uint8_t> m_chunk;  // the current picture chunk's data, reused
  std::atomic<uint32_t> m_pendingSeek{0};
  bool m_skipToIntra = false;
};

}  // namespace movie
