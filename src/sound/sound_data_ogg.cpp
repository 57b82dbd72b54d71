// COggFileStream and CSoundDataOgg: vorbisfile over an in-memory Ogg Vorbis image.
#include "sound/sound_data_ogg.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

#include "platform/file.h"
#include "platform/within_memory.h"

struct COggFileStream::Vorbis {
  OggVorbis_File file{};
};

namespace {

constexpr int kDecodeStep = 4096;

size_t ReadCallback(void* ptr, size_t size, size_t count, void* source) {
  return static_cast<COggFileStream*>(source)->SourceRead(ptr, size, count);
}
int SeekCallback(void* source, ogg_int64_t offset, int whence) {
  return static_cast<COggFileStream*>(source)->SourceSeek(offset, whence);
}
int CloseCallback(void*) { return 0; }
long TellCallback(void* source) { return static_cast<COggFileStream*>(source)->SourceTell(); }

/* Whether the page that ends the image gives a negative position. vorbisfile takes the stream's
   length from that page and reads a negative one as no samples at all, so such a stream would
   open as an empty sound, where it is a damaged one. False when no whole page ends the image. */
bool EndPageIsNegative(const std::vector<uint8_t>& image) {
  constexpr size_t kHeader = 27;  // capture pattern to segment count
  constexpr size_t kLongestPage = kHeader + 255 + 255 * 255;
  const size_t n = image.size();
  if (n < kHeader) return false;
  const size_t lowest = n > kLongestPage ? n - kLongestPage : 0;
  for (size_t at = n - kHeader;; --at) {
    if (std::memcmp(image.data() + at, "OggS", 4) == 0) {
      const size_t segments = image[at + 26];
      size_t length = kHeader + segments;
      if (at + length <= n) {
        for (size_t i = 0; i < segments; ++i) length += image[at + kHeader + i];
        if (at + length == n) {
          uint64_t granule = 0;
          for (int i = 7; i >= 0; --i) granule = (granule << 8) | image[at + 6 + size_t(i)];
          return int64_t(granule) < 0;
        }
      }
    }
    if (at == lowest) return false;
  }
}

}  // namespace

COggFileStream::COggFileStream() = default;
COggFileStream::~COggFileStream() { Close(); }

size_t COggFileStream::SourceRead(void* ptr, size_t size, size_t count) {
  if (size == 0) return 0;
  // Whole items of size bytes, as fread counts them, cut to what remains of the image.
  const size_t items = std::min(count, (m_image.size() - m_cursor) / size);
  if (items == 0) return 0;
  std::memcpy(ptr, m_image.data() + m_cursor, items * size);
  m_cursor += items * size;
  return items;
}

int COggFileStream::SourceSeek(int64_t offset, int whence) {
  // Only the low 32 bits count; the result is clamped into the image.
  const int64_t delta = int32_t(uint32_t(uint64_t(offset)));
  int64_t base;
  switch (whence) {
    case SEEK_SET:
      base = 0;
      break;
    case SEEK_CUR:
      base = int64_t(m_cursor);
      break;
    case SEEK_END:
      base = int64_t(m_image.size());
      break;
    default:
      return -1;
  }
  m_cursor = size_t(std::clamp<int64_t>(base + delta, 0, int64_t(m_image.size())));
  return 0;
}

bool COggFileStream::Open(std::vector<uint8_t> image) {
  Close();
  m_lengthFault = SoundFault::kNone;
  m_image = std::move(image);
  m_cursor = 0;
  m_vorbis = std::make_unique<Vorbis>();
  ov_callbacks callbacks{ReadCallback, SeekCallback, CloseCallback, TellCallback};
  if (ov_open_callbacks(this, &m_vorbis->file, nullptr, 0, callbacks) != 0) {
    // A failed open leaves nothing to clear.
    m_vorbis.reset();
    Close();
    return false;
  }
  const vorbis_info* info = ov_info(&m_vorbis->file, -1);
  const ogg_int64_t samples = ov_pcm_total(&m_vorbis->file, -1);
  if (!info || info->channels <= 0 || info->channels > 255 || info->rate <= 0 ||
      info->rate > INT_MAX / 510 || samples < 0) {
    Close();
    return false;
  }
  if (EndPageIsNegative(m_image)) {
    Close();
    m_lengthFault = SoundFault::kNegativeLength;
    return false;
  }
  if (samples > INT_MAX / 2 / info->channels) {
    Close();
    m_lengthFault = SoundFault::kTooLongForStream;
    return false;
  }
  m_channels = info->channels;
  m_rate = int(info->rate);
  m_totalSamples = samples;
  m_totalBytes = samples * m_channels * 2;
  m_position = 0;
  m_opened = true;
  // A stream whose first packets do not decode gives silence at best, and a seek into it can
  // bring the decoder down: it is refused here. What was decoded is kept for the first read.
  if (DecodeStep() < 0) {
    Close();
    return false;
  }
  return true;
}

