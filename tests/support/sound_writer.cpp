// Sound fixture writers: WAV images, PCM generators and Ogg Vorbis through libvorbisenc.
#include "support/sound_writer.h"

#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace omrtest {
namespace {

// Low byte first whatever the host's byte order; bits above the low 16 are dropped.
void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}
void PutId(std::vector<uint8_t>& out, const char* id) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(id[i]));
}

// The 16 bytes of fields are written in full even when fmtSize is smaller, so a small value makes
// the header understate the body, while a larger one pads it with zeros.
void PutFmt(std::vector<uint8_t>& out, const WavSpec& s) {
  PutId(out, "fmt ");
  Put32(out, s.fmtSize);
  // Bytes per frame: 2 channels of 16 bits give 4, and at 44100 frames a second the byte rate is
  // 176400.
  const int align = s.channels * s.bits / 8;
  Put16(out, uint32_t(s.formatTag));                           // format tag
  Put16(out, uint32_t(s.channels));                            // channels
  Put32(out, uint32_t(s.rate));                                // samples per second
  Put32(out, uint32_t(align * s.rate));                        // bytes per second
  Put16(out, uint32_t(align));                                 // block align
  Put16(out, uint32_t(s.bits));                                // bits per sample
  for (uint32_t i = 16; i < s.fmtSize; ++i) out.push_back(0);  // an extended body
}

void PutData(std::vector<uint8_t>& out, const WavSpec& s) {
  PutId(out, "data");
  // Only the size field can be overridden; the samples that follow are written whole, so the field
  // may claim more or less than is there.
  Put32(out, s.dataSizeField.value_or(uint32_t(s.pcm.size())));
  out.insert(out.end(), s.pcm.begin(), s.pcm.end());
}

}  // namespace

std::vector<uint8_t> MakeWav(const WavSpec& spec) {
  std::vector<uint8_t> out;
  PutId(out, "RIFF");
  Put32(out, 0);  // the RIFF size, fixed below (readers ignore it)
  PutId(out, "WAVE");
  // The body is four zero bytes whatever size is claimed. A claim of 4 makes a well-formed chunk
  // to skip; another value sends a reader that trusts it to the wrong place.
  if (spec.extraChunkSize) {
    PutId(out, "LIST");
    Put32(out, *spec.extraChunkSize);
    Put32(out, 0);
  }
  if (spec.dataBeforeFmt) {
    PutData(out, spec);
    PutFmt(out, spec);
  } else {
    PutFmt(out, spec);
    PutData(out, spec);
  }
  // Counts what follows the id and the size field itself. With a 16-byte fmt chunk and no extra
  // chunk that is 36 plus the sample bytes.
  const uint32_t riff = uint32_t(out.size() - 8);
  std::memcpy(out.data() + 4, &riff, 4);
  return out;
}

std::vector<int16_t> SinePcm(int channels, int rate, int frames, double frequency,
                             double amplitude) {
  std::vector<int16_t> out(size_t(frames) * channels);
  for (int i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c)
      out[size_t(i) * channels + c] =
          int16_t(std::lrint(amplitude * std::sin(2 * M_PI * frequency * i / rate + c * 0.7)));
  return out;
}

std::vector<uint8_t> PcmBytes(const std::vector<int16_t>& samples) {
  std::vector<uint8_t> out;
  out.reserve(samples.size() * 2);
  // The cast keeps the bit pattern, so -2 becomes 0xFFFE and is stored as FE FF.
  for (int16_t s : samples) Put16(out, uint16_t(s));
  return out;
}

