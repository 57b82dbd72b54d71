// A movie with a sound track on the real sound engine (recording output, pulled by the test):
// the track plays on its low-level channel, each simulated frame draws into a factory surface,
// the pictures change at their time stamps as the captured sound advances, a seek moves the
// channel and the pictures with it, and the movie ends when the channel stops.
#include <gtest/gtest.h>

#include <algorithm>

#include "graphics/surface_factory.h"
#include "movie/ivex_player.h"
#include "movie_rig.h"
#include "sound/direct_music_buffer.h"
#include "sound/engine_rig.h"
#include "sound/sound_player.h"
#include "sound/sound_rig.h"
#include "support/ivex_writer.h"
#include "support/movie_bit_writer.h"
#include "support/sound_writer.h"

namespace {

using movie::CIvexPlayer;

constexpr int kChannel = 3;

// 16 x 16, 500 ms of sound; pictures at 0, 100, 200, 300, 400 with Y 40, 60, 100, 110, 120.
omrtest::IvexSpec SoundMovie() {
  omrtest::IvexSpec spec;
  spec.duration = 500;
  spec.sound =
      omrtest::MakeWav(omrtest::WavSpec()
                           .Format(2, 44100, 16)
                           .Pcm(omrtest::PcmBytes(omrtest::SinePcm(2, 44100, 22050, 440.0))));
  spec.Intra(omrtest::FlatIntraPicture(0, 16, 16, 40, 128, 128))
      .Predicted(omrtest::DeltaPredictedPicture(100, 16, 16, 10))
      .Intra(omrtest::FlatIntraPicture(200, 16, 16, 100, 128, 128))
      .Predicted(omrtest::DeltaPredictedPicture(300, 16, 16, 5))
      .Predicted(omrtest::DeltaPredictedPicture(400, 16, 16, 5));
  return spec;
}

int LumaDue(int t) {
  if (t >= 400) return 120;
  if (t >= 300) return 110;
  if (t >= 200) return 100;
  if (t >= 100) return 60;
  return t >= 0 ? 40 : 0;
}

class MovieSoundTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(rig.Start());
    rig.WriteFile("movie.ivx", omrtest::MakeIvex(SoundMovie()));
    m_surface = m_factory->CreateSurface(16, 16, 32);
  }
  void TearDown() override {
    m_surface->Release();
    m_factory->Release();
  }
  std::string Path() const { return rig.Game() + "\\movie.ivx"; }

  // The channel's streamed buffer, whose thread turns the pulled output into the play time.
  void FindStream() {
    CSoundChannel* channel = rig.Sound().LowLevel().Find(kChannel);
    ASSERT_NE(channel, nullptr);
    auto* player = static_cast<CSoundPlayer*>(channel->Player());
    m_stream = dynamic_cast<CDirectMusicBuffer*>(player->Buffer());
    ASSERT_NE(m_stream, nullptr);
  }

  // One frame of the game: 20 ms of output pulled, the sound thread's steps over it, a draw. A
  // pull is not followed by a step by itself: a busy machine may hold the sound thread back
  // over many pulls, and the play time would then jump past pictures. The picture shown must be
  // the one due at the time before or after the draw, or at the latest time seen so far: the
  // player keeps the latest due picture while the channel's play time may step back by a few
  // milliseconds as the sound thread handles a seek. At the end the play time holds.
  void Frame(CIvexPlayer& player) {
    omrtest::LastDevice()->Pull(882);
    omrtest::SoundRig::WaitSteps(m_stream, 2);
    const int before = player.GetTime();
    ASSERT_TRUE(player.DrawFrame(m_surface));
    const int after = player.GetTime();
    m_latest = std::max({m_latest, before, after});
    const int shown = m_surface->GetPixelAddress(5, 5)[0];
    EXPECT_TRUE(shown == LumaDue(before) || shown == LumaDue(after) || shown == LumaDue(m_latest))
        << "shown " << shown << " at " << before << "-" << after << ", latest " << m_latest;
    if (m_seen.empty() || m_seen.back() != shown) m_seen.push_back(shown);
  }

  omrtest::EngineRig rig;
  ISurfaceFactory* m_factory = new surfacefactory::CSurfaceFactory();
  ISurface* m_surface = nullptr;
  CDirectMusicBuffer* m_stream = nullptr;
  std::vector<int> m_seen;  // the luma values shown, each change once
  int m_latest = 0;         // the latest play time seen since the start or the last seek
};

TEST_F(MovieSoundTest, PicturesFollowTheSoundTrackToItsEnd) {
  CIvexPlayer player;
  ASSERT_TRUE(player.Open(Path().c_str(), kChannel, -1));
  CLowLevelChannelList& low = rig.Sound().LowLevel();
  ASSERT_TRUE(low.Exists(kChannel));
  EXPECT_EQ(low.GetLoop(kChannel), 1);
  ASSERT_NO_FATAL_FAILURE(FindStream());
  ASSERT_TRUE(player.Play());
  ASSERT_TRUE(omrtest::WaitFor([&] { return player.QueuedTimes().size() == 5; }));
  int frames = 0;
  while (!player.IsEnd() && frames < 200) {
    Frame(player);
    ++frames;
  }
  EXPECT_TRUE(player.IsEnd());
  EXPECT_FALSE(low.IsPlaying(kChannel));
  EXPECT_GE(frames, 24);  // 500 ms of 20 ms frames, then at most the ring's 1 s of silence
  EXPECT_LE(frames, 80);
  EXPECT_EQ(m_seen, std::vector<int>({40, 60, 100, 110, 120}));
  // The track was heard.
  int loud = 0;
  for (int16_t s : omrtest::LastDevice()->Samples()) loud += s > 1000 || s < -1000;
  EXPECT_GT(loud, 10000);
  player.Close();
  EXPECT_FALSE(low.Exists(kChannel));  // released
}

TEST_F(MovieSoundTest, SeekMovesTheChannelAndThePictures) {
  CIvexPlayer player;
  ASSERT_TRUE(player.Open(Path().c_str(), kChannel, -1));
  ASSERT_NO_FATAL_FAILURE(FindStream());
  ASSERT_TRUE(player.Play());
  ASSERT_TRUE(omrtest::WaitFor([&] { return player.QueuedTimes().size() == 5; }));
  for (int i = 0; i < 4; ++i) Frame(player);
  ASSERT_TRUE(player.Seek(320));
  ASSERT_TRUE(omrtest::WaitFor([&] { return player.GetTime() >= 320; }));
  m_latest = player.GetTime();
  int frames = 0;
  while (!player.IsEnd() && frames++ < 200) Frame(player);
  EXPECT_TRUE(player.IsEnd());
  EXPECT_EQ(m_seen, std::vector<int>({40, 110, 120}));
}

}  // namespace
