// The scene's own motion through the engine: the screen shake written into the sprite engine while
// the motion plays and cleared at its end, and the timed sounds on the FLAT set at the motion
// clock, also after a running motion was saved and loaded.
#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>

#include "parts/core/gui_component.h"
#include "parts/core/gui_engine.h"
#include "parts/core/motion_sound_list.h"
#include "parts/core/parts_component.h"
#include "support/parts/fake_parts.h"
#include "support/parts/fake_sprite_engine.h"
#include "support/parts/int_array.h"
#include "support/parts/scripted_input.h"

namespace {

using Offsets = std::vector<std::pair<int32_t, int32_t>>;
using Plays = std::vector<std::string>;

struct MotionWorld {
  omrtest::FakePartsHost m_host;
  omrtest::RecordingChannelSets m_sets;
  omrtest::FakeSpriteEngine m_sprites;
  omrtest::ScriptedPartsInput m_input;
  partsengine::CGUIEngine* m_engine = nullptr;

  MotionWorld() {
    m_host.m_soundSets = &m_sets;
    partsengine::PartsEngineComponent().create(ComponentContext{});
    m_engine = partsengine::GetPartsEngine();
  }
  ~MotionWorld() {
    partsengine::PartsEngineComponent().destroy();
    m_host.m_soundSets = nullptr;
  }
  partsengine::CGUIScene& Scene() { return m_engine->GetMainScene(); }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) m_engine->Frame(16, false, false);
  }
  Offsets TakeOffsets() { return std::exchange(m_sprites.m_offsets, {}); }
  Plays TakePlays() { return std::exchange(m_sets.m_plays, {}); }
};

// The sound key frames of a scene as AddMotionSound makes them.
partsengine::CMotionDataList<std::string> SoundKeys(
    const std::vector<std::pair<std::string, int32_t>>& sounds) {
  partsengine::CMotionDataList<std::string> keys;
  for (const auto& [name, time] : sounds)
    keys.Add({name, name, partsengine::CMotionTiming(time, time, std::string())});
  return keys;
}

TEST(MotionSounds, RebuildKeepsTheSoundsAheadAndEachPlaysOnce) {
  omrtest::FakePartsHost host;
  omrtest::RecordingChannelSets sets;
  host.m_soundSets = &sets;
  partsengine::CMotionSoundList list;
  const auto keys = SoundKeys({{"a", 0}, {"b", 500}, {"c", 800}});

  list.Rebuild(500, keys);
  ASSERT_EQ(list.GetSounds().size(), 2u);
  EXPECT_EQ(list.GetSounds()[0]->GetName(), "b");
  EXPECT_EQ(list.GetSounds()[1]->GetTime(), 800);
  list.Fire(500);
  EXPECT_EQ(std::exchange(sets.m_plays, {}), Plays{"2:b"});
  list.Fire(600);
  EXPECT_EQ(sets.m_plays, Plays{});

  // A failed play is tried again at the next call, and only until it starts.
  list.Build(keys);
  sets.m_playResult = false;
  list.Fire(0);
  list.Fire(100);
  sets.m_playResult = true;
  list.Fire(200);
  list.Fire(300);
  EXPECT_EQ(std::exchange(sets.m_plays, {}), (Plays{"2:a", "2:a", "2:a"}));
  EXPECT_TRUE(list.GetSounds()[0]->IsPlayed());
  EXPECT_FALSE(list.GetSounds()[1]->IsPlayed());

  // Without the sound engine nothing starts; a sound without a name has nothing to play.
  host.m_soundSets = nullptr;
  list.Build(SoundKeys({{"", 0}, {"d", 0}}));
  list.Fire(0);
  EXPECT_TRUE(list.GetSounds()[0]->IsPlayed());
  EXPECT_FALSE(list.GetSounds()[1]->IsPlayed());
}

TEST(SceneMotion, ShakeMovesTheScreenWhileTheMotionPlaysAndStopsAtItsEnd) {
  MotionWorld world;
  world.Scene().AddShake(10, 20, 0, 1000);
  world.Frames(3);
  EXPECT_EQ(world.TakeOffsets(), Offsets{});  // nothing plays yet

  world.m_engine->BeginMotion();
  EXPECT_EQ(world.Scene().GetMotionEnd(), 1000);
  world.Scene().SetMotionStep(50, false);
  world.Frames(19);  // clock 50 .. 950
  Offsets offsets = world.TakeOffsets();
  ASSERT_EQ(offsets.size(), 19u);
  bool movedX = false, movedY = false;
  for (size_t i = 0; i < offsets.size(); ++i) {
    // Within half the amplitude left at that time, which falls from the full amplitude to 0.
    const double left = 1.0 - double(50 * (i + 1)) / 1000.0;
    EXPECT_LE(std::abs(offsets[i].first), 5.0 * left + 1e-6) << i;
    EXPECT_LE(std::abs(offsets[i].second), 10.0 * left + 1e-6) << i;
    movedX |= offsets[i].first != 0, movedY |= offsets[i].second != 0;
  }
  EXPECT_TRUE(movedX && movedY);

  world.Frames(2);  // clock 1000, 1050: the shake is over
  EXPECT_EQ(world.TakeOffsets(), (Offsets{{0, 0}, {0, 0}}));
  world.m_engine->EndMotion();
  EXPECT_EQ(world.TakeOffsets(), (Offsets{{0, 0}}));
  EXPECT_EQ(world.Scene().GetMotionClock(), 0);
  world.Frames(2);
  world.m_engine->EndMotion();  // not playing: nothing
  EXPECT_EQ(world.TakeOffsets(), Offsets{});
}

