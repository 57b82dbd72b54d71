// The IVEX file and the player on the game clock: opening (and refusing) files, pictures shown
// at their time stamps as Y'CbCr bytes, the end at the duration, seeks, the surface-size box,
// and opening and closing while the decoder thread runs.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "movie/ivex_header.h"
#include "movie_rig.h"
#include "support/message_capture.h"

namespace {

using movie::CIvexHeader;
using movie::CIvexPlayer;
using omrtest::IvexSpec;
using omrtest::MovieRig;
using omrtest::PixelOf;
using omrtest::WaitFor;

// 32 x 16, pictures at 50 (Y 40), 100 (+20), 200 (Y 100) and 300 (+10); 400 ms.
IvexSpec ClockMovie() {
  IvexSpec spec;
  spec.Size(32, 16);
  spec.duration = 400;
  spec.Intra(omrtest::FlatIntraPicture(50, 32, 16, 40, 100, 110))
      .Predicted(omrtest::DeltaPredictedPicture(100, 32, 16, 10))
      .Intra(omrtest::FlatIntraPicture(200, 32, 16, 100, 90, 80))
      .Predicted(omrtest::DeltaPredictedPicture(300, 32, 16, 5));
  return spec;
}

// Intra at 0 and 300, predicted at 100, 200 and 400; Y = 30, 40, 50, 80, 90.
IvexSpec SeekMovie() {
  IvexSpec spec;
  spec.duration = 500;
  spec.Intra(omrtest::FlatIntraPicture(0, 16, 16, 30, 128, 128))
      .Predicted(omrtest::DeltaPredictedPicture(100, 16, 16, 5))
      .Predicted(omrtest::DeltaPredictedPicture(200, 16, 16, 5))
      .Intra(omrtest::FlatIntraPicture(300, 16, 16, 80, 128, 128))
      .Predicted(omrtest::DeltaPredictedPicture(400, 16, 16, 5));
  return spec;
}

TEST(IvexHeaderTest, SeekMapLookup) {
  IvexSpec spec;
  spec.seekMap = {{{100, 11}, {300, 33}, {100, 99}, {200, 22}}};  // 100 twice: the first stays
  spec.headerTail = {1, 2, 3};                                    // ignored
  const std::vector<uint8_t> file = omrtest::MakeIvex(spec);
  CIvexHeader header;
  ASSERT_TRUE(header.Parse(file.data() + 8, file.size() - 8 - 8));
  EXPECT_EQ(header.m_version, 3);
  EXPECT_EQ(header.m_seekMap.size(), 3u);
  const struct {
    int64_t time;
    uint32_t offset;
  } cases[] = {{-5, 11}, {0, 11}, {100, 11}, {101, 22}, {200, 22}, {299, 33}, {300, 33}, {301, 0}};
  for (const auto& c : cases) EXPECT_EQ(header.Lookup(c.time), c.offset) << c.time;
  EXPECT_EQ(CIvexHeader().Lookup(0), 0u);
  // A seek map longer than the block.
  spec.seekCountField = 5;
  const std::vector<uint8_t> longer = omrtest::MakeIvex(spec);
  EXPECT_FALSE(header.Parse(longer.data() + 8, 144 + 8 * 4 + 3));
}

TEST(IvexPlayerTest, OpenRefusesDamagedFiles) {
  MovieRig rig;
  omrtest::DebugCapture debug;
  const std::vector<uint8_t> wav = {'R', 'I', 'F', 'F'};
  const struct {
    const char* name;
    std::function<void(IvexSpec&)> damage;
    const char* message;
  } cases[] = {
      {"signature", [](IvexSpec& s) { s.signature = "IVEZ"; }, nullptr},
      {"version 2", [](IvexSpec& s) { s.version = 2; },
       "IVEX バージョン3 以外のファイルはサポートしていません【version=2】\n"},
      {"version 4", [](IvexSpec& s) { s.version = 4; },
       "IVEX バージョン3 以外のファイルはサポートしていません【version=4】\n"},
      {"width", [](IvexSpec& s) { s.Size(4097, 16); }, "【width=4097 height=16】"},
      {"height", [](IvexSpec& s) { s.Size(16, 65535); }, "【width=16 height=65535】"},
      {"header size", [](IvexSpec& s) { s.headerSizeField = 0xFFFFFFF0u; }, nullptr},
      {"short header", [](IvexSpec& s) { s.headerSizeField = 100; }, nullptr},
      {"seek map", [](IvexSpec& s) { s.seekCountField = 1000; }, nullptr},
      {"sound tag", [](IvexSpec& s) { s.soundTag = "SONE"; }, nullptr},
      {"sound size", [](IvexSpec& s) { s.soundSizeField = 0x7FFFFFFFu; }, nullptr},
      {"thumbnail to the end",
       [](IvexSpec& s) {
         s.thumbnail = std::vector<uint8_t>(30);
         s.pictures.clear();
         s.cutAtEnd = 8;  // the sound chunk is gone
       },
       nullptr},
      {"cut in the header", [](IvexSpec& s) { s.cutAtEnd = 200; }, nullptr},
      {"sound without a sound engine", [&](IvexSpec& s) { s.sound = wav; }, nullptr},
  };
  for (const auto& c : cases) {
    IvexSpec spec = ClockMovie();
    c.damage(spec);
    debug.Clear();
    CIvexPlayer player;
    EXPECT_FALSE(player.Open(rig.Write("bad.ivx", spec).c_str(), 3, -1)) << c.name;
    if (c.message) {
      EXPECT_TRUE(debug.Contains(c.message)) << c.name << ": " << debug.Text();
    }
  }
  // Another version whose header block is shorter than version 3's still gets the message.
  debug.Clear();
  const std::vector<uint8_t> shortV2 = {'I', 'V', 'E', 'X', 4,   0,   0, 0, 2, 0,
                                        0,   0,   'S', 'O', 'N', 'D', 0, 0, 0, 0};
  CIvexPlayer player;
  EXPECT_FALSE(player.Open(rig.Write("v2.ivx", shortV2).c_str(), 3, -1));
  EXPECT_TRUE(
      debug.Contains("IVEX バージョン3 以外のファイルはサポートしていません【version=2】\n"))
      << debug.Text();
  EXPECT_FALSE(player.Open(rig.Write("x", std::vector<uint8_t>()).c_str(), 3, -1));
  EXPECT_FALSE(player.Open("no such movie.ivx", 3, -1));
  EXPECT_FALSE(player.Open(nullptr, 3, -1));
  // Without a main system there is no clock.
  const std::string good = rig.Write("good.ivx", ClockMovie());
  mainsystem::GetGUIDRegistry()->RegisterInterface(kGuidMainSystem, nullptr);
  EXPECT_FALSE(player.Open(good.c_str(), 3, -1));
}

TEST(IvexPlayerTest, FlatPictureIsCopiedAsYCbCrBytes) {
  MovieRig rig;
  IvexSpec spec;
  spec.Intra({0, 0, 0, 0, 0x42, 0x10, 0x80, 0x00});
  CIvexPlayer player;
  ASSERT_TRUE(player.Open(rig.Write("flat.ivx", spec).c_str(), 3, -1));
  ISurface* surface = rig.Surface(20, 18);  // larger than the movie
  ASSERT_TRUE(player.Play());
  ASSERT_TRUE(omrtest::DrawUntilLuma(player, surface, 127));
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      ASSERT_EQ(PixelOf(surface, x, y), std::vector<int>({127, 127, 127, 255})) << x << "," << y;
  EXPECT_EQ(PixelOf(surface, 16, 0), std::vector<int>({0, 0, 0, 0}));
  EXPECT_EQ(PixelOf(surface, 0, 16), std::vector<int>({0, 0, 0, 0}));
  // Samples are clamped to 16-235 and 16-240 on the way out.
  IvexSpec dark;
  dark.Intra(omrtest::FlatIntraPicture(0, 16, 16, 3, 250, 10));
  ASSERT_TRUE(player.Open(rig.Write("dark.ivx", dark).c_str(), 3, -1));
  ASSERT_TRUE(player.Play());
  ASSERT_TRUE(omrtest::DrawUntilLuma(player, surface, 16));
  EXPECT_EQ(PixelOf(surface, 3, 3), std::vector<int>({16, 240, 16, 255}));
}

// With and without the thumbnail chunk (the sound tag is then read where TMNL was looked for).
TEST(IvexPlayerTest, PicturesFollowTheClock) {
  for (bool thumbnail : {false, true}) {
    SCOPED_TRACE(thumbnail ? "thumbnail" : "no thumbnail");
    MovieRig rig;
    IvexSpec spec = ClockMovie();
    if (thumbnail) spec.thumbnail = std::vector<uint8_t>(37, 0xEE);
    CIvexPlayer player;
    ASSERT_TRUE(player.Open(rig.Write("clock.ivx", spec).c_str(), 3, -1));
    EXPECT_EQ(player.GetWidth(), 32);
    EXPECT_EQ(player.GetHeight(), 16);
    ISurface* surface = rig.Surface(32, 16);
    ASSERT_TRUE(player.Play());
    // Every picture decoded before the first is due: drawing leaves the surface alone.
    ASSERT_TRUE(WaitFor([&] { return player.QueuedTimes().size() == 4; }));
    EXPECT_EQ(player.GetTime(), 0);
    EXPECT_TRUE(player.DrawFrame(surface));
    EXPECT_EQ(PixelOf(surface, 0, 0), std::vector<int>({0, 0, 0, 0}));
    rig.SetTime(50);
    ASSERT_TRUE(omrtest::DrawUntilLuma(player, surface, 40));
    EXPECT_EQ(PixelOf(surface, 31, 15), std::vector<int>({40, 100, 110, 255}));
    rig.SetTime(99);
    EXPECT_TRUE(player.DrawFrame(surface));
    EXPECT_EQ(PixelOf(surface, 5, 5)[0], 40);
    rig.SetTime(100);
    ASSERT_TRUE(omrtest::DrawUntilLuma(player, surface, 60));
    EXPECT_EQ(PixelOf(surface, 5, 5), std::vector<int>({60, 120, 130, 255}));
    // Between the last two pictures the one due is shown, not an older one.
    rig.SetTime(250);
    EXPECT_TRUE(player.DrawFrame(surface));
    EXPECT_EQ(PixelOf(surface, 5, 5), std::vector<int>({100, 90, 80, 255}));
    EXPECT_EQ(player.QueuedTimes(), std::vector<int>({200, 300}));
    rig.SetTime(300);
    EXPECT_TRUE(player.DrawFrame(surface));
    EXPECT_EQ(PixelOf(surface, 5, 5), std::vector<int>({110, 100, 90, 255}));
    rig.SetTime(399);
    EXPECT_FALSE(player.IsEnd());
    rig.SetTime(400);
    EXPECT_TRUE(player.IsEnd());
    EXPECT_EQ(player.GetTime(), 400);
  }
}

TEST(IvexPlayerTest, SeekSkipsPredictedPicturesUpToTheNextIntra) {
  MovieRig rig;
  IvexSpec spec = SeekMovie();
  // The entry at 150 points at the predicted picture of 200.
  spec.seekMap = {
      {{0, omrtest::IvexPictureOffset(spec, 0)}, {150, omrtest::IvexPictureOffset(spec, 2)}}};
  CIvexPlayer player;
  ASSERT_TRUE(player.Open(rig.Write("seek.ivx", spec).c_str(), 3, -1));
  ISurface* surface = rig.Surface(16, 16);
  ASSERT_TRUE(player.Seek(120));
  EXPECT_EQ(player.GetTime(), 120);
  ASSERT_TRUE(player.Play());
  ASSERT_TRUE(WaitFor([&] { return !player.IsDecoderRunning(); }));
  EXPECT_EQ(player.QueuedTimes(), std::vector<int>({300, 400}));

  // Back to the start once the thread has ended at the end of the file: the next Play takes
  // up the pending jump and the pictures follow.
  rig.SetTime(500);
  ASSERT_TRUE(player.Seek(0));
  ASSERT_TRUE(player.Play());
  ASSERT_TRUE(omrtest::DrawUntilLuma(player, surface, 30));
  rig.SetTime(600);
  ASSERT_TRUE(omrtest::DrawUntilLuma(player, surface, 40));
  rig.SetTime(800);
  ASSERT_TRUE(omrtest::DrawUntilLuma(player, surface, 80));
}

// A chunk that cannot be read or decoded ends the decoder thread; what was queued still shows
// and the movie ends by its clock.
TEST(IvexPlayerTest, BrokenChunkEndsDecodingOnly) {
  const struct {
    const char* name;
    std::function<void(IvexSpec&)> damage;
    std::vector<int> queued;
  } cases[] = {
      {"tag", [](IvexSpec& s) { s.pictures[2].tag = "XPIC"; }, {50, 100}},
      {"run past 63",
       [](IvexSpec& s) {
         omrtest::MovieBitWriter w;
         w.AlignedUInt32(200).IntraScale(-1).LumaDc(0).Escape(63, 1);
         s.pictures[2].data = w.Bytes();
       },
       {50, 100}},
      {"cut", [](IvexSpec& s) { s.cutAtEnd = s.pictures[3].data.size() - 2; }, {50, 100, 200}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MovieRig rig;
    IvexSpec spec = ClockMovie();
    c.damage(spec);
    CIvexPlayer player;
    ASSERT_TRUE(player.Open(rig.Write("broken.ivx", spec).c_str(), 3, -1));
    ISurface* surface = rig.Surface(32, 16);
    ASSERT_TRUE(player.Play());
    ASSERT_TRUE(WaitFor([&] { return !player.IsDecoderRunning(); }));
    EXPECT_EQ(player.QueuedTimes(), c.queued);
    rig.SetTime(100);
    ASSERT_TRUE(omrtest::DrawUntilLuma(player, surface, 60));
    rig.SetTime(400);
    EXPECT_TRUE(player.IsEnd());
  }
}

TEST(IvexPlayerTest, TooSmallSurfaceBoxOncePerMovie) {
  MovieRig rig;
  omrtest::MessageCapture boxes;
  omrtest::DebugCapture debug;
  CIvexPlayer player;
  const std::string path = rig.Write("clock.ivx", ClockMovie());
  ASSERT_TRUE(player.Open(path.c_str(), 3, -1));
  EXPECT_FALSE(player.DrawFrame(nullptr));
  for (ISurface* small : {rig.Surface(31, 16), rig.Surface(32, 15), rig.Surface(31, 16)})
    EXPECT_FALSE(player.DrawFrame(small));
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.LastText(), "サーフェスの尺寸が足りません");
  EXPECT_TRUE(debug.Contains("サーフェスの尺寸が足りません\n"));
  ASSERT_TRUE(player.Open(path.c_str(), 3, -1));
  EXPECT_FALSE(player.DrawFrame(rig.Surface(8, 8)));
  EXPECT_EQ(boxes.Count(), 2u);
}

// The decoder thread is stopped and joined before the file closes (run under the sanitizers).
// The pictures decoded ahead are bounded by bytes as well as by count: a 4096 x 4096 movie
// queues 5 pictures (240 MiB), not 30 (1.4 GiB), and keeps playing within them. Pictures that
// large decode slowly here, so the queue is shown with 256 x 256 ones and a lower bound.
TEST(IvexPlayerTest, LargePicturesQueueWithinTheByteBudget) {
  const struct {
    int width, height, slots;
  } budgets[] = {{16, 16, 30}, {1920, 1080, 30}, {2048, 2048, 21}, {4096, 4096, 5}, {4096, 16, 30}};
  for (const auto& b : budgets)
    EXPECT_EQ(CIvexPlayer::SlotBudget(b.width, b.height), b.slots) << b.width << " x " << b.height;
  EXPECT_EQ(CIvexPlayer::SlotBudget(256, 256, 1 << 20), 5);  // 192 KiB a picture
  EXPECT_EQ(CIvexPlayer::SlotBudget(256, 256, 1000), 2);

  MovieRig rig;
  IvexSpec spec;
  spec.Size(256, 256);
  spec.duration = 400;
  spec.Intra(omrtest::FlatIntraPicture(0, 256, 256, 50, 128, 128));
  for (uint32_t t = 10; t < 400; t += 10)
    spec.Predicted(omrtest::CopyPredictedPicture(t, 256, 256));
  CIvexPlayer player;
  player.SetSlotBytes(1 << 20);
  ASSERT_TRUE(player.Open(rig.Write("large.ivx", spec).c_str(), 3, -1));
  ASSERT_TRUE(player.Play());
  ASSERT_TRUE(WaitFor([&] { return player.QueuedTimes().size() == 5; }));
  // The decoder waits now; give it time to show it would not go on.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(player.QueuedTimes().size(), 5u);
  rig.SetTime(25);
  ASSERT_TRUE(player.Seek(25));
  EXPECT_TRUE(WaitFor([&] {
    return player.QueuedTimes() == std::vector<int>{20, 30, 40, 50, 60};
  }));
}

TEST(IvexPlayerTest, OpenAndCloseWhileDecoding) {
  MovieRig rig;
  IvexSpec spec;
  spec.Size(64, 48);
  spec.duration = 10000;
  for (int i = 0; i < 60; ++i) {
    if (i % 6 == 0)
      spec.Intra(omrtest::FlatIntraPicture(uint32_t(i * 40), 64, 48, 20 + i, 100, 100));
    else
      spec.Predicted(omrtest::DeltaPredictedPicture(uint32_t(i * 40), 64, 48, 1));
  }
  const std::string path = rig.Write("long.ivx", spec);
  ISurface* surface = rig.Surface(64, 48);
  CIvexPlayer player;
  for (int round = 0; round < 100; ++round) {
    rig.SetTime(round * 37 % 2000);
    ASSERT_TRUE(player.Open(path.c_str(), 3, -1));
    ASSERT_TRUE(player.Play());
    ASSERT_TRUE(player.Play());  // a running decoder thread keeps running
    rig.SetTime(round * 37 % 2000 + round * 13 % 2400);
    EXPECT_TRUE(player.DrawFrame(surface));
    if (round % 3 == 0) {
      ASSERT_TRUE(player.Seek(round * 7 % 2400));
    }
    if (round % 2 == 0) player.Close();
  }
  CIvexPlayer dropped;  // destroyed while decoding
  ASSERT_TRUE(dropped.Open(path.c_str(), 3, -1));
  ASSERT_TRUE(dropped.Play());
}

}  // namespace
