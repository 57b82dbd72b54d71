// Channels: channel sets (minimum interval, multi), the low-level list's numbers and operations,
// and releasing sets.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "sound/engine_rig.h"
#include "support/sound_writer.h"
#include "support/zpk_writer.h"

namespace omrtest {
namespace {

std::vector<uint8_t> Tone(int frames) {
  return MakeWav(WavSpec().Pcm(PcmBytes(SinePcm(2, 44100, frames, 440.0))));
}

struct ChannelsTest : ::testing::Test {
  void SetUp() override {
    ZpkWriter sound;
    sound.Add("se01.wav", Tone(44100));
    sound.Add("se02.wav", Tone(4410));
    ASSERT_TRUE(sound.Save(rig.Host() / "gameSound.zpk"));
    ASSERT_TRUE(rig.Start());
  }
  // The rows of the channel sets' channels.
  size_t SetChannels() {
    std::vector<SoundChannelInfo> rows;
    rig.Sound().HighLevel().GetChannelInfo(rows);
    return rows.size();
  }
  // Buffers read their start time on their own thread: the clock moves in 1 ms steps until
  // every playing set channel has started, so that play times count from here (each reads 1).
  void Settle() {
    for (int i = 0; i < 5000; ++i) {
      std::vector<SoundChannelInfo> rows;
      rig.Sound().HighLevel().GetChannelInfo(rows);
      bool started = true;
      for (const SoundChannelInfo& row : rows)
        if (row.playing && row.playTime == 0) started = false;
      if (started) return;
      rig.m_system.m_time += 1;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    FAIL() << "channels did not start";
  }
  EngineRig rig;
};

TEST_F(ChannelsTest, MinimumIntervalHoldsRepeatsBack) {
  CTeskSound& sound = rig.Sound();
  ASSERT_TRUE(sound.HighLevel().SetOptions(1, 50, true));
  EXPECT_TRUE(sound.PlayByName(1, "se01"));
  Settle();
  rig.m_system.m_time += 30;
  EXPECT_FALSE(sound.PlayByName(1, "se01"));
  EXPECT_EQ(SetChannels(), 1u);
  rig.m_system.m_time += 30;
  EXPECT_TRUE(sound.PlayByName(1, "se01"));
  EXPECT_EQ(SetChannels(), 2u);
  // Another name is not held back.
  EXPECT_TRUE(sound.PlayByName(1, "se02"));
  EXPECT_EQ(SetChannels(), 3u);
  EXPECT_TRUE(sound.HighLevel().AnyPlaying());
}

TEST_F(ChannelsTest, MultiOffRestartsTheSameChannel) {
  CTeskSound& sound = rig.Sound();
  ASSERT_TRUE(sound.HighLevel().SetOptions(2, 0, false));
  EXPECT_TRUE(sound.PlayByName(2, "se01"));
  rig.m_system.m_time += 200;
  EXPECT_TRUE(sound.PlayByName(2, "se01"));
  std::vector<SoundChannelInfo> rows;
  sound.HighLevel().GetChannelInfo(rows);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].playing, 1);
  EXPECT_EQ(rows[0].playTime, 0);  // restarted
  EXPECT_EQ(rows[0].name, "se01");
  // A name no source has leaves a channel without data.
  EXPECT_FALSE(sound.PlayByName(2, "missing"));
}

TEST_F(ChannelsTest, FreeNumbers) {
  CLowLevelChannelList& low = rig.Sound().LowLevel();
  EXPECT_EQ(low.GetFreeNumber(5, 5), 0);
  EXPECT_EQ(low.GetFreeNumber(9, 3), 0);
  EXPECT_EQ(low.GetFreeNumber(1, 100), 1);
  for (int n : {1, 2, 3}) ASSERT_TRUE(low.SetLoop(n, 2));
  EXPECT_EQ(low.GetFreeNumber(1, 4), 0);
  EXPECT_EQ(low.GetFreeNumber(1, 5), 4);
  EXPECT_TRUE(low.Release(2));
  EXPECT_TRUE(low.Release(3));
  EXPECT_FALSE(low.Release(3));
  EXPECT_EQ(low.GetFreeNumber(1, 4), 2);
  CHighLevelChannelList& high = rig.Sound().HighLevel();
  EXPECT_EQ(high.GetFreeNumber(7, 7), 0);
  high.SetOptions(7, 0, true);
  EXPECT_EQ(high.GetFreeNumber(7, 9), 8);
}

TEST_F(ChannelsTest, LowLevelChannels) {
  CTeskSound& sound = rig.Sound();
  CLowLevelChannelList& low = sound.LowLevel();
  // SetLoop on a free number makes an empty streaming channel.
  EXPECT_TRUE(low.SetLoop(4, 3));
  EXPECT_TRUE(low.Exists(4));
  EXPECT_TRUE(low.Find(4)->IsStreaming());
  EXPECT_EQ(low.GetLoop(4), 3);
  EXPECT_EQ(low.GetGroup(4), 1);
  // Operations on a number without a channel answer false or 0.
  EXPECT_FALSE(low.Play(9, sound.Changer()));
  EXPECT_EQ(low.GetTotalTime(9), 0);
  EXPECT_FALSE(low.Fade(9, 100, 1.0f, false, 0, sound.Changer()));
  // A prepared whole sound: group 2 at half volume, length known.
  ASSERT_TRUE(sound.PrepareLowLevel(1, "se01", false));
  EXPECT_EQ(low.GetGroup(1), 2);
  EXPECT_EQ(low.GetTotalTime(1), 1000);
  EXPECT_FLOAT_EQ(low.Find(1)->Player()->GetVolume(), 0.5f);
  EXPECT_FALSE(sound.PrepareLowLevel(1, "missing", false));
  // Play during a fade keeps the fade (and its volume) going.
  ASSERT_TRUE(low.Fade(1, 10000, 0.2f, false, 0, sound.Changer()));
  EXPECT_TRUE(low.IsFading(1));
  EXPECT_TRUE(low.Play(1, sound.Changer()));
  EXPECT_TRUE(low.IsFading(1));
  EXPECT_TRUE(low.StopFade(1));
  EXPECT_FALSE(low.IsFading(1));
  // Without a fade, Play applies the computed volume: own factor 0.2 × 0.5.
  EXPECT_TRUE(low.Play(1, sound.Changer()));
  EXPECT_NEAR(low.Find(1)->Player()->GetVolume(), 0.1f, 1e-3);
  EXPECT_TRUE(low.IsPlaying(1));
  EXPECT_TRUE(low.Stop(1));
  EXPECT_FALSE(low.IsPlaying(1));
}

TEST_F(ChannelsTest, MemorySoundsAndTheMovieTrack) {
  CTeskSound& sound = rig.Sound();
  const std::vector<uint8_t> tone = Tone(4410);
  EXPECT_FALSE(sound.PlayMemoryOnSet(4, nullptr, 10, 0));
  EXPECT_TRUE(sound.PlayMemoryOnSet(4, tone.data(), int(tone.size()), 0));
  EXPECT_EQ(SetChannels(), 1u);
  // The movie track: streaming, no name, the movie volume on top of the group's.
  ASSERT_TRUE(sound.LoadMemoryIntoLowLevel(20, tone.data(), int(tone.size()), 0));
  EXPECT_FLOAT_EQ(sound.LowLevel().Find(20)->Player()->GetVolume(), 0.5f);
  ASSERT_TRUE(sound.LoadMemoryIntoLowLevel(21, tone.data(), int(tone.size()), -1));
  EXPECT_EQ(sound.LowLevel().GetGroup(21), 1);
  EXPECT_FLOAT_EQ(sound.LowLevel().Find(21)->Player()->GetVolume(), 0.25f);
}

TEST_F(ChannelsTest, ReleasingSetsKeepsTheirOptions) {
  CTeskSound& sound = rig.Sound();
  CHighLevelChannelList& high = sound.HighLevel();
  EXPECT_FALSE(high.ReleaseChannels(6));
  ASSERT_TRUE(high.SetOptions(6, 80, false));
  ASSERT_TRUE(sound.PlayByName(6, "se02"));
  EXPECT_TRUE(high.ReleaseChannels(6));
  EXPECT_EQ(SetChannels(), 0u);
  EXPECT_FALSE(high.AnyPlaying());
  EXPECT_TRUE(high.IsInUse(6));
  thread::CCriticalLock lock(high.Section());
  CMultiChannelSet* set = high.GetOrCreateSet(6);
  EXPECT_EQ(set->m_minimumInterval, 80);
  EXPECT_FALSE(set->m_multi);
}

TEST_F(ChannelsTest, FinishedChannelsAreCollectedOnTheNextChoice) {
  CTeskSound& sound = rig.Sound();
  ASSERT_TRUE(sound.PlayByName(3, "se02"));  // 100 ms
  ASSERT_TRUE(sound.PlayByName(3, "se02"));
  EXPECT_EQ(SetChannels(), 2u);
  Settle();
  // Well past the end (and the buffers' 100 ms grace): both end by the clock.
  rig.m_system.m_time += 1000;
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (sound.HighLevel().AnyPlaying() && std::chrono::steady_clock::now() < limit)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_TRUE(sound.PlayByName(3, "se01"));
  EXPECT_EQ(SetChannels(), 1u);
}

}  // namespace
}  // namespace omrtest
