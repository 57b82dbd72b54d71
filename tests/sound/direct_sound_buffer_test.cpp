// Whole sound buffers: passes, restarts, seeks, unsupported slots and silent mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "sound/sound_data.h"
#include "sound_rig.h"
#include "support/message_capture.h"

namespace {

using omrtest::IndexOf;
using omrtest::IndexWav;
using omrtest::SoundRig;

constexpr int kFrames = 4410;  // 100 ms

struct BufferDeleter {
  void operator()(ISoundBuffer* p) const {
    if (p) {
      p->Stop();
      p->Release();
    }
  }
};
template <class T>
using BufferPtr = std::unique_ptr<T, BufferDeleter>;

// The sounding frames of a recording, in order.
std::vector<int> Heard(const std::vector<int16_t>& samples) {
  std::vector<int> out;
  for (int i : IndexOf(samples))
    if (i >= 0) out.push_back(i);
  return out;
}

std::vector<int> Passes(int count, int from = 0) {
  std::vector<int> out;
  for (int p = 0; p < count; ++p)
    for (int i = (p == 0 ? from : 0); i < kFrames; ++i) out.push_back(i);
  return out;
}

// Buffers look at their voices once per device period; every pass still follows the last one
// without a gap, as a restart lands before the device's next pull.
TEST(DirectSoundBufferTest, LooksOncePerPeriodAndStillRestartsInTime) {
  const std::pair<int, uint32_t> cases[] = {{0, 1}, {-5, 1}, {32, 1}, {1024, 23}, {8192, 25}};
  for (const auto& [frames, ms] : cases) EXPECT_EQ(sound::PollIntervalMs(frames), ms) << frames;

  SoundRig rig(true, 1024);
  const auto wav = IndexWav(kFrames);
  BufferPtr<CDirectSoundBuffer> buffer(rig.Whole());
  BufferPtr<CDirectMusicBuffer> stream(rig.Streamed());
  EXPECT_EQ(buffer->VolumeStepMs(), 23u);
  EXPECT_EQ(stream->VolumeStepMs(), 23u);
  ASSERT_TRUE(buffer->Create(wav.data(), unsigned(wav.size())));
  ASSERT_TRUE(buffer->SetLoop(3));
  ASSERT_TRUE(rig.Start(buffer.get()));
  rig.Play(buffer.get(), 450);
  EXPECT_FALSE(buffer->IsPlaying());
  EXPECT_EQ(Heard(rig.Device().Samples()), Passes(3));
}

TEST(DirectSoundBufferTest, PassCountsRestartFromTheStart) {
  SoundRig rig;
  ASSERT_TRUE(rig.Sound().HasDevice());
  const auto wav = IndexWav(kFrames);
  BufferPtr<CDirectSoundBuffer> buffer(rig.Whole());
  ASSERT_TRUE(buffer->Create(wav.data(), unsigned(wav.size())));
  EXPECT_EQ(buffer->GetLoop(), 1);
  EXPECT_EQ(buffer->GetTotalTime(), 100);
  ASSERT_TRUE(buffer->SetLoop(3));
  ASSERT_TRUE(rig.Start(buffer.get()));
  rig.Play(buffer.get(), 450);
  EXPECT_FALSE(buffer->IsPlaying());
  EXPECT_EQ(Heard(rig.Device().Samples()), Passes(3));

  // The buffer was left at position 0: the next Play starts from the beginning.
  rig.Device().ClearRecording();
  ASSERT_TRUE(buffer->SetLoop(1));
  ASSERT_TRUE(rig.Start(buffer.get()));
  rig.Play(buffer.get(), 150);
  EXPECT_EQ(Heard(rig.Device().Samples()), Passes(1));
}

TEST(DirectSoundBufferTest, EndlessUntilStopAndPlayWhilePlaying) {
  SoundRig rig;
  const auto wav = IndexWav(kFrames);
  BufferPtr<CDirectSoundBuffer> buffer(rig.Whole());
  ASSERT_TRUE(buffer->Create(wav.data(), unsigned(wav.size())));
  ASSERT_TRUE(buffer->SetLoop(0));
  ASSERT_TRUE(rig.Start(buffer.get()));
  rig.Pull(250);  // the voice loops by itself; its thread only waits for the stop
  ASSERT_TRUE(buffer->IsPlaying());
  EXPECT_TRUE(buffer->Play());  // no restart
  rig.Pull(100);
  std::vector<int> expected;
  for (int i = 0; i < 350 * 441 / 10; ++i) expected.push_back(i % kFrames);
  EXPECT_EQ(IndexOf(rig.Device().Samples()), expected);
  ASSERT_TRUE(buffer->Stop());
  EXPECT_FALSE(buffer->IsPlaying());
  EXPECT_EQ(buffer->GetPlayTime(), 0);
  rig.Device().ClearRecording();
  rig.Pull(50);
  EXPECT_EQ(Heard(rig.Device().Samples()), std::vector<int>{});
}

TEST(DirectSoundBufferTest, SeekBeforePlayIsWhereItStarts) {
  SoundRig rig;
  const auto wav = IndexWav(kFrames);
  BufferPtr<CDirectSoundBuffer> buffer(rig.Whole());
  ASSERT_TRUE(buffer->Create(wav.data(), unsigned(wav.size())));
  ASSERT_TRUE(buffer->Seek(50));
  ASSERT_TRUE(rig.Start(buffer.get()));
  rig.Play(buffer.get(), 30);
  EXPECT_EQ(buffer->GetPlayTime(), 30);  // ms since the pass started
  rig.Play(buffer.get(), 60);
  EXPECT_EQ(Heard(rig.Device().Samples()), Passes(1, 2205));
  EXPECT_FALSE(buffer->IsPlaying());
  EXPECT_FALSE(buffer->Seek(100));  // past the end

  EXPECT_FALSE(buffer->Pause());
  EXPECT_FALSE(buffer->Resume());
  EXPECT_FALSE(buffer->IsPaused());
  EXPECT_FALSE(buffer->SetLoopPoints(0, 100));
}

TEST(DirectSoundBufferTest, VolumeScalesTheVoice) {
  SoundRig rig;
  const auto wav = IndexWav(kFrames);
  BufferPtr<CDirectSoundBuffer> buffer(rig.Whole());
  ASSERT_TRUE(buffer->SetVolume(0.5f));  // kept for the voice Create makes
  EXPECT_EQ(buffer->GetVolume(), 0.5f);
  EXPECT_EQ(buffer->VolumeMillibels(), -602);
  ASSERT_TRUE(buffer->Create(wav.data(), unsigned(wav.size())));
  ASSERT_TRUE(buffer->Seek(50));
  ASSERT_TRUE(rig.Start(buffer.get()));
  rig.Play(buffer.get(), 10);
  // Frame 2205 holds 2206: 2206 × 0.50003 = 1103.07.
  EXPECT_EQ(rig.Device().Samples()[0], 1103);
  EXPECT_EQ(rig.Device().Samples()[1], -1103);
}

TEST(DirectSoundBufferTest, FailuresAndRefusals) {
  SoundRig rig;
  omrtest::DebugCapture debug;
  BufferPtr<CDirectSoundBuffer> buffer(rig.Whole());
  EXPECT_FALSE(buffer->Play());
  EXPECT_TRUE(debug.Contains(
      "CDirectSoundBuffer::Play()\nサウンドバッファが読み込まれていない状態で再生されました\n"));
  debug.Clear();
  // An empty sound is refused by the whole kind only: a streamed one is made and reports its
  // empty loop at Play.
  for (const auto& [wav, streamedMade] :
       {std::pair{IndexWav(100, 48000), false}, std::pair{IndexWav(100, 44100, 3), false},
        std::pair{IndexWav(0), true}}) {
    EXPECT_FALSE(buffer->Create(wav.data(), unsigned(wav.size())));
    BufferPtr<CDirectMusicBuffer> streamed(rig.Streamed());
    EXPECT_EQ(streamed->Create(wav.data(), unsigned(wav.size())), streamedMade);
  }
  // A data size field of 2^31 or more (a negative size) is refused by both kinds.
  const auto huge = omrtest::MakeWav(
      omrtest::WavSpec().Pcm(std::vector<uint8_t>(64, 1)).DataSizeField(0x80000000u));
  EXPECT_FALSE(buffer->Create(huge.data(), unsigned(huge.size())));
  {
    BufferPtr<CDirectMusicBuffer> streamed(rig.Streamed());
    EXPECT_FALSE(streamed->Create(huge.data(), unsigned(huge.size())));
  }
  // A data size beyond the image fails before the sound is stored.
  auto cut = IndexWav(kFrames);
  cut.resize(cut.size() - 4);
  EXPECT_FALSE(buffer->Create(cut.data(), unsigned(cut.size())));
  BufferPtr<CDirectMusicBuffer> streamed(rig.Streamed());
  EXPECT_FALSE(streamed->Create(cut.data(), unsigned(cut.size())));
  EXPECT_EQ(debug.Text(), "");
  EXPECT_EQ(rig.Sound().Mixer().ActiveVoices(), 0);
}

TEST(DirectSoundBufferTest, NoRoomForAVoiceShowsTheDeviceLostBoxOnce) {
  SoundRig rig;
  omrtest::MessageCapture boxes;
  omrtest::DebugCapture debug;
  std::vector<sound::VoiceHandle> taken;
  for (int i = 0; i < sound::CMixer::kMaxVoices; ++i)
    taken.push_back(rig.Sound().Mixer().CreateVoice({2, 16, 44100}, 4));
  const auto wav = IndexWav(kFrames);
  BufferPtr<CDirectSoundBuffer> first(rig.Whole());
  BufferPtr<CDirectMusicBuffer> second(rig.Streamed());
  EXPECT_FALSE(first->Create(wav.data(), unsigned(wav.size())));
  EXPECT_FALSE(second->Create(wav.data(), unsigned(wav.size())));
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.LastText(),
            "DirectSoundのデバイスが消失しました\nサウンドカードが正しく動作していない可能性があり"
            "ます\n");
  EXPECT_EQ(debug.Text(), "");
  EXPECT_FALSE(first->Play());  // the deferred message first
  EXPECT_EQ(debug.Text(),
            "サウンドバッファの生成に失敗しました\nCDirectSoundBuffer::Play()\n"
            "サウンドバッファが読み込まれていない状態で再生されました\n");
  for (sound::VoiceHandle v : taken) rig.Sound().Mixer().DestroyVoice(v);
  EXPECT_TRUE(first->Create(wav.data(), unsigned(wav.size())));
}