long COggFileStream::DecodeStep() {
  std::vector<uint8_t> block(kDecodeStep);
  int section = 0;
  const long got = ov_read(&m_vorbis->file, reinterpret_cast<char*>(block.data()), kDecodeStep,
                           /*bigendianp=*/0, /*word=*/2, /*sgned=*/1, &section);
  if (got < 1) return got;
  block.resize(size_t(got));
  m_decodedBytes += size_t(got);
  m_blocks.push_back(std::move(block));
  return got;
}

void COggFileStream::Close() {
  if (m_vorbis) {
    ov_clear(&m_vorbis->file);
    m_vorbis.reset();
  }
  m_image.clear();
  m_image.shrink_to_fit();
  m_cursor = 0;
  m_blocks.clear();
  m_frontUsed = 0;
  m_decodedBytes = 0;
  m_opened = false;
  m_channels = m_rate = 0;
  m_totalSamples = m_totalBytes = m_position = 0;
}

bool COggFileStream::Read(void* buffer, int bytes, int* read) {
  if (read) *read = 0;
  if (!m_opened || !buffer || bytes < 0 || m_position >= m_totalBytes) return false;
  const size_t n = size_t(std::min<int64_t>(m_totalBytes - m_position, bytes));
  while (m_decodedBytes < n && DecodeStep() > 0) {
  }
  auto* out = static_cast<uint8_t*>(buffer);
  size_t copied = 0;
  while (copied < n && !m_blocks.empty()) {
    std::vector<uint8_t>& front = m_blocks.front();
    const size_t take = std::min(n - copied, front.size() - m_frontUsed);
    std::memcpy(out + copied, front.data() + m_frontUsed, take);
    copied += take;
    m_frontUsed += take;
    if (m_frontUsed == front.size()) {
      m_blocks.pop_front();
      m_frontUsed = 0;
    }
  }
  m_decodedBytes -= copied;
  m_position += int64_t(copied);
  if (read) *read = int(copied);
  return true;
}

bool COggFileStream::Seek(int position) {
  if (!m_opened || position < 0) return false;
  // 64-bit: position × 8 passes 32 bits after about 6 minutes of 44.1 kHz stereo.
  const int64_t bitsPerFrame = int64_t(16) * m_channels;
  const int64_t sample = int64_t(position) * 8 / (bitsPerFrame != 0 ? bitsPerFrame : 32);
  if (ov_pcm_seek(&m_vorbis->file, sample) != 0) return false;
  m_blocks.clear();
  m_frontUsed = 0;
  m_decodedBytes = 0;
  m_position = position;
  return true;
}

void COggFileStream::GetFormat(IWaveFormat* out) const {
  out->SetFormatTag(1);
  out->SetChannels(m_channels);
  out->SetSamplesPerSec(m_rate);
  out->SetAvgBytesPerSec(m_channels * 2 * m_rate);
  out->SetBlockAlign(m_channels * 2);
  out->SetBitsPerSample(16);
}

int CSoundDataOgg::Release() {
  int n = --m_refCount;
  if (n == 0) delete this;
  return n;
}

bool CSoundDataOgg::OpenFile(const char* path, int offset, int size) {
  m_stream.Close();
  m_fault = SoundFault::kNone;
  filesystem::CFile file;
  if (!path || offset < 0 || !file.OpenRead(path)) return false;
  const int64_t length = size == -1 ? file.GetSize() : size;
  if (length <= 0 || offset >= file.GetSize()) return false;
  // Bounded by the file before the image is allocated.
  if (length > file.GetSize() - offset || !file.Seek(offset)) return false;
  // A file that needs more memory than is left fails as a damaged one does.
  const bool opened = platform::WithinMemory(
      [&] {
        std::vector<uint8_t> image(static_cast<size_t>(length));
        return file.Read(image.data(), length) && m_stream.Open(std::move(image));
      },
      [&] {
        m_stream.Close();
        m_fault = SoundFault::kOutOfMemory;
      });
  if (m_stream.LengthFault() != SoundFault::kNone) m_fault = m_stream.LengthFault();
  return opened;
}

bool CSoundDataOgg::OpenMemory(const void* data, int size) {
  m_stream.Close();
  m_fault = SoundFault::kNone;
  if (!data || size <= 0) return false;
  const auto* bytes = static_cast<const uint8_t*>(data);
  const bool opened = platform::WithinMemory(
      [&] { return m_stream.Open(std::vector<uint8_t>(bytes, bytes + size)); },
      [&] {
        m_stream.Close();
        m_fault = SoundFault::kOutOfMemory;
      });
  if (m_stream.LengthFault() != SoundFault::kNone) m_fault = m_stream.LengthFault();
  return opened;
}

bool CSoundDataOgg::Close() {
  m_stream.Close();
  return true;
}

bool CSoundDataOgg::GetFormat(IWaveFormat* out) {
  if (!out) return false;
  m_stream.GetFormat(out);
  return true;
}