namespace {

// The encoder loop over frames that `fill` writes into the encoder's planar buffer (frames from
// `done`, n of them).
template <class Fill>
std::vector<uint8_t> EncodeOggFrames(int channels, int rate, size_t frames, float quality,
                                     Fill fill) {
  std::vector<uint8_t> out;
  vorbis_info vi;
  vorbis_info_init(&vi);
  // When the encoder refuses the channels, rate or quality, only vi has been set up, so it alone
  // is cleared and the empty image reports the failure.
  if (vorbis_encode_init_vbr(&vi, channels, rate, quality) != 0) {
    vorbis_info_clear(&vi);
    return out;
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_dsp_state vd;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block vb;
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, 12345);  // a fixed serial keeps the image reproducible
  ogg_packet header, comment, code;
  // The three header packets must enter the stream before audio, in this order. The flush after
  // them forces them out even if they do not fill a page, so that audio begins on a page of its
  // own.
  vorbis_analysis_headerout(&vd, &vc, &header, &comment, &code);
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &comment);
  ogg_stream_packetin(&os, &code);
  ogg_page page;
  // Copies the page at once, because its header and body point into the stream's own buffers,
  // which later calls on the stream reuse.
  auto putPage = [&] {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
  };
  while (ogg_stream_flush(&os, &page) != 0) putPage();

  size_t done = 0;
  bool eos = false;
  // Input goes in by chunks of at most 4096 frames: 10000 frames pass as 4096, 4096 and 1808, then
  // a round with n of 0 ends the input. The loop stops only once the page marked as the last has
  // been copied.
  while (!eos) {
    const size_t n = std::min<size_t>(4096, frames - done);
    if (n == 0) {
      // Zero tells the encoder that the input is over, so it drains what it holds and marks the
      // final packet. Without it no page would carry the end mark and the loop would not end. An
      // empty input comes here on the first round.
      vorbis_analysis_wrote(&vd, 0);
    } else {
      fill(vorbis_analysis_buffer(&vd, int(n)), done, n);
      vorbis_analysis_wrote(&vd, int(n));
      done += n;
    }
    // A chunk may complete no block or several, so blocks are drained until the encoder wants more
    // input. Each passes through the bitrate manager, which hands out the packets.
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&vd, &packet)) {
        ogg_stream_packetin(&os, &packet);
        while (ogg_stream_pageout(&os, &page) != 0) {
          putPage();
          if (ogg_page_eos(&page)) eos = true;
        }
      }
    }
  }
  // Tears down in reverse order of set-up; vi goes last because the encoder state refers to it.
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return out;
}

}  // namespace

std::vector<uint8_t> EncodeOgg(int channels, int rate, const std::vector<int16_t>& samples) {
  // The division counts whole frames, so five samples in two channels encode as two frames and the
  // odd sample is dropped. channels must not be zero.
  return EncodeOggFrames(channels, rate, samples.size() / size_t(channels), 0.4f,
                         [&](float** buffer, size_t done, size_t n) {
                           // Splits the interleaved samples into one float array per channel.
                           // Dividing by 32768 maps -32768 to -1.0 and keeps 32767 just below 1.0.
                           for (size_t i = 0; i < n; ++i)
                             for (int c = 0; c < channels; ++c)
                               buffer[c][i] = samples[(done + i) * channels + c] / 32768.0f;
                         });
}

std::vector<uint8_t> EncodeSilentOgg(int channels, int rate, size_t frames) {
  // The zeros are written block by block into the encoder's buffer, so a long silence needs no
  // sample array of its own.
  return EncodeOggFrames(channels, rate, frames, 0.0f, [&](float** buffer, size_t, size_t n) {
    for (int c = 0; c < channels; ++c) std::fill(buffer[c], buffer[c] + n, 0.0f);
  });
}

bool ClaimOggFrames(std::vector<uint8_t>& image, int64_t frames) {
  // The last page's capture pattern; its granule position is the eight bytes from offset 6.
  for (size_t at = image.size() >= 27 ? image.size() - 27 : 0;; --at) {
    if (std::memcmp(image.data() + at, "OggS", 4) == 0) {
      // Little-endian: 172800000 frames (an hour at 48000), 0x0A4CB800, is stored as 00 B8 4C 0A
      // and four zero bytes.
      for (int i = 0; i < 8; ++i) image[at + 6 + i] = uint8_t(uint64_t(frames) >> (8 * i));
      // The page checksum covers the granule position, so a reader would reject the changed page
      // unless it is computed again.
      return FixOggChecksums(image.data(), image.size()) > 0;
    }
    // The offset is unsigned, so the search must stop here before the decrement would wrap it
    // round.
    if (at == 0) return false;
  }
}

