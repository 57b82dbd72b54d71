// Fixture writers for sound files: RIFF WAVE images (with switches that damage them) and Ogg
// Vorbis images encoded by libvorbisenc, plus PCM generators.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace omrtest {

struct WavSpec {
  int formatTag = 1;
  int channels = 2;
  int rate = 44100;
  int bits = 16;
  std::vector<uint8_t> pcm;
  // Damage and variants.
  bool dataBeforeFmt = false;              // the data chunk comes first; parsing stops there
  uint32_t fmtSize = 16;                   // written in the fmt chunk header; the body grows to it
  std::optional<uint32_t> dataSizeField;   // the data chunk's size field instead of pcm.size()
  std::optional<uint32_t> extraChunkSize;  // a "LIST" chunk before fmt with this size field

  // Chained setters for tables of cases.
  WavSpec& Format(int ch, int r, int b) {
    channels = ch, rate = r, bits = b;
    return *this;
  }
  WavSpec& Pcm(std::vector<uint8_t> bytes) {
    pcm = std::move(bytes);
    return *this;
  }
  WavSpec& DataFirst() {
    dataBeforeFmt = true;
    return *this;
  }
  WavSpec& FmtSize(uint32_t size) {
    fmtSize = size;
    return *this;
  }
  WavSpec& DataSizeField(uint32_t size) {
    dataSizeField = size;
    return *this;
  }
  WavSpec& ExtraChunk(uint32_t size) {
    extraChunkSize = size;
    return *this;
  }
};

std::vector<uint8_t> MakeWav(const WavSpec& spec);

// frames interleaved 16-bit frames of a sine of the given frequency (each channel shifted a
// little so that the channels differ), amplitude up to 32767.
std::vector<int16_t> SinePcm(int channels, int rate, int frames, double frequency,
                             double amplitude = 12000.0);
// The samples as little-endian bytes.
std::vector<uint8_t> PcmBytes(const std::vector<int16_t>& samples);

// An Ogg Vorbis image of the interleaved samples (VBR quality 0.4); empty on failure.
std::vector<uint8_t> EncodeOgg(int channels, int rate, const std::vector<int16_t>& samples);

// An Ogg Vorbis image of that many frames of silence, encoded a block at a time (VBR quality 0,
// about a minute in a quarter of a second and 10 KB).
std::vector<uint8_t> EncodeSilentOgg(int channels, int rate, size_t frames);

// Makes the image claim that many frames in all: the last page's granule position, whence a
// reader takes the length, is set and the checksums fixed. The packets stay as they were, so an
// image of seconds can claim hours without the time and memory that encoding hours takes. The
// image needs two pages of audio or more (ten seconds of silence have them): a reader takes the
// start from the first.
bool ClaimOggFrames(std::vector<uint8_t>& image, int64_t frames);

// Sets the checksum of every whole page found in the image (a page that runs past the end is left
// as it is), so that an image damaged on purpose still passes the page checks and reaches the
// decoder. Answers the number of pages fixed.
size_t FixOggChecksums(uint8_t* image, size_t size);

// Every byte an ov_read loop of 4096-byte calls delivers for the image (16-bit LE signed).
std::vector<uint8_t> DecodeOggPlain(const std::vector<uint8_t>& image);

}  // namespace omrtest