TEST(SceneMotion, EndClearsTheShakeEvenMidwayAndBeginningTwiceKeepsTheClock) {
  MotionWorld world;
  world.Scene().AddShake(40, 40, 0, 10000);
  world.m_engine->BeginMotion();
  world.Scene().SetMotionStep(100, true);  // the skip flag runs the clock three times as fast
  world.Frames(2);
  EXPECT_EQ(world.Scene().GetMotionClock(), 600);
  world.m_engine->BeginMotion();
  EXPECT_EQ(world.Scene().GetMotionClock(), 600);
  world.TakeOffsets();

  world.m_engine->EndMotion();
  EXPECT_EQ(world.TakeOffsets(), (Offsets{{0, 0}}));
  // The key frames went with the motion: a new motion does not shake.
  world.m_engine->BeginMotion();
  EXPECT_EQ(world.Scene().GetMotionEnd(), 0);
  world.Scene().SetMotionStep(100, false);
  world.Frames(3);
  EXPECT_EQ(world.TakeOffsets(), (Offsets{{0, 0}, {0, 0}, {0, 0}}));
}

TEST(SceneMotion, TimedSoundsPlayOnceEachOnTheFlatSetWhenTheClockReachesThem) {
  MotionWorld world;
  world.Scene().AddShake(10, 20, 0, 1000);
  world.Scene().AddMotionSound("se_b", 250);
  world.Scene().AddMotionSound("se_a", 0);
  world.Scene().AddMotionSound("se_c", 1500);
  world.m_engine->BeginMotion();
  EXPECT_EQ(world.Scene().GetMotionEnd(), 1500);
  world.Scene().SetMotionStep(100, false);

  world.Frames(1);  // 100
  EXPECT_EQ(world.TakePlays(), Plays{"2:se_a"});
  world.Frames(1);  // 200
  EXPECT_EQ(world.TakePlays(), Plays{});
  world.m_sets.m_playResult = false;
  world.Frames(1);  // 300: the engine refuses, so it is tried again
  EXPECT_EQ(world.TakePlays(), Plays{"2:se_b"});
  world.m_sets.m_playResult = true;
  world.Frames(1);  // 400
  EXPECT_EQ(world.TakePlays(), Plays{"2:se_b"});
  world.Frames(20);  // up to 2400
  EXPECT_EQ(world.TakePlays(), Plays{"2:se_c"});

  world.m_engine->EndMotion();
  world.m_engine->BeginMotion();  // the sound key frames went with the motion
  world.Scene().SetMotionStep(100, false);
  world.Frames(20);
  EXPECT_EQ(world.TakePlays(), Plays{});
}

TEST(SceneMotion, LoadedRunningMotionPlaysOnlyTheSoundsStillAhead) {
  MotionWorld world;
  world.Scene().AddMotionSound("se_early", 200);
  world.Scene().AddMotionSound("se_late", 500);
  world.m_engine->BeginMotion();
  world.Scene().SetMotionStep(100, false);
  world.Frames(3);  // 300
  EXPECT_EQ(world.TakePlays(), Plays{"2:se_early"});
  omrtest::IntArray saved;
  ASSERT_TRUE(world.m_engine->SaveState(&saved));

  world.m_engine->EndMotion();
  ASSERT_TRUE(world.m_engine->LoadState(&saved));
  ASSERT_TRUE(world.Scene().IsMotionPlaying());
  world.Scene().SetMotionStep(100, false);
  world.Frames(5);  // 400 .. 800
  EXPECT_EQ(world.TakePlays(), Plays{"2:se_late"});
}

TEST(SceneMotion, BeginAndEndReachEveryPartsMotion) {
  MotionWorld world;
  partsengine::CGUIComponent* part = world.Scene().GetStack().GetList().Get(7);
  part->GetModel().AddMoveKeyFrame(0, 0, 100, 0, 0, 1000, "");
  world.m_engine->BeginMotion();
  world.Scene().SetMotionStep(500, false);
  world.Frames(1);
  EXPECT_EQ(part->GetModel().m_x, 50.0f);
  world.m_engine->EndMotion();
  world.m_engine->BeginMotion();
  world.Scene().SetMotionStep(1000, false);
  world.Frames(1);
  EXPECT_EQ(part->GetModel().m_x, 50.0f);  // its key frames were cleared
}

}  // namespace
