// The wave format's conversions and the WAV and Ogg Vorbis readers.
#include "sound/sound_data.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "sound/sound_data_ogg.h"
#include "sound/sound_data_wav.h"
#include "support/memory_limited_child.h"
#include "support/sound_writer.h"

namespace {

using omrtest::MakeWav;
using omrtest::WavSpec;

struct ReaderDeleter {
  void operator()(ISoundData* p) const {
    if (p) p->Release();
  }
};
using ReaderPtr = std::unique_ptr<ISoundData, ReaderDeleter>;

ReaderPtr Open(const std::vector<uint8_t>& image, CWaveFormat* format) {
  return ReaderPtr(CreateSoundDataFromMemory(image.data(), unsigned(image.size()), format));
}

std::vector<uint8_t> Bytes(size_t n, uint8_t first = 0) {
  std::vector<uint8_t> out(n);
  for (size_t i = 0; i < n; ++i) out[i] = uint8_t(first + i);
  return out;
}

TEST(WaveFormatTest, Conversions) {
  CWaveFormat cd;  // 44.1 kHz, 16-bit, stereo
  cd.SetSamplesPerSec(44100);
  cd.SetBitsPerSample(16);
  cd.SetChannels(2);
  cd.SetBlockAlign(4);
  cd.SetAvgBytesPerSec(176400);
  EXPECT_EQ(cd.BytesToMs(176400), 1000u);
  EXPECT_EQ(cd.MsToBytes(1000), 176400u);
  // Hours of audio stay exact: 32-bit products would have wrapped.
  EXPECT_EQ(cd.MsToBytes(4 * 3600 * 1000), uint64_t(176400) * 4 * 3600);
  cd.SetAvgBytesPerSec(0);
  EXPECT_EQ(cd.BytesToMs(uint64_t(176400) * 3600), 3600u * 1000);
  EXPECT_EQ(cd.BytesToMs(5), 1u * 2 * 1000 / 44100);  // two frames, rounded up

  struct Case {
    int bits, channels, blockAlign, frameSize;
  } cases[] = {{4, 1, 0, 4}, {8, 1, 0, 1}, {16, 2, 0, 4}, {4, 2, 0, 1}, {16, 2, 6, 6}};
  for (const Case& c : cases) {
    CWaveFormat f;
    f.SetBitsPerSample(c.bits);
    f.SetChannels(c.channels);
    f.SetBlockAlign(c.blockAlign);
    EXPECT_EQ(f.GetFrameSize(), c.frameSize) << c.bits << " bits, " << c.channels << " channels";
  }
  CWaveFormat empty;  // no rate: 44100
  EXPECT_EQ(empty.MsToBytes(1000), 44100u * 4);
}

TEST(SoundDataTest, KindByFirstBytes) {
  CWaveFormat format;
  const auto wav = MakeWav(WavSpec().Pcm(Bytes(16)));
  const auto ogg = omrtest::EncodeOgg(1, 22050, omrtest::SinePcm(1, 22050, 2000, 440));
  ASSERT_FALSE(ogg.empty());
  EXPECT_TRUE(Open(wav, &format));
  EXPECT_TRUE(Open(ogg, &format));
  EXPECT_EQ(format.GetChannels(), 1);
  EXPECT_EQ(format.GetSamplesPerSec(), 22050);

  auto ogx = ogg;
  ogx[2] = 'x';
  EXPECT_FALSE(Open(ogx, &format));
  EXPECT_FALSE(Open(std::vector<uint8_t>(wav.begin(), wav.begin() + 11), &format));
  EXPECT_EQ(CreateSoundDataFromMemory(wav.data(), unsigned(wav.size()), nullptr), nullptr);

  // "RIFF", a size and "WAVE" alone are WAV, but there is no data chunk to open.
  const uint8_t riffOnly[12] = {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'};
  EXPECT_EQ(CreateSoundDataFromMemory(riffOnly, 12, &format), nullptr);
  CSoundDataWav reader;
  EXPECT_FALSE(reader.OpenMemory(riffOnly, 12));

  EXPECT_NE(ReaderPtr(CreateOggSoundData(kGuidDecodeOgg)), nullptr);
  EXPECT_EQ(CreateOggSoundData(MakeGUID("{6BC3FF54-B427-4DFE-803F-51FE20E6EE5C}")), nullptr);
}

TEST(SoundDataTest, WavLayouts) {
  struct Case {
    const char* name;
    WavSpec spec;
    bool opens;
  } cases[] = {
      {"plain", WavSpec().Pcm(Bytes(8)), true},
      {"data before fmt", WavSpec().Pcm(Bytes(8)).DataFirst(), true},
      {"18-byte fmt", WavSpec().Pcm(Bytes(8)).FmtSize(18), false},
      {"unknown chunk skipped", WavSpec().Pcm(Bytes(8)).ExtraChunk(4), true},
      // A size that would wrap a 32-bit position back into the image ends the parse instead.
      {"wrapping chunk size", WavSpec().Pcm(Bytes(8)).ExtraChunk(0xFFFFFFF8u), false},
      {"chunk past the end", WavSpec().Pcm(Bytes(8)).ExtraChunk(1000), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto image = MakeWav(c.spec);
    CSoundDataWav reader;
    ASSERT_EQ(reader.OpenMemory(image.data(), int(image.size())), c.opens);
    if (!c.opens) continue;
    CWaveFormat format;
    ASSERT_TRUE(reader.GetFormat(&format));
    const bool zero = c.spec.dataBeforeFmt;
    EXPECT_EQ(format.GetFormatTag(), zero ? 0 : 1);
    EXPECT_EQ(format.GetChannels(), zero ? 0 : 2);
    EXPECT_EQ(format.GetSamplesPerSec(), zero ? 0 : 44100);
    EXPECT_EQ(format.GetAvgBytesPerSec(), zero ? 0 : 176400);
    EXPECT_EQ(format.GetBlockAlign(), zero ? 0 : 4);
    EXPECT_EQ(format.GetBitsPerSample(), zero ? 0 : 16);
    EXPECT_EQ(reader.DataSize(), 8);
  }
}

TEST(SoundDataTest, WavReadAndSeekBounds) {
  const auto image = MakeWav(WavSpec().Pcm(Bytes(10, 1)));
  CSoundDataWav reader;
  ASSERT_TRUE(reader.OpenMemory(image.data(), int(image.size())));
  uint8_t buffer[16] = {};
  int got = -1;
  EXPECT_FALSE(reader.Seek(reader.DataSize()));
  ASSERT_TRUE(reader.Seek(reader.DataSize() - 1));
  EXPECT_EQ(reader.Tell(), 9);
  ASSERT_TRUE(reader.Read(buffer, 16, &got));
  EXPECT_EQ(got, 1);
  EXPECT_EQ(buffer[0], 10);
  EXPECT_FALSE(reader.Read(buffer, 16, &got));  // exhausted
  EXPECT_EQ(got, 0);
  ASSERT_TRUE(reader.Seek(0));
  ASSERT_TRUE(reader.Read(buffer, 4, &got));
  EXPECT_EQ(got, 4);
  EXPECT_EQ(buffer[3], 4);

  EXPECT_TRUE(reader.Close());
  EXPECT_FALSE(reader.IsOpen());
  EXPECT_EQ(reader.Tell(), -1);
  EXPECT_FALSE(reader.Read(buffer, 4, &got));
  EXPECT_FALSE(reader.Seek(0));
}

TEST(SoundDataTest, WavDataSizeBeyondImageFailsAtTheRead) {
  const auto image = MakeWav(WavSpec().Pcm(Bytes(8)).DataSizeField(1000));
  CSoundDataWav reader;
  ASSERT_TRUE(reader.OpenMemory(image.data(), int(image.size())));
  EXPECT_EQ(reader.DataSize(), 1000);
  uint8_t buffer[8];
  int got = -1;
  EXPECT_TRUE(reader.Read(buffer, 8, &got));  // what the image holds reads
  EXPECT_EQ(got, 8);
  EXPECT_FALSE(reader.Read(buffer, 1, &got));  // the next byte is not there
  EXPECT_EQ(got, 0);
}

TEST(SoundDataTest, WavFromFileMatchesMemory) {
  const auto image = MakeWav(WavSpec().Pcm(Bytes(64, 3)).ExtraChunk(4));
  const auto path =
      std::filesystem::temp_directory_path() / ("omr-sound-" + std::to_string(::getpid()) + ".wav");
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
  CSoundDataWav reader;
  ASSERT_TRUE(reader.OpenFile(path.c_str(), 0, -1));
  EXPECT_EQ(reader.DataSize(), 64);
  std::vector<uint8_t> pcm(64);
  int got = 0;
  ASSERT_TRUE(reader.Seek(60));
  ASSERT_TRUE(reader.Read(pcm.data(), 64, &got));
  EXPECT_EQ(got, 4);
  EXPECT_EQ(pcm[0], 63);
  EXPECT_FALSE(reader.OpenFile((path.string() + ".none").c_str(), 0, -1));
  std::filesystem::remove(path);
}

#if !defined(__SANITIZE_ADDRESS__)
/* A child process opens, under an address-space limit, an Ogg file (a real stream padded to
   256 MiB) larger than the limit leaves: the open fails as for a damaged file and the process
   goes on (exit 0); it must not end on an uncaught allocation failure. */
TEST(SoundDataTest, OggFileLargerThanTheMemoryLeftFailsToOpen) {
  const auto image = omrtest::EncodeOgg(1, 22050, omrtest::SinePcm(1, 22050, 2205, 440));
  const auto path = std::filesystem::temp_directory_path() /
                    ("omr-sound-" + std::to_string(::getpid()) + "-large.ogg");
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
  std::filesystem::resize_file(path, uintmax_t(256) << 20);  // sparse: no disk taken
  const std::string end = omrtest::RunWithLittleMemory(size_t(64) << 20, [&] {
    CSoundDataOgg reader;
    return reader.OpenFile(path.c_str(), 0, -1) ? 1 : 0;
  });
  EXPECT_EQ(end, "exit 0");  // 1: opened after all
  std::filesystem::remove(path);
}
#endif

TEST(SoundDataTest, OggMatchesPlainDecoding) {
  const auto image = omrtest::EncodeOgg(2, 44100, omrtest::SinePcm(2, 44100, 44100, 330));
  const auto plain = omrtest::DecodeOggPlain(image);
  ASSERT_EQ(plain.size(), 176400u);
  CWaveFormat format;
  ReaderPtr reader = Open(image, &format);
  ASSERT_TRUE(reader);
  EXPECT_EQ(reader->DataSize(), 176400);
  EXPECT_EQ(format.GetAvgBytesPerSec(), 176400);
  EXPECT_EQ(format.GetBlockAlign(), 4);
  EXPECT_EQ(format.GetBitsPerSample(), 16);

  // Odd request sizes cross the decoder's 4096-byte steps.
  std::vector<uint8_t> all;
  std::vector<uint8_t> chunk(3001);
  int got = 0;
  while (reader->Read(chunk.data(), int(chunk.size()), &got))
    all.insert(all.end(), chunk.begin(), chunk.begin() + got);
  EXPECT_EQ(got, 0);
  EXPECT_EQ(all, plain);
  EXPECT_EQ(reader->Tell(), 176400);

  ASSERT_TRUE(reader->Seek(88200));
  EXPECT_EQ(reader->Tell(), 88200);
  all.clear();
  while (reader->Read(chunk.data(), int(chunk.size()), &got))
    all.insert(all.end(), chunk.begin(), chunk.begin() + got);
  EXPECT_TRUE(std::equal(all.begin(), all.end(), plain.begin() + 88200, plain.end()));
  EXPECT_EQ(all.size(), 88200u);
}

TEST(SoundDataTest, DamagedOggIsRefused) {
  auto image = omrtest::EncodeOgg(1, 22050, omrtest::SinePcm(1, 22050, 4000, 440));
  CWaveFormat format;
  // Cut inside the headers, and an image of the capture pattern only.
  EXPECT_FALSE(Open(std::vector<uint8_t>(image.begin(), image.begin() + 60), &format));
  EXPECT_FALSE(Open({'O', 'g', 'g', 'S', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, &format));
  // Single bits flipped in the setup header, page checksums set again: vorbisfile opens these,
  // fails their first decode, and a later seek brings it down. They are refused at open.
  const auto stereo = omrtest::EncodeOgg(2, 22050, omrtest::SinePcm(2, 22050, 1500, 500.0));
  for (auto [offset, bit] : {std::pair{278, 7}, std::pair{507, 4}, std::pair{829, 4}}) {
    auto damaged = stereo;
    damaged[size_t(offset)] ^= uint8_t(1 << bit);
    omrtest::FixOggChecksums(damaged.data(), damaged.size());
    EXPECT_FALSE(Open(damaged, &format)) << offset << ", bit " << bit;
  }
  // The checksums alone change nothing of a sound stream.
  auto fixed = stereo;
  EXPECT_GT(omrtest::FixOggChecksums(fixed.data(), fixed.size()), 2u);
  EXPECT_EQ(fixed, stereo);
  CSoundDataOgg reader;
  EXPECT_FALSE(reader.OpenMemory(nullptr, 10));
  EXPECT_FALSE(reader.Seek(0));
  int got = -1;
  uint8_t b;
  EXPECT_FALSE(reader.Read(&b, 1, &got));
  EXPECT_EQ(got, 0);
}

}  // namespace
