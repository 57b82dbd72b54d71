// The FLAT player and its layer views over the sprite-engine stand-in: time to frame steps,
// pausing, seeking, the catch-up after a load, jump and stop keys, sound keys on the FLAT channel
// set, nested timelines, z order and replacements.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flat_play_world.h"
#include "parts/sprites/flat/flat_layer_view.h"
#include "support/message_capture.h"

namespace {

using namespace omrtest;
using Alphas = std::vector<int32_t>;
using Plays = std::vector<std::string>;

const std::string kSound = "2:memory:24";

// The first update draws frame 0 (alpha 1); the layer's frame is the root's.
TEST(FlatPlayer, TimeBecomesFrameSteps) {
  struct Case {
    const char* name;
    std::vector<int32_t> steps;  // ms added before each update after the first
    bool pauseFirst;
    int32_t frame;
    Alphas drawn;  // by the last update
    size_t sounds;
  } cases[] = {
      // 100 ms at 30 fps crosses three frames: two run undrawn (their sounds play), one draws.
      {"three frames", {100}, false, 3, {4}, 3},
      {"below one frame redraws", {20}, false, 0, {1}, 0},
      {"frame by frame", {34, 33, 34}, false, 3, {4}, 3},
      // Paused: the time still grows, only the current frame is redrawn.
      {"paused", {100, 100}, true, 0, {1}, 0},
      // The end frame (19) stays.
      {"held at the end", {1000, 1000}, false, 19, {20}, 19},
  };
  for (const Case& c : cases) {
    PlayerWorld world(
        AnimFile(20, {}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}));
    EXPECT_EQ(world.Step(0), Alphas{1}) << c.name;
    world.m_player->m_paused = c.pauseFirst;
    Alphas drawn;
    for (int32_t ms : c.steps) drawn = world.Step(ms);
    EXPECT_EQ(world.m_player->GetFrame(), c.frame) << c.name;
    EXPECT_EQ(drawn, c.drawn) << c.name;
    EXPECT_EQ(world.TakePlays().size(), c.sounds) << c.name;
    EXPECT_EQ(world.m_player->IsAtEnd(), c.frame == 19) << c.name;
  }
}

TEST(FlatPlayer, ResumingRunsTheCrossedFramesUndrawn) {
  PlayerWorld world(AnimFile(20, {}, {1, 2, 3}));
  world.Step(0);
  world.m_player->m_paused = true;
  EXPECT_EQ(world.Step(100), Alphas{1});
  world.m_player->m_paused = false;
  EXPECT_EQ(world.Step(0), Alphas{4});
  EXPECT_EQ(world.TakePlays(), (Plays{kSound, kSound, kSound}));
}

TEST(FlatPlayer, SeeksForwardOnTheNextUpdateAndBackAtOnce) {
  PlayerWorld world(AnimFile(20, {}, {3, 4}));
  world.Step(0);
  // Forward by one: one plain advance.
  ASSERT_TRUE(world.m_player->SetCurrentFrame(1));
  EXPECT_EQ(world.Step(0), Alphas{2});
  // Equal: a redraw.
  ASSERT_TRUE(world.m_player->SetCurrentFrame(1));
  EXPECT_EQ(world.Step(0), Alphas{2});
  // Forward by four: skipped frames play no sounds at the root; the target draws.
  ASSERT_TRUE(world.m_player->SetCurrentFrame(5));
  EXPECT_EQ(world.m_player->GetFrame(), 5);  // already, before the update
  EXPECT_EQ(world.Step(0), Alphas{6});
  EXPECT_TRUE(world.TakePlays().empty());
  // Backward: the root stands at the target at once and the next update shows it.
  ASSERT_TRUE(world.m_player->SetCurrentFrame(2));
  EXPECT_EQ(world.Root().GetCurrentFrame(), 2);
  EXPECT_EQ(world.Step(0), Alphas{3});
  // Past the end frame: the end frame.
  ASSERT_TRUE(world.m_player->SetCurrentFrame(1 << 30));
  EXPECT_EQ(world.m_player->GetFrame(), 19);
  EXPECT_EQ(world.Step(0), Alphas{20});
  EXPECT_TRUE(world.m_player->IsAtEnd());
}

