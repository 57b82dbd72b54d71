// Opening an IVEX file and reading its picture chunks. Every size read from the file is checked
// against what remains of it before anything is allocated or read.
#include "movie/ivex_decoder.h"

#include <cstring>

#include "platform/codepage.h"
#include "platform/debug_output.h"
#include "platform/file_image.h"

namespace movie {

namespace {

bool ReadTag(filesystem::CFile& file, char (&tag)[4]) { return file.Read(tag, 4); }

bool ReadUInt(filesystem::CFile& file, uint32_t& out) {
  int32_t v = 0;
  if (!file.ReadInt(v)) return false;
  out = uint32_t(v);
  return true;
}

int64_t Remaining(const filesystem::CFile& file) { return file.GetSize() - file.GetPosition(); }

}  // namespace

bool CIvexDecoder::Open(std::string_view path) {
  m_file.Close();
  if (!m_file.OpenRead(path)) return false;
  char tag[4];
  if (!ReadTag(m_file, tag) || std::memcmp(tag, kIvexSignature, 4) != 0 || !ReadHeader()) {
    m_file.Close();
    return false;
  }
  // An optional thumbnail, then the sound chunk.
  const int64_t afterHeader = m_file.GetPosition();
  uint32_t size = 0;
  bool ok = ReadTag(m_file, tag);
  if (ok && std::memcmp(tag, kThumbnailTag, 4) == 0) {
    // A thumbnail that reaches the end of the file leaves no room for the sound chunk.
    ok = ReadUInt(m_file, size) && int64_t(size) < Remaining(m_file) &&
         m_file.Seek(m_file.GetPosition() + size);
  } else if (ok) {
    ok = m_file.Seek(afterHeader);
  }
  if (!ok || !ReadSoundTrack()) {
    m_file.Close();
    return false;
  }
  m_pictures.Reset(m_header.m_width, m_header.m_height, m_header.m_intraMatrix,
                   m_header.m_nonIntraMatrix);
  m_pendingSeek.store(0);
  m_skipToIntra = false;
  return true;
}

bool CIvexDecoder::ReadHeader() {
  uint32_t size = 0;
  if (!ReadUInt(m_file, size) || int64_t(size) > Remaining(m_file)) return false;
  std::vector<uint8_t> block(size);
  if (!m_file.Read(block.data(), size)) return false;
  // The version is checked before the rest is parsed: another version's block may be laid out
  // (and sized) otherwise, and is still refused with the version message.
  fileimage::CFileImageAnalyser in(block.data(), block.size());
  int32_t version = 0;
  if (!in.ReadInt(version)) return false;
  if (version != kIvexVersion) {
    DebugPrint(
        platform::Sys("IVEX バージョン3 以外のファイルはサポートしていません【version=%d】\n"),
        version);
    return false;
  }
  if (!m_header.Parse(block.data(), block.size())) return false;
  if (m_header.m_width > kMaxPictureSize || m_header.m_height > kMaxPictureSize) {
    DebugPrint(platform::Sys("IVEX 画像サイズが大きすぎます【width=%d height=%d】\n"),
               m_header.m_width, m_header.m_height);
    return false;
  }
  return true;
}

bool CIvexDecoder::ReadSoundTrack() {
  m_sound.clear();
  char tag[4];
  uint32_t size = 0;
  if (!ReadTag(m_file, tag) || std::memcmp(tag, kSoundTag, 4) != 0 || !ReadUInt(m_file, size) ||
      int64_t(size) > Remaining(m_file))
    return false;
  m_sound.resize(size);
  return size == 0 || m_file.Read(m_sound.data(), size);
}

bool CIvexDecoder::ReadNextPicture(CDecodedPicture& slot, uint32_t& timeMs) {
  if (const uint32_t offset = m_pendingSeek.exchange(0)) {
    m_file.Seek(offset);  // an offset at or past the end is refused and the position kept
    m_pictures.ReleaseReference();
    m_skipToIntra = true;
  }
  for (;;) {
    char tag[4];
    uint32_t size = 0;
    if (!ReadTag(m_file, tag) || std::memcmp(tag + 1, kPictureTagRest, 3) != 0 ||
        (tag[0] != kIntraPictureKind && tag[0] != kPredictedPictureKind) ||
        !ReadUInt(m_file, size) || int64_t(size) > Remaining(m_file))
      return false;
    const bool intra = tag[0] == kIntraPictureKind;
    if (m_skipToIntra && !intra) {
      const int64_t next = m_file.GetPosition() + size;
      // The last chunk may end exactly at the end of the file, which Seek refuses.
      if (next == m_file.GetSize()) return false;
      if (!m_file.Seek(next)) return false;
      continue;
    }
    m_chunk.resize(size);
    if (size > 0 && !m_file.Read(m_chunk.data(), size)) return false;
    const auto kind = intra ? CPictureDecoder::Kind::kIntra : CPictureDecoder::Kind::kPredicted;
    if (!m_pictures.Decode(kind, m_chunk.data(), m_chunk.size(), slot, timeMs)) return false;
    m_skipToIntra = false;
    return true;
  }
}

}  // namespace movie
