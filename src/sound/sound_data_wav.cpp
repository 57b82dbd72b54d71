// CSoundDataWav: RIFF WAVE parsing from a file or an in-memory image, and bounded PCM reads.
#include "sound/sound_data_wav.h"

#include <algorithm>
#include <cstring>

#include "platform/within_memory.h"

namespace {

// Turns a RIFF WAVE file or a copied memory image into a bounded stream of PCM bytes. Each open
// first closes what was held, then walks the chunks up to "data", picking up the format and the
// place and size of the PCM on the way. After that Read, Seek and Tell share one absolute read
// position, and an empty image is what sends Read and Seek to the file instead. The file's own
// position must stay in step with the read position, which is why Seek moves both.
uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p) {
  // Each byte is widened before its shift: a top byte of 0x80 or more shifted by 24 would not fit
  // a signed int.
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
bool IsId(const uint8_t* p, const char* id) { return std::memcmp(p, id, 4) == 0; }

}  // namespace

int CSoundDataWav::Release() {
  int n = --m_refCount;
  if (n == 0) delete this;
  return n;
}

// chunk points at the 16 bytes of a "fmt " chunk's body.
bool CSoundDataWav::ReadFormat(const uint8_t* chunk) {
  m_format.SetFormatTag(U16(chunk));
  m_format.SetChannels(U16(chunk + 2));
  m_format.SetSamplesPerSec(int(U32(chunk + 4)));
  m_format.SetAvgBytesPerSec(int(U32(chunk + 8)));
  m_format.SetBlockAlign(U16(chunk + 12));
  m_format.SetBitsPerSample(U16(chunk + 14));
  return true;
}

bool CSoundDataWav::ParseFile() {
  uint8_t head[12];
  if (!m_file.Read(head, 12) || !IsId(head, "RIFF") || !IsId(head + 8, "WAVE")) return false;
  const int64_t fileSize = m_file.GetSize();
  for (;;) {
    uint8_t id[8];
    if (!m_file.Read(id, 8)) return false;
    const uint32_t size = U32(id + 4);
    if (IsId(id, "fmt ")) {
      uint8_t body[16];
      // Just the 16-byte form is taken: an 18-byte "fmt " body refuses the whole file.
      if (size != 16 || !m_file.Read(body, 16)) return false;
      ReadFormat(body);
    } else if (IsId(id, "data")) {
      m_dataSize = size;
      m_dataStart = m_file.GetPosition();
      return true;
    } else {
      const int64_t next = m_file.GetPosition() + int64_t(size);
      // A chunk that ends at or past the end of the file leaves no room for a "data" header, so
      // the search fails here.
      if (next >= fileSize || !m_file.Seek(next)) return false;
    }
  }
}

bool CSoundDataWav::ParseImage() {
  const int64_t n = int64_t(m_image.size());
  const uint8_t* image = m_image.data();
  // 16 bytes hold the 12-byte header and the first chunk's id, so the id tests here and in the
  // loop's first pass stay inside the image.
  if (n <= 15 || !IsId(image, "RIFF") || !IsId(image + 8, "WAVE")) return false;
  int64_t p = 12;
  while (n >= p + 4) {
    const uint8_t* chunk = image + p;
    if (IsId(chunk, "fmt ")) {
      // The order matters: the size field is read only once the 8 header bytes are known to exist;
      // 24 is that header plus the 16-byte body.
      if (n < p + 8 || U32(chunk + 4) != 16 || n < p + 24) return false;
      ReadFormat(chunk + 8);
      p += 24;
    } else if (IsId(chunk, "data")) {
      // A size field cut off by the end of the image reads as no data.
      m_dataSize = n >= p + 8 ? U32(chunk + 4) : 0;
      // May point past the end of a cut image; the size is 0 then, so Read and Seek refuse before
      // using it.
      m_dataStart = m_readPosition = p + 8;
      m_totalSize = n;
      m_offset = 0;
      return true;
    } else {
      if (n < p + 8) return false;
      p += 8 + int64_t(U32(chunk + 4));  // 64-bit: cannot wrap back into the image
    }
  }
  return false;
}