// A seek before the first update, or right after a backward one, lands on its target too.
TEST(FlatPlayer, ForwardSeeksFromAFreshRootLandOnTheTarget) {
  PlayerWorld world(AnimFile(20));
  ASSERT_TRUE(world.m_player->SetCurrentFrame(5));
  EXPECT_EQ(world.Step(0), Alphas{6});
  ASSERT_TRUE(world.m_player->SetCurrentFrame(2));
  ASSERT_TRUE(world.m_player->SetCurrentFrame(8));
  EXPECT_EQ(world.m_player->GetFrame(), 8);
  EXPECT_EQ(world.Step(0), Alphas{9});
  EXPECT_EQ(world.Step(0), Alphas{9});  // and it stays
}

TEST(FlatPlayer, ReplayStopsSilentlyAtTheFirstStop) {
  PlayerWorld world(AnimFile(20, {StopKey(10)}, {0, 5, 10, 11}));
  world.MarkUndrawn();
  world.m_player->Replay();
  EXPECT_EQ(world.Root().GetCurrentFrame(), 10);
  EXPECT_EQ(world.DrawnAlphas(), Alphas{11});
  EXPECT_EQ(world.Step(0), Alphas{11});
  EXPECT_EQ(world.Step(500), Alphas{11});
  EXPECT_TRUE(world.TakePlays().empty());
}

TEST(FlatPlayer, UnboundAnswersDefaults) {
  FlatServices services;
  partsengine::CFlatProxyData proxy(&services.m_sprites);
  auto* player = new partsengine::CFlatView(&services.m_sprites, &services.m_sounds, &proxy);
  player->Update();
  player->Replay();
  EXPECT_FALSE(player->SetCurrentFrame(3));
  EXPECT_FALSE(player->HitTest(0, 0, true));
  EXPECT_EQ(player->GetFrame(), 0);
  EXPECT_TRUE(player->IsAtEnd());
  EXPECT_EQ(player->GetEndFrame(), -1);
  EXPECT_EQ(player->GetInfoText(), "");
  player->Release();
}

TEST(FlatPlayer, HugeTimeStepsAreBounded) {
  PlayerWorld world(AnimFile(20, {JumpKey(19, 0)}));
  world.Step(0);
  world.m_player->AddTime(INT32_MAX);
  world.m_player->AddTime(INT32_MAX);  // saturates
  EXPECT_EQ(world.m_player->GetTime(), INT32_MAX);
  world.m_player->Update();  // loops through the jump, at most a bounded number of frames
  EXPECT_GE(world.Root().GetCurrentFrame(), 0);
}

// A frame rate that turns one update into many thousand frames steps a big tree through fewer of
// them: the sound at frame 5 of a 20-frame loop tells how many passes one update ran.
TEST(FlatPlayer, UndrawnStepsOfOneUpdateShrinkWithTheTree) {
  for (const int32_t extraLayers : {0, 125}) {
    FlatFile file = AnimFile(20, {JumpKey(19, 0)}, {5});
    file.header.fps = 100000;
    FlatLayer more("more", "img.bmp");
    more.keys.resize(20);
    for (int32_t i = 0; i < extraLayers; ++i) file.root->push_back(more);
    PlayerWorld world(file);
    world.Step(0);
    world.TakePlays();
    world.Step(1000);  // 100,000 frames of time
    // A pass is 19 steps: frame 19 jumps to 0 in the step that reaches it.
    const int64_t steps = partsengine::CFlatView::kMaxUndrawnLayerSteps / (1 + 3 + extraLayers);
    const auto plays = int64_t(world.TakePlays().size());
    EXPECT_GT(plays, 0) << extraLayers;
    EXPECT_LE(plays, steps / 19 + 1) << extraLayers;
  }
}

