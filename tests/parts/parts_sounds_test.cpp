// Sounds of part states over a recording sound engine: the on-cursor sound when the cursor comes
// onto a part, the click sound when the left button is let go over it, and the stack's click
// sound for a click on empty space (the input root).
#include <gtest/gtest.h>

#include <utility>

#include "parts/core/gui_component.h"
#include "parts/core/gui_controller.h"
#include "parts/sprites/engine_objects.h"
#include "support/parts/fake_parts.h"
#include "support/parts/recording_observer.h"
#include "support/parts/scripted_input.h"

namespace {

using partsengine::CGUIComponent;
using partsengine::CGUIControllerStack;
using Plays = std::vector<std::string>;

constexpr int32_t kLeft = 1;
constexpr int32_t kRootInput = 1000050001;

struct SoundWorld : omrtest::PartsWorld {
  omrtest::RecordingChannelSets m_sets;
  partsengine::CSoundManager m_sounds;
  omrtest::ScriptedPartsInput m_input;
  omrtest::RecordingObserver m_events;
  CGUIControllerStack m_stack{&m_events, &m_factory};

  SoundWorld() {
    m_host.m_soundSets = &m_sets;
    m_factory.m_soundManager = &m_sounds;
    m_stack.PushController(kRootInput, 1000050000, -1);
    m_stack.SetInputEnabled(true);
    // The input root covers the view, as its hit-area sprite does in the runtime.
    StateSprite(kRootInput)->m_width = 1024, StateSprite(kRootInput)->m_height = 768;
  }
  omrtest::FakeSprite* StateSprite(int32_t number) {
    CGUIComponent* part = m_stack.GetList().Get(number);
    return dynamic_cast<omrtest::FakeSprite*>(part->GetLLParts()->GetSprite(1));
  }
  ~SoundWorld() { m_host.m_soundSets = nullptr; }
  // A clickable 100 x 100 part at (x, y) with its on-cursor and click sounds.
  CGUIComponent* Box(int32_t number, float x, float y, const std::string& onCursor,
                     const std::string& click) {
    CGUIComponent* part = m_stack.GetList().Get(number);
    part->GetModel().m_x = x, part->GetModel().m_y = y, part->GetModel().m_z = 1;
    part->GetModel().m_clickAllowed = true;
    part->GetModel().m_soundNames[2] = onCursor;
    part->GetModel().m_soundNames[3] = click;
    StateSprite(number)->m_width = StateSprite(number)->m_height = 100;
    return part;
  }
  void Frame() {
    int32_t counter = 1;
    m_stack.Update(16, false, false, counter);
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