size_t FixOggChecksums(uint8_t* image, size_t size) {
  constexpr size_t kFixedHeader = 27;  // capture pattern to segment count
  size_t fixed = 0;
  size_t at = 0;
  while (at + kFixedHeader <= size) {
    if (std::memcmp(image + at, "OggS", 4) != 0) {
      ++at;
      continue;
    }
    // Byte 26 counts the segments, and the table after the fixed header holds one length byte for
    // each. Segments of 255, 255 and 10 make a 30-byte header and a 520-byte body.
    const size_t segments = image[at + 26];
    const size_t headerLength = kFixedHeader + segments;
    size_t bodyLength = 0;
    if (at + headerLength <= size)
      for (size_t i = 0; i < segments; ++i) bodyLength += image[at + kFixedHeader + i];
    // The header is tested first, so the subtraction cannot wrap. A page that does not fit is
    // passed by a single byte, not by its claimed length, so a whole page behind it is still
    // found.
    if (at + headerLength > size || bodyLength > size - at - headerLength) {
      ++at;
      continue;
    }
    // The page points straight into the image, so the checksum is written in place.
    ogg_page page{image + at, long(headerLength), image + at + headerLength, long(bodyLength)};
    ogg_page_checksum_set(&page);
    ++fixed;
    at += headerLength + bodyLength;
  }
  return fixed;
}

namespace {

// A plain seekable memory source for vorbisfile, independent of the reader under test.
struct MemorySource {
  const std::vector<uint8_t>* image;
  size_t at = 0;
  static size_t Read(void* p, size_t size, size_t count, void* self) {
    auto* m = static_cast<MemorySource*>(self);
    if (size == 0) return 0;
    // Only whole items are delivered, as with fread: with 10 bytes left and items of 4, two are
    // copied and the position moves by 8.
    const size_t items = std::min(count, (m->image->size() - m->at) / size);
    std::memcpy(p, m->image->data() + m->at, items * size);
    m->at += items * size;
    return items;
  }
  static int Seek(void* self, ogg_int64_t offset, int whence) {
    auto* m = static_cast<MemorySource*>(self);
    const int64_t base = whence == SEEK_SET   ? 0
                         : whence == SEEK_CUR ? int64_t(m->at)
                                              : int64_t(m->image->size());
    const int64_t to = base + offset;
    // The end itself is a valid target, which vorbisfile needs to find the length of a stream. A
    // refused seek leaves the position alone, so at never passes the image's size and Read's
    // subtraction cannot wrap.
    if (to < 0 || to > int64_t(m->image->size())) return -1;
    m->at = size_t(to);
    return 0;
  }
  static long Tell(void* self) { return long(static_cast<MemorySource*>(self)->at); }
};

}  // namespace

std::vector<uint8_t> DecodeOggPlain(const std::vector<uint8_t>& image) {
  std::vector<uint8_t> out;
  MemorySource source{&image};
  OggVorbis_File vf;
  // There is no close callback because the source is a local that borrows the image; nothing needs
  // releasing.
  ov_callbacks callbacks{MemorySource::Read, MemorySource::Seek, nullptr, MemorySource::Tell};
  if (ov_open_callbacks(&source, &vf, nullptr, 0, callbacks) != 0) return out;
  char buffer[4096];
  int section = 0;
  long got;
  // The arguments ask for little-endian, two-byte, signed samples. Zero is the end and a negative
  // result an error; both stop the loop, so what was decoded before an error is kept.
  while ((got = ov_read(&vf, buffer, sizeof buffer, 0, 2, 1, &section)) > 0)
    out.insert(out.end(), buffer, buffer + got);
  ov_clear(&vf);
  return out;
}

}  // namespace omrtest