TEST(FlatLayers, JumpAndStopKeys) {
  {  // 20 jumps to 5 in the same step: 5 is drawn, nothing of 20.
    PlayerWorld world(AnimFile(30, {JumpKey(20, 5)}));
    world.Step(0);
    ASSERT_TRUE(world.m_player->SetCurrentFrame(19));
    world.Step(0);
    EXPECT_EQ(world.Step(34), Alphas{6});
    EXPECT_EQ(world.Root().GetCurrentFrame(), 5);
  }
  {  // Keys at 5 and 8 jumping to each other end the step undrawn.
    PlayerWorld world(AnimFile(30, {JumpKey(5, 8), JumpKey(8, 5)}));
    world.Step(0);
    ASSERT_TRUE(world.m_player->SetCurrentFrame(4));
    world.Step(0);
    EXPECT_EQ(world.Step(34), Alphas{});
  }
  {  // A stop key holds the frame and mutes the sound keys, its own frame's too.
    PlayerWorld world(AnimFile(30, {StopKey(3)}, {2, 3, 4}));
    world.Step(0);
    world.Step(34), world.Step(33);
    EXPECT_EQ(world.TakePlays(), Plays{kSound});
    EXPECT_EQ(world.Step(34), Alphas{4});
    EXPECT_EQ(world.Step(1000), Alphas{4});
    EXPECT_TRUE(world.Root().IsEnded());
    EXPECT_TRUE(world.TakePlays().empty());
    // A seek clears the stop.
    ASSERT_TRUE(world.m_player->SetCurrentFrame(6));
    EXPECT_EQ(world.Step(0), Alphas{7});
  }
}

TEST(FlatLayers, SoundKeysPlayOnlyWhileShown) {
  PlayerWorld world(AnimFile(10, {}, {1, 2, 3}));
  world.Step(0);
  world.Step(34), world.Step(33), world.Step(34);
  EXPECT_EQ(world.TakePlays(), (Plays{kSound, kSound, kSound}));
  world.m_player->SetCurrentFrame(0);
  world.m_player->m_show = false;
  world.Step(0);
  world.Step(34), world.Step(33), world.Step(34);
  EXPECT_TRUE(world.TakePlays().empty());
}

// A timeline "sub" (10 frames) shown by a layer at frames 0-2, jumped back to from frame 5.
TEST(FlatLayers, AReappearingNestedTimelineStartsAtItsFrameZero) {
  FlatFile file = AnimFile(8, {JumpKey(5, 0)});
  FlatLayer holder("holder", "sub");
  holder.keys.resize(3);
  file.root->insert(file.root->begin(), holder);
  FlatLayer inner("inner", "img.bmp");
  inner.keys.resize(10);
  file.library.push_back({"sub", kFlatTimeLine, FlatStoredTimeLine({inner}, 10)});
  PlayerWorld world(file);
  auto nested = [&]() { return world.Root().GetGraphicViews().front()->GetNestedView(); };
  world.Step(0);
  world.Step(34), world.Step(33);
  ASSERT_TRUE(nested());
  EXPECT_EQ(nested()->GetCurrentFrame(), 2);
  world.Step(34);  // frame 3: the holder has no key, its pictures go
  ASSERT_TRUE(nested());
  std::vector<int32_t> numbers;
  nested()->CollectSurfaceNumbers(numbers);
  ASSERT_EQ(numbers.size(), 1u);
  EXPECT_FALSE(world.m_sprites.Find(numbers[0])->show);
  world.Step(33), world.Step(34);  // 4, then 5 jumps to 0
  EXPECT_EQ(world.Root().GetCurrentFrame(), 0);
  ASSERT_TRUE(nested());
  EXPECT_EQ(nested()->GetCurrentFrame(), 0);
  world.Step(33);
  EXPECT_EQ(nested()->GetCurrentFrame(), 1);
}

TEST(FlatLayers, FirstLayerGetsTheHighestZ) {
  FlatFile file = AnimFile(4);
  FlatLayer second("second", "img.bmp");
  second.keys.resize(4);
  file.root->insert(file.root->begin() + 1, second);
  PlayerWorld world(file);
  world.Step(0);
  int32_t counter = 5;
  world.Root().AssignZ(counter);
  EXPECT_EQ(counter, 7);
  std::vector<int32_t> numbers;
  world.Root().CollectSurfaceNumbers(numbers);
  ASSERT_EQ(numbers.size(), 2u);
  EXPECT_EQ(world.m_sprites.Find(numbers[0])->z, 6);
  EXPECT_EQ(world.m_sprites.Find(numbers[1])->z, 5);
}

