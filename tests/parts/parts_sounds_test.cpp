// Sounds of part states over a recording sound engine: the on-cursor sound when the cursor comes
// onto a part, the click sound when the left button is let go over it, and the stack's click
// sound for a click on empty space (the input root).
#include <gtest/gtest.h>

#include <utility>

#include "input_world.h"
#include "parts/sprites/sound_manager.h"

namespace {

using partsengine::CGUIComponent;
using Plays = std::vector<std::string>;

constexpr int32_t kLeft = 1;

// Made before the world and gone after it, so the parts never outlive the sounds they play.
struct SoundServices {
  omrtest::RecordingChannelSets m_sets;
  partsengine::CSoundManager m_sounds;
};

struct SoundWorld : SoundServices, omrtest::ControllerInputWorld {
  SoundWorld() {
    m_host.m_soundSets = &m_sets;
    m_factory.m_soundManager = &m_sounds;
    // The input root covers the view, as its hit-area sprite does in the runtime.
    StateSprite(kInputRoot)->m_width = 1024, StateSprite(kInputRoot)->m_height = 768;
  }
  ~SoundWorld() { m_host.m_soundSets = nullptr; }
  // A clickable 100 x 100 part at (x, y) with its on-cursor and click sounds.
  CGUIComponent* Box(int32_t number, float x, float y, const std::string& onCursor,
                     const std::string& click) {
    CGUIComponent* part = ControllerInputWorld::Box(number, x, y, 1);
    part->GetModel().m_clickAllowed = true;
    part->GetModel().m_soundNames[2] = onCursor;
    part->GetModel().m_soundNames[3] = click;
    return part;
  }
  // A first frame without a cursor lets new parts fade in; then the cursor stands at (x, y).
  void Start(int32_t x, int32_t y) {
    m_input.m_valid = false;
    Frame();
    m_input.m_valid = true;
    MoveTo(x, y);
  }
  void MoveTo(int32_t x, int32_t y) {
    m_input.MoveTo(x, y);
    Frame();
  }
  void Click() {
    m_input.Press(kLeft);
    Frame();
    m_input.Lift(kLeft);
    Frame();
  }
  // What played since the last call.
  Plays Take() { return std::exchange(m_sets.m_plays, {}); }
};

TEST(PartsSounds, OnCursorSoundPlaysOnEachEnteringOnly) {
  SoundWorld world;
  world.Box(1, 0, 0, "se_on", "se_click");
  world.Start(500, 500);
  EXPECT_EQ(world.Take(), Plays{});

  world.MoveTo(10, 10);
  EXPECT_EQ(world.Take(), Plays{"3:se_on"});
  world.MoveTo(20, 20);  // still over it
  world.Frame();
  EXPECT_EQ(world.Take(), Plays{});
  world.MoveTo(500, 500);
  world.MoveTo(30, 30);
  EXPECT_EQ(world.Take(), Plays{"3:se_on"});
}

TEST(PartsSounds, ClickSoundPlaysOnAReleaseOverThePart) {
  SoundWorld world;
  world.Box(1, 0, 0, "", "se_click");
  world.Start(10, 10);
  EXPECT_EQ(world.Take(), Plays{});  // no on-cursor sound named

  world.m_input.Press(kLeft);
  world.Frame();
  EXPECT_EQ(world.Take(), Plays{});  // the press plays nothing
  world.m_input.Lift(kLeft);
  world.Frame();
  EXPECT_EQ(world.Take(), Plays{"3:se_click"});

  // Pressed over the part but let go elsewhere: no click.
  world.m_input.Press(kLeft);
  world.Frame();
  world.MoveTo(500, 500);
  world.m_input.Lift(kLeft);
  world.Frame();
  EXPECT_EQ(world.Take(), Plays{});
}

// Names taken away after idle frames are taken from the part's look too: nothing plays.
TEST(PartsSounds, NamesClearedAfterIdleFramesPlayNothing) {
  SoundWorld world;
  CGUIComponent* part = world.Box(1, 0, 0, "se_on", "se_click");
  world.Start(500, 500);
  world.Frame();
  part->GetModel().m_soundNames[2].clear();
  part->GetModel().m_soundNames[3].clear();
  world.Frame();
  world.MoveTo(10, 10);
  world.Click();
  EXPECT_EQ(world.Take(), Plays{});
}

TEST(PartsSounds, PartNotClickableOrUnnamedPlaysNoClickSound) {
  SoundWorld world;
  world.Box(1, 0, 0, "", "se_click")->GetModel().m_clickAllowed = false;
  world.Box(2, 200, 0, "", "");
  world.Start(10, 10);
  world.Click();
  world.MoveTo(210, 10);
  world.Click();
  EXPECT_EQ(world.Take(), Plays{});
}

TEST(PartsSounds, StackClickSoundPlaysForAClickOnEmptySpaceOnly) {
  SoundWorld world;
  world.m_stack.m_clickSoundName = "se_common";
  world.Box(1, 0, 0, "", "se_part");
  world.Start(500, 500);
  world.Click();
  EXPECT_EQ(world.Take(), Plays{"3:se_common"});

  // Over a part, the part's own click sound plays and the root's does not.
  world.MoveTo(10, 10);
  world.Click();
  EXPECT_EQ(world.Take(), Plays{"3:se_part"});

  // A changed name holds from the next frame on.
  world.m_stack.m_clickSoundName = "se_other";
  world.MoveTo(600, 600);
  world.Click();
  EXPECT_EQ(world.Take(), Plays{"3:se_other"});
}

TEST(PartsSounds, ManagerPlaysNothingUnnamedOrWithoutTheSoundEngine) {
  SoundWorld world;
  EXPECT_FALSE(world.m_sounds.Play(3, ""));
  EXPECT_EQ(world.Take(), Plays{});
  world.m_sets.m_playResult = false;
  EXPECT_FALSE(world.m_sounds.Play(2, "se"));
  EXPECT_EQ(world.Take(), Plays{"2:se"});
  world.m_host.m_soundSets = nullptr;
  EXPECT_FALSE(world.m_sounds.Play(2, "se"));
  EXPECT_EQ(world.Take(), Plays{});
}

}  // namespace