// Bytes after the last whole frame are dropped and the sound plays; a sound the buffer refuses
// (no whole frame, a format no voice plays) shows nothing, does not answer playing, and leaves
// the device-lost box for a real loss.
TEST(DirectSoundBufferTest, PartialFramesPlayAndRefusalsAreNoDeviceLoss) {
  SoundRig rig;
  omrtest::MessageCapture boxes;
  omrtest::DebugCapture debug;
  const struct {
    const char* what;
    std::vector<uint8_t> wav;
    bool plays;
  } cases[] = {
      {"one byte past the last frame", IndexWav(kFrames, 44100, 2, 1), true},
      {"three bytes past it", IndexWav(kFrames, 44100, 2, 3), true},
      {"no whole frame", IndexWav(0, 44100, 2, 3), false},
      {"255 channels",
       omrtest::MakeWav(omrtest::WavSpec().Format(255, 44100, 16).Pcm(std::vector<uint8_t>(5100))),
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    rig.Device().ClearRecording();
    BufferPtr<CDirectSoundBuffer> buffer(rig.Whole());
    ASSERT_EQ(buffer->Create(c.wav.data(), unsigned(c.wav.size())), c.plays);
    if (c.plays) {
      EXPECT_EQ(buffer->GetTotalTime(), 100);
      ASSERT_TRUE(rig.Start(buffer.get()));
      rig.Play(buffer.get(), 150);
      EXPECT_EQ(Heard(rig.Device().Samples()), Passes(1));
    } else {
      EXPECT_FALSE(buffer->Play());
      EXPECT_FALSE(buffer->IsPlaying());
    }
  }
  EXPECT_EQ(boxes.Count(), 0u);
  EXPECT_EQ(rig.Sound().Mixer().ActiveVoices(), 0);
  // A real loss (no voice to be had) still shows its box.
  std::vector<sound::VoiceHandle> taken;
  for (int i = 0; i < sound::CMixer::kMaxVoices; ++i)
    taken.push_back(rig.Sound().Mixer().CreateVoice({2, 16, 44100}, 4));
  const auto wav = IndexWav(kFrames);
  BufferPtr<CDirectSoundBuffer> lost(rig.Whole());
  EXPECT_FALSE(lost->Create(wav.data(), unsigned(wav.size())));
  EXPECT_FALSE(lost->IsPlaying());
  EXPECT_EQ(boxes.Count(), 1u);
  for (sound::VoiceHandle v : taken) rig.Sound().Mixer().DestroyVoice(v);
}

// A reader that counts its reads and delivers zero bytes up to its size.
class CountingReader : public ISoundData {
 public:
  explicit CountingReader(int size) : m_size(size) {}
  int AddRef() override { return 1; }
  int Release() override { return 1; }
  bool OpenFile(const char*, int, int) override { return false; }
  bool OpenMemory(const void*, int) override { return false; }
  bool Close() override { return true; }
  bool Read(void* buffer, int bytes, int* read) override {
    ++m_reads;
    const int n = std::min(bytes, m_size - m_at);
    std::memset(buffer, 0, size_t(n));
    m_at += n;
    *read = n;
    return n > 0;
  }
  bool Seek(int) override { return false; }
  bool IsOpen() override { return true; }
  bool GetFormat(IWaveFormat*) override { return true; }
  int Tell() override { return m_at; }
  int DataSize() override { return m_size; }
  int m_reads = 0;

 private:
  int m_size;
  int m_at = 0;
};

TEST(DirectSoundBufferTest, WholeSoundsAreCheckedBeforeTheyAreDecoded) {
  const struct {
    int channels, bits, rate, size;
    bool decoded;
    size_t bytes;
    bool read;
  } cases[] = {
      {255, 16, 44100, 1 << 24, false, 0, false},
      {2, 16, 48000, 1 << 24, false, 0, false},
      {2, 12, 22050, 1 << 24, false, 0, false},
      {2, 16, 44100, 4001, true, 4000, true},
      {1, 8, 22050, 7, true, 7, true},
      {1, 16, 22050, 1, false, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.channels << " channels, " << c.bits << " bits, " << c.rate
                                    << " Hz, " << c.size << " bytes");
    CWaveFormat format;
    format.SetChannels(c.channels);
    format.SetBitsPerSample(c.bits);
    format.SetSamplesPerSec(c.rate);
    CountingReader reader(c.size);
    std::vector<uint8_t> pcm;
    EXPECT_EQ(sound::DecodeWholeSound(reader, format, pcm), c.decoded);
    if (c.decoded) {
      EXPECT_EQ(pcm.size(), c.bytes);
    }
    EXPECT_EQ(reader.m_reads > 0, c.read);
  }
}

TEST(DirectSoundBufferTest, SilentModeTimesPassesByTheClock) {
  omrtest::MessageCapture boxes;
  SoundRig rig(/*deviceOpens=*/false);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.LastText(),
            "DirectSoundの初期化に失敗しました\nDirectXがインストールされていないか、\n"
            "サウンドカードが正しく動作していない可能性があります\n");
  EXPECT_FALSE(rig.Sound().HasDevice());
  const auto wav = IndexWav(kFrames);
  BufferPtr<CDirectSoundBuffer> buffer(rig.Whole());
  ASSERT_TRUE(buffer->Create(wav.data(), unsigned(wav.size())));
  ASSERT_TRUE(buffer->SetLoop(2));
  ASSERT_TRUE(buffer->Seek(20));  // nothing to move: true
  ASSERT_TRUE(rig.Start(buffer.get()));
  rig.Elapse(buffer.get(), 60);
  EXPECT_EQ(buffer->GetPlayTime(), 60);
  rig.Elapse(buffer.get(), 60);  // the first pass ended at 100 ms; the second counts anew
  EXPECT_TRUE(buffer->IsPlaying());
  EXPECT_LT(buffer->GetPlayTime(), 30);
  rig.Elapse(buffer.get(), 100);
  EXPECT_FALSE(buffer->IsPlaying());
  EXPECT_EQ(boxes.Count(), 1u);
}

}  // namespace