// "self" holds a layer that shows "self": the nesting ends at the depth bound.
TEST(FlatLayers, ASelfNestingTimelinePlays) {
  FlatFile file = AnimFile(10);
  FlatLayer again("again", "self");
  again.keys.resize(10);
  FlatLayer picture("picture", "img.bmp");
  picture.keys.resize(10);
  file.library.push_back({"self", kFlatTimeLine, FlatStoredTimeLine({again, picture, again}, 10)});
  FlatLayer holder("holder", "self");
  holder.keys.resize(10);
  file.root->push_back(holder);
  PlayerWorld world(file);
  for (int i = 0; i < 3; ++i) world.Step(34);
  std::vector<int32_t> numbers;
  world.Root().CollectSurfaceNumbers(numbers);
  EXPECT_LE(numbers.size(), size_t(partsengine::FlatViewContext::kMaxNestedLayers) + 1);
  EXPECT_GT(numbers.size(), 32u);
  world.m_player->Restart();
  world.Step(34);
}

// A timeline shown once by each of `holders` root layers; each shows `pictures` picture layers.
FlatFile WideFile(int32_t holders, int32_t pictures) {
  FlatLayer picture("p", "img.bmp");
  picture.keys.resize(1);
  FlatLayer holder("h", "t");
  holder.keys.resize(1);
  FlatFile file;
  file.root = std::vector<FlatLayer>(size_t(holders), holder);
  file.library = {{"img.bmp", kFlatImage, FlatImageData(FlatPicture(2, 2), 0, 10)},
                  {"t", kFlatTimeLine,
                   FlatStoredTimeLine(std::vector<FlatLayer>(size_t(pictures), picture), 10)}};
  return file;
}

// The nested timelines alive in one tree share the file's budget of stored layers: a file that
// shows each of its timelines once plays whole, and past the bound a nested timeline stays
// empty, told once for the tree on the debug output with the timeline, the file and the bound.
TEST(FlatLayers, NestedTimelinesPlayWholeUpToTheLayerBudgetAndTellARefusalOnce) {
  using partsengine::FlatViewContext;
  static_assert(FlatViewContext::kMaxNestedLayers == partsengine::CFlatReadBudget::kMaxLayers);
  constexpr int32_t kPictures = 128;
  constexpr auto kFits = int32_t(FlatViewContext::kMaxNestedLayers / kPictures);
  const std::string told = "フラットの入れ子のタイムラインのレイヤー数が上限（" +
                           std::to_string(FlatViewContext::kMaxNestedLayers) +
                           "）を超えたため、【t】を表示しません。【";
  for (const int32_t holders : {kFits, kFits + 1}) {
    SCOPED_TRACE(holders);
    FlatServices world;
    world.WriteFlat("wide", WideFile(holders, kPictures));
    ASSERT_TRUE(world.InitEngine());
    auto data = RefPtr<partsengine::CFlatData>::Adopt(world.m_engine.Load("wide"));
    ASSERT_TRUE(data);
    DebugCapture debug;
    partsengine::CFlatProxyData proxy(&world.m_sprites);
    auto* player = new partsengine::CFlatView(&world.m_sprites, &world.m_sounds, &proxy);
    player->SetData(data.get());
    for (int i = 0; i < 3; ++i) player->AddTime(34), player->Update();
    std::vector<int32_t> numbers;
    player->GetRootView()->CollectSurfaceNumbers(numbers);
    EXPECT_EQ(numbers.size(), size_t(kFits) * kPictures);
    if (holders == kFits) {
      EXPECT_EQ(debug.Text(), "");
    } else {
      EXPECT_EQ(
          debug.Pieces(),
          std::vector<std::string>{told + world.m_engine.GetFirstFolderPath("wide") + ".flat】\n"});
    }
    player->Release();
  }
}

TEST(FlatLayers, SoundReplacementsReachOnlyTheirLayer) {
  FlatFile file = AnimFile(10, {}, {1, 2});
  FlatLayer other("other", "se2", 4);
  other.soundFrames = {1, 2};
  file.root->push_back(other);
  file.library.push_back({"se2", kFlatSound, FlatBytes(30, 1)});
  PlayerWorld world(file);
  world.Step(0);
  world.m_proxy.SetSoundPair("se", "bell");
  world.Root().ApplySoundProxy("se");
  world.Step(34);
  EXPECT_EQ(world.TakePlays(), (Plays{"2:bell", "2:memory:30"}));
  // Removed, the layer keeps the replacement's sound.
  world.m_proxy.RemoveSoundPair("se");
  world.Root().ApplySoundProxy("se");
  world.Step(33);
  EXPECT_EQ(world.TakePlays(), (Plays{"2:bell", "2:memory:30"}));
}

}  // namespace