bool CSoundDataWav::OpenFile(const char* path, int offset, int size) {
  Close();
  if (!path || !m_file.OpenRead(path)) return false;
  if (!ParseFile()) {
    Close();
    return false;
  }
  m_offset = offset;
  m_totalSize = size == -1 ? m_file.GetSize() - offset : size;
  m_readPosition = m_dataStart;
  return true;
}

bool CSoundDataWav::OpenMemory(const void* data, int size) {
  Close();
  m_fault = SoundFault::kNone;
  if (!data || size <= 0) return false;
  const auto* bytes = static_cast<const uint8_t*>(data);
  // An image that needs more memory than is left fails as a damaged one does.
  bool outOfMemory = false;
  if (!platform::WithinMemory(
          [&] {
            m_image.assign(bytes, bytes + size);
            return ParseImage();
          },
          [&] { outOfMemory = true; })) {
    Close();
    // Lets the caller tell a refused allocation from a damaged image, which leaves kNone.
    m_fault = outOfMemory ? SoundFault::kOutOfMemory : SoundFault::kNone;
    return false;
  }
  return true;
}

bool CSoundDataWav::Close() {
  bool ok = true;
  if (m_file.IsOpen()) ok = m_file.Close();
  m_totalSize = 0;
  m_offset = -1;
  m_dataSize = 0;
  m_dataStart = -1;
  m_format.Clear();
  m_readPosition = 0;
  m_image.clear();
  // clear alone keeps the capacity; this asks for the memory to be given back.
  m_image.shrink_to_fit();
  return ok;
}

bool CSoundDataWav::Read(void* buffer, int bytes, int* read) {
  if (read) *read = 0;
  if (!IsOpen() || !buffer || bytes < 0) return false;
  const uint64_t within = uint64_t(m_readPosition - m_dataStart);
  if (within >= m_dataSize) return false;
  // A request past the end is shortened: with 10 bytes left, asking for 64 gives 10 and true, and
  // the next call answers false with 0 read.
  const int64_t n = int64_t(std::min<uint64_t>(m_dataSize - within, uint64_t(bytes)));
  if (!m_image.empty()) {
    // The size field may claim more than the image holds. With 1000 claimed and 600 present, reads
    // of 256 succeed twice and the third fails whole, since 768 > 600.
    if (int64_t(m_image.size()) < m_readPosition + n) return false;
    std::memcpy(buffer, m_image.data() + m_readPosition, size_t(n));
  } else if (!m_file.Read(buffer, n)) {
    return false;
  }
  m_readPosition += n;
  if (read) *read = int(n);
  return true;
}

bool CSoundDataWav::Seek(int position) {
  // The position counts from the first PCM byte and the end itself is refused: with 1000 bytes,
  // 999 is the last one accepted.
  if (!IsOpen() || position < 0 || uint32_t(position) >= m_dataSize) return false;
  const int64_t target = m_dataStart + position;
  if (m_image.empty() && !m_file.Seek(target)) return false;
  m_readPosition = target;
  return true;
}

bool CSoundDataWav::GetFormat(IWaveFormat* out) {
  if (!IsOpen() || !out) return false;
  out->SetFormatTag(m_format.GetFormatTag());
  out->SetChannels(m_format.GetChannels());
  out->SetSamplesPerSec(m_format.GetSamplesPerSec());
  out->SetAvgBytesPerSec(m_format.GetAvgBytesPerSec());
  out->SetBlockAlign(m_format.GetBlockAlign());
  out->SetBitsPerSample(m_format.GetBitsPerSample());
  return true;
}

int CSoundDataWav::Tell() { return IsOpen() ? int(m_readPosition - m_dataStart) : -1; }
