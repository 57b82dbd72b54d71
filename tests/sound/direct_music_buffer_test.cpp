// Streamed sound buffers: the refilled ring, loop points, pass limits, pause, seek, the play
// time, the loop-point message and silent mode.
#include <gtest/gtest.h>

#include <algorithm>

#include "sound_rig.h"
#include "support/message_capture.h"

namespace {

using omrtest::IndexOf;
using omrtest::IndexWav;
using omrtest::SoundRig;

struct BufferDeleter {
  void operator()(ISoundBuffer* p) const {
    if (p) p->Release();
  }
};
using StreamPtr = std::unique_ptr<CDirectMusicBuffer, BufferDeleter>;

std::vector<int> Heard(const std::vector<int16_t>& samples) {
  std::vector<int> out;
  for (int i : IndexOf(samples))
    if (i >= 0) out.push_back(i);
  return out;
}

std::vector<int> Range(int from, int to) {
  std::vector<int> out;
  for (int i = from; i < to; ++i) out.push_back(i % 30000);
  return out;
}

TEST(DirectMusicBufferTest, PassLimitPlaysWholePassesThenEnds) {
  SoundRig rig;
  const int frames = 66150;  // 1.5 s: passes cross the ring's halves
  const auto wav = IndexWav(frames);
  StreamPtr buffer(rig.Streamed());
  ASSERT_TRUE(buffer->Create(wav.data(), unsigned(wav.size())));
  EXPECT_EQ(buffer->GetTotalTime(), 0);  // only while playing
  ASSERT_TRUE(buffer->SetLoop(2));
  ASSERT_TRUE(rig.Start(buffer.get()));
  EXPECT_EQ(buffer->GetTotalTime(), 1500);
  rig.Play(buffer.get(), 3000);
  rig.Play(buffer.get(), 1000);
  EXPECT_FALSE(buffer->IsPlaying());
  std::vector<int> expected = Range(0, frames);
  const std::vector<int> second = Range(0, frames);
  expected.insert(expected.end(), second.begin(), second.end());
  const std::vector<int> all = IndexOf(rig.Device().Samples());
  EXPECT_EQ(std::vector<int>(all.begin(), all.begin() + 2 * frames), expected);
  EXPECT_EQ(Heard(rig.Device().Samples()), expected);  // then only silence

  // Play after the buffer ended by itself starts from the beginning.
  rig.Device().ClearRecording();
  ASSERT_TRUE(buffer->SetLoop(1));
  ASSERT_TRUE(rig.Start(buffer.get()));
  rig.Play(buffer.get(), 100);
  EXPECT_EQ(IndexOf(rig.Device().Samples()), Range(0, 4410));
}

// The last pass ends when its data ends: the play time does not start over in the silence
// behind it in the ring, and IsPlaying turns false then rather than up to a second later.
TEST(DirectMusicBufferTest, FinalPassEndsWithItsData) {
  struct Case {
    const char* name;
    int frames;
    int passes;
    bool device;
  } cases[] = {
      {"ends in the first half, before any refill", 13230, 1, true},  // 300 ms
      {"ends in the second half", 35280, 1, true},                    // 800 ms
      {"ends at the end of the ring", 44100, 1, true},
      {"second pass ends in the first half", 30870, 2, true},  // 2 x 700 ms
      {"silent mode", 13230, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SoundRig rig(c.device);
    const auto wav = IndexWav(c.frames);
    StreamPtr buffer(rig.Streamed());
    ASSERT_TRUE(buffer->Create(wav.data(), unsigned(wav.size())));
    ASSERT_TRUE(buffer->SetLoop(c.passes));
    ASSERT_TRUE(rig.Start(buffer.get()));
    const int total = buffer->GetTotalTime();
    int elapsed = 0, last = 0, wraps = 0, latest = 0;
    while (buffer->IsPlaying() && elapsed < 3000) {
      if (c.device)
        rig.Play(buffer.get(), 5, 5);
      else
        rig.Elapse(buffer.get(), 5, 5);
      elapsed += 5;
      const int now = buffer->GetPlayTime();
      if (!buffer->IsPlaying()) break;
      latest = std::max(latest, now);
      if (now < last) ++wraps;
      last = now;
    }
    EXPECT_LE(latest, total);
    EXPECT_EQ(wraps, c.passes - 1);  // only between passes
    EXPECT_FALSE(buffer->IsPlaying());
    EXPECT_GE(elapsed, total * c.passes);
    EXPECT_LE(elapsed, total * c.passes + 10);
    if (c.device) {
      std::vector<int> expected;
      for (int pass = 0; pass < c.passes; ++pass) {
        const std::vector<int> one = Range(0, c.frames);
        expected.insert(expected.end(), one.begin(), one.end());
      }
      EXPECT_EQ(Heard(rig.Device().Samples()), expected);
    }
  }
}

TEST(DirectMusicBufferTest, LoopPointsWrapAndPlayTimeFollows) {
  SoundRig rig;
  const auto wav = IndexWav(44100);
  StreamPtr buffer(rig.Streamed());
  ASSERT_TRUE(buffer->Create(wav.data(), unsigned(wav.size())));
  ASSERT_TRUE(buffer->SetLoopPoints(11025, 33075));  // 250 ms to 750 ms
  ASSERT_TRUE(rig.Start(buffer.get()));
  rig.Play(buffer.get(), 600);
  EXPECT_EQ(buffer->GetPlayTime(), 600);
  rig.Play(buffer.get(), 400);  // 750 ms to the loop end, then 250 ms from the loop start
  EXPECT_EQ(buffer->GetPlayTime(), 500);
  rig.Play(buffer.get(), 1000);  // two more trips round the loop
  EXPECT_EQ(buffer->GetPlayTime(), 500);
  EXPECT_TRUE(buffer->IsPlaying());

  std::vector<int> expected = Range(0, 33075);
  while (expected.size() < 88200) {
    const std::vector<int> loop = Range(11025, 33075);
    expected.insert(expected.end(), loop.begin(), loop.end());
  }
  expected.resize(88200);
  EXPECT_EQ(IndexOf(rig.Device().Samples()), expected);
  ASSERT_TRUE(buffer->Stop());
  EXPECT_EQ(buffer->GetPlayTime(), 0);
}

TEST(DirectMusicBufferTest, SeekPauseAndResume) {
  SoundRig rig;
  const auto wav = IndexWav(88200);  // 2 s
  StreamPtr buffer(rig.Streamed());
  ASSERT_TRUE(buffer->Create(wav.data(), unsigned(wav.size())));
  EXPECT_FALSE(buffer->Seek(2000));  // at the loop end
  EXPECT_FALSE(buffer->Seek(5000));
  EXPECT_FALSE(buffer->Pause());   // not playing
  ASSERT_TRUE(buffer->Seek(500));  // before Play: Play starts there
  ASSERT_TRUE(rig.Start(buffer.get()));
  rig.Play(buffer.get(), 200);
  EXPECT_EQ(buffer->GetPlayTime(), 700);
  EXPECT_EQ(IndexOf(rig.Device().Samples()), Range(22050, 22050 + 8820));

  rig.Device().ClearRecording();
  ASSERT_TRUE(buffer->Seek(1200));
  rig.WaitSteps(buffer.get(), 2);
  rig.Play(buffer.get(), 100);
  const std::vector<int> heard = IndexOf(rig.Device().Samples());
  EXPECT_EQ(heard.back(), (52920 + 4410 - 1) % 30000);
  EXPECT_EQ(buffer->GetPlayTime(), 1300);

  ASSERT_TRUE(buffer->Pause());
  EXPECT_FALSE(buffer->Pause());
  rig.WaitSteps(buffer.get(), 2);
  EXPECT_TRUE(buffer->IsPaused());
  EXPECT_FALSE(buffer->IsPlaying());
  rig.Device().ClearRecording();
  rig.Play(buffer.get(), 300);
  EXPECT_EQ(Heard(rig.Device().Samples()), std::vector<int>{});
  EXPECT_EQ(buffer->GetPlayTime(), 1300);
  ASSERT_TRUE(buffer->Resume());
  EXPECT_FALSE(buffer->Resume());
  rig.WaitSteps(buffer.get(), 2);
  rig.Play(buffer.get(), 100);
  EXPECT_EQ(buffer->GetPlayTime(), 1400);
  EXPECT_EQ(IndexOf(rig.Device().Samples()).back(), (57330 + 4410 - 1) % 30000);
}

// Loop points that hold no byte are made, and reported when Play starts the thread: set ones,
// and those of an empty sound (which Create accepts, as its loop points are the whole sound).
TEST(DirectMusicBufferTest, EmptyLoopPrintsAndPlaysNothing) {
  struct Case {
    const char* name;
    std::vector<uint8_t> wav;
    int loopStart, loopEnd;  // -1: as Create set them
    const char* message;
  } cases[] = {
      {"end before start", IndexWav(44100), 100, 50, "ループ位置エラー 400 ～ 200\n"},
      {"empty sound", IndexWav(0), -1, -1, "ループ位置エラー 0 ～ 0\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SoundRig rig;
    omrtest::DebugCapture debug;
    StreamPtr buffer(rig.Streamed());
    ASSERT_TRUE(buffer->Create(c.wav.data(), unsigned(c.wav.size())));
    if (c.loopStart >= 0) {
      ASSERT_TRUE(buffer->SetLoopPoints(c.loopStart, unsigned(c.loopEnd)));
    }
    EXPECT_TRUE(buffer->Play());
    rig.WaitSteps(buffer.get(), 1);
    rig.Play(buffer.get(), 50);
    EXPECT_EQ(debug.Text(), c.message);
    EXPECT_FALSE(buffer->IsPlaying());
    EXPECT_EQ(buffer->GetTotalTime(), 0);
    EXPECT_EQ(Heard(rig.Device().Samples()), std::vector<int>{});
  }
}

TEST(DirectMusicBufferTest, LongTrackPlayTimeIn64Bits) {
  SoundRig rig;
  const auto wav = IndexWav(60 * 44100);
  StreamPtr buffer(rig.Streamed());
  ASSERT_TRUE(buffer->Create(wav.data(), unsigned(wav.size())));
  ASSERT_TRUE(rig.Start(buffer.get()));
  EXPECT_EQ(buffer->GetTotalTime(), 60000);
  rig.Play(buffer.get(), 55000, 100);
  EXPECT_EQ(buffer->GetPlayTime(), 55000);
}

TEST(DirectMusicBufferTest, VolumeAndSilentMode) {
  {
    SoundRig rig;
    StreamPtr buffer(rig.Streamed());
    EXPECT_FALSE(buffer->SetVolume(0.5f));  // a device but no ring yet
    EXPECT_EQ(buffer->GetVolume(), 0.0f);
  }
  omrtest::MessageCapture boxes;
  SoundRig rig(/*deviceOpens=*/false);
  const auto wav = IndexWav(44100);
  StreamPtr buffer(rig.Streamed());
  EXPECT_TRUE(buffer->SetVolume(0.5f));
  ASSERT_TRUE(buffer->Create(wav.data(), unsigned(wav.size())));
  ASSERT_TRUE(buffer->SetLoopPoints(0, 22050));  // the first half second
  ASSERT_TRUE(buffer->SetLoop(3));
  ASSERT_TRUE(rig.Start(buffer.get()));
  rig.Elapse(buffer.get(), 300);
  EXPECT_EQ(buffer->GetPlayTime(), 300);
  rig.Elapse(buffer.get(), 400);  // wrapped at 500 ms
  EXPECT_EQ(buffer->GetPlayTime(), 200);
  ASSERT_TRUE(buffer->Pause());
  rig.WaitSteps(buffer.get(), 2);
  rig.Elapse(buffer.get(), 300);
  EXPECT_EQ(buffer->GetPlayTime(), 200);
  ASSERT_TRUE(buffer->Resume());
  rig.WaitSteps(buffer.get(), 2);
  rig.Elapse(buffer.get(), 100);
  EXPECT_EQ(buffer->GetPlayTime(), 300);
  EXPECT_TRUE(buffer->IsPlaying());
  rig.Elapse(buffer.get(), 1500);  // three passes of 500 ms end it
  EXPECT_FALSE(buffer->IsPlaying());
}

}  // namespace
